// The elliptic fills: nested ellipses of one centre, drawn row by row from the centre out.

#include "GradientRows.h"

#include <array>
#include <cmath>
#include <optional>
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
  U W2(int i) const { return ellipses_[i].W2; }
  U H2(int i) const { return ellipses_[i].H2; }
  int Count() const { return static_cast<int>(ellipses_.size()); }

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

// Where ellipses first..n - 1 end right of the centre column on a row v: ellipse i covers
// the columns cx <= x < cx + t there, t = floor((s + 1) / 2) for the root s that Right
// takes (so the end is Right + 1), or none when it does not reach the row. Below boxes of
// 4096 pixels W^2, H^2, v^2 and so H^2 - v^2 are whole floats, and (s + 1) / 2 comes out
// of a square root in floats within 2^-11 of its true value, four ellipses at a time: its
// floor is exact unless it lies within kNear of a whole number, where Right decides.
// Larger boxes take their roots in doubles.
template <class U>
class TEllipseEnds {
 public:
  TEllipseEnds(const TNestedEllipses<U>& ellipses, int cx, int h) : ellipses_(ellipses), cx_(cx) {
    const int n = ellipses.Count();
    const U most = ellipses.W2(n - 1) > ellipses.H2(n - 1) ? ellipses.W2(n - 1) : ellipses.H2(n - 1);
    floats_ = most < (U{1} << 24) && h < (1 << 12) - 2;
#if defined(__SSE2__)
    if (!floats_) return;
    for (std::vector<float>* lane : {&w2_, &h2_, &inverse_}) lane->assign((n + 3) / 4 * 4, 0.0f);
    std::fill(h2_.begin(), h2_.end(), 1.0f);  // lanes past the last ellipse end at cx
    for (int i = 0; i < n; ++i) {
      w2_[i] = static_cast<float>(ellipses.W2(i));
      h2_[i] = static_cast<float>(ellipses.H2(i));
      inverse_[i] = 1.0f / std::max(h2_[i], 1.0f);
    }
#else
    floats_ = false;
#endif
  }

  // The ends on row v from ellipse `first` on (and, with floats, a few before it).
  const std::int32_t* On(std::int64_t v, int first) {
    const int n = ellipses_.Count();
#if defined(__SSE2__)
    if (floats_) {
      const __m128 vv = _mm_set1_ps(static_cast<float>(v * v)), zero = _mm_setzero_ps();
      const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
      const __m128 low = _mm_set1_ps(kNear), high = _mm_set1_ps(1.0f - kNear);
      const __m128i cx = _mm_set1_epi32(cx_);
      for (int i = first / 4 * 4; i < n; i += 4) {
        // Rows beyond an ellipse give a negative bound, taken as 0: t = 0.
        const __m128 bound = _mm_mul_ps(_mm_loadu_ps(&w2_[i]), _mm_sub_ps(_mm_loadu_ps(&h2_[i]), vv));
        const __m128 q = _mm_max_ps(_mm_mul_ps(bound, _mm_loadu_ps(&inverse_[i])), zero);
        const __m128 x = _mm_mul_ps(_mm_add_ps(_mm_sqrt_ps(q), one), half);
        const __m128i t = _mm_cvttps_epi32(x);
        const __m128 fraction = _mm_sub_ps(x, _mm_cvtepi32_ps(t));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&ends_[i]), _mm_add_epi32(t, cx));
        if (const int near = _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(fraction, low), _mm_cmpgt_ps(fraction, high))))
            [[unlikely]]
          for (int k = 0; k < 4 && i + k < n; ++k)
            if (near & (1 << k)) ends_[i + k] = Exact(i + k, v);
      }
      return ends_.data();
    }
#endif
    std::array<std::int64_t, kMaxSteps> rights;
    ellipses_.RightsOnRow(v, first, rights.data());
    for (int i = first; i < n; ++i) ends_[i] = static_cast<std::int32_t>(rights[i] + 1);
    return ends_.data();
  }

 private:
  // The end of ellipse i on row v, which it need not reach.
  std::int32_t Exact(int i, std::int64_t v) const {
    const U reach = static_cast<U>(v) * static_cast<U>(v);
    return static_cast<std::int32_t>(reach < ellipses_.H2(i) ? ellipses_.Right(i, v) + 1 : cx_);
  }
  // The root and the products it is taken of err by 2.5 * 2^-24 of s < 4096, and s + 1
  // rounds by 2^-12 at most; twice that in a rounding mode other than to nearest.
  static constexpr float kNear = 1.0f / (1 << 9);

  const TNestedEllipses<U>& ellipses_;
  const int cx_;
  bool floats_ = false;
  std::vector<float> w2_, h2_, inverse_;  // W^2, H^2 and 1 / H^2 per lane of four
  std::array<std::int32_t, kMaxSteps + 1> ends_;
};

