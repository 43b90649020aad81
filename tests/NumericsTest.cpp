/*
 * Checks the integer helpers where they differ from plain C++ arithmetic: ties, signs, the limits
 * of 32 bits and zero divisors. MulDiv and MulDivClamped run through tables of the same row type,
 * so their answers can be compared: 65536 * 65536 / 2 gives -1 from the first and INT_MAX from the
 * second.
 */
#include "Numerics.h"
#include "Types.h"

#include <gtest/gtest.h>

#include <climits>

namespace qtk {
namespace {

struct MulDivCase {
  int a, b, c, expected;
};

TEST(NumericsTest, MulDivRoundsHalvesAwayFromZero) {
  // An expected -1 marks failure here. The final result decides, not the product: INT_MIN * -1 is
  // 2^31 and does not fit, but divided by -1 it does.
  const MulDivCase cases[] = {
      {1, 10, 4, 3},        // 2.5
      {3, 10, 4, 8},        // 7.5
      {2, 10, 4, 5},        // exact
      {-1, 10, 4, -3},      // -2.5
      {1, -10, 4, -3},
      {1, 10, -4, -3},
      {-1, -10, 4, 3},
      {1, 10, 3, 3},        // 3.33
      {2, 10, 3, 7},        // 6.67
      {-2, 10, 3, -7},
      {3, -191, 3, -191},
      {3, -255, 6, -128},   // -127.5
      {1, 255, 2, 128},     // 127.5
      {0, 12345, 7, 0},
      {5, 0, 7, 0},
      {-1, 1, 3, 0},        // -0.33 rounds to 0
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 62 bits
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, -1, INT_MIN},
      {65536, 65536, 2, -1},  // 2^31 does not fit
      {INT_MIN, -1, 1, -1},
      {INT_MIN, INT_MIN, 1, -1},
      {INT_MAX, INT_MAX, 1, -1},
      {1, 2, 0, -1},        // zero divisor
      {0, 0, 0, -1},
  };
  for (const MulDivCase& t : cases)
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << "MulDiv(" << t.a << ", " << t.b << ", " << t.c << ")";
}

// Geometry scaling: MulDiv's rounding where it fits, the nearest edge of 32 bits where it
// does not (MulDiv's -1 would move a control far out to the origin).
TEST(NumericsTest, MulDivClampedStopsAtTheEdge) {
  // A zero divisor gives 0 here, as it has no nearest edge.
  const MulDivCase cases[] = {
      {1, 10, 4, 3},       {-1, 10, 4, -3},     {3, -255, 6, -128},  {2, 10, 3, 7},
      {65536, 65536, 2, INT_MAX},                {INT_MAX, 3, 2, INT_MAX},
      {INT_MIN, 3, 2, INT_MIN},                  {INT_MIN, -1, 1, INT_MAX},
      {INT_MIN, INT_MIN, -1, INT_MIN},           {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {1, 2, 0, 0},
  };
  for (const MulDivCase& t : cases)
    EXPECT_EQ(MulDivClamped(t.a, t.b, t.c), t.expected) << "MulDivClamped(" << t.a << ", " << t.b << ", " << t.c << ")";
}

TEST(NumericsTest, SaturatingSums) {
  EXPECT_EQ(SatAdd(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(SatAdd(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(SatSub(INT_MIN, 1), INT_MIN);
  // The exact result is 2^31, one more than INT_MAX.
  EXPECT_EQ(SatSub(0, INT_MIN), INT_MAX);
  EXPECT_EQ(SatAdd(-5, 3), -2);
}

TEST(NumericsTest, RoundingHelpers) {
  // Ties go to the even neighbour, unlike MulDiv's: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(RoundToInt(2.5L), 2);
  EXPECT_EQ(RoundToInt(3.5L), 4);
  EXPECT_EQ(RoundToInt(-2.5L), -2);
  EXPECT_EQ(WrapMul(0x10000, 0x10000), 0);
  // 2^32 - 2 keeps its low 32 bits, which read as -2.
  EXPECT_EQ(WrapMul(INT_MAX, 2), -2);
}

}  // namespace
}  // namespace qtk
