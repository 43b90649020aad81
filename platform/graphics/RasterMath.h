#pragma once
// Integer helpers the rasterisers share: exact division, the line rule's steps.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Types.h"

namespace qtk::raster {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// Division rounding towards minus and plus infinity; b > 0.
inline Int128 FloorDiv(Int128 a, Int128 b) {
  Int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
inline Int128 CeilDiv(Int128 a, Int128 b) {
  Int128 q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

// Smallest k in [lo, hi) for which the monotone (false, then true) predicate holds; hi if none.
template <class Pred>
std::int64_t FirstWhere(std::int64_t lo, std::int64_t hi, Pred pred) {
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// A line along its major axis a (one pixel per step) and minor axis b.
struct TLineAxes {
  std::int64_t a0, b0;  // start
  std::int64_t n;       // steps: |da|
  int sa;               // direction of the major axis
  std::int64_t db;      // minor delta, |db| <= n
  bool xMajor;

  static TLineAxes Of(TPoint from, TPoint to) {
    const std::int64_t dx = std::int64_t{to.X} - from.X;
    const std::int64_t dy = std::int64_t{to.Y} - from.Y;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t da = xMajor ? dx : dy;
    return {xMajor ? from.X : from.Y, xMajor ? from.Y : from.X, std::abs(da), da < 0 ? -1 : 1, xMajor ? dy : dx,
            xMajor};
  }
  // Minor coordinate at step k: b0 + ceil(db*k/n - 1/2) = b0 + floor((2*db*k + n - 1) / 2n).
  std::int64_t MinorAt(std::int64_t k) const {
    return b0 + static_cast<std::int64_t>(FloorDiv(Int128{2} * db * k + n - 1, Int128{2} * n));
  }
};

// Hands plot(x, y) every pixel of the line rule (see Line) that lies in `c`.
template <class Plot>
void WalkLine(const TRect& c, TPoint from, TPoint to, Plot&& plot) {
  if (c.IsEmpty() || from == to) return;
  const TLineAxes l = TLineAxes::Of(from, to);
  const std::int64_t aLo = l.xMajor ? c.Left : c.Top, aHi = l.xMajor ? c.Right : c.Bottom;
  const std::int64_t bLo = l.xMajor ? c.Top : c.Left, bHi = l.xMajor ? c.Bottom : c.Right;

  // Steps whose major coordinate lies in the clip...
  std::int64_t kLo = 0, kHi = l.n;
  if (l.sa > 0) {
    kLo = std::max(kLo, aLo - l.a0);
    kHi = std::min(kHi, aHi - l.a0);
  } else {
    kLo = std::max(kLo, l.a0 - aHi + 1);
    kHi = std::min(kHi, l.a0 - aLo + 1);
  }
  if (kLo >= kHi) return;
  // ...and, the minor coordinate being monotone in k, whose minor coordinate does too.
  if (l.db >= 0) {
    kLo = FirstWhere(kLo, kHi, [&](std::int64_t k) { return l.MinorAt(k) >= bLo; });
    kHi = FirstWhere(kLo, kHi, [&](std::int64_t k) { return l.MinorAt(k) >= bHi; });
  } else {
    kLo = FirstWhere(kLo, kHi, [&](std::int64_t k) { return l.MinorAt(k) < bHi; });
    kHi = FirstWhere(kLo, kHi, [&](std::int64_t k) { return l.MinorAt(k) < bLo; });
  }
  if (kLo >= kHi) return;

  // Bresenham from kLo: minor = b0 + q with q*2n + r = 2*db*k + n - 1, 0 <= r < 2n.
  const std::int64_t twoN = 2 * l.n;
  const Int128 num = Int128{2} * l.db * kLo + l.n - 1;
  std::int64_t q = static_cast<std::int64_t>(FloorDiv(num, twoN));
  std::int64_t r = static_cast<std::int64_t>(num - Int128{q} * twoN);
  for (std::int64_t k = kLo; k < kHi; ++k) {
    const auto a = static_cast<int>(l.a0 + l.sa * k);
    const auto b = static_cast<int>(l.b0 + q);
    if (l.xMajor)
      plot(a, b);
    else
      plot(b, a);
    r += 2 * l.db;
    if (r >= twoN) {
      r -= twoN;
      ++q;
    } else if (r < 0) {
      r += twoN;
      --q;
    }
  }
}

}  // namespace qtk::raster
