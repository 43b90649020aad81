#include "GradientRenderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

#include "Numerics.h"
#include "Raster.h"

namespace qtk {

const TEnumInfo& GradTypeInfo() {
  static const TEnumInfo info{"TGradType",
                              {"gtHoriz", "gtVert", "gtMidBandHoriz", "gtMidBandVert", "gtEllipticFull",
                               "gtEllipticFit", "gtRadial", "gtDiagGrid", "gtRect"}};
  return info;
}

const TEnumInfo& GridModeInfo() {
  static const TEnumInfo info{"TGridMode", {"gmNone", "gmHoriz", "gmVert", "gmBoth"}};
  return info;
}

// ---- colours and geometry --------------------------------------------------------

TColorRamp TColorRamp::Of(TColor first, TColor last) {
  const TColor a = ColorToRGB(first);
  const TColor b = ColorToRGB(last);
  TColorRamp ramp;
  ramp.R1 = GetRValue(a);
  ramp.G1 = GetGValue(a);
  ramp.B1 = GetBValue(a);
  ramp.DR = GetRValue(b) - ramp.R1;
  ramp.DG = GetGValue(b) - ramp.G1;
  ramp.DB = GetBValue(b) - ramp.B1;
  return ramp;
}

TColor TColorRamp::Last() const {
  return RGB(static_cast<std::uint8_t>(R1 + DR), static_cast<std::uint8_t>(G1 + DG),
             static_cast<std::uint8_t>(B1 + DB));
}

TColor StepColor(const TColorRamp& ramp, int i, int d) {
  if (d == 0) return ramp.First();
  auto channel = [&](std::uint8_t first, int difference) {
    return static_cast<std::uint8_t>((first + MulDiv(i, difference, d)) & 0xFF);
  };
  return RGB(channel(ramp.R1, ramp.DR), channel(ramp.G1, ramp.DG), channel(ramp.B1, ramp.DB));
}

int MidBandStep(int i, int n) { return i <= n / 2 ? i : n - i - 1; }

TSpan BandBounds(int i, int n, int length) { return {MulDiv(i, length, n), MulDiv(i + 1, length, n)}; }

int StepRadius(int i, int r0, int n) { return n <= 1 ? r0 : MulDiv(i, r0, n - 1); }

TPoint OutermostEllipseRadii(TGradType type, int w, int h) {
  const int cx = w / 2;
  const int cy = h / 2;
  if (type != TGradType::gtEllipticFull) return {cx, cy};
  const long double root2 = std::sqrt(2.0L);
  return {static_cast<int>(RoundToInt(root2 * cx)) + 1, static_cast<int>(RoundToInt(root2 * cy)) + 1};
}

int FanRadius(int w, int h) {
  const long double ww = w, hh = h;
  return static_cast<int>(RoundToInt(0.5L * std::sqrt(ww * ww + hh * hh)));
}

TPoint FanPoint(int k, int n, int r, TPoint centre) {
  const long double angle = (std::numbers::pi_v<long double> / n) * k;
  return {centre.X + static_cast<int>(RoundToInt(std::sin(angle) * r)),
          static_cast<int>(RoundToInt(std::cos(angle) * r)) + centre.Y};
}

// ---- rendering -------------------------------------------------------------------

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

constexpr int kMaxSteps = 255;

int ClampSteps(int n) { return std::clamp(n, 1, kMaxSteps); }

// A pen colour as the canvas turns it into a pixel.
TPixel PenPixel(TColor color) { return PixelOf(ColorToRGB(color)); }

template <class T>
T FloorDivOf(T a, T b) {  // b > 0
  T q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

Int128 FloorDiv(Int128 a, Int128 b) {
  // A 128-bit division costs a library call, and the fan starts hundreds of steppers.
  constexpr Int128 lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
  if (a >= lo && a <= hi && b <= hi)
    return FloorDivOf(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b));
  return FloorDivOf(a, b);
}


// The part of the picture that the image holds, addressed in picture coordinates.
class TPictureArea {
 public:
  // `picture` is in picture coordinates; `rows`, when given, narrows the area to those
  // rows of the picture.
  TPictureArea(const TSurface& picture, int w, int h, std::optional<TSpan> rows = std::nullopt) : surface_(picture) {
    clip_ = picture.Clip.Intersected(Rect(0, 0, w, h));
    if (rows) clip_ = clip_.Intersected(Rect(clip_.Left, rows->Left, clip_.Right, rows->Right));
    if (clip_.IsEmpty()) clip_ = {};
    surface_.Clip = clip_;
  }

  const TRect& Clip() const { return clip_; }

  // Fills x1 <= x < x2 of row y, cut to the clip.
  void Span(int y, std::int64_t x1, std::int64_t x2, TPixel color) const {
    if (y < clip_.Top || y >= clip_.Bottom) return;
    x1 = std::max<std::int64_t>(x1, clip_.Left);
    x2 = std::min<std::int64_t>(x2, clip_.Right);
    if (x1 < x2) FillPixels(Row(y) + (x1 - clip_.Left), x2 - x1, color);
  }
  // The pixels of row y from the clip's left edge on; y must lie inside the clip.
  TPixel* Row(int y) const { return surface_.At(clip_.Left, y); }
  // Makes every pixel of row y of the area white.
  void WhitenRow(int y) const {
    static_assert(PixelOf(clWhite) == 0xFFFFFFFFu, "white is all ones");
    std::memset(Row(y), 0xFF, static_cast<std::size_t>(clip_.Width()) * sizeof(TPixel));
  }
  void CopyRow(int from, int to) const {
    std::memcpy(Row(to), Row(from), static_cast<std::size_t>(clip_.Width()) * sizeof(TPixel));
  }
  // The same past the caches, for rows not read again soon: the stores then need not read
  // the memory they overwrite first. Fence() makes them visible.
  void StreamRow(int from, int to) const {
    TPixel* out = Row(to);
    const TPixel* in = Row(from);
    const std::size_t n = static_cast<std::size_t>(clip_.Width());
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i < n && reinterpret_cast<std::uintptr_t>(out + i) % 16 != 0; ++i) out[i] = in[i];
    for (; i + 4 <= n; i += 4)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    for (; i < n; ++i) out[i] = in[i];
#else
    std::memcpy(out, in, n * sizeof(TPixel));
#endif
  }
  static void Fence() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
  }
 private:
  TSurface surface_;
  TRect clip_;
};

// One row of the picture's part, for fills cut to the part.
class TRowPainter {
 public:
  TRowPainter(const TPictureArea& area, int y) : row_(area.Row(y)), left_(area.Clip().Left), right_(area.Clip().Right) {}
  void Fill(std::int64_t x1, std::int64_t x2, TPixel color) const {
    x1 = std::max(x1, left_);
    x2 = std::min(x2, right_);
    if (x1 < x2) FillPixels(row_ + (x1 - left_), x2 - x1, color);
  }
  // Fills x1 <= x < x2 of a row filled left to right, in which the pixels from x2 up to
  // `end` are all filled again later: so a fill is one store of 16 pixels however narrow
  // it is, and within 16 pixels of `end` a fill up to `end`, whose length changes little
  // from fill to fill. left <= x1 <= x2 <= end <= right.
  void FillOnwards(std::int64_t x1, std::int64_t x2, std::int64_t end, TPixel color) const {
    if (x1 + kSpill <= end) {
      Spill(row_ + (x1 - left_), color);
      if (x2 - x1 > kSpill) FillPixels(row_ + (x1 + kSpill - left_), x2 - x1 - kSpill, color);
    } else if (x1 < end) {
      FillPixels(row_ + (x1 - left_), end - x1, color);
    }
  }
  // The same for a row filled right to left, whose pixels from `end` up to x1 are filled
  // again later: left <= end <= x1 <= x2 <= right.
  void FillBackwards(std::int64_t x1, std::int64_t x2, std::int64_t end, TPixel color) const {
    if (x2 - kSpill >= end) {
      Spill(row_ + (x2 - kSpill - left_), color);
      if (x2 - x1 > kSpill) FillPixels(row_ + (x1 - left_), x2 - x1 - kSpill, color);
    } else if (end < x2) {
      FillPixels(row_ + (end - left_), x2 - end, color);
    }
  }
  // Pixels x1 <= x < x2 take the colour of pixel c - x, which lies right of them, within
  // the clip.
  void Mirror(std::int64_t x1, std::int64_t x2, std::int64_t c) const {
    TPixel* to = row_ + (x1 - left_);
    const TPixel* from = row_ + (c - x1 - left_);
    const std::int64_t n = x2 - x1;
    std::int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
      TPixel4 four;
      std::memcpy(&four, from - i - 3, sizeof four);
      four = __builtin_shufflevector(four, four, 3, 2, 1, 0);
      std::memcpy(to + i, &four, sizeof four);
    }
    for (; i < n; ++i) to[i] = from[-i];
  }
  // A line's pixels x1 <= x < x2, mostly a single one.
  void Line(std::int64_t x1, std::int64_t x2, TPixel color) const {
    if (x2 == x1 + 1 && x1 >= left_ && x1 < right_)
      row_[x1 - left_] = color;
    else
      Fill(x1, x2, color);
  }

 private:
  static constexpr std::int64_t kSpill = 16;  // four stores of four pixels
  static void Spill(TPixel* p, TPixel color) {
    const TPixel4 four = {color, color, color, color};
    std::memcpy(p, &four, sizeof four);
    std::memcpy(p + 4, &four, sizeof four);
    std::memcpy(p + 8, &four, sizeof four);
    std::memcpy(p + 12, &four, sizeof four);
  }

  TPixel* row_;
  std::int64_t left_, right_;
};

