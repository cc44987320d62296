#include <gtest/gtest.h>

#include "core/numeric.h"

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

TEST(Numeric, RoundingRules) {
  struct Case { double v; int64_t away, even; } cases[] = {
      {2.5, 3, 2}, {3.5, 4, 4}, {-2.5, -3, -2}, {0.4999, 0, 0}, {-0.5, -1, 0}, {1.5, 2, 2}, {7.0, 7, 7}};
  for (auto c : cases) {
    EXPECT_EQ(RoundHalfAway(c.v), c.away) << c.v;
    EXPECT_EQ(RoundHalfEven(c.v), c.even) << c.v;
  }
}
