#include "Numerics.h"

#include <limits>

#include "Types.h"

namespace qtk {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = std::int64_t{a} * b;
  const bool negative = (product < 0) != (c < 0);
  // |product| <= 2^62 and |c| <= 2^31, so the doubled sums stay inside 64 unsigned bits.
  const std::uint64_t num = product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
  const std::uint64_t den = c < 0 ? 0 - static_cast<std::uint64_t>(std::int64_t{c}) : static_cast<std::uint64_t>(c);
  const std::uint64_t q = (2 * num + den) / (2 * den);  // half away from zero
  constexpr std::uint64_t kMaxPositive = std::numeric_limits<int>::max();
  if (!negative) return q > kMaxPositive ? -1 : static_cast<int>(q);
  return q > kMaxPositive + 1 ? -1 : static_cast<int>(-static_cast<std::int64_t>(q));
}

int MulDivClamped(int a, int b, int c) {
  if (c == 0) return 0;
  const std::int64_t product = std::int64_t{a} * b;
  const int sign = (product < 0) != (c < 0) ? -1 : 1;
  const std::int64_t q = product / c, r = product % c;  // |product| <= 2^62: no overflow
  // Half away from zero: twice the remainder reaches the divisor.
  const std::int64_t absR = r < 0 ? -r : r, absC = c < 0 ? -std::int64_t{c} : c;
  return ClampToInt(q + (2 * absR >= absC ? sign : 0));
}

}  // namespace qtk