bool GridHasColumns(TGridMode mode) { return mode == TGridMode::gmVert || mode == TGridMode::gmBoth; }
bool GridHasRows(TGridMode mode) { return mode == TGridMode::gmHoriz || mode == TGridMode::gmBoth; }

// The grid's even columns on row y: one store a column, four columns a turn.
void GridColumns(const TPictureArea& area, int y, TPixel color) {
  const TRect& c = area.Clip();
  TPixel* p = area.Row(y) + (c.Left % 2 != 0 ? 1 : 0);  // the first even column
  TPixel* const end = area.Row(y) + c.Width();
  for (; end - p > 6; p += 8) p[0] = p[2] = p[4] = p[6] = color;
  for (; p < end; p += 2) *p = color;
}

// The grid's even rows are wholly the grid colour.
bool IsGridRow(TGridMode mode, int y) { return GridHasRows(mode) && y % 2 == 0; }

// Bands tile the picture. A row of the grid is the grid colour alone; every other row of a
// band is the band's colour (vertical bands: the bands side by side) with the grid's
// columns over it, so the first such row of a band is drawn and the others copy it while
// it is in the cache: each pixel is written once.
void RenderBands(const TPictureArea& area, const TColorRamp& ramp, int n, bool horizontal, bool middle, int w, int h,
                 TGridMode grid, TPixel gridColor, bool stream) {
  const TRect& c = area.Clip();
  auto colorOf = [&](int i) {
    return PixelOf(middle ? StepColor(ramp, MidBandStep(i, n), n / 2) : StepColor(ramp, i, n));
  };
  int pattern = -1;      // the drawn row that the band's other rows copy
  int gridPattern = -1;  // a row of the grid, which the others copy when streaming
  auto drawRows = [&](int top, int bottom, const auto& drawPattern) {
    for (int y = top; y < bottom; ++y) {
      if (IsGridRow(grid, y)) {
        if (stream && gridPattern >= 0) {
          area.StreamRow(gridPattern, y);
        } else {
          area.Span(y, c.Left, c.Right, gridColor);
          gridPattern = y;
        }
      } else if (pattern < 0) {
        drawPattern(y);
        if (GridHasColumns(grid)) GridColumns(area, y, gridColor);
        pattern = y;
      } else if (stream) {
        area.StreamRow(pattern, y);
      } else {
        area.CopyRow(pattern, y);
      }
    }
  };
  struct TFence {
    bool on;
    ~TFence() {
      if (on) TPictureArea::Fence();
    }
  } fence{stream};
  if (!horizontal) {
    drawRows(c.Top, c.Bottom, [&](int y) {
      for (int i = 0; i < n; ++i) {
        const TSpan band = BandBounds(i, n, w);
        if (band.Left < c.Right && band.Right > c.Left) area.Span(y, band.Left, band.Right, colorOf(i));
      }
    });
    return;
  }
  // The bands' ends rise with i, so the first band that reaches the clip is found by halving.
  int i = 0;
  for (int hi = n; i < hi;) {
    const int mid = i + (hi - i) / 2;
    if (BandBounds(mid, n, h).Right <= c.Top)
      i = mid + 1;
    else
      hi = mid;
  }
  for (; i < n; ++i) {
    const TSpan band = BandBounds(i, n, h);
    if (band.Left >= c.Bottom) break;
    const int top = std::max(band.Left, c.Top), bottom = std::min(band.Right, c.Bottom);
    if (top >= bottom) continue;
    const TPixel color = colorOf(i);
    pattern = -1;
    drawRows(top, bottom, [&](int y) { area.Span(y, c.Left, c.Right, color); });
  }
}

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

using TRowDone = std::function<void(int)>;  // called with a row once it is drawn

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

// `whiten` makes the pixels white that no ellipse covers; `finish` is called with each row
// once it is drawn, while it is in the cache.
void RenderEllipses(const TPictureArea& area, const TColorRamp& ramp, int n, TGradType type, int w, int h,
                    bool whiten, const TRowDone& finish) {
  const TPoint r0 = OutermostEllipseRadii(type, w, h);
  // Up to boxes of 2^15 pixels the products fit 64 bits.
  if (std::max(r0.X, r0.Y) < (1 << 14))
    RenderEllipseRows<std::uint64_t>(area, ramp, n, type, w, h, whiten, finish);
  else
    RenderEllipseRows<UInt128>(area, ramp, n, type, w, h, whiten, finish);
}

// Rectangle i covers |x - cx| <= rx(i), |y - cy| <= ry(i), so pixel (x, y) takes step
// max(first step reaching x, first step reaching y). A row is thus its first step's
// pattern, equal for rows mirrored about cy, and a row nearer the centre is the row above
// it with the rings down to its own first step drawn over the middle.
void RenderRects(const TPictureArea& area, const TColorRamp& ramp, int n, int w, int h) {
  const TRect& c = area.Clip();
  const int cx = w / 2;
  const int cy = h / 2;
  std::array<int, kMaxSteps> rx, ry;
  std::array<TPixel, kMaxSteps> colors;
  for (int i = 0; i < n; ++i) {
    rx[i] = StepRadius(i, cx, n);
    ry[i] = StepRadius(i, cy, n);
    colors[i] = PixelOf(StepColor(ramp, i, n));
  }
  auto rings = [&](const TRowPainter& row, int first, int last) {
    row.Fill(cx - rx[first], cx + rx[first] + 1, colors[first]);
    for (int i = first + 1; i <= last; ++i) {
      row.Fill(cx - rx[i], cx - rx[i - 1], colors[i]);
      row.Fill(cx + rx[i - 1] + 1, cx + rx[i] + 1, colors[i]);
    }
  };
  int builtRow = c.Top - 1, builtStep = -1;
  for (int y = c.Top; y < c.Bottom; ++y) {
    const int step = static_cast<int>(std::lower_bound(ry.begin(), ry.begin() + n, std::abs(y - cy)) - ry.begin());
    if (step == n) continue;
    const int mirror = 2 * cy - y;
    const TRowPainter row(area, y);
    if (mirror >= c.Top && mirror < y) {
      area.CopyRow(mirror, y);
    } else if (builtRow == y - 1 && step <= builtStep) {
      area.CopyRow(y - 1, y);
      if (step < builtStep) rings(row, step, builtStep);
    } else {
      rings(row, step, n - 1);
    }
    builtRow = y;
    builtStep = step;
  }
}

// floor(N / M) and ceil(N / M) for N = N0 + k * Step as k counts up (M > 0).
class TDivStepper {
 public:
  void Start(Int128 n, std::int64_t step, std::int64_t m) {
    m_ = m;
    const Int128 q = FloorDiv(n, m);
    q_ = static_cast<std::int64_t>(q);
    r_ = static_cast<std::int64_t>(n - q * m);
    const Int128 sq = FloorDiv(step, m);
    stepQ_ = static_cast<std::int64_t>(sq);
    stepR_ = static_cast<std::int64_t>(step - sq * m);
  }
  void Next() {
    r_ += stepR_;
    const std::int64_t carry = r_ >= m_;  // no branch: carries come at random
    q_ += stepQ_ + carry;
    r_ -= carry * m_;
  }
  std::int64_t Floor() const { return q_; }
  std::int64_t Ceil() const { return q_ + (r_ != 0); }

 private:
  std::int64_t m_ = 1, q_ = 0, r_ = 0, stepQ_ = 0, stepR_ = 0;
};

constexpr std::int64_t kNoCrossing = std::numeric_limits<std::int64_t>::min();

