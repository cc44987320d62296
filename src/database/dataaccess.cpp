// Opening and closing data files and data selects (see dataaccess.h).
#include "database/dataaccess.h"
#include "runtime/errorcodes.h"

#include <QFileInfo>

#include "database/datafiles.h"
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
bool OpenScreenForDataFile(const QString&) { return Fail(ErrNotSupported); }
void OpenTableWithScreen() { Fail(ErrNotSupported); }
void ValidateDataConnections(QWidget*) { Fail(ErrPermissionDenied); }
void ShowDataFileState() { Fail(ErrNotSupported); }

bool ApplyDataFileUpdates(const QString&, const QString&) { return Fail(ErrPermissionDenied); }
bool ApplyDataSelectUpdates(const QString&) { return Fail(ErrPermissionDenied); }

// Not open is a plain false; an open one cannot be closed without the engine.
bool DeactivateDataFile(const QString& alias, const QString& table) {
  return FindDataFile(alias, table) ? Fail(ErrPermissionDenied) : false;
}

bool DeactivateDataSelect(const QString& name) {
  return FindDataSelect(name) ? Fail(ErrPermissionDenied) : false;
}

// Running a select's query again needs its query, which comes with the data
// select files.
bool RerunDataSelect(const QString& name) { return FindDataSelect(name) ? Fail(ErrPermissionDenied) : Fail(ErrFileNotFound); }

void RebuildFromFormatFile(const QString&) { Fail(ErrNotSupported); }
