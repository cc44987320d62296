// The open data files and data selects: their names and look-ups.
//
// A data file is named "//" + alias + ":" + table, or by the table alone; the
// open ones are the entries of DataFiles().OpenDataFileTable and the open data
// selects those of DataFiles().OpenDataSelectTable. Positions are 1-based,
// 0 is "not open"; names compare without regard to case, and an entry keeps
// the spelling it was opened with. Removing an entry moves the last one into
// its slot, so an index is valid only until the next removal.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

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
  // The data source the record commands work on; CurrentRecNo is RECNO.
  QPointer<TDataSorcerer> CurrentDataSource;
  int CurrentRecNo = 0;
  // Owns the tables and data sources of the entries.
  std::unique_ptr<QObject> Owner = std::make_unique<QObject>();
};
DataFileState& DataFiles();

// Settings of the project that the record commands read, from their home in
// the shell's configuration (installed once at start-up; kept over resets).
struct DataFileSettings {
  std::function<bool()> Get0AfterDelete;  // a delete leaves a blank new record; default on
  std::function<bool()> AutoEdit;         // typing into a data control starts an edit; default off
};
DataFileSettings& DataFileSettingHooks();
void ResetDataFiles();
// True while the display lock holds the controls of newly opened data sets.
bool DisplayLockHoldsControls();
// Stem + the first number no object of DataFiles().Owner is named with.
QString UniqueOwnedName(const QString& stem);

int FindDataFile(const QString& alias, const QString& table);
int FindDataSelect(const QString& name);
// The table object (TTable) of an open data file; nullptr when not open.
QObject* GetDataFileTable(const QString& alias, const QString& table);
TDataSorcerer* GetDataFileSorcerer(const QString& alias, const QString& table);
// The shared data source's component name; empty when the table is not open.
QString GetDataFileSorcererName(const QString& alias, const QString& table);
// Deletes a table through a table object of its own (no entry involved); false
// when the engine refuses (a missing table, one another connection holds).
bool DeleteTableFile(const QString& alias, const QString& table);
TDataSorcerer* GetDataSelectSorcerer(const QString& name);
// The field of an open table: clears ErrorCode, then sets 16 and gives nullptr
// when the table is not open or has no such field.
QObject* FindDataFileField(const QString& fieldName, const QString& dataFileName);

// Opens the table or reuses its entry (the use count goes up, or with
// exclusive the entry is held). A new table stands on a blank new record.
// ErrorCode 30 and false when the engine refuses; a full table shows "Too many
// data files open!" and gives false. Nothing is left behind on failure.
bool OpenDataFile(const QString& alias, const QString& table, bool exclusive);
// Lowers the use count; the entry goes at 0 unless held. False when not open.
bool CloseDataFile(const QString& alias, const QString& table);
// Makes the open data file current (CurrentDataSource, the current names).
bool SelectCurrentDataFile(const QString& alias, const QString& table);
bool SetDataFileForm(const QString& alias, const QString& table, QWidget* form);
// Frees the table and data source of entry i and removes it.
void ReleaseDataFile(int i);
// The entry of the current data source; nullptr when there is none.
TSysDataFileInfo* CurrentDataFileEntry();
// CurrentRecNo from the current record: 0 on the blank new record, else the
// "_RecNo" field, -1 without one.
void UpdateCurrentRecNo();
