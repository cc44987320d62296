// The set-text checks of the date, time and logical fields of every table and
// query the system opens.
//
// A field's default text conversion knows only its own spellings ("True",
// "False", dates in the project's format); the checks below take what users
// and programs write ("Y", "no", a date and time) and, while a command runs,
// turn a value that does not convert into the status word instead of an
// exception, so the program can test it. Fields are made again on every open,
// so the checks are attached after each one.
#pragma once

#include <QString>

class QObject;
class TField;

// Empty text clears the field; otherwise the date (and time) the text reads
// as. A text that is no date: StateCode 7 while a command runs, the field
// unchanged; else the conversion error is raised.
void DBDateValidate(TField* field, const QString& text);
// The same for time fields.
void DBTimeValidate(TField* field, const QString& text);
// "YES", "TRUE", "T", "Y" (any case) true, "NO", "FALSE", "F", "N" false,
// anything else clears the field. A field that refuses the value: StateCode
// 51 while a command runs, else the error is raised.
void DBBoolValidate(TField* field, const QString& text);

// Every date, date-time, time and logical field of the data set (a table or a
// query) gets its check; other fields are left as they are.
void AttachFieldValidators(QObject* dataSet);
void AttachQueryFieldValidators(QObject* dataSet);
