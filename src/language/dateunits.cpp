// Month and year arithmetic on date texts; see dateunits.h.
#include "language/dateunits.h"

#include <cmath>

#include "core/errors.h"
#include "core/convert.h"
#include "core/datetime.h"

namespace {

// Encodes y-m-d; a month result may step back up to three days from a day
// above 28 to the last day of the month.
QString Encode(int y, int m, int d, bool monthStep) {
  double date;
  if (TryEncodeDate(y, m, d, date)) return DateToText(date);
  if (monthStep && d > 28)
    for (int back = 1; back <= 3; ++back)
      if (TryEncodeDate(y, m, d - back, date)) return DateToText(date);
  throw EConvertError(QStringLiteral("Invalid date"));
}

bool IsMonthUnit(const QString& unit) { return unit.compare(QStringLiteral("M"), Qt::CaseInsensitive) == 0; }

// No count of months or years beyond this keeps a date inside years 1..9999,
// and a larger one would not fit the integers the steps are counted in.
void CheckAmount(double amount) {
  if (!(std::fabs(amount) <= 12.0 * 10000.0)) throw EConvertError(QStringLiteral("Invalid date"));
}

}  // namespace

QString DateAddUnits(const QString& date, const QString& unit, double amount) {
  // A negative month count is a step back; the forward rule alone would land
  // on month 0 or below and fail.
  CheckAmount(amount);
  if (amount < 0 && IsMonthUnit(unit)) return DateSubUnits(date, unit, -amount);
  int y, m, d;
  DecodeDate(std::trunc(TextToDate(date)), y, m, d);
  if (!IsMonthUnit(unit)) return Encode(int(std::trunc(y + amount)), m, d, false);
  if (amount + m > 12) {
    int n = int(std::trunc(amount));
    m += n % 12;
    if (m > 12) {
      ++y;
      m -= 12;
    }
    y += n / 12;
  } else {
    m = int(std::trunc(amount + m));
  }
  return Encode(y, m, d, true);
}

QString DateSubUnits(const QString& date, const QString& unit, double amount) {
  CheckAmount(amount);
  if (amount < 0 && IsMonthUnit(unit)) return DateAddUnits(date, unit, -amount);
  int y, m, d;
  DecodeDate(std::trunc(TextToDate(date)), y, m, d);
  if (!IsMonthUnit(unit)) return Encode(int(std::trunc(y - amount)), m, d, false);
  if (m - amount >= 1) {
    m = int(std::trunc(m - amount));
  } else {
    int n = int(std::trunc(amount));
    m -= n % 12;
    if (m < 1) {
      --y;
      m += 12;
    }
    y -= n / 12;
  }
  return Encode(y, m, d, true);
}