// Where a polygon edge enters the fill on each row it crosses, from a first row on: the
// first pixel at or right of the crossing ceil(x0 + (y - y0) * dx / dy), the rasteriser's rule.
class TEdgeCrossings {
 public:
  TEdgeCrossings(TPoint p, TPoint q, int firstRow) {
    const TPoint lo = p.Y <= q.Y ? p : q, hi = p.Y <= q.Y ? q : p;
    top_ = std::max(lo.Y, firstRow);
    bottom_ = hi.Y;
    if (top_ >= bottom_) return;
    const std::int64_t d = std::int64_t{hi.Y} - lo.Y, dx = std::int64_t{hi.X} - lo.X;
    x_.Start(Int128{lo.X} * d + (Int128{top_} - lo.Y) * dx, dx, d);
  }
  // Rows [Top, Bottom) that the edge crosses, from the first row on.
  std::int64_t Top() const { return top_; }
  std::int64_t Bottom() const { return bottom_; }
  // The crossing on the next of those rows.
  std::int64_t Next() {
    const std::int64_t x = x_.Ceil();
    x_.Next();
    return x;
  }

 private:
  std::int64_t top_ = 0, bottom_ = 0;
  TDivStepper x_;
};

// The pixels of Line(from, to) on each row from a first row on, by the rasteriser's line
// rule: step k of n along the major axis sets the minor coordinate to
// b0 + floor((2 * db * k + n - 1) / 2n). A closed line also holds its end pixel (step n).
class TLineRows {
 public:
  TLineRows(TPoint from, TPoint to, bool closed, int firstRow)
      : x0_(from.X), dx_(std::int64_t{to.X} - from.X), dy_(std::int64_t{to.Y} - from.Y),
        xMajor_(std::abs(dx_) >= std::abs(dy_)), n_(xMajor_ ? std::abs(dx_) : std::abs(dy_)),
        count_(n_ + (closed ? 1 : 0)) {
    if (count_ == 0) return;
    std::int64_t last = from.Y;
    if (n_ != 0 && xMajor_)
      last = from.Y + static_cast<std::int64_t>(FloorDiv(2 * Int128{dy_} * (count_ - 1) + n_ - 1, 2 * Int128{n_}));
    else if (n_ != 0)
      last = from.Y + (dy_ > 0 ? count_ - 1 : 1 - count_);
    top_ = std::max<std::int64_t>(std::min<std::int64_t>(from.Y, last), firstRow);
    bottom_ = std::max<std::int64_t>(from.Y, last) + 1;
    if (top_ >= bottom_ || n_ == 0) return;
    const Int128 y = top_, twoN = 2 * Int128{n_};
    if (!xMajor_) {
      // One pixel per row, at k = |y - y0| steps along the line.
      const Int128 k = dy_ > 0 ? y - from.Y : from.Y - y;
      minor_.Start(2 * Int128{dx_} * k + n_ - 1, dy_ > 0 ? 2 * dx_ : -2 * dx_, 2 * n_);
    } else if (dy_ > 0) {
      // First step on row y: ceil((2n(y - y0) - n + 1) / 2dy); a row ends where the next starts.
      minor_.Start(twoN * (y - from.Y) - n_ + 1, 2 * n_, 2 * dy_);
      k_ = minor_.Ceil();
      minor_.Next();
    } else if (dy_ < 0) {
      // First step on row y: floor((n - 1 - 2n(y - y0 + 1)) / 2|dy|) + 1; a row ends where the one above starts.
      minor_.Start(n_ - 1 - twoN * (y - from.Y), -2 * n_, -2 * dy_);
      k_ = minor_.Floor() + 1;
      minor_.Next();
    }
  }

  // Rows [Top, Bottom) that the line touches, from the first row on.
  std::int64_t Top() const { return top_; }
  std::int64_t Bottom() const { return bottom_; }
  // The line's pixels x1 <= x < x2 on the next of those rows (none: x1 >= x2).
  std::pair<std::int64_t, std::int64_t> Next() {
    if (n_ == 0) return {x0_, x0_ + 1};
    if (!xMajor_) {
      const std::int64_t x = x0_ + minor_.Floor();
      minor_.Next();
      return {x, x + 1};
    }
    std::int64_t k1 = 0, k2 = count_;
    if (dy_ > 0) {
      k1 = k_;
      k2 = k_ = minor_.Ceil();
      minor_.Next();
    } else if (dy_ < 0) {
      k2 = k_;
      k1 = k_ = minor_.Floor() + 1;
      minor_.Next();
    }
    k1 = std::max<std::int64_t>(k1, 0);
    k2 = std::min(k2, count_);
    if (k1 >= k2) return {0, 0};
    return dx_ > 0 ? std::pair{x0_ + k1, x0_ + k2} : std::pair{x0_ - k2 + 1, x0_ - k1 + 1};
  }

 private:
  std::int64_t x0_, dx_, dy_;
  bool xMajor_;
  std::int64_t n_, count_;
  std::int64_t top_ = 0, bottom_ = 0;
  TDivStepper minor_;
  std::int64_t k_ = 0;  // a step bounding the current row's steps
};

using TRun = std::pair<std::int64_t, std::int64_t>;  // pixels first <= x < second

// A radial edge of the fan from the centre C to outer point P, and its mirror from C to
// P' = (2 * C.X - P.X, P.Y), on any row of their line, d = |y - C.Y| rows from the centre,
// with dx = P.X - C.X >= 0 and D = |P.Y - C.Y|. The fill crosses the rows between C and P
// at C.X + ceil(dx * d / D) on the right and C.X - floor(dx * d / D) on the left. A steep
// edge (D > dx) has one line pixel a row: C.X + floor((2dx * d + D - 1) / 2D) on the
// right and C.X - floor((2dx * d + D) / 2D) on the left. A flat one has a run, steps k of
// (2dx * d - dx) / 2D < k <= (2dx * d + dx) / 2D going down and
// (2dx * d - dx) / 2D <= k < (2dx * d + dx) / 2D going up, mirrored on the left.
class TFanSpoke {
 public:
  TFanSpoke(TPoint centre, TPoint outer)
      : centre_(centre), outer_(outer), cx_(centre.X), dx_(std::int64_t{outer.X} - centre.X),
        d_(std::abs(std::int64_t{outer.Y} - centre.Y)), steep_(d_ > dx_), down_(outer.Y > centre.Y),
        crossBottom_(std::max(centre.Y, outer.Y)) {}

  // The crossings (kNoCrossing for none) and the line's pixels on row y, a row of its line.
  void At(int y, std::int64_t& rightX, std::int64_t& leftX, TRun& rightRun, TRun& leftRun) const {
    const std::int64_t d = std::abs(std::int64_t{y} - centre_.Y);
    rightX = leftX = kNoCrossing;
    if (y < crossBottom_ && d_ > 0) {
      const std::int64_t q = FloorDivOf(dx_ * d, d_);
      rightX = cx_ + q + (q * d_ != dx_ * d);
      leftX = cx_ - q;
    }
    if (steep_) {
      const std::int64_t right = cx_ + FloorDivOf(2 * dx_ * d + d_ - 1, 2 * d_);
      const std::int64_t left = cx_ - FloorDivOf(2 * dx_ * d + d_, 2 * d_);
      rightRun = {right, right + 1};
      leftRun = {left, left + 1};
      return;
    }
    rightRun = d_ == 0 ? TLineRows(centre_, outer_, true, y).Next() : FlatRun(d);
    leftRun = {0, 0};
    if (rightRun.first < rightRun.second) leftRun = {2 * cx_ - rightRun.second + 1, 2 * cx_ - rightRun.first + 1};
  }

  // The right line's pixels of a flat spoke (D > 0) d rows from the centre: its steps
  // 0..dx whose rows round to d, half rows towards the centre going down and away from
  // it going up.
  TRun FlatRun(std::int64_t d) const {
    const std::int64_t lo = 2 * dx_ * d - dx_, hi = 2 * dx_ * d + dx_, m = 2 * d_;
    const std::int64_t first = down_ ? FloorDivOf(lo, m) + 1 : FloorDivOf(lo - 1, m) + 1;
    const std::int64_t end = down_ ? FloorDivOf(hi, m) + 1 : FloorDivOf(hi - 1, m) + 1;
    return {cx_ + std::max<std::int64_t>(first, 0), cx_ + std::min(end, dx_ + 1)};
  }
  // Where a sweep's run starts at this spoke, on a row the fill crosses d rows from the
  // centre, is found from floor((2dx * d + Offset()) / 2D): for a steep spoke that is its
  // right line pixel, for a flat one the last step before its run going down, or its last
  // step going up (TSpokeBounds).
  std::int64_t Offset() const { return steep_ ? d_ - 1 : down_ ? -dx_ : dx_ - 1; }
  std::int64_t Dx() const { return dx_; }
  std::int64_t D() const { return d_; }
  bool Steep() const { return steep_; }
  bool Down() const { return down_; }

