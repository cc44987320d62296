// The open data files and data selects: their names and look-ups.
//
// A data file is named "//" + alias + ":" + table, or by the table alone; the
// open ones are the entries of DataFiles().OpenDataFileTable and the open data
// selects those of DataFiles().OpenDataSelectTable. Positions are 1-based,
// 0 is "not open"; names compare without regard to case. These work now, on the
// tables as the layer fills them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/fixedtable.h"
#include "runtime/filenames.h"  // SplitDataFileName, MakeDataFileName

class TDataSorcerer;

// Entry of OpenDataFileTable: one open data table.
struct TSysDataFileInfo {
  QString Alias;
  QString TableName;
  int UseCount = 0;
  bool Exclusive = false;
  QPointer<QObject> Table;     // TTable owned by the main window
  QPointer<QObject> Sorcerer;  // TDataSorcerer owned by the main window
  QPointer<QWidget> Form;      // the screen window that shows it
  int SearchField = 0;
  int SearchPos = 0;
};

// Entry of OpenDataSelectTable: one open data select.
struct TSysDSFileInfo {
  QString FileName;
  int UseCount = 0;
  bool OpenedByGet = false;
  QPointer<QObject> Query;
  QPointer<QObject> Sorcerer;
  QPointer<QWidget> Form;
  bool ReleaseDeferred = false;
};

// The old record sizes fix the capacities: 65520 / size.
constexpr int DataFileInfoSize = 36;
constexpr int DSFileInfoSize = 28;

// The open data files and data selects, with their upper-case names.
struct DataFileState {
  FixedTable<TSysDataFileInfo> OpenDataFileTable{DataFileInfoSize};
  FixedTable<TSysDSFileInfo> OpenDataSelectTable{DSFileInfoSize};
  QStringList OpenDataFileNames;    // "//ALIAS:TABLE", upper case
  QStringList OpenDataSelectNames;  // upper case
};
DataFileState& DataFiles();
void ResetDataFiles();

int FindDataFile(const QString& alias, const QString& table);
int FindDataSelect(const QString& name);
// The table object (TTable) of an open data file; nullptr when not open.
QObject* GetDataFileTable(const QString& alias, const QString& table);
TDataSorcerer* GetDataFileSorcerer(const QString& alias, const QString& table);
TDataSorcerer* GetDataSelectSorcerer(const QString& name);
// The field of an open table: clears ErrorCode, then sets 16 and gives nullptr
// when the table is not open or has no such field. Field look-up needs the
// engine's tables, so until they are in every open table answers 16 too.
QObject* FindDataFileField(const QString& fieldName, const QString& dataFileName);
