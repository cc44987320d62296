/*
 * Converts between calendar dates and times and day numbers counted from kEpoch, with the time of
 * day as the fraction. Encoding checks every field and returns false instead of throwing; decoding
 * guards out-of-range and non-finite input so that no undefined double-to-integer conversion
 * happens. QDate does the calendar arithmetic.
 */
#include "core/datetime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, double& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  date = double(kEpoch.daysTo(QDate(year, month, day)));
  return true;
}

bool IsValidDayNumber(double dateTime) {
  const double whole = std::trunc(dateTime);
  return whole >= MinDayNumber && whole <= MaxDayNumber;  // false for NaN too
}

void DecodeDate(double date, int& year, int& month, int& day) {
  // Converting an out-of-range double to an integer is undefined.
  if (!IsValidDayNumber(date)) {
    year = month = day = 0;
    return;
  }
  QDate d = kEpoch.addDays(qint64(std::trunc(date)));
  year = d.year();
  month = d.month();
  day = d.day();
}

bool TryEncodeTime(int hour, int minute, int second, int ms, double& time) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
    return false;
  // Example: 12:00:00.000 gives 43200000 ms / 86400000 = 0.5.
  time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / kMsPerDay;
  return true;
}

void DecodeTime(double dateTime, int& hour, int& minute, int& second, int& ms) {
  // The absolute fraction makes day -1.25 decode as 06:00, counting forward from midnight as
  // before day 0.
  double frac = std::isfinite(dateTime) ? std::fabs(dateTime - std::trunc(dateTime)) : 0.0;
  qint64 total = qint64(std::llround(frac * kMsPerDay));
  // A fraction just below 1 can round to a full day's milliseconds; clamping keeps 23:59:59.999
  // instead of hour 24.
  if (total >= qint64(kMsPerDay)) total = qint64(kMsPerDay) - 1;
  ms = int(total % 1000);
  total /= 1000;
  second = int(total % 60);
  total /= 60;
  minute = int(total % 60);
  hour = int(total / 60);
}

int DayOfWeek(double date) {
  // Day 0 was a Saturday.
  const qint64 d = IsValidDayNumber(date) ? qint64(std::trunc(date)) : 0;
  // Example: day 0 gives (0 + 6) % 7 = 6, Saturday; adding 7 before the second modulo keeps
  // negative days in 0..6.
  int r = int(((d + 6) % 7 + 7) % 7);  // 0 = Sunday
  return r + 1;
}

QDateTime DateTimeFromDays(double dateTime) {
  int y, m, d, h, n, s, ms;
  DecodeDate(dateTime, y, m, d);
  DecodeTime(dateTime, h, n, s, ms);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

double DaysFromDate(const QDate& date) { return double(kEpoch.daysTo(date)); }

double DaysFromDateTime(const QDateTime& dateTime) {
  double days = DaysFromDate(dateTime.date());
  double t = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
  // Before day 0 the time is subtracted, so 1899-12-29 12:00 gives -1 - 0.5 = -1.5, which
  // DecodeTime reads back as 12:00.
  return days >= 0 ? days + t : days - t;
}
