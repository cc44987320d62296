// The format settings of the run time: separators, date and time formats, month
// and day names, currency and the two-digit-year window. Start-up fills them from
// the project configuration; nothing reads the process locale, so a program reads
// and writes numbers and dates the same way on every machine.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

struct FormatSettings {
  QChar DecimalSeparator = '.';
  QChar ThousandSeparator = ',';
  QChar DateSeparator = '/';
  QChar TimeSeparator = ':';
  // Date and time pictures use the platform's letters: d dd ddd dddd m mm mmm
  // mmmm yy yyyy h hh n nn s ss am/pm ampm, "/" and ":" for the separators.
  QString ShortDateFormat = "M/d/yyyy";
  QString LongDateFormat = "dddd, MMMM d, yyyy";
  QString ShortTimeFormat = "h:mm AMPM";
  QString LongTimeFormat = "h:mm:ss AMPM";
  QString TimeAMString = "AM";
  QString TimePMString = "PM";
  QStringList ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  QStringList LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
  QStringList ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  QStringList LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  QString CurrencyString = "$";
  int CurrencyFormat = 0;    // 0..3
  int NegCurrFormat = 0;     // 0..7
  int CurrencyDecimals = 2;  // 0..256
  // Two-digit years fall into Century+1 .. Century+100; 0 means the current century.
  int Century = 1980;
  // The project's own colour names and their values as text, tried before the
  // built-in names.
  QStringList UserColourNames, UserColourValues;
};

namespace formats_detail {
extern FormatSettings* g_formats;
FormatSettings& Create();
}  // namespace formats_detail
// Read by every number and date conversion: inline, made on first use.
inline FormatSettings& Formats() { return formats_detail::g_formats ? *formats_detail::g_formats : formats_detail::Create(); }
void ResetFormats();

// The order of day, month and year, from the first of D, M or Y in the short
// date format.
enum class DateOrder { MDY, DMY, YMD };
DateOrder ShortDateOrder();