 private:
  TPoint centre_, outer_;
  std::int64_t cx_, dx_, d_;
  bool steep_, down_;
  std::int64_t crossBottom_;
};

// Where the sweeps' runs start at each spoke, row after row: the first line pixel on the
// right below the centre and on the left above it, else one past the last. (A run then
// reaches the next spoke's.) For spoke k with N(d) = 2dx * d + offset and m = 2D, q =
// floor(N / m) and r = N - q * m follow d as it moves by one from row to row, four spokes
// at a time; a division per spoke only where a half of the fan starts. A steep spoke's
// line pixels are C.X + q on the right and C.X - q, or one less where r = m - 1, on the
// left; a flat spoke's run starts or ends at C.X + q + 1 within its steps 0..dx on the
// right, mirrored on the left. Lanes of spokes that do not cross the row hold anything.
class TSpokeBounds {
 public:
  void Reset(const std::vector<TFanSpoke>& spokes, int cx, int centreY) {
    cx_ = cx, centreY_ = centreY;
    spokes_ = &spokes;
    const std::size_t lanes = (spokes.size() + 3) / 4 * 4;
    for (std::vector<std::int32_t>* v : {&q_, &r_, &stepQ_, &stepR_, &m_, &steep_, &shiftRight_, &shiftLeft_, &last_,
                                         &right_, &left_})
      v->assign(lanes, 0);
    std::fill(m_.begin(), m_.end(), 1);  // inert lanes
    for (std::size_t k = 0; k < spokes.size(); ++k) {
      const TFanSpoke& spoke = spokes[k];
      if (spoke.D() == 0) continue;  // flat along the centre row: crosses none
      const std::int64_t m = 2 * spoke.D(), step = 2 * spoke.Dx();
      m_[k] = static_cast<std::int32_t>(m);
      stepQ_[k] = static_cast<std::int32_t>(step / m), stepR_[k] = static_cast<std::int32_t>(step % m);
      steep_[k] = spoke.Steep() ? -1 : 0;
      shiftRight_[k] = spoke.Steep() && !spoke.Down() ? 1 : 0;
      shiftLeft_[k] = spoke.Steep() && spoke.Down() ? 1 : 0;
      last_[k] = static_cast<std::int32_t>(cx + spoke.Dx() + 1);
    }
    // Spokes below the centre come first.
    auto down = [](const TFanSpoke& s) { return s.Down(); };
    down_ = static_cast<int>(std::partition_point(spokes.begin(), spokes.end(), down) - spokes.begin());
  }

  // Forgets the last row: the next is one to start with.
  void Restart() { row_ = std::numeric_limits<int>::min(); }
  // Moves on to row y, the row after the last one or any row to start with.
  // Only spokes whose fills cross the row are followed: `outerBelow` outer points lie
  // below it, and their spokes cross it from the centre on, the others above it.
  void To(int y, int outerBelow) {
    const bool below = y >= centreY_;
    const int first = below ? 0 : outerBelow;
    const int end = below ? std::min(outerBelow, down_) : static_cast<int>(spokes_->size());
    const std::int64_t d = std::abs(std::int64_t{y} - centreY_);
    const bool afresh = y != row_ + 1 || (below && y == centreY_);
    if (afresh) {
      Start(first, end, d);
    } else if (!below && first < first_) {
      Start(first, first_, d + 1);  // spokes that start crossing, as on the row before
    }
    Advance(first / 4 * 4, end, afresh ? 0 : below ? 1 : -1);
    row_ = y, first_ = first;
  }

  // Spoke k's bound on the right (side 0) or on the left (side 1) at [k].
  const std::int32_t* Side(int side) const { return side == 0 ? right_.data() : left_.data(); }

 private:
  typedef std::int32_t TInt4 __attribute__((vector_size(16)));
  typedef std::uint32_t TUInt4 __attribute__((vector_size(16)));

  static TInt4 Load(const std::int32_t* v, int i) {
    TInt4 four;
    std::memcpy(&four, v + i, sizeof four);
    return four;
  }
  static void Store(std::int32_t* v, int i, TInt4 four) { std::memcpy(v + i, &four, sizeof four); }

  // q and r of spokes first..end - 1 at d, by division.
  void Start(int first, int end, std::int64_t d) {
    for (int k = first; k < end; ++k) {
      const TFanSpoke& spoke = (*spokes_)[k];
      if (spoke.D() == 0) continue;
      const std::int64_t n = 2 * spoke.Dx() * d + spoke.Offset(), m = 2 * spoke.D();
      const std::int64_t q = FloorDivOf(n, m);
      q_[k] = static_cast<std::int32_t>(q);  // beyond 32 bits only where the spoke crosses no row
      r_[k] = static_cast<std::int32_t>(n - q * m);
    }
  }
  // Spokes first..end - 1 (and the rest of their lanes) taken one row further out
  // (`move` 1), one row nearer the centre (-1) or left (0), and their bounds from q and r.
  // Quotients run in unsigned lanes, which may wrap where unused. Locals throughout, since
  // the stores could alias the members.
  void Advance(int first, int end, int move) {
    std::int32_t *qs = q_.data(), *rs = r_.data(), *rights = right_.data(), *lefts = left_.data();
    const std::int32_t *ms = m_.data(), *stepQs = stepQ_.data(), *stepRs = stepR_.data(), *steeps = steep_.data();
    const std::int32_t *shiftRights = shiftRight_.data(), *shiftLefts = shiftLeft_.data(), *lasts = last_.data();
    const TUInt4 cx = (TUInt4)(TInt4{} + cx_);
    for (int i = first; i < end; i += 4) {
      TUInt4 q = (TUInt4)Load(qs, i);
      TInt4 r = Load(rs, i);
      const TInt4 m = Load(ms, i);
      if (move > 0) {
        r += Load(stepRs, i);
        const TInt4 carry = r >= m;  // -1 or 0
        q += (TUInt4)Load(stepQs, i) - (TUInt4)carry;
        r -= m & carry;
      } else if (move < 0) {
        r -= Load(stepRs, i);
        const TInt4 borrow = r < 0;
        q -= (TUInt4)Load(stepQs, i) - (TUInt4)borrow;
        r += m & borrow;
      }
      Store(qs, i, (TInt4)q);
      Store(rs, i, r);
      // Steep: the line pixels.
      const TUInt4 edge = (TUInt4)(r == m - 1);
      const TInt4 steepRight = (TInt4)(cx + q + (TUInt4)Load(shiftRights, i));
      const TInt4 steepLeft = (TInt4)(cx - q + edge + (TUInt4)Load(shiftLefts, i));
      // Flat: the run's end within the line's steps.
      TInt4 flatRight = (TInt4)(cx + q + 1u);
      const TInt4 last = Load(lasts, i), centre = (TInt4)cx;
      flatRight = flatRight > last ? last : flatRight;
      flatRight = flatRight < centre ? centre : flatRight;
      const TInt4 flatLeft = (TInt4)(cx + cx + 1u - (TUInt4)flatRight);
      const TInt4 steep = Load(steeps, i);
      Store(rights, i, steep ? steepRight : flatRight);
      Store(lefts, i, steep ? steepLeft : flatLeft);
    }
  }

  int cx_ = 0, centreY_ = 0, row_ = 0, down_ = 0;
  int first_ = 0;  // the first spoke followed on the last row
  const std::vector<TFanSpoke>* spokes_ = nullptr;
  // Per spoke, in lanes of four: the followed quotient and remainder, their steps a row,
  // m, whether the spoke is steep (-1), the shifts of its line pixels, and C.X + dx + 1.
  std::vector<std::int32_t> q_, r_, stepQ_, stepR_, m_, steep_, shiftRight_, shiftLeft_, last_;
  std::vector<std::int32_t> right_, left_;  // the bounds on the current row
};

// The spokes, chords and steps of the fan that touch one row.
struct TFanSteps {
  int K0, K1;          // spokes
  int C0, C1;          // chords
  int First, Last;     // steps drawn, then the last spoke
  int SweptA, SweptB;  // steps between two spokes that cross the row, away from the chords
  int Below;           // outer points below the row
};

// The outer points' rows fall from step to step, so the spokes, chords and steps that
// touch a row are runs of steps.
class TFanStepsByRow {
 public:
  explicit TFanStepsByRow(const std::vector<int>& rows)
      : rows_(rows), atOrBelow_(static_cast<int>(rows.size())), below_(atOrBelow_) {}

