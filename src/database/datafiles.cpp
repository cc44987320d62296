// Names and look-ups of open data files and data selects (see datafiles.h).
#include "database/datafiles.h"

#include "database/datasorcerer.h"
#include "runtime/runtime.h"

DataFileState& DataFiles() {
  static DataFileState state;
  return state;
}

void ResetDataFiles() { DataFiles() = DataFileState(); }

int FindDataFile(const QString& alias, const QString& table) {
  const auto& files = DataFiles().OpenDataFileTable;
  for (int i = 1; i <= files.Count(); ++i) {
    const TSysDataFileInfo& e = files.At(i);
    if (e.Alias.compare(alias, Qt::CaseInsensitive) == 0 &&
        e.TableName.compare(table, Qt::CaseInsensitive) == 0)
      return i;
  }
  return 0;
}

int FindDataSelect(const QString& name) {
  const auto& selects = DataFiles().OpenDataSelectTable;
  for (int i = 1; i <= selects.Count(); ++i)
    if (selects.At(i).FileName.compare(name, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

QObject* GetDataFileTable(const QString& alias, const QString& table) {
  const int i = FindDataFile(alias, table);
  return i ? DataFiles().OpenDataFileTable.At(i).Table.data() : nullptr;
}

TDataSorcerer* GetDataFileSorcerer(const QString& alias, const QString& table) {
  const int i = FindDataFile(alias, table);
  return i ? qobject_cast<TDataSorcerer*>(DataFiles().OpenDataFileTable.At(i).Sorcerer.data()) : nullptr;
}

TDataSorcerer* GetDataSelectSorcerer(const QString& name) {
  const int i = FindDataSelect(name);
  return i ? qobject_cast<TDataSorcerer*>(DataFiles().OpenDataSelectTable.At(i).Sorcerer.data()) : nullptr;
}

// The engine's tables are not in yet, so no open table can give a field.
QObject* FindDataFileField(const QString&, const QString&) {
  Rt().ErrorCode = ErrLabelNotFound;
  return nullptr;
}
