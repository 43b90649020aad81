#pragma once
/// \file
/// Integer scaling and the rounding rules of the platform.

#include <cmath>
#include <cstdint>

#include "qtk_platform_export.h"

namespace qtk {

/// a * b / c with a 64-bit product, rounded half away from zero; -1 for a zero divisor
/// or a result outside 32 bits.
QTK_PLATFORM_EXPORT int MulDiv(int a, int b, int c);

/// a * b / c rounded as MulDiv, but a result outside 32 bits stops at the nearest edge (for
/// geometry, where a jump to -1 would move things); 0 for a zero divisor.
QTK_PLATFORM_EXPORT int MulDivClamped(int a, int b, int c);

/// Nearest integer, ties to even (the processor's default rounding mode).
inline long RoundToInt(long double v) { return std::lrint(v); }

/// 32-bit wrap-around product, as the platform's integer arithmetic gives it.
constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace qtk
