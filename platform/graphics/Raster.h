#pragma once
// Pure rasterisers on a pixel surface: each clips to the surface's clip rectangle first,
// returns early on an empty result and walks integer scan lines. Callers pass pixels in
// bitmap coordinates; the canvas adds its origin before calling.

#include <cstddef>
#include <optional>
#include <span>

#include "Bitmap.h"
#include "Types.h"

namespace qtk {

enum class TPenMode;

struct TSurface {
  TPixel* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;  // in pixels
  TRect Clip;                 // within 0, 0, Width, Height

  TPixel* Row(int y) const { return Pixels + static_cast<std::ptrdiff_t>(y) * Stride; }
  static TSurface Of(TBitmap& bitmap);  // the whole bitmap, clipped to it
};

// A half-open run of pixels Left <= x < Right on one row.
struct TSpan {
  int Left = 0;
  int Right = 0;
  friend constexpr bool operator==(TSpan, TSpan) = default;
};

// Result of a binary raster operation of the pen for one pixel.
TPixel ApplyRop2(TPenMode mode, TPixel pen, TPixel dest);

void FillRect(const TSurface& s, const TRect& r, TPixel color);
void FillSpan(const TSurface& s, int y, int x1, int x2, TPixel color, TPenMode mode);

// The pixels of the line from `from` to `to`, leaving out `to` (Bresenham; a step in x
// for every pixel of an x-major line, ties towards the lower coordinate).
void Line(const TSurface& s, TPoint from, TPoint to, TPixel color, TPenMode mode);

// Pixels covered by the ellipse inscribed in `box` on row y: pixel (x, y) is inside when
// (2x + 1 - L - R)^2 * H^2 + (2y + 1 - T - B)^2 * W^2 <= W^2 * H^2 with W, H the box size.
// Nested boxes with the same centre give nested spans. Empty rows give nullopt.
std::optional<TSpan> EllipseRowSpan(const TRect& box, int y);

// Outline pixels (inside pixels with a 4-neighbour outside) in `pen` unless the pen is
// clear, the rest of the inside in `brush` unless the brush is clear.
void Ellipse(const TSurface& s, const TRect& box, const TPixel* pen, TPenMode penMode, const TPixel* brush);
// Box outline with the pen, inside with the brush; a null colour is not drawn.
void Rectangle(const TSurface& s, const TRect& box, const TPixel* pen, TPenMode penMode, const TPixel* brush);
// Alternate-rule fill of pixel centres, then the closed outline with Line.
void Polygon(const TSurface& s, std::span<const TPoint> points, const TPixel* pen, TPenMode penMode,
             const TPixel* brush);

}  // namespace qtk
