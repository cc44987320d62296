// Record commands on the current data table (see records.h).
#include "database/records.h"
#include "runtime/errorcodes.h"

#include "core/errors.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

void ShowFailure(const QString& pattern) {
  QString text = pattern;
  text.replace(QStringLiteral("%s"), Rt().CurrentDataFileName);
  Prompts().MessageBox(QStringLiteral("Error"), text, mtError, mbOK, mbOK);
}
}  // namespace

void MoveRecord() { ReportNotSupported(); }
void GotoRecordNumber(int) { ReportNotSupported(); }
void FindByKey(const QString&, const QString&) { ReportNotSupported(); }
void EditRecord() { Rt().ErrorCode = ErrPermissionDenied; }
void CreateRecord() { Rt().ErrorCode = ErrPermissionDenied; }
void StoreRecord() { ReportNotSupported(); }
void CancelRecord() { ReportNotSupported(); }

bool EditDataSet(QObject*) {
  Rt().ErrorCode = ErrFileNotCreated;
  throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DeleteRecordOrFile() { ReportNotSupported(); }
void ClearRecordsRange() { ReportNotSupported(); }
void EmptyCurrentDataFile() { Rt().ErrorCode = ErrResetRecordNumber; }
void SearchRecords(const QString&, const QString&) { ReportNotSupported(); }

void LockDataFile() { ShowFailure(QStringLiteral("Cannot gain exclusive access to\r%s!\rFile not locked!")); }
void UnlockDataFile() { ShowFailure(QStringLiteral("Cannot gain access to\r%s!\rFile not unlocked!")); }

void LinkMasterDetail(const QString&, const QString&) { ReportNotSupported(); }
void FindRecordDialog() { ReportNotSupported(); }