// Ellipses of one centre are nested, so each pixel takes the colour of the smallest one
// that covers it: from the centre out, each ellipse's run ends where it ends, and the
// next one's starts, each a store of `spill` pixels that the next overwrites. Rows
// mirrored about the centre line are equal.
// The ellipses and colours of a fill, kept per thread while repeated paints of one size
// and ramp need the same ones: each radius and colour costs MulDiv calls.
template <class U>
struct TEllipseFill {
  TGradType Type{};
  int W = -1, H = -1, N = 0;
  std::optional<TColorRamp> Ramp;  // of the colours
  std::optional<TNestedEllipses<U>> Ellipses;
  std::optional<TEllipseEnds<U>> Ends;  // refers to Ellipses
  std::array<TPixel, kMaxSteps> Colors{};
};

template <class U>
[[gnu::noinline]] TEllipseFill<U>& EllipseFillOf(TGradType type, int w, int h, int n, const TColorRamp& ramp) {
  thread_local TEllipseFill<U> fill;
  if (fill.Type != type || fill.W != w || fill.H != h || fill.N != n) {
    const TPoint r0 = OutermostEllipseRadii(type, w, h);
    std::vector<TPoint> radii;
    for (int i = 0; i < n; ++i) radii.push_back({StepRadius(i, r0.X, n), StepRadius(i, r0.Y, n)});
    fill.Ends.reset();
    fill.Ellipses.emplace(w / 2, radii);
    fill.Ends.emplace(*fill.Ellipses, w / 2, h);
    fill.Type = type, fill.W = w, fill.H = h, fill.N = n;
    fill.Ramp.reset();
  }
  if (fill.Ramp != ramp) {
    for (int i = 0; i < n; ++i) fill.Colors[i] = PixelOf(StepColor(ramp, i, n));
    fill.Ramp = ramp;
  }
  return fill;
}

template <class U, int spill>
void RenderEllipseRows(const TPictureArea& area, const TColorRamp& ramp, int n, TGradType type, int w, int h,
                       bool whiten, const TRowDone& finish) {
  const TRect& c = area.Clip();
  const int cx = w / 2;
  const int cy = h / 2;
  TEllipseFill<U>& fill = EllipseFillOf<U>(type, w, h, n, ramp);
  const TNestedEllipses<U>& ellipses = *fill.Ellipses;
  TEllipseEnds<U>& ends = *fill.Ends;
  const std::array<TPixel, kMaxSteps>& colors = fill.Colors;
  // Beyond the outermost ellipse: the last colour of the fit's rectangle, or the white that
  // a full fill leaves in the corners.
  const bool outside = type == TGradType::gtEllipticFit || whiten;
  const TPixel beyond = type == TGradType::gtEllipticFit ? PixelOf(ramp.Last()) : PixelOf(clWhite);
  const std::int64_t left = c.Left, right = c.Right;
  auto clamp = [&](std::int64_t x) { return std::clamp(x, left, right); };
  auto mirror = [&](std::int64_t x) { return 2 * std::int64_t{cx} - 1 - x; };  // the column mirroring x
  auto drawRow = [&](int y) {
    const int twin = 2 * cy - 1 - y;
    if (twin >= c.Top && twin < y) {
      area.CopyRow(twin, y);
      return;
    }
    const TRowPainter row(area, y);
    const std::int64_t v = 2 * std::int64_t{y} + 1 - 2 * std::int64_t{cy};
    const int first = ellipses.FirstOnRow(v);
    if (first == n) {
      if (outside) row.Fill(0, w, beyond);
      return;
    }
    const std::int32_t* to = ends.On(v, first);
    // Right of the centre, then its mirror: copied where the clip holds both.
    const std::int64_t end = clamp(to[n - 1]);
    row.FillRuns<spill>(clamp(cx), end, to, colors.data(), first, n - 1);
    if (outside) row.Fill(end, w, beyond);
    if (left < cx && mirror(left) < right) {
      row.Mirror(left, std::min<std::int64_t>(cx, right), mirror(0));  // pixel x takes mirror(x)
      return;
    }
    const std::int64_t mirrorEnd = clamp(mirror(to[n - 1] - 1));
    std::int64_t mx = clamp(cx);
    for (int i = first; i < n && mx > left; ++i) {
      const std::int64_t next = clamp(mirror(to[i] - 1));
      row.FillBackwards<spill>(next, mx, mirrorEnd, colors[i]);
      mx = next;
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
  // Up to boxes of 2^15 pixels the products fit 64 bits. Runs of the demo's window are a
  // pixel or two wide, of a 4K picture about eight.
  if (std::max(r0.X, r0.Y) >= (1 << 14))
    RenderEllipseRows<UInt128, 16>(area, ramp, n, type, w, h, whiten, finish);
  else if (w / 2 < 6 * n)
    RenderEllipseRows<std::uint64_t, 8>(area, ramp, n, type, w, h, whiten, finish);
  else
    RenderEllipseRows<std::uint64_t, 16>(area, ramp, n, type, w, h, whiten, finish);
}

}  // namespace qtk::gradient
