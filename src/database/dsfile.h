// The data select file (.DS): an SQL query, its update statements, its data
// source's program events and its calculated fields, kept as an INI file.
//
// Reading is separate from opening so that the bytes of a file, which come
// from outside, are checked in one place: every count is bounded, every value
// is cut to the 1023 characters the profile functions give, and nothing here
// touches the open data selects.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class IniFile;

// One [CalcField_n] section.
struct DSCalcFieldSpec {
  QString Name;
  int Kind = 0;  // 1 = lookup field, any other value a calculated one
  QString LookupDSFileName, LookupKeyFields, LookupResultField, KeyFields;
  QString CalcFieldCommand;
  int CalcFieldDataType = 0;  // 0 text, 1 integer, 2 float, 3 currency, 4 date
  int CalcFieldSize = 0;
};

// [UpdateObject] with the statement lists of [InsertSQL], [ModifySQL], [DeleteSQL].
struct DSUpdateObjectSpec {
  QString DatabaseName;
  bool KeepDBConnection = false;
  QString KeyFields, TableName;
  QStringList InsertSQL, ModifySQL, DeleteSQL;
};

struct DataSelectFile {
  int Tag = 0;
  QString DatabaseName, SessionName;
  bool CachedUpdates = false;
  bool RequestLive = false;
  int SQLCount = 0;
  QStringList SQL;  // SQL_1 .. SQL_SQLCount; a missing line is empty
  bool Unidirectional = false;
  int UpdateMode = 1;  // 1 where all, 2 where changed, 3 where key only
  bool AsSelect = false;
  bool UpdateObject = false;
  DSUpdateObjectSpec Update;  // read only with UpdateObject
  QString LinkedDSFileName;
  QString OnStateChangedProg, OnStateChangedLabel, OnCalcFieldsProg, OnCalcFieldsLabel;
  std::vector<DSCalcFieldSpec> CalcFields;
};

// A count in a file above this is taken as this; lines past the last one the
// section holds are empty and cost nothing to make.
constexpr int MaxDataSelectLines = 10000;
constexpr int MaxDataSelectCalcFields = 1000;
constexpr int MaxDataSelectValue = 1023;

// Reads an opened file. Raises nothing.
DataSelectFile ReadDataSelectFile(const IniFile& ini);
// Reads the file at path; false when it cannot be read.
bool ReadDataSelectFile(const QString& path, DataSelectFile& out);
