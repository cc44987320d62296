// Names and look-ups of open data files and data selects (see datafiles.h).
#include "database/datafiles.h"

#include "database/datasorcerer.h"
#include "shell/runtime.h"

void SplitDataFileName(const QString& name, QString& alias, QString& table) {
  const int colon = int(name.indexOf(u':', 2));
  if (name.startsWith(QStringLiteral("//")) && colon >= 2) {
    alias = name.mid(2, colon - 2);
    table = name.mid(colon + 1);
  } else {
    alias.clear();
    table = name;
  }
}

void MakeDataFileName(const QString& alias, const QString& table, QString& name) {
  name = alias.isEmpty() ? table : QStringLiteral("//") + alias + u':' + table;
}

int FindDataFile(const QString& alias, const QString& table) {
  const auto& files = Rt().OpenDataFileTable;
  for (int i = 1; i <= files.Count(); ++i) {
    const TSysDataFileInfo& e = files.At(i);
    if (e.Alias.compare(alias, Qt::CaseInsensitive) == 0 &&
        e.TableName.compare(table, Qt::CaseInsensitive) == 0)
      return i;
  }
  return 0;
}

int FindDataSelect(const QString& name) {
  const auto& selects = Rt().OpenDataSelectTable;
  for (int i = 1; i <= selects.Count(); ++i)
    if (selects.At(i).FileName.compare(name, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

QObject* GetDataFileTable(const QString& alias, const QString& table) {
  const int i = FindDataFile(alias, table);
  return i ? Rt().OpenDataFileTable.At(i).Table.data() : nullptr;
}

TDataSorcerer* GetDataFileSorcerer(const QString& alias, const QString& table) {
  const int i = FindDataFile(alias, table);
  return i ? qobject_cast<TDataSorcerer*>(Rt().OpenDataFileTable.At(i).Sorcerer.data()) : nullptr;
}

TDataSorcerer* GetDataSelectSorcerer(const QString& name) {
  const int i = FindDataSelect(name);
  return i ? qobject_cast<TDataSorcerer*>(Rt().OpenDataSelectTable.At(i).Sorcerer.data()) : nullptr;
}

// The engine's tables are not in yet, so no open table can give a field.
QObject* FindDataFileField(const QString&, const QString&) {
  Rt().ErrorCode = 16;
  return nullptr;
}
