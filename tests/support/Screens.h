#pragma once
// The offscreen screens every test program has (TestMain.cpp): the primary one at a device
// pixel ratio of 1 and one each at 1.25, 1.5, 1.75, 2 and 3, side by side.
//
//   form.SetBounds(OnScreenOfRatio(2).X, OnScreenOfRatio(2).Y, 437, 323);  // a 2x window

#include <QGuiApplication>
#include <QScreen>

#include "Types.h"

namespace qtk::test {

inline QScreen* ScreenOfRatio(double ratio) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->devicePixelRatio() == ratio) return screen;
  return nullptr;
}

// A point `inset` logical pixels inside the top-left corner of that screen.
inline TPoint OnScreenOfRatio(double ratio, int inset = 20) {
  const QScreen* screen = ScreenOfRatio(ratio);
  const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
  return {corner.x() + inset, corner.y() + inset};
}

}  // namespace qtk::test
