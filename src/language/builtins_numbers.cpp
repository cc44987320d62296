// Built-in functions on numbers; see builtins_numbers.h.
#include "language/builtins_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "language/argscan.h"
#include "language/evaluator.h"
#include "core/clock.h"
#include "core/convert.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

using args::Checking;

std::mt19937_64& Generator() {
  static std::mt19937_64 generator(uint64_t(Clock().Now().toMSecsSinceEpoch()));
  return generator;
}

// Writes a maths result, or code 15 when it is no finite number.
void Finite(double value, QString& result) {
  if (!std::isfinite(value)) {
    args::Fail(ErrIllegalMaths);
    return;
  }
  result = args::NumberText(value);
}

// The one-argument maths functions: the argument is required, is evaluated
// and must read as a number; f gives false for a value outside its domain.
template <typename F>
void Maths(const QString& argText, QString& result, F f) {
  const QString t = TrimBlanks(argText);
  if (t.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString value;
  if (!args::Evaluate(t, value)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  double x, y = 0;
  if (!args::Number(value, x)) return;
  if (!f(x, y)) {
    args::Fail(ErrIllegalMaths);
    return;
  }
  Finite(y, result);
}

// MAX and MIN: both arguments required, an empty value counts as 0, and the
// first one wins only when it is strictly better.
void Extreme(const QString& argText, QString& result, bool larger) {
  BuiltinArgs a;
  if (!args::SplitTwo(argText, a)) return;
  QString first, second;
  if (!args::EvaluateParts(a, first, second)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  double x = 0, y = 0;
  if (!TrimBlanks(first).isEmpty() && !args::Number(first, x)) return;
  if (!TrimBlanks(second).isEmpty() && !args::Number(second, y)) return;
  result = (larger ? x > y : x < y) ? first : second;
}

// The number VAL reads, kept to the digits a 6-byte real holds.
bool ValNumber(const QString& text, QString& result) {
  double v = std::strtod(text.toLatin1().constData(), nullptr), r;
  if (!std::isfinite(v) || !ToReal48(v, r)) return false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.11e", r);  // 12 significant digits survive
  result = args::NumberText(std::strtod(buf, nullptr));
  return true;
}

}  // namespace

void BuiltinAbs(const QString& a, QString& r) {
  Maths(a, r, [](double x, double& y) { y = std::fabs(x); return true; });
}

void BuiltinSgn(const QString& argText, QString& result) {
  QString value;
  if (!args::Evaluate(TrimBlanks(argText), value)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  double x = 0;
  if (!TrimBlanks(value).isEmpty() && !args::Number(value, x)) return;
  result = x >= 0 ? QStringLiteral("1") : QStringLiteral("-1");
}

// Computed in syntax-check mode as well: its value may feed the check.
void BuiltinInt(const QString& argText, QString& result) {
  QString value;
  if (!args::Evaluate(TrimBlanks(argText), value)) return;
  double x;
  if (!args::Number(value, x)) return;
  Finite(std::trunc(x), result);
}

void BuiltinVal(const QString& argText, QString& result) {
  QString value;
  if (!args::Evaluate(TrimBlanks(argText), value)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  const QString text = TrimLeadingBlanks(value);
  const int length = StandardNumberLength(text, true);
  if (length == 0) {
    result = QStringLiteral("0");
  } else if (length < text.size()) {
    result = text.left(length);
  } else if (!ValNumber(text, result)) {
    args::Fail(ErrIllegalMaths);
  }
}

void BuiltinMax(const QString& a, QString& r) { Extreme(a, r, true); }
void BuiltinMin(const QString& a, QString& r) { Extreme(a, r, false); }

void BuiltinFact(const QString& argText, QString& result) {
  const QString t = TrimBlanks(argText);
  if (t.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString value;
  if (!args::Evaluate(t, value)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  double x;
  if (!args::Number(value, x)) return;
  if (x < 0 || x != std::trunc(x)) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  // The product is a 32-bit whole number; 13! and beyond do not fit.
  int32_t product = 1;
  for (int i = 2; i <= x; ++i) {
    if (__builtin_mul_overflow(product, i, &product)) {
      args::Fail(ErrIllegalMaths);
      return;
    }
  }
  result = QString::number(product);
}

void BuiltinLog(const QString& a, QString& r) {
  Maths(a, r, [](double x, double& y) {
    if (x <= 0) return false;
    y = double(std::log(static_cast<long double>(x)) / std::log(10.0L));
    return true;
  });
}

void BuiltinSin(const QString& a, QString& r) {
  Maths(a, r, [](double x, double& y) { y = std::sin(x); return true; });
}

void BuiltinTan(const QString& a, QString& r) {
  Maths(a, r, [](double x, double& y) {
    const double c = std::cos(x);
    if (c == 0) return false;
    y = std::sin(x) / c;
    return true;
  });
}

void BuiltinAtan(const QString& a, QString& r) {
  Maths(a, r, [](double x, double& y) { y = std::atan(x); return true; });
}

void BuiltinRandom(const QString& argText, QString& result) {
  const QString t = TrimBlanks(argText);
  QString value;
  if (!t.isEmpty() && !args::Evaluate(t, value)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  if (t.isEmpty()) {
    // Fifteen decimals at most, so that the text never rounds up to 1.
    const int64_t k = std::uniform_int_distribution<int64_t>(0, 999999999999999)(Generator());
    result = args::NumberText(double(k) / 1e15);
    return;
  }
  int64_t n;
  if (!TryStrToInt(value, n) || n <= 0) {
    args::Fail(ErrIllegalMaths);
    return;
  }
  result = QString::number(std::uniform_int_distribution<int64_t>(0, n - 1)(Generator()));
}

void SeedRandom(uint64_t seed) { Generator().seed(seed); }
