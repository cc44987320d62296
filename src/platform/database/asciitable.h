// ASCII tables: text files of records, with a schema file, and CSV.
//
// An ASCII table "NAME.ASC" is described by "NAME.sch", an INI file whose
// section is the table's name without its extension: FILETYPE (FIXED or
// VARYING), CHARSET, DELIMITER (the quote of text fields) and SEPARATOR (of
// VARYING records), and one line per field, "FieldN=NAME,TYPE,WIDTH,DECIMALS,
// OFFSET", TYPE one of CHAR, LONGINT, SHORTINT, NUMBER, FLOAT, BOOL, DATE,
// TIME, TIMESTAMP. A FIXED record is one line with each field at its offset and
// width; a VARYING record is one line of separated fields, text quoted. A CSV
// table ("NAME.CSV") has no schema: its first line names the fields and every
// field is text; fields are separated by commas and quoted with double quotes
// when they hold a quote, a separator or a line end (a quote inside is
// doubled). ASCII tables are in the Windows code page, CSV in UTF-8. Dates are
// written "YYYY-MM-DD" (and read also as MM/DD/YYYY and YYYYMMDD), times
// "HH:MM:SS", booleans "T" and "F". The readers take outside bytes: sizes are
// bounded and a malformed line gives an error naming the file and line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/database/fielddefs.h"

struct AsciiSchema {
  QString section;
  bool varying = true;
  QChar delimiter = u'"';
  QChar separator = u',';
  struct Field {
    QString name;
    QString type;  // upper case
    int width = 0;
    int decimals = 0;
    int offset = 0;
  };
  std::vector<Field> fields;
};

using AsciiRows = std::vector<std::vector<QVariant>>;

AsciiSchema ParseAsciiSchema(const QByteArray& sch, const QString& fileName);
QByteArray WriteAsciiSchema(const AsciiSchema& schema);
TFieldDefs AsciiFieldDefs(const AsciiSchema& schema);
// A schema for field definitions (refuses types an ASCII table cannot hold).
AsciiSchema AsciiSchemaOf(const TFieldDefs& defs, const QString& section, bool varying, QChar delimiter,
                          QChar separator);
AsciiRows ParseAsciiRows(const QByteArray& data, const AsciiSchema& schema, const QString& fileName);
QByteArray WriteAsciiRows(const AsciiRows& rows, const AsciiSchema& schema);

// Separated text: lines of fields, quoted where needed; quoted fields may hold
// line ends. Raises for an unclosed quote or more fields or bytes than allowed.
std::vector<QStringList> ParseSeparated(const QString& text, QChar quote, QChar separator, const QString& fileName);
QString WriteSeparatedLine(const QStringList& fields, QChar quote, QChar separator);

struct CsvTable {
  QStringList names;
  std::vector<QStringList> rows;  // empty text: a blank field
};
CsvTable ParseCsv(const QByteArray& data, const QString& fileName);
QByteArray WriteCsv(const CsvTable& table);
// CSV fields as engine fields: text as wide as the widest value (a memo past 255).
TFieldDefs CsvFieldDefs(const CsvTable& table);
