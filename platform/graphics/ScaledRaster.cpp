// The rasterisers' shapes on device pixels: logical geometry mapped edge by edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Raster.h"
#include "RasterMath.h"

namespace qtk {

namespace {

TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Logical rows y0 <= y < y1 and columns x0 <= x < x1 as their device pixels, through `mode`.
void Block(const TSurface& s, const TDeviceScale& m, std::int64_t x0, std::int64_t y0, std::int64_t x1,
           std::int64_t y1, TPixel color, TPenMode mode) {
  const int top = std::max(m.Y(y0), s.Clip.Top), bottom = std::min(m.Y(y1), s.Clip.Bottom);
  const int left = m.X(x0), right = m.X(x1);
  for (int y = top; y < bottom; ++y) FillSpan(s, y, left, right, color, mode);
}

// The logical pixels whose device pixels may lie in `device` (a pixel or two more each way).
TRect LogicalCover(const TDeviceScale& m, const TRect& device) {
  auto back = [&](int d, int phase, bool up) {
    const double v = (static_cast<double>(d) + static_cast<double>(DeviceEdge(phase, m.Ratio))) / m.Ratio - phase;
    const double edge = up ? std::ceil(v) + 2 : std::floor(v) - 2;
    return static_cast<int>(std::clamp(edge, double{INT32_MIN}, double{INT32_MAX}));
  };
  return {back(device.Left, m.Phase.X, false), back(device.Top, m.Phase.Y, false),
          back(device.Right, m.Phase.X, true), back(device.Bottom, m.Phase.Y, true)};
}

// The span of row y of the ellipse in `box`, if any.
std::optional<TSpan> RowOf(const TRect& box, int y) {
  return box.IsEmpty() ? std::nullopt : EllipseRowSpan(box, y);
}

}  // namespace

void FillRect(const TSurface& s, const TDeviceScale& scale, const TRect& r, TPixel color) {
  FillRect(s, scale.Map(r), color);
}

void Line(const TSurface& s, const TDeviceScale& scale, TPoint from, TPoint to, TPixel color, TPenMode mode) {
  if (scale.IsUnit()) return Line(s, from, to, color, mode);
  if (s.Clip.IsEmpty() || from == to) return;
  // A line along an axis is one block: its pixels from `from` up to `to`, which it leaves out.
  const auto run = [](int a, int b) {
    return b > a ? TSpan{a, b} : TSpan{SatAdd(b, 1), SatAdd(a, 1)};
  };
  if (from.Y == to.Y) {
    const TSpan x = run(from.X, to.X);
    return Block(s, scale, x.Left, from.Y, x.Right, std::int64_t{from.Y} + 1, color, mode);
  }
  if (from.X == to.X) {
    const TSpan y = run(from.Y, to.Y);
    return Block(s, scale, from.X, y.Left, std::int64_t{from.X} + 1, y.Right, color, mode);
  }
  raster::WalkLine(LogicalCover(scale, s.Clip), from, to, [&](int x, int y) {
    Block(s, scale, x, y, std::int64_t{x} + 1, std::int64_t{y} + 1, color, mode);
  });
}

void Rectangle(const TSurface& s, const TDeviceScale& scale, const TRect& box, const TPixel* pen, TPenMode penMode,
               const TPixel* brush) {
  if (scale.IsUnit()) return Rectangle(s, box, pen, penMode, brush);
  const TRect b = Normalized(box);
  if ((!pen && !brush) || b.IsEmpty()) return;
  // The rows of the shape at 1, each kind of row once: top, bottom, those between.
  const std::int64_t L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
  if (pen) {
    Block(s, scale, L, T, R, T + 1, *pen, penMode);
    if (B - T >= 2) Block(s, scale, L, B - 1, R, B, *pen, penMode);
  }
  if (B - T < 3) return;
  if (pen) {
    Block(s, scale, L, T + 1, L + 1, B - 1, *pen, penMode);
    Block(s, scale, R - 1, T + 1, R, B - 1, *pen, penMode);
  }
  if (brush) Block(s, scale, L + 1, T + 1, R - 1, B - 1, *brush, penMode);
}

void Ellipse(const TSurface& s, const TDeviceScale& scale, const TRect& box, const TPixel* pen, TPenMode penMode,
             const TPixel* brush) {
  if (scale.IsUnit()) return Ellipse(s, box, pen, penMode, brush);
  const TRect b = Normalized(box);
  if (!pen && !brush) return;
  const TRect outer = scale.Map(b);
  const TRect c = outer.Intersected(s.Clip);
  if (c.IsEmpty()) return;
  const TRect inner = b.Width() > 2 && b.Height() > 2
                          ? scale.Map({SatAdd(b.Left, 1), SatAdd(b.Top, 1), SatSub(b.Right, 1), SatSub(b.Bottom, 1)})
                          : TRect{};
  for (int y = c.Top; y < c.Bottom; ++y) {
    const std::optional<TSpan> row = RowOf(outer, y);
    if (!row) continue;
    // The inner ellipse's row, kept within the outer one (the mapped boxes need not share
    // their centre to the device pixel).
    TSpan in{row->Right, row->Right};
    if (const std::optional<TSpan> i = y >= inner.Top && y < inner.Bottom ? RowOf(inner, y) : std::nullopt) {
      in = {std::max(i->Left, row->Left), std::min(i->Right, row->Right)};
      if (in.Left >= in.Right) in = {row->Right, row->Right};
    }
    if (pen) {
      FillSpan(s, y, row->Left, in.Left, *pen, penMode);
      FillSpan(s, y, in.Right, row->Right, *pen, penMode);
    }
    if (brush) FillSpan(s, y, in.Left, in.Right, *brush, penMode);
  }
}

void Polygon(const TSurface& s, const TDeviceScale& scale, std::span<const TPoint> points, const TPixel* pen,
             TPenMode penMode, const TPixel* brush) {
  if (scale.IsUnit()) return Polygon(s, points, pen, penMode, brush);
  if (points.empty() || s.Clip.IsEmpty()) return;
  if (brush) {
    std::vector<TPoint> device;
    device.reserve(points.size());
    for (TPoint p : points) device.push_back({scale.X(p.X), scale.Y(p.Y)});
    Polygon(s, device, nullptr, penMode, brush);
  }
  if (pen)
    for (std::size_t i = 0; i < points.size(); ++i)
      Line(s, scale, points[i], points[(i + 1) % points.size()], *pen, penMode);
}

}  // namespace qtk
