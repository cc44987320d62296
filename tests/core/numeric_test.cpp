/*
 * Checks the integer scaling and rounding helpers, including how each behaves at the edges of its
 * range. MulDiv rounds halves away from zero, while MulDivTrunc truncates, and both give -1 for a
 * zero divisor or a result that does not fit. The double-to-int64 rounders clamp out-of-range
 * values to the int64 ends and give 0 for NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/numeric.h"

// 10*3/4 = 7.5 rounds to 8 and -5/2 = -2.5 rounds to -3. INT32_MAX squared and divided by
// INT32_MAX comes back exact, so the product does not overflow on the way.
TEST(Numeric, MulDivRoundsHalvesAwayFromZero) {
  struct Case { int a, b, c, want; } cases[] = {
      {10, 3, 4, 8},   {5, 1, 2, 3},    {-5, 1, 2, -3}, {5, -1, 2, -3}, {7, 1, 2, 4},
      {1440, 96, 1440, 96}, {100, 100, 0, -1}, {INT32_MAX, 2, 1, -1}, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}};
  for (auto c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Numeric, MulDivTruncTruncates) {
  EXPECT_EQ(MulDivTrunc(7, 1, 2), 3);
  EXPECT_EQ(MulDivTrunc(-7, 1, 2), -3);
  EXPECT_EQ(MulDivTrunc(1, 1, 0), -1);
}

// Half-even sends 2.5 to 2, 3.5 to 4 and -0.5 to 0.
TEST(Numeric, RoundingRules) {
  struct Case { double v; int64_t away, even; } cases[] = {
      {2.5, 3, 2}, {3.5, 4, 4}, {-2.5, -3, -2}, {0.4999, 0, 0}, {-0.5, -1, 0}, {1.5, 2, 2}, {7.0, 7, 7}};
  for (auto c : cases) {
    EXPECT_EQ(RoundHalfAway(c.v), c.away) << c.v;
    EXPECT_EQ(RoundHalfEven(c.v), c.even) << c.v;
  }
}

// 4503599627370497 is odd and above 2^52, so this case shows exact large integers pass through
// unchanged.
TEST(Numeric, RoundingOutOfRangeStopsAtTheEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double v; int64_t want; } cases[] = {
      {1e20, INT64_MAX}, {-1e20, INT64_MIN}, {inf, INT64_MAX}, {-inf, INT64_MIN},
      {std::nan(""), 0}, {9223372036854775807.0, INT64_MAX}, {-9223372036854775808.0, INT64_MIN},
      {4503599627370497.0, 4503599627370497}, {-4503599627370497.0, -4503599627370497}};
  for (auto c : cases) {
    EXPECT_EQ(RoundHalfAway(c.v), c.want) << c.v;
    EXPECT_EQ(RoundHalfEven(c.v), c.want) << c.v;
  }
}
