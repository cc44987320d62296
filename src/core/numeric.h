// Rounding helpers. Each caller names the rule it needs; none of them depends on
// the floating-point rounding mode.
#pragma once

#include <cmath>
#include <cstdint>

// The Windows multiply-divide: a*b/c with a 64-bit product, halves away from
// zero; -1 when c is 0 or the result does not fit into 32 bits.
int MulDiv(int a, int b, int c);
// a*b/c with a 64-bit product, truncated toward zero; -1 when c is 0 or the
// result does not fit.
int MulDivTrunc(int a, int b, int c);
// Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
int64_t RoundHalfAway(double value);
// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4).
int64_t RoundHalfEven(double value);