  // The steps of row y, for rows taken from top to bottom.
  TFanSteps At(int y, int centreY) {
    // Outer points at or below the row come first, those above it last.
    while (atOrBelow_ > 0 && rows_[atOrBelow_ - 1] < y) --atOrBelow_;
    while (below_ > 0 && rows_[below_ - 1] <= y) --below_;
    return Of(static_cast<int>(rows_.size()) - 1, y, centreY, atOrBelow_, below_);
  }

 private:
  static TFanSteps Of(int n, int y, int centreY, int atOrBelow, int below);

  const std::vector<int>& rows_;
  int atOrBelow_, below_;
};

TFanSteps TFanStepsByRow::Of(int n, int y, int centreY, int atOrBelow, int below) {
  TFanSteps s;
  s.Below = below;
  // Spokes span the rows between the centre and their outer point; chord i those
  // between outer points i and i + 1.
  s.K0 = y < centreY ? below : 0;
  s.K1 = y > centreY ? atOrBelow - 1 : n;
  s.C0 = std::max(below - 1, 0), s.C1 = std::min(atOrBelow - 1, n - 1);
  s.First = std::max(std::min(s.K0 - 1, s.C0), 0), s.Last = std::min(std::max(s.K1, s.C1), n - 1);
  // The fills of spokes below the centre cross the rows above their outer point, those
  // of spokes above it the rows from their outer point on.
  if (y >= centreY)
    s.SweptA = s.First, s.SweptB = std::min(s.Last, below - 2);
  else
    s.SweptA = std::max({s.First, s.C1 + 1, below}), s.SweptB = s.Last;
  return s;
}

// The fan on the current row: radial edges k to outer points k and chords i from outer
// point i to i + 1, on the right and the mirrored left. Most steps of a row lie between
// two spokes and are swept; the others, near the chords, are drawn one by one from the
// exact crossings and lines of their spokes and chords.
class TFanRow {
 public:
  // Sets the fan up for rows from clip.Top on. The lists keep their memory from the last
  // fan, since freeing them each paint makes the heap shrink and grow again.
  void Reset(TPoint centre, const std::vector<TPoint>& right, const std::vector<TPoint>& left, const TRect& clip) {
    n_ = static_cast<int>(right.size()) - 1;
    centreY_ = centre.Y;
    left_ = clip.Left, right_ = clip.Right;
    chords_.clear();
    walkers_.clear();
    // The spokes stay while the fan does, as repeated paints of one size have it.
    if (centre != centre_ || right != outer_) {
      centre_ = centre, outer_ = right;
      spokes_.clear();
      for (int k = 0; k <= n_; ++k) spokes_.emplace_back(centre, right[k]);
      bounds_.Reset(spokes_, centre.X, centre.Y);
    }
    bounds_.Restart();
    // The fan's outer points mostly lie beyond the picture: chords wholly left or right of
    // the clip only bound fills that the clip cuts anyway, so they are not followed.
    for (int i = 0; i < n_; ++i)
      for (int side : {0, 1}) {
        const TPoint p = (side == 0 ? right : left)[i], q = (side == 0 ? right : left)[i + 1];
        TChord chord{std::min(p.Y, q.Y), std::max(p.Y, q.Y), -1, kNoCrossing};
        if (std::min(p.X, q.X) >= clip.Right) {
          chord.Beyond = clip.Right;
        } else if (std::max(p.X, q.X) < clip.Left) {
          chord.Beyond = clip.Left;
        } else {
          chord.Walker = static_cast<int>(walkers_.size());
          walkers_.push_back({TEdgeCrossings(p, q, clip.Top), TLineRows(p, q, false, clip.Top)});
        }
        chords_.push_back(chord);
      }
    x_.assign(2 * static_cast<std::size_t>(n_ + 1), kNoCrossing);
    runs_.assign(x_.size(), {0, 0});
    chordX_.assign(chords_.size(), kNoCrossing);
    chordRuns_.assign(chords_.size(), {0, 0});
  }

  // Finds the crossings and lines of the spokes and chords that the steps drawn one by
  // one on row y need, and those that bound the sweep.
  void Start(int y, const TFanSteps& steps) {
    y_ = y, steps_ = steps;
    bounds_.To(y, steps.Below);
    auto place = [&](int k) {
      if (k >= steps.K0 && k <= steps.K1) {
        spokes_[k].At(y, x_[2 * k], x_[2 * k + 1], runs_[2 * k], runs_[2 * k + 1]);
        return;
      }
      x_[2 * k] = x_[2 * k + 1] = kNoCrossing;
      runs_[2 * k] = runs_[2 * k + 1] = {0, 0};
    };
    if (steps.SweptA > steps.SweptB) {
      for (int k = steps.First; k <= steps.Last + 1; ++k) place(k);
    } else {
      for (int k = steps.First; k <= steps.SweptA; ++k) place(k);
      for (int k = steps.SweptB; k <= steps.Last + 1; ++k) place(k);
    }
    place(n_);
    anyChord_ = false;
    for (int j = 2 * steps.C0; j <= 2 * steps.C1 + 1; ++j) {
      const TChord& chord = chords_[j];
      chordX_[j] = kNoCrossing;
      chordRuns_[j] = {0, 0};
      if (chord.Walker < 0) {
        if (y >= chord.Top && y < chord.Bottom) chordX_[j] = chord.Beyond, anyChord_ = true;
        continue;
      }
      TChordWalker& walker = walkers_[chord.Walker];
      if (y >= walker.Cross.Top() && y < walker.Cross.Bottom()) chordX_[j] = walker.Cross.Next(), anyChord_ = true;
      if (y >= walker.Line.Top() && y < walker.Line.Bottom()) chordRuns_[j] = walker.Line.Next(), anyChord_ = true;
    }
  }

  // The row's steps in their order, each with its fills, radial lines and chords, then
  // the last radial line in the last step's colour. The halves touch only on the centre
  // column, where the right half's pixels take the larger step (its fills start there,
  // its lines reach it wherever the left's do): so the left half is drawn first, then the
  // right half over it.
  void Draw(const TRowPainter& row, const TPixel* colors) {
    const int a = steps_.SweptA, b = steps_.SweptB;
    for (int side : {1, 0}) {
      if (a > b) {
        for (int i = steps_.First; i <= steps_.Last; ++i) Step(row, i, side, colors[i]);
      } else {
        for (int i = steps_.First; i < a; ++i) Step(row, i, side, colors[i]);
        Sweep(row, side, a, b, colors);
        for (int i = b + 1; i <= steps_.Last; ++i) Step(row, i, side, colors[i]);
      }
      Lines(row, n_, side, colors[n_ - 1]);
    }
  }

