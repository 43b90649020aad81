#pragma once
// The Qt widget of a windowed control that has graphic children: it shows the control's
// backing bitmap and routes mouse input that no child widget took to the graphic children.
// A form uses it as its top-level window (through TWinControl::CreateWidget).

#include <QWidget>

#include "Types.h"

class QImage;
class QPainter;

namespace qtk {

class TBitmap;
class TWinControl;

class TSurfaceWidget : public QWidget {
 public:
  TSurfaceWidget(TWinControl* control, QWidget* parent);
  ~TSurfaceWidget() override;

  TWinControl* Control() const { return control_; }
  // The control is going away: the widget stops calling it.
  void Detach() { control_ = nullptr; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Press(QMouseEvent* event, bool doubleClick);
  QImage* OwnStore();
  void PaintDevicePixels(QPainter& painter, const QRegion& region, TBitmap& surface, TPoint at);
  void PrefaultWindowStore();
  TWinControl* control_;
  const void* prefaulted_ = nullptr;  ///< the window store's pixels last asked for
};

}  // namespace qtk
