// Built-in functions on dates: DATE, PERIOD and LONGDATE.
//
// Dates are text in the configured short date format, read through the shared
// conversions (TextToDate, TextToDateTime) and written with date pictures
// (FormatDateTime), so two-digit years fall into the "Century" window as
// everywhere else. The month and year steps of the evaluator's date arithmetic
// are in dateunits.h.
#pragma once

#include <QString>

// DATE(format, date[, separator]): the date written with the picture. A
// separator stands in for the configured date separator for this call only.
// StateCode 107 for a date that does not read.
void BuiltinDate(const QString& args, QString& result);
// PERIOD(date1, date2[, unit]): date1 - date2 in days (D, the default), whole
// weeks (W), calendar months (M) or years (Y). StateCode 15 for a date that
// does not read, 5 for a unit that is none of the four.
void BuiltinPeriod(const QString& args, QString& result);
// LONGDATE(date): the date in the long date format; StateCode 7 for a text
// that is no date.
void BuiltinLongDate(const QString& args, QString& result);
