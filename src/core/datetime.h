// Dates and times as day numbers: a double whose whole part counts days from
// 1899-12-30 (day 0) and whose fraction is the time of day. Before day 0 the
// whole part is negative and the fraction still counts forward from midnight.
#pragma once

#include <QDate>
#include <QDateTime>

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// False, and date untouched, for a day that does not exist (year 1..9999).
bool TryEncodeDate(int year, int month, int day, double& date);
// Day numbers of 0001-01-01 and 9999-12-31: the dates a day number can name.
constexpr double MinDayNumber = -693593.0;
constexpr double MaxDayNumber = 2958465.0;
// True when the whole part of dateTime names a date of years 1..9999.
bool IsValidDayNumber(double dateTime);
// A day number outside the valid range decodes as 0/0/0 (never undefined).
void DecodeDate(double date, int& year, int& month, int& day);
// False for hour > 23, minute or second > 59, ms > 999.
bool TryEncodeTime(int hour, int minute, int second, int ms, double& time);
void DecodeTime(double dateTime, int& hour, int& minute, int& second, int& ms);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(double date);

QDateTime DateTimeFromDays(double dateTime);
double DaysFromDateTime(const QDateTime& dateTime);
double DaysFromDate(const QDate& date);
