#pragma once
// What the controls' input paths share: the control under the pointer, where the pointer
// was last seen, and the drag in progress.

#include <QPointF>

#include "Controls.h"

namespace qtk {

/// Records where the pointer is on the screen, from any mouse event.
void NotePointer(QPointF global);
TPoint LastPointer();
/// Makes `c` the control under the pointer: MouseLeave for the one before, MouseEnter for
/// `c`, each once; the surfaces show the cursor of the new one.
void SetMouseControl(TControl* c);

/// Hands `longHint` to the application as its Hint (a highlighted menu item's).
void ShowApplicationHint(const std::string& longHint);

namespace drag {
/// A control is going away: a drag it started ends, and it stops being the drag's target.
void ControlDestroyed(TControl* c);
}  // namespace drag

}  // namespace qtk
