#pragma once
// The hidden half of a widget that wraps one of the suite's graphic controls: a form host
// that fills the widget and holds the control alone, so that the control paints and takes
// the mouse as on any form, while the widget is what Qt sees (focus, size, signals).

#include <QObject>
#include <QWidget>

#include "FormHost.h"
#include "Forms.h"

namespace qtk::detail {

/// Application->Initialize, once, with the program's own QApplication.
void EnsurePlatform();

class Stage : public QObject {
 public:
  /// `owner` takes the stage's widgets as children. The stage follows the owner's size, and
  /// hands its font and tooltip to the control; the enabled state and the palette reach the
  /// control through the host, as they reach any child widget.
  explicit Stage(QWidget* owner);
  ~Stage() override;

  TForm* Form() const { return host_->Form(); }
  /// The widget the control paints on and takes the mouse through.
  QWidget* Surface() const;
  /// Puts `control` on the form, filling it, with the owner's font.
  void Place(TControl* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* owner_;
  TFormHost* host_;
  TControl* control_ = nullptr;
};

}  // namespace qtk::detail

namespace qtk::detail {

/// Text measured as the suite draws it with `font`: the width of `text`, the cell height.
int TextWidth(const TFont& font, const std::string& text);
int TextHeight(const TFont& font, const std::string& text);

/// A mark of the keyboard focus over `owner` (the stage's widgets cover it): the style's
/// focus rectangle inset by `inset`, shown while the owner has the focus.
QWidget* MakeFocusMark(QWidget* owner, int inset);

}  // namespace qtk::detail
