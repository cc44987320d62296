// Month and year arithmetic on date texts, behind the evaluator's "+" and "-"
// with an "M" or "Y" unit. A month step that lands on a day the month lacks
// falls back to the last day that exists (31 January + 1M is the end of
// February); a year step onto 29 February of a common year fails. A negative
// count of months steps the other way.
#pragma once

#include <QString>

// Unit "M" counts months, anything else years. Raise EConvertError when the
// date does not read or the result does not exist.
QString DateAddUnits(const QString& date, const QString& unit, double amount);
QString DateSubUnits(const QString& date, const QString& unit, double amount);
