#include "core/numeric.h"

#include <limits>

namespace {
int Fit(int64_t v) {
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return -1;
  return int(v);
}
}  // namespace

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = int64_t(a) * int64_t(b);
  int64_t q = p / c, r = p % c;
  // |2r| >= |c| means the remainder is half or more: step away from zero.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t(c) : int64_t(c))) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return Fit(q);
}

int MulDivTrunc(int a, int b, int c) {
  if (c == 0) return -1;
  return Fit(int64_t(a) * int64_t(b) / c);
}

namespace {
// A whole double as a 64-bit integer: values past the range stop at its ends
// and NaN gives 0, since converting them is undefined. Callers check the range
// they need on the rounded result.
int64_t Saturate(double whole) {
  if (std::isnan(whole)) return 0;
  // 2^63 is exactly representable; every double below it converts.
  if (whole >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (whole < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(whole);
}
}  // namespace

int64_t RoundHalfAway(double value) { return Saturate(std::round(value)); }

int64_t RoundHalfEven(double value) {
  if (std::isnan(value) || std::isinf(value) || std::fabs(value) >= 4503599627370496.0)
    return Saturate(value);  // 2^52 and up: already whole
  double f = std::floor(value);
  double diff = value - f;
  if (diff > 0.5) return int64_t(f) + 1;
  if (diff < 0.5) return int64_t(f);
  return (int64_t(f) % 2 == 0) ? int64_t(f) : int64_t(f) + 1;
}
