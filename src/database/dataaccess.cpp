// Opening and closing data files and data selects (see dataaccess.h).
#include "database/dataaccess.h"
#include "runtime/errorcodes.h"

#include <QFileInfo>

#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "interpreter/interpstate.h"
#include "platform/database/dataset.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {
bool Fail(int code) {
  Rt().ErrorCode = code;
  return false;
}
}  // namespace

bool OpenDataSelect(const QString& name, bool) {
  return Fail(QFileInfo(FullPathName(name)).isFile() ? 30 : 2);
}

void LinkDataSelect(QObject*, TDataSorcerer*) { Fail(ErrPermissionDenied); }
void AttachQueryFieldValidators(QObject*) { Fail(ErrNotSupported); }
// Until the screens install their own opener, a data file opens without a
// window and becomes the current one.
namespace {
bool (*dataFileScreenOpener)(const QString&) = nullptr;
}  // namespace

void SetDataFileScreenOpener(bool (*opener)(const QString& name)) { dataFileScreenOpener = opener; }

bool OpenScreenForDataFile(const QString& name) {
  if (dataFileScreenOpener) return dataFileScreenOpener(name);
  QString alias, table;
  SplitDataFileName(name, alias, table);
  if (!FindDataFile(alias, table) && !OpenDataFile(alias, table, false)) return false;
  return SelectCurrentDataFile(alias, table);
}
void OpenTableWithScreen() { Fail(ErrNotSupported); }
void ValidateDataConnections(QWidget*) { Fail(ErrPermissionDenied); }
// The state text goes to a screen window's status field; with no screen
// window there is nothing to show it in.
void ShowDataFileState() {}

// Tables write each post at once; only ";DBAPPLY" asks for a commit, and an
// open table then has nothing pending beyond the record being edited.
bool ApplyDataFileUpdates(const QString& alias, const QString& table) {
  auto* ds = qobject_cast<TDataSet*>(GetDataFileTable(alias, table));
  if (!ds || !ds->Active()) return false;
  if (!Interp().Cmd.OptDbApply) return false;
  if (!ds->CachedUpdates()) return true;
  try {
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
  } catch (const std::exception&) {
    return Fail(ErrPermissionDenied);
  }
  return !ds->UpdatesPending() || Fail(ErrPermissionDenied);
}
bool ApplyDataSelectUpdates(const QString&) { return Fail(ErrPermissionDenied); }

// A used entry keeps its place with its table closed; an unused one goes.
bool DeactivateDataFile(const QString& alias, const QString& table) {
  auto* ds = qobject_cast<TDataSet*>(GetDataFileTable(alias, table));
  if (!ds || !ds->Active()) return false;
  ApplyDataFileUpdates(alias, table);
  const int i = FindDataFile(alias, table);
  if (!i) return false;
  TSysDataFileInfo& e = DataFiles().OpenDataFileTable.At(i);
  if (e.UseCount > 0) {
    try {
      if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
      ds->Close();
    } catch (const std::exception&) {
    }
    e.Exclusive = false;
  } else {
    ReleaseDataFile(i);
  }
  ShowDataFileState();
  return true;
}

bool DeactivateDataSelect(const QString& name) {
  return FindDataSelect(name) ? Fail(ErrPermissionDenied) : false;
}

// Running a select's query again needs its query, which comes with the data
// select files.
bool RerunDataSelect(const QString& name) { return FindDataSelect(name) ? Fail(ErrPermissionDenied) : Fail(ErrFileNotFound); }

void RebuildFromFormatFile(const QString&) { Fail(ErrNotSupported); }
