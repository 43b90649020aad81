// The elliptic fills: nested ellipses of one centre, drawn row by row from the centre out.

#include "GradientRows.h"

#include <array>
#include <cmath>
#include <vector>

namespace qtk::gradient {

namespace {

// Ellipses of one centre, inscribed in the boxes (cx - rx, cy - ry, cx + rx, cy + ry).
// By the rasteriser's rule pixel (x, y) lies inside one when
// (2x - c)^2 * H^2 <= W^2 * (H^2 - v^2), with c = 2cx - 1, v = 2y + 1 - 2cy and W, H
// twice the radii: so on a row it holds the pixels up to (c + s) / 2 and their mirrors
// about c / 2, for s the largest whole number with s^2 * H^2 <= W^2 * (H^2 - v^2). U holds
// W^2 * H^2 exactly.
template <class U>
class TNestedEllipses {
 public:
  TNestedEllipses(int cx, const std::vector<TPoint>& radii) : c_(2 * std::int64_t{cx} - 1) {
    for (TPoint r : radii) {
      const U w = 2 * static_cast<U>(r.X), h = 2 * static_cast<U>(r.Y);
      const double inverse = 1.0 / std::max(static_cast<double>(h * h), 1.0);
      ellipses_.push_back({w * w, h * h, inverse, static_cast<std::int64_t>(h)});
      w2_.push_back(static_cast<double>(w * w));
      h2_.push_back(static_cast<double>(h * h));
      inverse_.push_back(inverse);
    }
  }

  // Right(i, v) of ellipses first..count - 1, which all reach row v, into rights[i]. With
  // 64-bit bounds their square roots are taken two at a time: the doubles W^2 and H^2 - v^2
  // are exact, so their product is the bound as Right rounds it, and so is each root.
  void RightsOnRow(std::int64_t v, int first, std::int64_t* rights) const {
    const int count = static_cast<int>(ellipses_.size());
    int i = first;
#if defined(__SSE2__)
    if constexpr (sizeof(U) == 8) {
      std::array<double, kMaxSteps> roots;
      const __m128d vv = _mm_set1_pd(static_cast<double>(v * v));
      for (; i + 2 <= count; i += 2) {
        const __m128d bound = _mm_mul_pd(_mm_loadu_pd(&w2_[i]), _mm_sub_pd(_mm_loadu_pd(&h2_[i]), vv));
        _mm_storeu_pd(&roots[i], _mm_sqrt_pd(_mm_mul_pd(bound, _mm_loadu_pd(&inverse_[i]))));
      }
      for (int k = first; k < i; ++k) rights[k] = RightOfRoot(k, v, roots[k]);
    }
#endif
    for (; i < count; ++i) rights[i] = Right(i, v);
  }

  // The first ellipse that reaches a row v, or the count when none does; the larger ones
  // all do. (A flat box reaches no row; its width then does not count.)
  int FirstOnRow(std::int64_t v) const {
    const std::int64_t a = v < 0 ? -v : v;
    return static_cast<int>(std::partition_point(ellipses_.begin(), ellipses_.end(),
                                                 [&](const TEllipse& e) { return e.H <= a; }) -
                            ellipses_.begin());
  }
  // The rightmost pixel of ellipse i on a row v that it reaches; left of c / 2 when the row
  // holds none of its pixels.
  std::int64_t Right(int i, std::int64_t v) const {
    const TEllipse& e = ellipses_[i];
    const U bound = e.W2 * (e.H2 - static_cast<U>(v * v));
    // A square root in floating point costs less than a search.
    return RightOfRoot(i, v, std::sqrt(static_cast<double>(bound) * e.InvH2));
  }
  // Right from the square root in floating point: its error is far below kSure, so its
  // floor is exact unless it lies that close to a whole number.
  std::int64_t RightOfRoot(int i, std::int64_t v, double root) const {
    auto s = static_cast<std::int64_t>(root);
    const double fraction = root - static_cast<double>(s);
    if (fraction <= kSure || fraction >= 1 - kSure) [[unlikely]] {
      const TEllipse& e = ellipses_[i];
      const U bound = e.W2 * (e.H2 - static_cast<U>(v * v));
      while (s > 0 && Square(s) * e.H2 > bound) --s;
      while (Square(s + 1) * e.H2 <= bound) ++s;
    }
    return (c_ + s) >> 1;  // rounds down
  }
  // The pixel mirroring x about c / 2, the centre line of every ellipse.
  std::int64_t Mirror(std::int64_t x) const { return c_ - x; }

