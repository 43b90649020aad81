#pragma once
/// \file
/// Integer geometry: points and rectangles that exclude their right and bottom edges.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "qtk_platform_export.h"

namespace qtk {

/// Geometry that runs past the 32-bit range stops at its edge (never wraps, never overflows).
constexpr int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
constexpr int SatAdd(int a, int b) { return ClampToInt(std::int64_t{a} + b); }
constexpr int SatSub(int a, int b) { return ClampToInt(std::int64_t{a} - b); }

struct QTK_PLATFORM_EXPORT TPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(TPoint, TPoint) = default;
};

/// Covers Left <= x < Right, Top <= y < Bottom. Width and height are 64-bit because
/// coordinates may be any 32-bit values.
struct QTK_PLATFORM_EXPORT TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  constexpr std::int64_t Width() const { return std::int64_t{Right} - Left; }
  constexpr std::int64_t Height() const { return std::int64_t{Bottom} - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  constexpr TRect Intersected(const TRect& o) const {
    return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
  }
  /// The smallest rectangle holding both; an empty operand is ignored.
  constexpr TRect United(const TRect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
  }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) {
  return {left, top, SatAdd(left, width), SatAdd(top, height)};
}

}  // namespace qtk