 private:
  // Triangle i of a side (0 right, 1 left): its fill, its radial line and its chord.
  void Step(const TRowPainter& row, int i, int side, TPixel color) const {
    Fill(row, i, side, color);
    Lines(row, i, side, color);
  }
  // Triangles a..b of a side, each between its two spokes. On a row the spokes' crossings
  // lie on one side of the centre line and move one way from spoke to spoke, and each
  // spoke's line pixels reach its crossing from both sides: so a pixel takes the last
  // spoke whose line starts at or before it, seen along that way, and each step is one
  // run from its spoke's line to the next spoke's (`bound`). The last step ends where its
  // fill or line ends, whichever is further. Searches skip the steps whose runs end
  // before the clip or start beyond the sweep's end.
  void Sweep(const TRowPainter& row, int side, int a, int b, const TPixel* colors) {
    const std::int64_t left = left_, right = right_;
    const std::int32_t* bounds = bounds_.Side(side);
    auto bound = [&](int k) { return std::int64_t{bounds[k]}; };
    const std::int64_t next = x_[2 * (b + 1) + side];
    const TRun& last = runs_[2 * b + side];
    // Crossings move right from spoke to spoke on the right half below the centre and on
    // the left half above it.
    if ((side == 0) == (y_ >= centreY_)) {
      const std::int64_t end = std::clamp(std::max(next, last.second), left, right);
      const int from = LastStepNear(a, b, hints_[side][0], [&](int k) { return bound(k) <= left; });
      // Runs after `until` start at or beyond the end, and are empty.
      const int until = LastStepNear(from, b, hints_[side][1], [&](int k) { return bound(k) < end; });
      std::int64_t x = std::max(bound(from), left);
      for (int i = from; i < until; ++i) {
        const std::int64_t to = bound(i + 1);
        row.FillOnwards(x, to, end, colors[i]);
        x = to;
      }
      row.Fill(x, end, colors[until]);
    } else {
      const std::int64_t end = std::clamp(std::min(next, last.first), left, right);
      const int from = LastStepNear(a, b, hints_[side][0], [&](int k) { return bound(k) >= right; });
      const int until = LastStepNear(from, b, hints_[side][1], [&](int k) { return bound(k) > end; });
      std::int64_t x = std::min(bound(from), right);
      for (int i = from; i < until; ++i) {
        const std::int64_t to = bound(i + 1);
        row.FillBackwards(to, x, end, colors[i]);
        x = to;
      }
      row.Fill(end, x, colors[until]);
    }
  }
  // LastStep, walking from the answer on the row before (`hint`, then updated), which is
  // mostly the answer or next to it.
  template <class Pred>
  static int LastStepNear(int a, int b, int& hint, const Pred& before) {
    int k = std::clamp(hint, a, b);
    constexpr int kWalk = 4;
    for (int walked = 0; walked < kWalk; ++walked) {
      if (!before(k)) {
        if (k == a) return hint = a;
        --k;
      } else if (k < b && before(k + 1)) {
        ++k;
      } else {
        return hint = k;
      }
    }
    return hint = LastStep(a, b, before);
  }
  // The last step of a..b that `before` holds for, which holds for a run of first steps;
  // a when it holds for none.
  template <class Pred>
  static int LastStep(int a, int b, const Pred& before) {
    if (!before(a)) return a;
    int lo = a;  // before(lo); the answer lies in lo .. lo + length - 1
    // Halving by a length rather than by a test, so that only the data varies.
    for (int length = b + 1 - a; length > 1; length -= length / 2) {
      const int mid = lo + length / 2;
      lo = before(mid) ? mid : lo;
    }
    return lo;
  }
  // Triangle i of a side on the row, as the alternate rule fills it.
  void Fill(const TRowPainter& row, int i, int side, TPixel color) const {
    const std::int64_t a = x_[2 * i + side], b = x_[2 * i + 2 + side];
    if (anyChord_ && i >= steps_.C0 && i <= steps_.C1 && chordX_[2 * i + side] != kNoCrossing)
      FillWithChord(row, a, chordX_[2 * i + side], b, color);
    else if (a != kNoCrossing && b != kNoCrossing)
      row.Fill(std::min(a, b), std::max(a, b), color);
  }
  // The radial line to outer point k (both ends included) and the chord from it.
  void Lines(const TRowPainter& row, int k, int side, TPixel color) const {
    row.Line(runs_[2 * k + side].first, runs_[2 * k + side].second, color);
    if (anyChord_ && k >= steps_.C0 && k <= steps_.C1)
      row.Fill(chordRuns_[2 * k + side].first, chordRuns_[2 * k + side].second, color);
  }

  struct TChord {
    int Top, Bottom;      // rows the fill crosses
    int Walker;           // the walker following it, or -1
    std::int64_t Beyond;  // without a walker: a crossing on the chord's side of the clip
  };
  struct TChordWalker {
    TEdgeCrossings Cross;
    TLineRows Line;
  };

  static void FillWithChord(const TRowPainter& row, std::int64_t a, std::int64_t chord, std::int64_t b,
                            TPixel color) {
    // The run between the two smallest crossings; missing ones sort last.
    constexpr std::int64_t kMissing = std::numeric_limits<std::int64_t>::max();
    auto value = [](std::int64_t x) { return x == kNoCrossing ? kMissing : x; };
    a = value(a), chord = value(chord), b = value(b);
    const std::int64_t first = std::min({a, chord, b});
    const std::int64_t second = std::max(std::min(a, chord), std::min(std::max(a, chord), b));
    if (second != kMissing) row.Fill(first, second, color);
  }

  int n_ = 0, centreY_ = 0;
  TPoint centre_{};
  std::vector<TPoint> outer_;          // of the spokes, on the right
  std::int64_t left_ = 0, right_ = 0;  // the clip's columns
  int y_ = 0;                          // the current row
  std::vector<TFanSpoke> spokes_;
  std::vector<TChord> chords_;             // chord i of side s at 2i + s
  std::vector<TChordWalker> walkers_;      // of the chords that reach the clip's columns
  std::vector<std::int64_t> x_, chordX_;  // on the current row; spoke k of side s at 2k + s
  std::vector<TRun> runs_, chordRuns_;
  TSpokeBounds bounds_;  // where the sweeps' runs start
  TFanSteps steps_{};
  bool anyChord_ = false;
  int hints_[2][2] = {};  // the first and last step of each side's sweep on the row before
};

// The outer points of a fan and their mirrors left of the centre, with their rows (falling).
struct TFanPoints {
  int N = 0, R = -1;
  TPoint Centre;
  std::vector<TPoint> Right, Left;
  std::vector<int> Rows;
};

// Kept per thread: repeated paints of one size need the same points, and each costs a sine
// and a cosine.
const TFanPoints& FanPointsOf(int n, int r, TPoint centre) {
  thread_local TFanPoints points;
  if (points.N == n && points.R == r && points.Centre == centre) return points;
  points.N = n, points.R = r, points.Centre = centre;
  points.Right.resize(n + 1), points.Left.resize(n + 1), points.Rows.resize(n + 1);
  for (int k = 0; k <= n; ++k) {
    const TPoint p = FanPoint(k, n, r, centre);
    points.Right[k] = p;
    points.Left[k] = {centre.X - (p.X - centre.X), p.Y};
    points.Rows[k] = p.Y;
  }
  return points;
}

// Kept per thread for its memory; reached once per paint, since every use of a
// thread_local in a shared library's loop costs a call.
[[gnu::noinline]] TFanRow& FanRowOfThisThread() {
  thread_local TFanRow fan;
  return fan;
}

// The fan drawn row by row. Step i's triangles draw their fill and then their outline:
// the radial line to outer point i, the chord, and the radial line to outer point i + 1,
// which step i + 1 draws again over it. So drawing per row, in step order, each step's
// fills, its radial lines (both ends included) and its chords gives the same pixels; the
// last radial line keeps the last step's colour. The outer points' rows fall from step to
// step, so the edges and chords that touch a row are a run of steps.
// `whiten` makes each row white just before it is drawn, while it is in the cache, and
// `finish` is called with each row once it is drawn. Rows of the grid `grid` are the grid
// colour alone, so they are left to the grid.
void RenderFan(const TPictureArea& area, const TColorRamp& ramp, int n, int w, int h, bool whiten, TGridMode grid,
               const TRowDone& finish) {
  const TRect& c = area.Clip();
  const TPoint centre{w / 2, h / 2};
  const int r = FanRadius(w, h);
  const TFanPoints& points = FanPointsOf(n, r, centre);
  std::array<TPixel, kMaxSteps> colors;
  for (int i = 0; i < n; ++i) colors[i] = PixelOf(StepColor(ramp, i, n));
  TFanRow& fan = FanRowOfThisThread();
  fan.Reset(centre, points.Right, points.Left, c);
  TFanStepsByRow steps(points.Rows);
  for (int y = c.Top; y < c.Bottom; ++y) {
    fan.Start(y, steps.At(y, centre.Y));
    if (!IsGridRow(grid, y)) {
      if (whiten) area.WhitenRow(y);
      fan.Draw(TRowPainter(area, y), colors.data());
    }
    finish(y);
  }
}

// Each row is one graded or half colour, crossed by the graded even columns; rows of the
// same colour are equal, so each graded colour's second row and the plain rows of either
// half copy an earlier row.
void RenderDiagGrid(const TPictureArea& area, const TColorRamp& ramp, int w, int h) {
  const TRect& c = area.Clip();
  const int m = h / 4;
  const int m2 = w / 2;
  const TPixel first = PixelOf(ramp.First());
  const TPixel last = PixelOf(ramp.Last());
  std::vector<TPixel> columns(static_cast<std::size_t>(c.Width()));
  for (int x = c.Left; x < c.Right; ++x)
    if (x % 2 == 0) columns[x - c.Left] = PixelOf(StepColor(ramp, x / 2, m2));
  int firstRow = -1, lastRow = -1;  // a drawn row in the first or in the last colour
  for (int y = c.Top; y < c.Bottom; ++y) {
    int* plain = nullptr;
    int twin = -1;
    TPixel color = 0;
    if (y % 2 == 0 && y <= 2 * m) {
      color = PixelOf(StepColor(ramp, y / 2, m));
    } else if (y % 2 == 1 && y >= 2 * m - 1 && y <= 4 * m - 1) {
      twin = y - (2 * m - 1);  // the even row of the same step
      color = PixelOf(StepColor(ramp, twin / 2, m));
    } else {
      plain = y < h / 2 ? &firstRow : &lastRow;
      twin = *plain;
      color = y < h / 2 ? first : last;
    }
    if (twin >= c.Top) {
      area.CopyRow(twin, y);
      continue;
    }
    if (plain) *plain = y;
    TPixel* row = area.Row(y);
    int x = c.Left;
    if (x % 2 == 1) row[x++ - c.Left] = color;
    // An even and an odd pixel per store.
    for (; x + 1 < c.Right; x += 2) {
      const TPixel pair[2] = {columns[x - c.Left], color};
      std::memcpy(row + (x - c.Left), pair, sizeof pair);
    }
    if (x < c.Right) row[x - c.Left] = columns[x - c.Left];
  }
}

