#pragma once
// What assistive technology sees of the widgets: each widget itself, as its Qt peer shows
// (the switch a check box, the label static text), never the stage it holds, whose hidden
// form and control would otherwise appear a second time as children.

class QWidget;

namespace qtk::detail {

/// Marks `widget` as a part of a widget's own drawing, left out of its accessible children.
void HideFromAccessibility(QWidget* widget);
/// Installs the widgets' accessible interfaces with Qt (once).
void InstallAccessibility();

}  // namespace qtk::detail