 private:
  struct TEllipse {
    U W2, H2;
    double InvH2;
    std::int64_t H;
  };
  static U Square(std::int64_t v) { return static_cast<U>(v) * static_cast<U>(v); }
  // With 64-bit bounds (W < 2^15) the root is within 2^-36 of the true one, with wider
  // ones within 2^-22.
  static constexpr double kSure = sizeof(U) == 8 ? 1.0 / (1 << 30) : 1.0 / (1 << 16);

  std::int64_t c_;
  std::vector<TEllipse> ellipses_;
  std::vector<double> w2_, h2_, inverse_;  // W^2, H^2 and 1 / H^2 of each, side by side
};


// Ellipses of one centre are nested, so each pixel takes the colour of the smallest one
// that covers it: from the centre out, each ellipse's run ends where it ends, and the
// next one's starts. Rows mirrored about the centre line are equal.
template <class U>
void RenderEllipseRows(const TPictureArea& area, const TColorRamp& ramp, int n, TGradType type, int w, int h,
                       bool whiten, const TRowDone& finish) {
  const TRect& c = area.Clip();
  const int cx = w / 2;
  const int cy = h / 2;
  const TPoint r0 = OutermostEllipseRadii(type, w, h);
  std::vector<TPoint> radii;
  std::array<TPixel, kMaxSteps> colors;
  for (int i = 0; i < n; ++i) {
    radii.push_back({StepRadius(i, r0.X, n), StepRadius(i, r0.Y, n)});
    colors[i] = PixelOf(StepColor(ramp, i, n));
  }
  const TNestedEllipses<U> ellipses(cx, radii);
  // Beyond the outermost ellipse: the last colour of the fit's rectangle, or the white that
  // a full fill leaves in the corners.
  const bool outside = type == TGradType::gtEllipticFit || whiten;
  const TPixel beyond = type == TGradType::gtEllipticFit ? PixelOf(ramp.Last()) : PixelOf(clWhite);
  const std::int64_t left = c.Left, right = c.Right;
  auto clamp = [&](std::int64_t x) { return std::clamp(x, left, right); };
  std::array<std::int64_t, kMaxSteps> rights;  // of each ellipse on the row
  auto drawRow = [&](int y) {
    const int mirror = 2 * cy - 1 - y;
    if (mirror >= c.Top && mirror < y) {
      area.CopyRow(mirror, y);
      return;
    }
    const TRowPainter row(area, y);
    const std::int64_t v = 2 * std::int64_t{y} + 1 - 2 * std::int64_t{cy};
    const int first = ellipses.FirstOnRow(v);
    if (first == n) {
      if (outside) row.Fill(0, w, beyond);
      return;
    }
    ellipses.RightsOnRow(v, first, rights.data());
    // Right of the centre, then its mirror: copied where the clip holds both.
    const std::int64_t end = clamp(rights[n - 1] + 1);
    std::int64_t x = clamp(cx);
    for (int i = first; i < n && x < right; ++i) {
      const std::int64_t to = clamp(rights[i] + 1);
      row.FillOnwards(x, to, end, colors[i]);
      x = to;
    }
    if (outside) row.Fill(end, w, beyond);
    if (left < cx && ellipses.Mirror(left) < right) {
      row.Mirror(left, std::min<std::int64_t>(cx, right), ellipses.Mirror(0));  // pixel x takes Mirror(x)
      return;
    }
    const std::int64_t mirrorEnd = clamp(ellipses.Mirror(rights[n - 1]));
    std::int64_t mx = clamp(cx);
    for (int i = first; i < n && mx > left; ++i) {
      const std::int64_t to = clamp(ellipses.Mirror(rights[i]));
      row.FillBackwards(to, mx, mirrorEnd, colors[i]);
      mx = to;
    }
    if (outside) row.Fill(0, mirrorEnd, beyond);
  };
  for (int y = c.Top; y < c.Bottom; ++y) {
    drawRow(y);
    finish(y);
  }
}

}  // namespace

void RenderEllipses(const TPictureArea& area, const TColorRamp& ramp, int n, TGradType type, int w, int h,
                    bool whiten, const TRowDone& finish) {
  const TPoint r0 = OutermostEllipseRadii(type, w, h);
  // Up to boxes of 2^15 pixels the products fit 64 bits.
  if (std::max(r0.X, r0.Y) < (1 << 14))
    RenderEllipseRows<std::uint64_t>(area, ramp, n, type, w, h, whiten, finish);
  else
    RenderEllipseRows<UInt128>(area, ramp, n, type, w, h, whiten, finish);
}

}  // namespace qtk::gradient
