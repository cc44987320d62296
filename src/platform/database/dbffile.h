// dBASE tables: the .DBF file and its .DBT memo file, read and written as bytes.
//
// A .DBF holds a 32-byte header (version, date of the last change, record
// count, header and record lengths), one 32-byte descriptor per field (name,
// type letter, length, decimals) ended by 0x0D, then fixed-length records,
// each a deletion flag (' ' or '*') and the fields as text, and a closing
// 0x1A. The types read are C (text), N and F (numbers as text), L (logical),
// D (date as YYYYMMDD) and M (memo: a block number in the .DBT file); the
// .DBT of dBASE III ends a memo with 0x1A, that of dBASE IV gives its length
// in a block header, and both are read. Text is in the Windows code page.
// Everything read from a file is checked against the file's own size before
// it is used: a damaged or hostile file gives an error, never a wild read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/database/fielddefs.h"

struct DbfField {
  QString name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

// A parsed .DBF with its memo texts resolved.
struct DbfTable {
  std::vector<DbfField> fields;
  struct Record {
    bool deleted = false;
    std::vector<QVariant> values;  // in the engine's value forms (see ToFieldDefs)
  };
  std::vector<Record> records;
};

// The engine's field definitions of a dBASE table's fields, and back.
TFieldDefs DbfFieldDefs(const std::vector<DbfField>& fields);
// Refuses types a dBASE table cannot hold (bytes, blobs other than memo).
std::vector<DbfField> DbfFieldsOf(const TFieldDefs& defs);

// Parses a .DBF (and its .DBT, which may be empty); raises EDBEngineError
// with "Corrupt table" and the file name when the bytes do not hold together.
DbfTable ParseDbf(const QByteArray& dbf, const QByteArray& dbt, const QString& fileName);
// One record's bytes (deletion flag included) from values; memo texts are
// written to memo (a growing .DBT image) and their block numbers stored.
QByteArray EncodeDbfRecord(const std::vector<DbfField>& fields, const std::vector<QVariant>& values, bool deleted,
                           QByteArray& memo);
// A whole .DBF image and its .DBT (empty when no field is a memo).
void WriteDbf(const std::vector<DbfField>& fields, const std::vector<DbfTable::Record>& records, QByteArray& dbf,
              QByteArray& dbt);
// The header and descriptors alone, for a record count; and the record length.
QByteArray DbfHeader(const std::vector<DbfField>& fields, quint32 records, bool withMemo);
int DbfRecordLength(const std::vector<DbfField>& fields);
// An empty .DBT image (its header block).
QByteArray EmptyDbt();