// A canvas on the image that takes picture coordinates, clipped to the picture.
class TPictureCanvas final : public TCanvas {
 public:
  TPictureCanvas(TBitmap* image, TPoint origin, const TRect& clip) {
    SetTarget(image, {-origin.X, -origin.Y},
              {clip.Left - origin.X, clip.Top - origin.Y, clip.Right - origin.X, clip.Bottom - origin.Y});
  }
};

}  // namespace

namespace {

// A few threads kept for the life of the process, so that a paint does not pay for
// starting threads. Run hands out the parts of one job and returns when all are done.
class TBandWorkers {
 public:
  // The threads a job can use, the calling one included; asking starts none. As many as
  // the process may run on at once: a program kept to one CPU draws on one thread, rather
  // than taking turns with sleeping and waking workers there.
  static int Threads() {
    static const int threads = [] {
      unsigned cpus = std::thread::hardware_concurrency();
#ifdef __linux__
      cpu_set_t allowed;
      if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
      return static_cast<int>(std::clamp(cpus, 1u, 8u));
    }();
    return threads;
  }

  // Calls part(t) for t = 0 .. count - 1 on the workers and the calling thread, each part
  // taken by whichever thread is free first, so a worker that wakes late or runs on a slower
  // core takes fewer. A job of one part runs on the calling thread alone, and the workers
  // start with the first job that has more: the small pictures of a starting program never
  // wait for a new thread.
  template <class Part>
  static void Run(int count, const Part& part) {
    if (count <= 1) {
      for (int t = 0; t < count; ++t) part(t);
      return;
    }
    Instance().Share(count, part);
  }

 private:
  static TBandWorkers& Instance() {
    // Never destroyed: the workers wait on it until the process ends.
    static auto* workers = new TBandWorkers(Threads());
    return *workers;
  }

  struct TJob {
    void (*Call)(const void*, int) = nullptr;
    const void* Part = nullptr;
    int Count = 0;
    std::uint32_t Generation = 0;
  };

  // A paint already running on another thread makes this one run its parts alone.
  template <class Part>
  void Share(int count, const Part& part) {
    std::unique_lock busy(running_, std::try_to_lock);
    if (!busy) {
      for (int t = 0; t < count; ++t) part(t);
      return;
    }
    TJob job{[](const void* p, int t) { (*static_cast<const Part*>(p))(t); }, &part, count};
    {
      std::lock_guard lock(mutex_);
      job.Generation = ++job_.Generation;
      job_ = job;
      error_ = nullptr;
      left_.store(count, std::memory_order_relaxed);
      next_.store(std::uint64_t{job.Generation} << 32, std::memory_order_release);
    }
    wake_.notify_all();
    Work(job);
    // The other threads' bands end about when this one's does: wait for them awake a while
    // before sleeping.
    for (int spin = 0; spin < kSpins && left_.load(std::memory_order_acquire) != 0; ++spin) Pause();
    if (left_.load(std::memory_order_acquire) != 0) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return left_.load(std::memory_order_acquire) == 0; });
    }
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
  }

  // Takes the job's parts one by one until none is left. The counter carries the job's
  // generation, so a worker that wakes after its job has ended takes no part of the next.
  void Work(const TJob& job) {
    std::uint64_t taken = next_.load(std::memory_order_acquire);
    for (;;) {
      if (taken >> 32 != job.Generation || static_cast<int>(taken & 0xffffffffu) >= job.Count) return;
      if (!next_.compare_exchange_weak(taken, taken + 1, std::memory_order_acq_rel)) continue;
      try {
        job.Call(job.Part, static_cast<int>(taken & 0xffffffffu));
      } catch (...) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
      if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard lock(mutex_);  // the caller may be between its test and its wait
        done_.notify_one();
      }
      taken = next_.load(std::memory_order_acquire);
    }
  }

  explicit TBandWorkers(int threads) {
    for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
    for (std::thread& t : threads_) t.detach();
  }

  void Serve() {
    std::uint32_t seen = 0;
    for (;;) {
      TJob job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return job_.Generation != seen; });
        job = job_;
        seen = job.Generation;
      }
      Work(job);
    }
  }

  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }
  static constexpr int kSpins = 200;  // some 1 to 10 us

  std::mutex running_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  TJob job_;  // the latest job, under mutex_
  std::atomic<std::uint64_t> next_{0};  // the job's generation above the next part's number
  std::atomic<int> left_{0};  // parts not yet done
  std::exception_ptr error_;
};

// A band of rows worth a thread of its own, in pixels of the picture's part: below this,
// waking another thread costs more than it saves. The fan finds the crossings of its
// spokes and chords on every row: on two cores a second thread halves its paint at
// 429 x 291 (the demo's window). The ellipses take a square root per ellipse and row. The
// fills of plain rows (bands, rectangles, the diagonal grid) only write memory, which one
// thread does about as fast as two until the picture outgrows the caches.
std::int64_t PixelsPerThread(TGradType type) {
  switch (type) {
    case TGradType::gtRadial: return std::int64_t{1} << 15;
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit: return std::int64_t{1} << 18;
    default: return std::int64_t{1} << 22;
  }
}

// Threads beyond these gain a paint nothing but more CPU time: the fills of plain rows are
// bound by the memory they write from two threads on, and the ellipses and the fan by
// waking and feeding their threads from four.
int MostThreads(TGradType type) {
  switch (type) {
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit:
    case TGradType::gtRadial: return 4;
    default: return 2;
  }
}

// Band t of `parts` bands of about equal height over `rows`.
TSpan BandOf(TSpan rows, int t, int parts) {
  const std::int64_t height = std::int64_t{rows.Right} - rows.Left;
  return {static_cast<int>(rows.Left + height * t / parts), static_cast<int>(rows.Left + height * (t + 1) / parts)};
}

// The row that row y copies in a picture whose rows mirror about a centre line (row y
// equals row Sum - y), or no mirror.
std::optional<int> MirrorSum(TGradType type, int h) {
  switch (type) {
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit: return 2 * (h / 2) - 1;
    case TGradType::gtRect: return 2 * (h / 2);
    default: return std::nullopt;
  }
}

// From this many pixels on (16 MiB of them, a 3840 x 2160 picture) rows are written past
// the caches.
constexpr std::int64_t kStreamedPixels = std::int64_t{1} << 22;

// The bands draw the grid themselves.
bool IsBandFill(TGradType type) {
  return type == TGradType::gtHoriz || type == TGradType::gtVert || type == TGradType::gtMidBandHoriz ||
         type == TGradType::gtMidBandVert;
}

// The gradient on picture rows `rows` of the area, which no other call touches; with
// `whiten`, the pixels it leaves uncovered are made white (only the fan and the full
// ellipses leave any). `finish` is called with each row once it is drawn; the bands are
// drawn with their grid and call nothing.
void RenderShapeRows(const TSurface& picture, int w, int h, const TGradientSettings& settings, TSpan rows,
                     bool whiten, const TRowDone& finish) {
  const TPictureArea area(picture, w, h, rows);
  if (area.Clip().IsEmpty()) return;
  const TRect& c = area.Clip();
  const int n = ClampSteps(settings.NrColors);
  const TColorRamp ramp = TColorRamp::Of(settings.ColorFirst, settings.ColorLast);
  const TGridMode grid = settings.GridMode;
  const TPixel gridColor = PenPixel(settings.GridColor);
  // A large picture's rows go past the caches, which it would only flush.
  const TRect whole = picture.Clip.Intersected(Rect(0, 0, w, h));
  const bool stream = whole.Width() * whole.Height() >= kStreamedPixels;
  switch (settings.FillType) {
    case TGradType::gtHoriz: RenderBands(area, ramp, n, true, false, w, h, grid, gridColor, stream); return;
    case TGradType::gtVert: RenderBands(area, ramp, n, false, false, w, h, grid, gridColor, stream); return;
    case TGradType::gtMidBandHoriz: RenderBands(area, ramp, n, true, true, w, h, grid, gridColor, stream); return;
    case TGradType::gtMidBandVert: RenderBands(area, ramp, n, false, true, w, h, grid, gridColor, stream); return;
    case TGradType::gtEllipticFull:
    case TGradType::gtEllipticFit:
      // Each row of these is finished while it is still in the cache.
      RenderEllipses(area, ramp, n, settings.FillType, w, h, whiten, finish);
      return;
    case TGradType::gtRadial: RenderFan(area, ramp, n, w, h, whiten, settings.GridMode, finish); return;
    case TGradType::gtDiagGrid: RenderDiagGrid(area, ramp, w, h); break;
    case TGradType::gtRect: RenderRects(area, ramp, n, w, h); break;
  }
  for (int y = c.Top; y < c.Bottom; ++y) finish(y);
}

