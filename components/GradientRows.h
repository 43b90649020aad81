#pragma once
// The renderer's pieces, shared by its files and nothing else: the part of the picture a
// band of rows draws on, the painter of one row, and the fill of each shape on its rows.

#include <algorithm>
#include <initializer_list>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "GradientRenderer.h"
#include "Raster.h"

namespace qtk::gradient {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

constexpr int kMaxSteps = 255;

inline int ClampSteps(int n) { return std::clamp(n, 1, kMaxSteps); }

// A pen colour as the canvas turns it into a pixel.
inline TPixel PenPixel(TColor color) { return PixelOf(ColorToRGB(color)); }

template <class T>
T FloorDivOf(T a, T b) {  // b > 0
  T q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

inline Int128 FloorDiv(Int128 a, Int128 b) {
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
  // The same row painted only within x1 <= x < x2 of its clip (an empty clip where they
  // do not meet it).
  TRowPainter Within(std::int64_t x1, std::int64_t x2) const {
    TRowPainter within = *this;
    within.left_ = std::clamp(x1, left_, right_);
    within.right_ = std::clamp(x2, within.left_, right_);
    within.row_ = row_ + (within.left_ - left_);
    return within;
  }
  // The pixel at x, within the clip.
  TPixel& At(std::int64_t x) const { return row_[x - left_]; }
  void Fill(std::int64_t x1, std::int64_t x2, TPixel color) const {
    x1 = std::max(x1, left_);
    x2 = std::min(x2, right_);
    if (x1 < x2) FillPixels(row_ + (x1 - left_), x2 - x1, color);
  }
  // Fills x1 <= x < x2 of a row filled left to right, in which the pixels from x2 up to
  // `end` are all filled again later: so a fill is one store of `spill` pixels however
  // narrow it is, and within that many pixels of `end` a fill up to `end`, whose length
  // changes little from fill to fill. left <= x1 <= x2 <= end <= right. Fills narrower
  // than `spill` are all but all: a spill as wide as most takes no branch the processor
  // guesses wrong, and one wider costs stores.
  template <int spill = 16>
  void FillOnwards(std::int64_t x1, std::int64_t x2, std::int64_t end, TPixel color) const {
    if (x1 + spill <= end) {
      Spill<spill>(row_ + (x1 - left_), color);
      if (x2 - x1 > spill) FillPixels(row_ + (x1 + spill - left_), x2 - x1 - spill, color);
    } else if (x1 < end) {
      FillPixels(row_ + (x1 - left_), end - x1, color);
    }
  }
  // Fills x <= p < end, left <= x <= end <= right, as runs of colors[i] up to ends[i] for
  // i = first .. last - 1, the ends rising, and of colors[last] on to `end`. Each run is a
  // store of `spill` pixels that the next overwrites, the last few exact. With `four`,
  // four runs a turn, which pays where runs are a few pixels wide and seldom empty.
  template <int spill, bool four = false>
  void FillRuns(std::int64_t x, std::int64_t end, const std::int32_t* ends, const TPixel* colors, int first,
                int last) const {
    TPixel* const row = row_;  // locals: the stores could alias the members
    const std::int64_t left = left_;
    int i = first;
    while (i < last && ends[i] <= x) ++i;  // runs left of x
    std::int64_t at = x - left;
    const std::int64_t stop = end - left;
    // The runs near the end go one by one.
    for (; four && i + 3 < last; i += 4) {
      const std::int64_t t1 = std::min<std::int64_t>(ends[i], end) - left;
      const std::int64_t t2 = std::min<std::int64_t>(ends[i + 1], end) - left;
      const std::int64_t t3 = std::min<std::int64_t>(ends[i + 2], end) - left;
      const std::int64_t t4 = std::min<std::int64_t>(ends[i + 3], end) - left;
      if (std::max({at, t1, t2, t3}) + spill > stop) break;
      Spill<spill>(row + at, colors[i]);
      Spill<spill>(row + t1, colors[i + 1]);
      Spill<spill>(row + t2, colors[i + 2]);
      Spill<spill>(row + t3, colors[i + 3]);
      if (std::max({t1 - at, t2 - t1, t3 - t2, t4 - t3}) > spill) [[unlikely]] {
        const std::int64_t from[] = {at, t1, t2, t3, t4};
        for (int k = 0; k < 4; ++k)
          if (from[k + 1] - from[k] > spill)
            FillPixels(row + from[k] + spill, from[k + 1] - from[k] - spill, colors[i + k]);
      }
      at = t4;
    }
    for (; i < last && at + spill <= stop; ++i) {
      const std::int64_t to = std::min<std::int64_t>(ends[i], end) - left;
      const TPixel color = colors[i];
      Spill<spill>(row + at, color);
      if (to - at > spill) [[unlikely]]
        FillPixels(row + at + spill, to - at - spill, color);
      at = to;
    }
    for (; i < last && at < stop; ++i) {
      const std::int64_t to = std::min<std::int64_t>(ends[i], end) - left;
      if (to > at) FillPixels(row + at, to - at, colors[i]);
      at = to;
    }
    if (at < stop) FillPixels(row + at, stop - at, colors[i]);
  }
  // The same right to left: end <= x, runs of colors[i] from ends[i] down, the ends falling.
  template <int spill, bool four = false>
  void FillRunsBackwards(std::int64_t x, std::int64_t end, const std::int32_t* ends, const TPixel* colors, int first,
                         int last) const {
    TPixel* const row = row_;
    const std::int64_t left = left_;
    int i = first;
    while (i < last && ends[i] >= x) ++i;  // runs right of x
    std::int64_t at = x - left;
    const std::int64_t stop = end - left;
    for (; four && i + 3 < last; i += 4) {
      const std::int64_t t1 = std::max<std::int64_t>(ends[i], end) - left;
      const std::int64_t t2 = std::max<std::int64_t>(ends[i + 1], end) - left;
      const std::int64_t t3 = std::max<std::int64_t>(ends[i + 2], end) - left;
      const std::int64_t t4 = std::max<std::int64_t>(ends[i + 3], end) - left;
      if (std::min({at, t1, t2, t3}) - spill < stop) break;
      Spill<spill>(row + at - spill, colors[i]);
      Spill<spill>(row + t1 - spill, colors[i + 1]);
      Spill<spill>(row + t2 - spill, colors[i + 2]);
      Spill<spill>(row + t3 - spill, colors[i + 3]);
      if (std::max({at - t1, t1 - t2, t2 - t3, t3 - t4}) > spill) [[unlikely]] {
        const std::int64_t from[] = {at, t1, t2, t3, t4};
        for (int k = 0; k < 4; ++k)
          if (from[k] - from[k + 1] > spill) FillPixels(row + from[k + 1], from[k] - from[k + 1] - spill, colors[i + k]);
      }
      at = t4;
    }
    for (; i < last && at - spill >= stop; ++i) {
      const std::int64_t to = std::max<std::int64_t>(ends[i], end) - left;
      const TPixel color = colors[i];
      Spill<spill>(row + at - spill, color);
      if (at - to > spill) [[unlikely]]
        FillPixels(row + to, at - to - spill, color);
      at = to;
    }
    for (; i < last && at > stop; ++i) {
      const std::int64_t to = std::max<std::int64_t>(ends[i], end) - left;
      if (to < at) FillPixels(row + to, at - to, colors[i]);
      at = to;
    }
    if (at > stop) FillPixels(row + stop, at - stop, colors[i]);
  }
  // The same for a row filled right to left, whose pixels from `end` up to x1 are filled
  // again later: left <= end <= x1 <= x2 <= right.
  template <int spill = 16>
  void FillBackwards(std::int64_t x1, std::int64_t x2, std::int64_t end, TPixel color) const {
    if (x2 - spill >= end) {
      Spill<spill>(row_ + (x2 - spill - left_), color);
      if (x2 - x1 > spill) FillPixels(row_ + (x1 - left_), x2 - x1 - spill, color);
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
  template <int spill>
  static void Spill(TPixel* p, TPixel color) {
    static_assert(spill % 4 == 0);
    const TPixel4 four = {color, color, color, color};
    for (int i = 0; i < spill; i += 4) std::memcpy(p + i, &four, sizeof four);
  }

  TPixel* row_;
  std::int64_t left_, right_;
};

inline bool GridHasColumns(TGridMode mode) { return mode == TGridMode::gmVert || mode == TGridMode::gmBoth; }
inline bool GridHasRows(TGridMode mode) { return mode == TGridMode::gmHoriz || mode == TGridMode::gmBoth; }

// The grid's even rows are wholly the grid colour.
inline bool IsGridRow(TGridMode mode, int y) { return GridHasRows(mode) && y % 2 == 0; }

// The grid's even columns on row y.
void GridColumns(const TPictureArea& area, int y, TPixel color);

using TRowDone = std::function<void(int)>;  // called with a row once it is drawn

// The fills, each on the rows of `area`. The bands draw the grid with them.
void RenderBands(const TPictureArea& area, const TColorRamp& ramp, int n, bool horizontal, bool middle, int w, int h,
                 TGridMode grid, TPixel gridColor, bool stream);
void RenderRects(const TPictureArea& area, const TColorRamp& ramp, int n, int w, int h);
void RenderDiagGrid(const TPictureArea& area, const TColorRamp& ramp, int w, int h);
// `whiten` makes the pixels white that no ellipse covers; `finish` is called with each row
// once it is drawn, while it is in the cache.
void RenderEllipses(const TPictureArea& area, const TColorRamp& ramp, int n, TGradType type, int w, int h,
                    bool whiten, const TRowDone& finish);
// `whiten` makes each row white just before it is drawn, and `finish` is called with each
// row once it is drawn. Rows of the grid `grid` are the grid colour alone, so they are
// left to the grid.
void RenderFan(const TPictureArea& area, const TColorRamp& ramp, int n, int w, int h, bool whiten, TGridMode grid,
               const TRowDone& finish);

}  // namespace qtk::gradient
