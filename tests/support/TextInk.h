#pragma once
// Whether a control shows its text whole: the text's ink (the pixels that change when the
// text is taken away) must lie where the control may show text, and be as large as when
// the control has ample room. Glyph pixels depend on the font engine; this compares the
// text with itself, so it holds for any font and any background.
//
//   TTextProbe probe{"Label1", grab, showText, giveRoom, box};
//   EXPECT_TRUE(ShowsWhole(probe));

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

namespace qtk::test {

// Where `shot` differs from `blank` (the same picture without the text) by more than the
// faint edge of a smoothed glyph, whose shade depends on the background under it.
inline QRect InkBounds(const QImage& shot, const QImage& blank, int threshold = 48) {
  if (shot.size() != blank.size()) return {};
  const QImage a = shot.convertToFormat(QImage::Format_RGB32), b = blank.convertToFormat(QImage::Format_RGB32);
  QRect ink;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                              std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
      if (d > threshold) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// One text of a window and the means to look at it.
struct TTextProbe {
  std::string Name;
  std::function<QImage()> Grab;        // the picture the text shows in
  std::function<void(bool)> ShowText;  // true: the text as it is; false: none
  std::function<void(bool)> GiveRoom;  // true: the control far larger, the text at the same size; false: as laid out
  std::function<QRect()> Box;          // where the text may show, in the picture's coordinates (as laid out)
};

inline std::string Describe(const QRect& r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

// The text's ink as laid out is inside Box and as large as with room: nothing is cut off.
inline ::testing::AssertionResult ShowsWhole(const TTextProbe& probe) {
  auto inkNow = [&] {
    probe.ShowText(true);
    const QImage with = probe.Grab();
    probe.ShowText(false);
    const QImage without = probe.Grab();
    probe.ShowText(true);
    return InkBounds(with, without);
  };
  probe.GiveRoom(false);
  const QRect laidOut = inkNow();
  const QRect box = probe.Box();
  probe.GiveRoom(true);
  const QRect roomy = inkNow();
  probe.GiveRoom(false);
  if (laidOut.isEmpty()) return ::testing::AssertionFailure() << probe.Name << ": no text to be seen";
  if (!box.contains(laidOut))
    return ::testing::AssertionFailure() << probe.Name << ": ink " << Describe(laidOut) << " leaves its room "
                                         << Describe(box);
  if (laidOut.size() != roomy.size())
    return ::testing::AssertionFailure() << probe.Name << ": ink " << Describe(laidOut) << " is cut; whole it is "
                                         << Describe(roomy);
  return ::testing::AssertionSuccess();
}

}  // namespace qtk::test
