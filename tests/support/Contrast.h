#pragma once
// The contrast of text as WCAG 2 measures it: the relative luminances of the two colours,
// each plus 0.05, divided, the lighter by the darker (1:1 for equal colours, 21:1 for black
// on white). Text on a picture is measured against the same picture without the text: the
// pixels that change are its ink, each over the background it hides, and the text's figure
// is that of its strongest pixel (anti-aliased edges come out weaker).
//
//   const TTextContrast c = TextContrast(withText, withoutText, labelRect);
//   EXPECT_GE(c.Ratio, 4.5);

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace qtk::test {

inline double RelativeLuminance(const QColor& c) {
  auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

inline double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TTextContrast {
  double Ratio = 1.0;  // 1 when no pixel of `area` changed
  QColor Ink, Background;
};

inline TTextContrast TextContrast(const QImage& with, const QImage& without, const QRect& area) {
  TTextContrast best;
  const QRect inside = area & with.rect() & without.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor ink = with.pixelColor(x, y), ground = without.pixelColor(x, y);
      if (ink == ground) continue;
      const double ratio = ContrastRatio(ink, ground);
      if (ratio > best.Ratio) best = {ratio, ink, ground};
    }
  return best;
}

}  // namespace qtk::test
