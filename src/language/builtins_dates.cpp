// Built-in functions on dates; see builtins_dates.h.
#include "language/builtins_dates.h"

#include <cmath>

#include "language/argscan.h"
#include "language/evaluator.h"
#include "core/errors.h"
#include "core/convert.h"
#include "core/datetime.h"
#include "core/formatsettings.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

using args::Checking;

// Puts the configured date separator back however the call ends.
class SeparatorSwap {
 public:
  // The constructor saves the configured separator before overwriting it, and the destructor puts
  // it back, so every return of BuiltinDate after the swap leaves the setting as it was.
  explicit SeparatorSwap(QChar separator) : saved_(Formats().DateSeparator) { Formats().DateSeparator = separator; }
  ~SeparatorSwap() { Formats().DateSeparator = saved_; }
  // Copying is deleted so that only one object ever restores the saved separator.
  SeparatorSwap(const SeparatorSwap&) = delete;
  SeparatorSwap& operator=(const SeparatorSwap&) = delete;

 private:
  QChar saved_;
};

// The date is read as date and time, written with the picture and trimmed; an Exception from
// either conversion becomes ErrOperationFailed. Callers ignore the returned bool.
bool Formatted(const QString& picture, const QString& date, QString& result) {
  try {
    result = TrimBlanks(FormatDateTime(picture, TextToDateTime(date)));
    return true;
  } catch (const Exception&) {
    return args::Fail(ErrOperationFailed);
  }
}

// The comparison is case-sensitive, so callers upper-case the unit first.
bool IsUnit(const QString& u) {
  return u == QLatin1String("D") || u == QLatin1String("W") || u == QLatin1String("M") || u == QLatin1String("Y");
}

// The unit of PERIOD: a letter as written, else the value of the text.
bool PeriodUnit(const QString& text, QString& unit) {
  // An empty unit means days. A letter written as is, such as "w", is accepted without evaluation.
  unit = text.isEmpty() ? QStringLiteral("D") : text.toUpper();
  if (IsUnit(unit)) return true;
  QString value;
  // Any other text is an expression, such as a variable holding "m". Its trimmed, upper-cased
  // value must then be one of the four letters, or the call fails with ErrSyntax.
  if (!args::Evaluate(text, value)) return false;
  unit = TrimBlanks(value).toUpper();
  return IsUnit(unit) || args::Fail(ErrSyntax);
}

}  // namespace

void BuiltinDate(const QString& argText, QString& result) {
  BuiltinArgs a;
  if (!args::SplitThree(argText, a)) return;
  QString picture, date, separator;
  if (!args::EvaluateParts(a, picture, date, separator)) return;
  // While checking, the arguments are still evaluated, but no date is read and the result is
  // empty.
  if (Checking()) {
    result.clear();
    return;
  }
  // With two arguments the configured separator is used.
  if (!a.HasThird) {
    Formatted(picture, date, result);
    return;
  }
  // A third argument that is present but empty fails; it does not fall back to the configured
  // separator.
  if (separator.isEmpty()) {
    args::Fail(ErrOperationFailed);
    return;
  }
  // Only the first character counts, so "-/" uses "-". The swap lasts to the end of the function,
  // so both IsDateTimeText and Formatted read the date with it.
  SeparatorSwap swap(separator[0]);
  if (!IsDateTimeText(date)) {
    args::Fail(ErrOperationFailed);
    return;
  }
  Formatted(picture, date, result);
}

void BuiltinPeriod(const QString& argText, QString& result) {
  // date1, date2[, unit[, anything]]: a fourth part is only marked redundant.
  const QString t = TrimBlanks(argText);
  const int first = FindArgComma(t);
  // FindArgComma gives one-based positions here: left(first - 1) is the text before the comma and
  // mid(first) the text after it. So first <= 1 rejects both a missing comma (0) and a leading
  // comma (an empty date1).
  if (first <= 1) {
    args::Fail(ErrSyntax);
    return;
  }
  const QString date1Text = TrimBlanks(t.left(first - 1));
  QString rest = TrimBlanks(t.mid(first)), date2Text = rest, unitText;
  const int second = FindArgComma(rest);
  // A result of 1 means rest begins with a comma, so date2 would be empty.
  if (second == 1) {
    args::Fail(ErrSyntax);
    return;
  }
  if (second > 1) {
    date2Text = TrimBlanks(rest.left(second - 1));
    unitText = TrimBlanks(rest.mid(second));
    const int third = FindArgComma(unitText);
    // A fourth part only raises warning 1. The unit keeps just the text before the third comma.
    if (third > 0) {
      ReportSyntaxWarning(1);
      unitText = TrimBlanks(unitText.left(third - 1));
    }
  }
  if (date1Text.isEmpty() || date2Text.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString date1, date2, unit;
  if (!args::Evaluate(date1Text, date1) || !args::Evaluate(date2Text, date2)) return;
  if (!PeriodUnit(unitText, unit)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  double d1, d2;
  try {
    // Truncating drops the time of day, so only whole days are counted.
    d1 = std::trunc(TextToDate(date1));
    d2 = std::trunc(TextToDate(date2));
  } catch (const Exception&) {
    args::Fail(ErrIllegalMaths);
    return;
  }
  // A later date1 gives a positive count. For example, 10 March minus 1 March gives 9. W then
  // gives 1, and -9 gives -1, because integer division truncates toward zero.
  const int64_t days = int64_t(d1) - int64_t(d2);
  int y1, m1, day1, y2, m2, day2;
  DecodeDate(d1, y1, m1, day1);
  DecodeDate(d2, y2, m2, day2);
  int64_t n = days;
  switch (unit[0].unicode()) {
    case 'W': n = days / 7; break;
    // M and Y compare only the calendar fields and ignore the days. With 1 February as date1 and
    // 31 January as date2, M gives 1 although the two dates are one day apart.
    case 'M': n = int64_t(y1 - y2) * 12 + m1 - m2; break;
    case 'Y': n = y1 - y2; break;
    default: break;
  }
  result = QString::number(n);
}

void BuiltinLongDate(const QString& argText, QString& result) {
  QString value;
  if (!args::Evaluate(TrimBlanks(argText), value)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  try {
    // Only the date part is read. It is written with the long date format and trimmed.
    result = TrimBlanks(FormatDateTime(Formats().LongDateFormat, TextToDate(value)));
  } catch (const Exception&) {
    args::Fail(ErrInvalidDate);
  }
}
