#pragma once
// Conversions between the platform's values and Qt's, shared by the controls' widgets.

#include <QColor>
#include <QPalette>
#include <QPointF>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Bitmap.h"
#include "Colors.h"
#include "Controls.h"
#include "Font.h"
#include "QtConvert.h"
#include "Types.h"

namespace qtk {

// Qt keeps a rectangle's inclusive corners and computes its size in 32 bits, so what is
// handed to Qt lies within +-2^30; nothing beyond a widget's largest size can show anyway.
inline constexpr int kQtCoordLimit = 1 << 30;
inline int ToQtCoord(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kQtCoordLimit, kQtCoordLimit));
}
inline QRect ToQRect(const TRect& r) {
  if (r.IsEmpty()) return QRect();
  return QRect(QPoint(ToQtCoord(r.Left), ToQtCoord(r.Top)),
               QPoint(ToQtCoord(std::int64_t{r.Right} - 1), ToQtCoord(std::int64_t{r.Bottom} - 1)));
}
inline TRect ToTRect(const QRect& r) {
  return Rect(r.left(), r.top(), SatAdd(r.right(), 1), SatAdd(r.bottom(), 1));
}
// A widget's geometry for `r`: the top-left corner as far as Qt takes it, the size at most
// the largest a widget can have.
inline QRect WidgetGeometry(const TRect& r) {
  auto extent = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, QWIDGETSIZE_MAX)); };
  return QRect(ToQtCoord(r.Left), ToQtCoord(r.Top), extent(r.Width()), extent(r.Height()));
}
// A pointer position in whole pixels; one that Qt reports far outside stops at the edge.
inline TPoint ToTPoint(const QPointF& p) {
  auto coord = [](double v) {
    return static_cast<int>(std::clamp(std::floor(v), double{std::numeric_limits<int>::min()},
                                       double{std::numeric_limits<int>::max()}));
  };
  return {coord(p.x()), coord(p.y())};
}

// The system colours a window with `palette` shows: null while they are the application's,
// else the palette's, kept in `cache` until the palette or the application's changes.
struct TWindowColors {
  qint64 key = -1;
  unsigned generation = 0;
  bool own = false;
  TSysColors colors{};
};
const TSysColors* PaletteSysColors(const QPalette& palette, TWindowColors& cache);
// From now on the application's system colours follow the application palette (once per
// application object); headless, the palette it starts with stands for the classic desktop.
void FollowApplicationPalette();
// The pointer shape of a cursor number; nullopt for crDefault (the parent widget's).
std::optional<Qt::CursorShape> CursorShapeOf(TCursor cursor);
// The menu shortcut of a key press (a key code with scShift, scCtrl, scAlt); 0 for keys that
// make none.
std::uint16_t ShortCutOfKey(int key, Qt::KeyboardModifiers modifiers);
// A bitmap that `painter` shows pixel for pixel at logical `at` of its widget: `size`
// logical pixels at the painter's device pixel ratio. Draw it with DrawBitmap.
void PrepareBitmap(TBitmap& bitmap, const QPainter& painter, QPoint at, QSize size);
// Draws `bitmap` with its corner at logical `at`: at a ratio of 1 as an image, at another
// ratio device pixel for pixel from the device pixel where `at` lies.
void DrawBitmap(QPainter& painter, QPoint at, TBitmap& bitmap);

// Held buttons and modifier keys as the platform's shift state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button);

}  // namespace qtk
