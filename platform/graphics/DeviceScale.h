#pragma once
/// \file
/// Device pixels: how the logical pixels of a bitmap lie on the pixels of a screen whose
/// device pixel ratio is not 1. Every coordinate of the suite stays logical; only bitmap
/// memory and the rasterisers see device pixels.
///
/// One rule maps every shape: logical edge v lies at device edge floor(v * Ratio + 1/2) of
/// the screen's grid, and both edges of every span go through it. Shapes that meet at a
/// logical edge therefore meet at one device edge, with neither gap nor overlap, at any
/// ratio; a one-pixel line is as wide as the device pixels between its two edges.

#include <cmath>
#include <cstdint>

#include "Types.h"
#include "qtk_platform_export.h"

namespace qtk {

/// Device coordinates stay within +-2^30, so that sums of two of them cannot overflow;
/// nothing that far out lies on a bitmap anyway.
inline constexpr std::int64_t kDeviceCoordLimit = std::int64_t{1} << 30;

/// Ratios outside 1/4 .. 8 are taken as the nearest of those, one that is not a number as 1.
inline double ValidRatio(double ratio) { return std::isnan(ratio) ? 1.0 : std::fmin(std::fmax(ratio, 0.25), 8.0); }

/// Device edge of logical edge v on a grid of `ratio`: floor(v * ratio + 1/2), within the
/// device coordinate limit.
inline std::int64_t DeviceEdge(std::int64_t v, double ratio) {
  if (ratio == 1) return v;
  const double d = std::floor(static_cast<double>(v) * ratio + 0.5);
  return static_cast<std::int64_t>(std::fmax(std::fmin(d, double(kDeviceCoordLimit)), -double(kDeviceCoordLimit)));
}

/// Where a bitmap lies on the device grid: the ratio, and the logical position of the
/// bitmap's pixel (0, 0) on the grid (its phase). Logical x of the bitmap lies at device
/// column DeviceEdge(x + Phase.X) - DeviceEdge(Phase.X) of the bitmap's memory, so two
/// bitmaps with the same ratio whose phases differ by their logical offset share device
/// edges, and one copies onto the other pixel for pixel.
struct QTK_PLATFORM_EXPORT TDeviceScale {
  double Ratio = 1;
  TPoint Phase;

  bool IsUnit() const { return Ratio == 1; }
  int X(std::int64_t x) const { return Edge(x, Phase.X); }
  int Y(std::int64_t y) const { return Edge(y, Phase.Y); }
  /// Each edge mapped on its own: a reversed rectangle stays reversed.
  TRect Map(const TRect& r) const { return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }
  /// The scale of a bitmap whose pixel (0, 0) lies at logical `p` of this one.
  TDeviceScale At(TPoint p) const {
    if (Ratio == 1) return {};
    return {Ratio, {ClampToInt(std::int64_t{Phase.X} + p.X), ClampToInt(std::int64_t{Phase.Y} + p.Y)}};
  }
  /// The scale of `ratio` with the phase `phase`; at a ratio of 1 the phase is (0, 0), which
  /// makes no difference there.
  static TDeviceScale Of(double ratio, TPoint phase) { return ratio == 1 ? TDeviceScale{} : TDeviceScale{ratio, phase}; }
  friend bool operator==(const TDeviceScale&, const TDeviceScale&) = default;

 private:
  int Edge(std::int64_t v, int phase) const {
    if (Ratio == 1) return ClampToInt(v);
    return ClampToInt(DeviceEdge(v + phase, Ratio) - DeviceEdge(phase, Ratio));
  }
};

}  // namespace qtk
