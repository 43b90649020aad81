/*
 * Draws rectangles, lines, ellipses, polygons and stretched copies straight into 32-bit pixel
 * memory that a TSurface points to but does not own. Filled shapes are cut into horizontal runs:
 * FillSpan trims each run to the clip, then fills it outright or combines it pixel by pixel
 * through ApplyRop2. Lines go pixel by pixel through Plot, and StretchCopy maps each destination
 * row and column back to a source coordinate. The row loops visit only clipped rows but derive
 * spans from the unclipped shape, so clipping never changes which pixels belong to it.
 * Intermediate products are widened to 64 or 128 bits and narrowed to int at the end.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Canvas.h"
#include "RasterMath.h"

namespace qtk {

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels a store where the processor has 32-byte stores, chosen once at load time;
// the stores between the first and the last start on 32-byte boundaries, so that none
// straddles two cache lines.
__attribute__((target_clones("avx2", "default")))
#endif
void FillLongRun(TPixel* p, std::ptrdiff_t n, TPixel color) {
  typedef TPixel TPixel8 __attribute__((vector_size(32)));
  const TPixel8 eight = {color, color, color, color, color, color, color, color};
  // These two stores cover the first and last eight pixels wherever p lies, so the loops below
  // only fill the middle. They need n >= 8; memcpy is used because neither address need be a
  // multiple of 32.
  std::memcpy(p, &eight, sizeof eight);
  std::memcpy(p + n - 8, &eight, sizeof eight);
  // Pixels between the previous 32-byte boundary and p. With p 20 bytes past a boundary this is 5,
  // so done starts at 3 and p + 3 is aligned; an aligned p gives 0 and starts at 8, just after the
  // head store.
  const auto misaligned = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(p) % 32 / sizeof(TPixel));
  std::ptrdiff_t done = 8 - misaligned;  // the first pixel on a 32-byte boundary after p
  for (; done + 32 <= n - 8; done += 32) {
    std::memcpy(p + done, &eight, sizeof eight);
    std::memcpy(p + done + 8, &eight, sizeof eight);
    std::memcpy(p + done + 16, &eight, sizeof eight);
    std::memcpy(p + done + 24, &eight, sizeof eight);
  }
  // The last store here may overlap the tail store but cannot pass the end, since done < n - 8.
  // For n = 70 and done starting at 3, the big loop stops at 35 and this one stores at 35, 43, 51
  // and 59.
  for (; done < n - 8; done += 8) std::memcpy(p + done, &eight, sizeof eight);
}

using namespace raster;

namespace {

constexpr TPixel kOpaque = 0xFF000000u;
constexpr TPixel kRgb = 0x00FFFFFFu;

int ClampToInt(Int128 v) {
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// Floor of the square root. The floating-point root is only an estimate, which the two loops
// correct by whole steps; the squares are taken in 128 bits because (r + 1)^2 can exceed 64 bits
// when v is near the top of its range.
std::uint64_t ISqrt(std::uint64_t v) {
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(v)));
  while (static_cast<UInt128>(r) * r > v) --r;
  while (static_cast<UInt128>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Does no bounds check, so (x, y) must already lie in the clip. Copy mode stores the colour with
// its own alpha, while the other modes force the result opaque.
void Plot(const TSurface& s, int x, int y, TPixel color, TPenMode mode) {
  TPixel* p = s.At(x, y);
  *p = mode == TPenMode::pmCopy ? color : ApplyRop2(mode, color, *p);
}

struct TEdge {
  TPoint lo, hi;  // lo.Y < hi.Y
};

// Lists the edges of the closed polygon, the last vertex joining the first. Horizontal edges are
// dropped, which also keeps the divisor in CrossingPixel above zero, and ordering the ends by Y
// makes the direction of travel irrelevant.
std::vector<TEdge> EdgesOf(std::span<const TPoint> points) {
  std::vector<TEdge> edges;
  edges.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    TPoint p = points[i];
    TPoint q = points[(i + 1) % points.size()];
    if (p.Y == q.Y) continue;
    if (p.Y > q.Y) std::swap(p, q);
    edges.push_back({p, q});
  }
  return edges;
}

// First pixel at or right of the crossing of `e` with row y: ceil(lo.X + (y - lo.Y) * dx / d).
Int128 CrossingPixel(const TEdge& e, int y) {
  const Int128 d = std::int64_t{e.hi.Y} - e.lo.Y;
  const Int128 dx = std::int64_t{e.hi.X} - e.lo.X;
  // The sum stays over the common denominator d so that the ceiling is exact. The edge (0, 0) to
  // (5, 2) meets row 1 at 5 / 2, so its pixel is 3.
  return CeilDiv(Int128{e.lo.X} * d + (Int128{y} - e.lo.Y) * dx, d);
}

// Collects the sorted crossings of row y and pairs them into spans; both vectors are overwritten.
// The test includes an edge's upper end and leaves out its lower one, so a vertex where the
// outline passes on downwards counts once, a top vertex twice and a bottom one not at all, which
// keeps the number of crossings even. Pairs that meet in one pixel column are dropped as empty.
void RowSpans(const std::vector<TEdge>& edges, int y, std::vector<Int128>& xs, std::vector<TSpan>& spans) {
  xs.clear();
  spans.clear();
  for (const TEdge& e : edges)
    if (y >= e.lo.Y && y < e.hi.Y) xs.push_back(CrossingPixel(e, y));
  std::sort(xs.begin(), xs.end());
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
    if (xs[i] < xs[i + 1]) spans.push_back({ClampToInt(xs[i]), ClampToInt(xs[i + 1])});
}

}  // namespace

TSurface TSurface::Of(TBitmap& bitmap) {
  TSurface s;
  s.Pixels = bitmap.Empty() ? nullptr : bitmap.ScanLine(0);
  s.Width = bitmap.DeviceWidth();
  s.Height = bitmap.DeviceHeight();
  s.Stride = bitmap.DeviceWidth();
  s.Clip = {0, 0, bitmap.DeviceWidth(), bitmap.DeviceHeight()};
  return s;
}

TPixel ApplyRop2(TPenMode mode, TPixel pen, TPixel dest) {
  const TPixel p = pen & kRgb;
  const TPixel d = dest & kRgb;
  TPixel r = 0;
  switch (mode) {
    case TPenMode::pmBlack: r = 0; break;
    case TPenMode::pmWhite: r = kRgb; break;
    case TPenMode::pmNop: r = d; break;
    case TPenMode::pmNot: r = ~d; break;
    case TPenMode::pmCopy: r = p; break;
    case TPenMode::pmNotCopy: r = ~p; break;
    case TPenMode::pmMergePenNot: r = p | ~d; break;
    case TPenMode::pmMaskPenNot: r = p & ~d; break;
    case TPenMode::pmMergeNotPen: r = ~p | d; break;
    case TPenMode::pmMaskNotPen: r = ~p & d; break;
    case TPenMode::pmMerge: r = p | d; break;
    case TPenMode::pmNotMerge: r = ~(p | d); break;
    case TPenMode::pmMask: r = p & d; break;
    case TPenMode::pmNotMask: r = ~(p & d); break;
    case TPenMode::pmXor: r = p ^ d; break;
    case TPenMode::pmNotXor: r = ~(p ^ d); break;
  }
  // The complements above also flip the top byte, so it is masked off before the alpha is set.
  // Even pmNop therefore returns an opaque pixel.
  return kOpaque | (r & kRgb);
}

// Ors together one term for each set bit of the table, working on all colour bits in parallel.
// Table 0xCC has bits 2, 3, 6 and 7 set, exactly the indices with the source bit on, so the result
// is the source.
TPixel ApplyRop3(std::uint32_t rop, TPixel pattern, TPixel source, TPixel dest) {
  const unsigned table = (rop >> 16) & 0xFF;
  TPixel r = 0;
  // Truth-table index: pattern bit * 4 + source bit * 2 + destination bit.
  for (unsigned k = 0; k < 8; ++k)
    if (table >> k & 1)
      r |= (k & 4 ? pattern : ~pattern) & (k & 2 ? source : ~source) & (k & 1 ? dest : ~dest);
  return kOpaque | (r & kRgb);
}

void FillRect(const TSurface& s, const TRect& r, TPixel color) {
  const TRect c = r.Intersected(s.Clip);
  // FillPixels needs at least one pixel, so an empty intersection must stop here.
  if (c.IsEmpty()) return;
  for (int y = c.Top; y < c.Bottom; ++y) FillPixels(s.At(c.Left, y), c.Right - c.Left, color);
}

void FillSpan(const TSurface& s, int y, int x1, int x2, TPixel color, TPenMode mode) {
  if (y < s.Clip.Top || y >= s.Clip.Bottom) return;
  x1 = std::max(x1, s.Clip.Left);
  x2 = std::min(x2, s.Clip.Right);
  // Empty and inverted runs are accepted and draw nothing; Ellipse and Rectangle rely on this when
  // a shape has no inside on a row.
  if (x1 >= x2) return;
  TPixel* p = s.At(x1, y);
  if (mode == TPenMode::pmCopy) {
    FillPixels(p, x2 - x1, color);
    return;
  }
  for (int x = x1; x < x2; ++x, ++p) *p = ApplyRop2(mode, color, *p);
}

TPoint LinePixel(TPoint from, TPoint to, std::int64_t k) {
  const TLineAxes l = TLineAxes::Of(from, to);
  const auto a = static_cast<int>(l.a0 + l.sa * k);
  const auto b = static_cast<int>(l.MinorAt(k));
  return l.xMajor ? TPoint{a, b} : TPoint{b, a};
}

void Line(const TSurface& s, TPoint from, TPoint to, TPixel color, TPenMode mode) {
  WalkLine(s.Clip, from, to, [&](int x, int y) { Plot(s, x, y, color, mode); });
}

// Works in doubled coordinates around the box centre, which keeps half-pixel centres whole. For
// the box 0, 0, 4, 4 row 0 has dy = -3, m = 7, bound = 7 and umax = 2; with c = 3 that gives xa =
// 1 and xb = 2, so the span is 1 to 3. Row 1 gives 0 to 4.
std::optional<TSpan> EllipseRowSpan(const TRect& box, int y) {
  const TRect b = Normalized(box);
  if (b.IsEmpty() || y < b.Top || y >= b.Bottom) return std::nullopt;
  // Every factor below is under 2^64 and the product W^2 * M under 2^128.
  const auto w = static_cast<std::uint64_t>(b.Width());
  const auto h = static_cast<std::uint64_t>(b.Height());
  const std::int64_t dy = 2 * std::int64_t{y} + 1 - b.Top - b.Bottom;  // |dy| < h
  const auto ady = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
  const UInt128 h2 = UInt128{h} * h;
  const UInt128 m = h2 - UInt128{ady} * ady;
  const UInt128 bound = UInt128{w} * w * m / h2;  // u^2 <= bound for u = 2x + 1 - L - R; <= w^2
  const std::uint64_t umax = ISqrt(static_cast<std::uint64_t>(bound));
  const std::int64_t c = std::int64_t{b.Left} + b.Right - 1;
  const auto u = static_cast<std::int64_t>(umax);
  const Int128 xa = CeilDiv(c - u, 2);
  const Int128 xb = FloorDiv(c + u, 2);
  // A narrow box can miss every pixel centre on its end rows: 2 wide and 10 high, row 0 has umax =
  // 0 and c = 1, so xa = 1 and xb = 0.
  if (xa > xb) return std::nullopt;
  return TSpan{static_cast<int>(xa), static_cast<int>(xb + 1)};
}

void Ellipse(const TSurface& s, const TRect& box, const TPixel* pen, TPenMode penMode, const TPixel* brush) {
  const TRect b = Normalized(box);
  if (!pen && !brush) return;
  const TRect c = b.Intersected(s.Clip);
  if (c.IsEmpty()) return;
  // Takes a 64-bit row because the callers step one above or below an int; the range test comes
  // before the cast back.
  auto span = [&](std::int64_t y) {
    return y >= b.Top && y < b.Bottom ? EllipseRowSpan(b, static_cast<int>(y)) : std::nullopt;
  };
  // The row above the clip is looked up too, so that a clipped ellipse has the same outline pixels
  // as an unclipped one.
  std::optional<TSpan> above = span(std::int64_t{c.Top} - 1);
  std::optional<TSpan> row = span(c.Top);
  for (int y = c.Top; y < c.Bottom; ++y) {
    const std::optional<TSpan> below = span(std::int64_t{y} + 1);
    if (row) {
      // Inside pixels whose four neighbours are all inside; the spans are nested intervals.
      std::int64_t il = std::int64_t{row->Left} + 1, ir = std::int64_t{row->Right} - 1;
      if (above && below) {
        // In a 4 by 4 box row 1 spans 0 to 4, the row above 1 to 3 and the row below 0 to 4. The
        // inside is then 1 to 3, leaving pixels 0 and 3 to the pen.
        il = std::max<std::int64_t>({il, above->Left, below->Left});
        ir = std::min<std::int64_t>({ir, above->Right, below->Right});
      } else {
        il = ir = row->Right;
      }
      // An empty inside is placed at the right end, so the first pen run takes the whole row and
      // the other two are empty. No pixel is drawn twice, which matters for modes such as pmXor.
      if (il >= ir) il = ir = row->Right;
      const auto ii = static_cast<int>(il), ij = static_cast<int>(ir);
      if (pen) {
        FillSpan(s, y, row->Left, ii, *pen, penMode);
        FillSpan(s, y, ij, row->Right, *pen, penMode);
      }
      if (brush) FillSpan(s, y, ii, ij, *brush, penMode);
    }
    above = row;
    row = below;
  }
}

void Rectangle(const TSurface& s, const TRect& box, const TPixel* pen, TPenMode penMode, const TPixel* brush) {
  const TRect b = Normalized(box);
  if (!pen && !brush) return;
  const TRect c = b.Intersected(s.Clip);
  if (c.IsEmpty()) return;
  for (int y = c.Top; y < c.Bottom; ++y) {
    // Compared with the box itself, not with the clipped one, so that a clip edge cutting through
    // the box gets no outline. Without a pen these rows stay untouched rather than going to the
    // brush.
    if (y == b.Top || y == b.Bottom - 1) {
      if (pen) FillSpan(s, y, b.Left, b.Right, *pen, penMode);
      continue;
    }
    if (pen) {
      FillSpan(s, y, b.Left, b.Left + 1, *pen, penMode);
      FillSpan(s, y, b.Right - 1, b.Right, *pen, penMode);
    }
    if (brush) FillSpan(s, y, b.Left + 1, b.Right - 1, *brush, penMode);
  }
}

// Rebuilds the edge list on each call; Polygon builds it once and reuses it for all its rows.
std::vector<TSpan> PolygonRowSpans(std::span<const TPoint> points, int y) {
  std::vector<Int128> xs;
  std::vector<TSpan> spans;
  RowSpans(EdgesOf(points), y, xs, spans);
  return spans;
}

void Polygon(const TSurface& s, std::span<const TPoint> points, const TPixel* pen, TPenMode penMode,
             const TPixel* brush) {
  if (points.empty() || s.Clip.IsEmpty()) return;
  if (brush) {
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                              [](TPoint a, TPoint b) { return a.Y < b.Y; });
    // The bottom row is left out because no edge crosses the row of its lower end.
    const int top = std::max(lo->Y, s.Clip.Top), bottom = std::min(hi->Y, s.Clip.Bottom);
    const std::vector<TEdge> edges = EdgesOf(points);
    std::vector<Int128> xs;
    std::vector<TSpan> spans;
    for (int y = top; y < bottom; ++y) {
      RowSpans(edges, y, xs, spans);
      for (const TSpan& sp : spans) FillSpan(s, y, sp.Left, sp.Right, *brush, penMode);
    }
  }
  // Drawn after the fill so that the outline lies on top of it.
  if (pen)
    for (std::size_t i = 0; i < points.size(); ++i)
      Line(s, points[i], points[(i + 1) % points.size()], *pen, penMode);
}

namespace {

// For each destination coordinate in [from, to): the source bitmap coordinate it copies, or
// -1 outside the source bitmap. `dl`, `dw` and `sl`, `sw` are the normalised spans.
std::vector<std::int64_t> AxisMap(std::int64_t dl, std::int64_t dw, std::int64_t sl, std::int64_t sw, bool mirror,
                                  int from, int to, std::int64_t origin, int limit) {
  std::vector<std::int64_t> map;
  map.reserve(static_cast<std::size_t>(std::max(0, to - from)));
  for (std::int64_t d = from; d < to; ++d) {
    const std::int64_t i = d - dl;
    // Samples at the centre of each destination pixel. Enlarging 2 pixels to 4 gives source pixels
    // 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored; shrinking 4 to 2 takes 1 and 3.
    std::int64_t j = dw == sw ? i : static_cast<std::int64_t>(FloorDiv((Int128{2} * i + 1) * sw, Int128{2} * dw));
    if (mirror) j = sw - 1 - j;
    const std::int64_t p = sl + j + origin;
    map.push_back(p >= 0 && p < limit ? p : -1);
  }
  return map;
}

}  // namespace

void StretchCopy(const TSurface& dest, const TRect& destRect, const TSurface& source, const TRect& srcRect,
                 std::uint32_t rop, TPixel pattern) {
  const TRect d = Normalized(destRect), sr = Normalized(srcRect);
  const TRect c = d.Intersected(dest.Clip);
  if (c.IsEmpty() || sr.IsEmpty() || source.Width <= 0 || source.Height <= 0) return;
  // Only a difference in direction mirrors: when both rectangles are given right to left, the two
  // reversals cancel.
  const bool mirrorX = (destRect.Right < destRect.Left) != (srcRect.Right < srcRect.Left);
  const bool mirrorY = (destRect.Bottom < destRect.Top) != (srcRect.Bottom < srcRect.Top);
  const auto rows = AxisMap(d.Top, d.Height(), sr.Top, sr.Height(), mirrorY, c.Top, c.Bottom, source.Origin.Y,
                            source.Height);
  // Unstretched rows copy runs; stretched ones go through a column map.
  const bool direct = !mirrorX && d.Width() == sr.Width();
  std::vector<std::int64_t> cols;
  int x0 = c.Left, x1 = c.Right;
  std::int64_t shift = 0;  // source bitmap x of destination x, when direct
  if (direct) {
    shift = std::int64_t{sr.Left} - d.Left + source.Origin.X;
    // Trimming the run to the columns the source has spares the direct path a test per pixel. If
    // destination columns 10 to 20 start at source column -3, shift is -13 and x0 moves up to 13,
    // which reads column 0.
    x0 = static_cast<int>(std::max<std::int64_t>(x0, -shift));
    x1 = static_cast<int>(std::min<std::int64_t>(x1, source.Width - shift));
    if (x0 >= x1) return;
  } else {
    cols = AxisMap(d.Left, d.Width(), sr.Left, sr.Width(), mirrorX, c.Left, c.Right, source.Origin.X, source.Width);
  }

  // Copying within one bitmap reads from a snapshot, so overlapping areas copy as a whole.
  std::vector<TPixel> snapshot;
  const TPixel* src = source.Pixels;
  if (source.Pixels == dest.Pixels) {
    // Copies the full rows with their stride, so the same row and column arithmetic works on the
    // snapshot.
    snapshot.assign(source.Pixels, source.Pixels + source.Stride * source.Height);
    src = snapshot.data();
  }
  const unsigned table = (rop >> 16) & 0xFF;
  auto combine = [&](TPixel& out, TPixel in) {
    switch (table) {
      case 0xCC: out = in; break;
      case 0x88: out &= in; break;
      case 0xEE: out |= in; break;
      // Xor of two opaque pixels clears the alpha, so it is set again; And and Or of opaque pixels
      // keep it.
      case 0x66: out = kOpaque | (out ^ in); break;
      default: out = ApplyRop3(rop, pattern, in, out); break;
    }
  };
  for (int y = c.Top; y < c.Bottom; ++y) {
    const std::int64_t sy = rows[static_cast<std::size_t>(y - c.Top)];
    if (sy < 0) continue;
    const TPixel* srow = src + sy * source.Stride;
    TPixel* drow = dest.At(x0, y);
    if (direct) {
      const TPixel* in = srow + (x0 + shift);
      const auto n = static_cast<std::size_t>(x1 - x0);
      // The masked transfer of see-through controls is an AND and an OR: plain loops.
      if (table == 0xCC)
        std::memcpy(drow, in, n * sizeof(TPixel));
      else if (table == 0x88)
        for (std::size_t i = 0; i < n; ++i) drow[i] &= in[i];
      else if (table == 0xEE)
        for (std::size_t i = 0; i < n; ++i) drow[i] |= in[i];
      else
        for (std::size_t i = 0; i < n; ++i) combine(drow[i], in[i]);
      continue;
    }
    for (int x = x0; x < x1; ++x, ++drow) {
      // The stretched path leaves x0 at c.Left, where the column map begins, so x - x0 is the
      // index into it.
      const std::int64_t sx = cols[static_cast<std::size_t>(x - x0)];
      if (sx >= 0) combine(*drow, srow[sx]);
    }
  }
}

}  // namespace qtk
