#pragma once
/// \file
/// Pure rasterisers on a pixel surface: each clips to the surface's clip rectangle first,
/// returns early on an empty result and walks integer scan lines. Geometry is in surface
/// coordinates: point p is bitmap pixel p + Origin, so that a canvas with an origin can pass
/// any 32-bit coordinates without overflow. Every routine accepts any 32-bit coordinates.
///
/// The pixel rules, which other renderers may reproduce by closed-form spans:
/// - Rectangles cover Left <= x < Right, Top <= y < Bottom; a box with Right < Left or
///   Bottom < Top is first normalised by swapping.
/// - Lines: see Line. Shapes combine with the destination through the pen mode, their
///   inside included; FillRect always copies.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Bitmap.h"
#include "DeviceScale.h"
#include "Types.h"
#include "qtk_platform_export.h"

namespace qtk {

enum class TPenMode;

struct QTK_PLATFORM_EXPORT TSurface {
  TPixel* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;  ///< in pixels
  TRect Clip;                 ///< surface coordinates; Clip + Origin lies within 0, 0, Width, Height
  TPoint Origin;              ///< bitmap pixel of surface point (0, 0)

  /// Bitmap row of surface row y.
  TPixel* Row(int y) const { return Pixels + (static_cast<std::ptrdiff_t>(y) + Origin.Y) * Stride; }
  /// Address of surface pixel (x, y); callers must clip.
  TPixel* At(int x, int y) const { return Row(y) + (static_cast<std::ptrdiff_t>(x) + Origin.X); }
  static TSurface Of(TBitmap& bitmap);  ///< the bitmap's device pixels, clipped to them
};

/// A half-open run of pixels Left <= x < Right on one row.
struct QTK_PLATFORM_EXPORT TSpan {
  int Left = 0;
  int Right = 0;
  friend constexpr bool operator==(TSpan, TSpan) = default;
};

/// Four pixels, stored at once (a GCC and Clang vector extension).
typedef TPixel TPixel4 __attribute__((vector_size(16)));

/// Fills a run of n > 16 pixels with the widest stores the processor has.
QTK_PLATFORM_EXPORT void FillLongRun(TPixel* p, std::ptrdiff_t n, TPixel color);

/// Fills n >= 1 pixels. Runs of up to sixteen take a few overlapping stores and no loop,
/// since their lengths vary too much to predict; longer runs store four pixels at a time,
/// sixteen a turn, which beats a library call or a doubling copy at every length, and from
/// 64 pixels on eight at a time where the processor can.
inline void FillPixels(TPixel* p, std::ptrdiff_t n, TPixel color) {
  if (n >= 64) {
    FillLongRun(p, n, color);
    return;
  }
  if (n <= 4) {
    const std::ptrdiff_t last = n - 1;
    p[0] = color;
    p[std::min<std::ptrdiff_t>(1, last)] = color;
    p[std::min<std::ptrdiff_t>(2, last)] = color;
    p[last] = color;
    return;
  }
  const TPixel4 four = {color, color, color, color};
  std::memcpy(p, &four, sizeof four);
  std::memcpy(p + n - 4, &four, sizeof four);
  if (n <= 8) return;
  std::memcpy(p + 4, &four, sizeof four);
  std::memcpy(p + n - 8, &four, sizeof four);
  if (n <= 16) return;
  std::ptrdiff_t done = 8;
  for (; done + 16 <= n - 8; done += 16) {
    std::memcpy(p + done, &four, sizeof four);
    std::memcpy(p + done + 4, &four, sizeof four);
    std::memcpy(p + done + 8, &four, sizeof four);
    std::memcpy(p + done + 12, &four, sizeof four);
  }
  for (; done < n - 8; done += 4) std::memcpy(p + done, &four, sizeof four);
}

/// Result of a binary raster operation of the pen for one pixel (alpha stays opaque).
QTK_PLATFORM_EXPORT TPixel ApplyRop2(TPenMode mode, TPixel pen, TPixel dest);
/// Result of a ternary raster operation (the platform's copy-mode codes: bits 16..23 are
/// the truth table over pattern, source and destination) for one pixel.
QTK_PLATFORM_EXPORT TPixel ApplyRop3(std::uint32_t rop, TPixel pattern, TPixel source, TPixel dest);

/// Copies `color` into r; an inverted rectangle is empty.
QTK_PLATFORM_EXPORT void FillRect(const TSurface& s, const TRect& r, TPixel color);
/// Pixels x1 <= x < x2 of row y.
QTK_PLATFORM_EXPORT void FillSpan(const TSurface& s, int y, int x1, int x2, TPixel color, TPenMode mode);

/// The pixels of the line from `from` to `to`, leaving out `to` (Bresenham; a step in x
/// for every pixel of an x-major line, ties towards the lower coordinate).
/// Exactly: a line with |dx| >= |dy| visits x = x0 + k*sign(dx) for 0 <= k < |dx| and sets
/// y = y0 + RoundHalfDown(dy * k / |dx|), RoundHalfDown(q) = ceil(q - 1/2); a line with
/// |dy| > |dx| is the same with x and y exchanged. A line and its reverse therefore share
/// their pixels (apart from the end pixel each leaves out). Clipping keeps exactly the
/// pixels of the unclipped line that lie in the clip.
QTK_PLATFORM_EXPORT void Line(const TSurface& s, TPoint from, TPoint to, TPixel color, TPenMode mode);
/// Pixel of the line rule above for step k (0 <= k < max(|dx|, |dy|)).
QTK_PLATFORM_EXPORT TPoint LinePixel(TPoint from, TPoint to, std::int64_t k);

/// Pixels covered by the ellipse inscribed in `box` on row y: pixel (x, y) is inside when
/// (2x + 1 - L - R)^2 * H^2 + (2y + 1 - T - B)^2 * W^2 <= W^2 * H^2 with W, H the size of
/// the normalised box (exact for every 32-bit box). Nested boxes with the same centre give
/// nested spans. Empty rows give nullopt.
QTK_PLATFORM_EXPORT std::optional<TSpan> EllipseRowSpan(const TRect& box, int y);

/// Outline pixels (inside pixels with a 4-neighbour outside) in `pen` unless the pen is
/// clear, the rest of the inside in `brush` unless the brush is clear. The box is
/// normalised like a rectangle's.
QTK_PLATFORM_EXPORT
void Ellipse(const TSurface& s, const TRect& box, const TPixel* pen, TPenMode penMode, const TPixel* brush);
/// Box outline (its first and last row and column) with the pen, the rest of the box with
/// the brush; a null colour is not drawn.
QTK_PLATFORM_EXPORT
void Rectangle(const TSurface& s, const TRect& box, const TPixel* pen, TPenMode penMode, const TPixel* brush);

/// Copies `srcRect` of `source` (its surface coordinates) onto `destRect` through the
/// ternary raster operation `rop`, with `pattern` as the brush. Sizes that differ stretch by
/// nearest pixel: destination pixel i of n takes source pixel floor((2i + 1) * m / 2n) of m;
/// a rectangle given right-to-left (or bottom-to-top) mirrors. Destination pixels whose
/// source pixel lies outside the source bitmap are left alone. Source and destination may
/// be the same bitmap.
QTK_PLATFORM_EXPORT
void StretchCopy(const TSurface& dest, const TRect& destRect, const TSurface& source, const TRect& srcRect,
                 std::uint32_t rop, TPixel pattern);

/// Fill of the alternate (even-odd) rule on row y. Vertices are pixel positions, as for
/// Line: an edge from (x0, y0) to (x1, y1) with y0 < y1 crosses the rows y0 <= y < y1 at
/// xc = x0 + (y - y0) * (x1 - x0) / (y1 - y0) (horizontal edges cross none); with the
/// crossings of row y sorted as xa <= xb <= xc <= xd ..., the row holds the pixels with
/// xa <= x < xb, xc <= x < xd, ... So a shared edge belongs to exactly one of two
/// neighbouring polygons, a box fills like Rectangle's inside, and the outline meets the
/// fill without a gap.
QTK_PLATFORM_EXPORT std::vector<TSpan> PolygonRowSpans(std::span<const TPoint> points, int y);
/// The fill above with the brush, then the closed outline with Line (each edge leaves out
/// its end; the closing edge is drawn too) with the pen.
QTK_PLATFORM_EXPORT
void Polygon(const TSurface& s, std::span<const TPoint> points, const TPixel* pen, TPenMode penMode,
             const TPixel* brush);

// ---- logical shapes on device pixels ---------------------------------------------------
//
// The shapes above with their geometry in logical pixels of `scale`, on a surface of device
// pixels: logical point (0, 0) is surface point (0, 0), and the surface's clip is in device
// pixels. Every logical pixel that a shape covers at a ratio of 1 covers its block of device
// pixels here, the pixels between its mapped edges (DeviceScale.h), so lines and outlines
// stay one logical pixel wide and shapes meet as they do at 1. Ellipses and the insides of
// polygons are traced at device resolution instead, through the mapped edges of their boxes
// and vertices, so that curves and slants stay smooth. At a ratio of 1 each is the same as
// the shape above.

QTK_PLATFORM_EXPORT void FillRect(const TSurface& s, const TDeviceScale& scale, const TRect& r, TPixel color);
QTK_PLATFORM_EXPORT
void Line(const TSurface& s, const TDeviceScale& scale, TPoint from, TPoint to, TPixel color, TPenMode mode);
QTK_PLATFORM_EXPORT void Rectangle(const TSurface& s, const TDeviceScale& scale, const TRect& box, const TPixel* pen,
                                   TPenMode penMode, const TPixel* brush);
/// The inside at device resolution in `brush`; the outline, the inside that the box moved in
/// by one logical pixel on each side leaves, in `pen`.
QTK_PLATFORM_EXPORT void Ellipse(const TSurface& s, const TDeviceScale& scale, const TRect& box, const TPixel* pen,
                                 TPenMode penMode, const TPixel* brush);
QTK_PLATFORM_EXPORT void Polygon(const TSurface& s, const TDeviceScale& scale, std::span<const TPoint> points,
                                 const TPixel* pen, TPenMode penMode, const TPixel* brush);

}  // namespace qtk