// Beyond this size the geometry would leave 32-bit coordinates.
constexpr int kMaxSide = 1 << 28;

// The picture on `picture` (in picture coordinates, within its clip), without the frame.
// Where `whiten` is false the surface must be white; where it is true, every pixel of the
// clip is written, each once but where the fan or the ellipses leave white, on all cores.
void DrawPicture(const TSurface& picture, int w, int h, const TGradientSettings& settings, bool whiten) {
  w = std::clamp(w, 0, kMaxSide);
  h = std::clamp(h, 0, kMaxSide);
  const TPictureArea area(picture, w, h);
  const TRect clip = area.Clip();
  if (clip.IsEmpty()) return;

  // Every row's pixels depend on the settings alone, so a large picture is drawn in bands
  // of rows on the machine's cores; the paint still ends only when all bands are done.
  // (A band costs the fan a walk to its first row, so there is one band per thread.)
  const std::int64_t pixels = std::int64_t{clip.Width()} * clip.Height();
  const int parts = static_cast<int>(std::clamp<std::int64_t>(
      pixels / PixelsPerThread(settings.FillType), 1, std::min(TBandWorkers::Threads(), MostThreads(settings.FillType))));
  // Rows that equal an earlier row of the clip (row sum - y) are copied from it rather
  // than drawn, by the band that draws it, so that the bands share the drawing evenly.
  const std::optional<int> sum = MirrorSum(settings.FillType, h);
  TSpan copied{clip.Bottom, clip.Bottom};
  if (sum) copied = {std::clamp(*sum / 2 + 1, clip.Top, clip.Bottom), std::clamp(*sum - clip.Top + 1, clip.Top, clip.Bottom)};
  copied.Right = std::max(copied.Left, copied.Right);
  auto isCopied = [&](int y) { return y >= copied.Left && y < copied.Right; };
  const int drawnAbove = copied.Left - clip.Top, drawnBelow = clip.Bottom - copied.Right;
  const TPixel gridColor = PenPixel(settings.GridColor);
  const TGridMode grid = settings.GridMode;
  const bool bands = IsBandFill(settings.FillType);
  // A drawn row takes the grid's columns, which its copy shares; a row of the grid is the
  // grid colour alone, and goes on a drawn row only once its copy is made.
  const TRowDone finish = [&](int y) {
    if (GridHasColumns(grid)) GridColumns(area, y, gridColor);
    if (!sum || !isCopied(*sum - y)) return;
    if (IsGridRow(grid, *sum - y))
      area.Span(*sum - y, clip.Left, clip.Right, gridColor);
    else
      area.CopyRow(y, *sum - y);
  };
  TBandWorkers::Run(parts, [&](int t) {
    // The rows above and below the copied ones, as one run of rows split evenly.
    const TSpan band = BandOf({0, drawnAbove + drawnBelow}, t, parts);
    const auto drawn = [&](int a, int b) {
      RenderShapeRows(picture, w, h, settings, {a, b}, whiten, finish);
      if (GridHasRows(grid) && !bands)
        for (int y = a; y < b; ++y)
          if (IsGridRow(grid, y)) area.Span(y, clip.Left, clip.Right, gridColor);
    };
    if (band.Left < drawnAbove) drawn(clip.Top + band.Left, clip.Top + std::min(band.Right, drawnAbove));
    if (band.Right > drawnAbove)
      drawn(copied.Right + std::max(band.Left - drawnAbove, 0), copied.Right + band.Right - drawnAbove);
  });
}

// The image's device pixels in picture coordinates: its pixel (0, 0) is the picture's
// `origin`.
TSurface PictureSurface(TBitmap& image, TPoint origin) {
  TSurface s = TSurface::Of(image);
  s.Origin = {-origin.X, -origin.Y};
  s.Clip = Bounds(origin.X, origin.Y, image.DeviceWidth(), image.DeviceHeight());
  return s;
}

// The picture of a w x h control with its frame on `image`, whose logical pixel (0, 0) is
// the picture's `origin`, white where `whiten` is false. At another ratio than 1 the
// renderer draws the picture of the device pixels the control covers, and the frame's
// lines are as wide as their logical pixel's device pixels.
void DrawFramedPicture(TBitmap& image, TPoint origin, int w, int h, const TGradientSettings& settings, bool whiten) {
  const TDeviceScale& scale = image.DeviceScale();
  if (scale.IsUnit()) {
    DrawPicture(PictureSurface(image, origin), w, h, settings, whiten);
  } else {
    const std::int64_t cw = std::clamp(w, 0, kMaxSide), ch = std::clamp(h, 0, kMaxSide);
    const TRect control = scale.Map(TRect{ClampToInt(-std::int64_t{origin.X}), ClampToInt(-std::int64_t{origin.Y}),
                                          ClampToInt(cw - origin.X), ClampToInt(ch - origin.Y)});
    DrawPicture(PictureSurface(image, {ClampToInt(-std::int64_t{control.Left}), ClampToInt(-std::int64_t{control.Top})}),
                static_cast<int>(control.Width()), static_cast<int>(control.Height()), settings, whiten);
  }
  if (settings.FrameStyle == TFrameStyle::fsNone) return;
  const TRect clip = Bounds(origin.X, origin.Y, image.Width(), image.Height())
                         .Intersected(Rect(0, 0, std::clamp(w, 0, kMaxSide), std::clamp(h, 0, kMaxSide)));
  if (clip.IsEmpty()) return;
  TPictureCanvas canvas(&image, origin, clip);
  DrawStandardFrame(&canvas, settings.FrameStyle, w, h);
}

}  // namespace

void RenderGradient(TBitmap& image, TPoint origin, int w, int h, const TGradientSettings& settings) {
  DrawFramedPicture(image, origin, w, h, settings, false);
}

void PaintGradient(TCanvas* canvas, int w, int h, const TGradientSettings& settings) {
  const TRect part = canvas->ClipRect().Intersected(Rect(0, 0, std::max(w, 0), std::max(h, 0)));
  if (part.IsEmpty()) return;
  // The picture of the device pixels the control covers (the control's own at a ratio of 1).
  const TRect device = canvas->DeviceRect(Rect(0, 0, std::max(w, 0), std::max(h, 0)));
  const int dw = static_cast<int>(device.Width()), dh = static_cast<int>(device.Height());
  // Straight onto the canvas's pixels where it copies plainly: no image to keep, no copy.
  if (canvas->WritePixels(part, [&](const TSurface& s) { DrawPicture(s, dw, dh, settings, true); })) {
    if (settings.FrameStyle == TFrameStyle::fsNone) return;
    // The frame's lines leave the pen as it was, for OnPaint handlers.
    TPen* pen = canvas->Pen();
    const TColor color = pen->Color();
    const TPenStyle style = pen->Style();
    const TPenMode mode = pen->Mode();
    const TPoint at = canvas->PenPos();
    pen->SetStyle(TPenStyle::psSolid);
    pen->SetMode(TPenMode::pmCopy);
    DrawStandardFrame(canvas, settings.FrameStyle, w, h);
    pen->SetColor(color);
    pen->SetStyle(style);
    pen->SetMode(mode);
    canvas->SetPenPos(at);
    return;
  }
  // Another copy mode: a new white image of the part, on the canvas's device grid, copied
  // through it.
  TBitmap image;
  image.SetDeviceScale(canvas->DeviceScaleAt({part.Left, part.Top}));
  image.SetSize(static_cast<int>(part.Width()), static_cast<int>(part.Height()));
  DrawFramedPicture(image, {part.Left, part.Top}, w, h, settings, false);
  canvas->Draw(part.Left, part.Top, &image);
}

}  // namespace qtk
