#pragma once
// Shared by the tests of the Qt widgets: settling the event loop, the pixels a widget or a
// window shows, and where its text's ink lies.

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

namespace qtk::test {

inline void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// What the widget shows, its children included, at one device pixel per pixel.
inline QImage Shot(QWidget* widget) {
  Settle();
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The window's pixels where Qt keeps them for the screen, in device pixels, once pending
// paints are done; null when the window has no raster store.
inline QImage WindowStore(QWidget* window) {
  Settle();
  auto* store = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
  if (!store || store->devType() != QInternal::Image) return QImage();
  return static_cast<QImage*>(store)->copy().convertToFormat(QImage::Format_RGB32);  // the store stays its own
}

// The bounds of the pixels darker than `threshold` in every channel (text in black), empty
// when there are none.
inline QRect InkBounds(const QImage& image, int threshold = 96) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < threshold && qGreen(p) < threshold && qBlue(p) < threshold) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// A log of what signals and events said, in order.
using Log = std::vector<std::string>;

}  // namespace qtk::test
