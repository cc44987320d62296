// Record commands on the current data table (see records.h).
#include "database/records.h"
#include "runtime/errorcodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "runtime/filenames.h"
#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/indexes.h"
#include "interpreter/interpstate.h"
#include "platform/database/table.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

void ShowFailure(const QString& pattern) {
  QString text = pattern;
  text.replace(QStringLiteral("%s"), Rt().CurrentDataFileName);
  Prompts().MessageBox(QStringLiteral("Error"), text, mtError, mbOK, mbOK);
}

TDataSet* CurrentDataSet() {
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  return source ? source->DataSet() : nullptr;
}

bool Editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

bool ReadOnlyTable(const TDataSet& ds) {
  auto* t = qobject_cast<const TTable*>(&ds);
  return t && t->ReadOnly;
}

void ResetSearchPosition() {
  if (TSysDataFileInfo* e = CurrentDataFileEntry()) {
    e->SearchField = 0;
    e->SearchPos = 0;
  }
}

void AfterRecordCommand() {
  UpdateCurrentRecNo();
  ResetSearchPosition();
  ShowDataFileState();
}

void CancelQuietly(TDataSet& ds) {
  try {
    if (Editing(ds)) ds.Cancel();
  } catch (const std::exception&) {
  }
}

}  // namespace

bool IsOnBlankRecord() {
  TDataSet* ds = CurrentDataSet();
  return ds && (!ds->Active() || ds->State() == dsInsert) && ds->Tag == 1;
}

void SetBlankRecordFlag(bool flag) {
  if (TDataSet* ds = CurrentDataSet()) ds->Tag = flag ? 1 : 0;
}

void MoveRecord() {
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  CommandOptions& cmd = Interp().Cmd;
  const bool blank = IsOnBlankRecord();
  if (blank && ds->Active() && ds->RecordCount() == 0) {
    Rt().ErrorCode = ErrEndOfFile;
    return;
  }
  if (ds->State() == dsEdit || blank) CancelQuietly(*ds);
  if (blank) {
    if (cmd.OptReverse) ds->Last();
    else ds->First();
  } else if (cmd.OptReverse) {
    ds->Prior();
    if (ds->Bof()) Rt().ErrorCode = ErrEndOfFile;
  } else {
    ds->Next();
    if (ds->Eof()) Rt().ErrorCode = ErrEndOfFile;
  }
  cmd.OptReverse = false;
  SetBlankRecordFlag(false);
  AfterRecordCommand();
}

void FirstRecord() {
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  Rt().ErrorCode = 0;
  CancelQuietly(*ds);
  ds->First();
  SetBlankRecordFlag(false);
  AfterRecordCommand();
}

void LastRecord() {
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  Rt().ErrorCode = 0;
  CancelQuietly(*ds);
  ds->Last();
  SetBlankRecordFlag(false);
  AfterRecordCommand();
}

void GotoRecordNumber(int n) {
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  if (n != 0) {
    FindByKey(QString::number(n), QStringLiteral("_RecNo"));
    SetBlankRecordFlag(false);
  } else {
    if (ds->State() == dsEdit) CancelQuietly(*ds);
    CreateRecord();
    SetBlankRecordFlag(true);
  }
  ResetSearchPosition();
  ShowDataFileState();
}

void EditRecord() {
  Rt().ErrorCode = 0;
  if (Interp().Kept.ReadOnlyData) {
    Rt().ErrorCode = ErrReadOnlyFile;
    return;
  }
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds || Editing(*ds)) return;
  if (!ds->CanModify()) {
    Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrPermissionDenied;
    return;
  }
  if (ds->IsEmpty()) GotoRecordNumber(0);
  else EditDataSet(ds);
  if (!Editing(*ds)) {
    Rt().ErrorCode = ErrPermissionDenied;
    return;
  }
  // Counted as changed without writing a field: the first one is often the
  // read-only counter.
  ds->MarkModified();
  AfterRecordCommand();
}

void CreateRecord() {
  TDataSet* ds = CurrentDataSet();
  if (!ds || (ds->Active() && Editing(*ds))) return;
  if (ReadOnlyTable(*ds)) {
    Rt().ErrorCode = ErrReadOnlyFile;
    return;
  }
  if (!ds->CanModify()) {
    Rt().ErrorCode = ErrPermissionDenied;
  } else {
    SetBlankRecordFlag(false);
    try {
      ds->Append();
    } catch (const std::exception&) {
      Rt().ErrorCode = ErrPermissionDenied;
    }
  }
  AfterRecordCommand();
}

void StoreRecord() {
  if (Interp().Kept.ReadOnlyData) {
    Rt().ErrorCode = ErrReadOnlyFile;
    return;
  }
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  Rt().ErrorCode = 0;
  if (Editing(*ds)) {
    try {
      ds->Post();
      if (auto* t = qobject_cast<TTable*>(ds)) t->FlushBuffers();
    } catch (const EDatabaseError& e) {
      ErrorInfo().LastErrorDescription = e.Message();
      if (Rt().ProgramRunning) {
        Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrFileNotCreated;
        return;
      }
      const QString text = QStringLiteral("Store Failed!\r(") + e.Message() + QStringLiteral(")\r\rAbort Changes?");
      if (Prompts().MessageBox(QStringLiteral("Confirm"), text, mtConfirmation, mbAbort | mbCancel, mbAbort) == mrAbort)
        CancelQuietly(*ds);
      return;
    } catch (const std::exception&) {
      Rt().ErrorCode = ErrFileNotCreated;
    }
  }
  if (Editing(*ds)) Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrRecordLocked;
  if (Rt().ErrorCode == 0) {
    try {
      ds->Refresh();
    } catch (const std::exception&) {
    }
    SetBlankRecordFlag(false);
  }
  AfterRecordCommand();
}

void CancelRecord() {
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  Rt().ErrorCode = 0;
  CancelQuietly(*ds);
  SetBlankRecordFlag(false);
  AfterRecordCommand();
}

bool EditDataSet(QObject* dataSet) {
  Rt().ErrorCode = 0;
  auto* ds = qobject_cast<TDataSet*>(dataSet);
  try {
    if (!ds) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    ds->Edit();
  } catch (...) {
    Rt().ErrorCode = ErrFileNotCreated;
    throw;
  }
  Rt().ErrorCode = 0;
  return true;
}

namespace {

// DELETE ;ALL: the whole table and its format and screen files, after asking
// unless a program runs silently. The entry goes with it.
void DeleteWholeTable(TDataSet& ds) {
  CommandOptions& cmd = Interp().Cmd;
  RunTimeState& rt = Rt();
  const QString name = rt.CurrentDataFileName;
  if (!(rt.ProgramRunning && cmd.OptAsk.isEmpty())) {
    const QString text = QStringLiteral("Delete file ") + name + QStringLiteral("?");
    if (Prompts().MessageBox(QStringLiteral("Confirm"), text, mtConfirmation, mbOK | mbCancel, mbOK) != mrOk) return;
  }
  auto* t = qobject_cast<TTable*>(&ds);
  TSysDataFileInfo* entry = CurrentDataFileEntry();
  if (!t || !entry) {
    rt.ErrorCode = ErrPermissionDenied;
    return;
  }
  CancelQuietly(*t);
  if (!t->Exclusive) {
    try {
      t->Close();
      t->Exclusive = true;
      t->Open();
    } catch (const std::exception&) {
      t->Exclusive = false;
      try {
        t->Open();
      } catch (const std::exception&) {
      }
      rt.ErrorCode = ErrPermissionDenied;
      return;
    }
  }
  const QString path = t->TableFilePath();
  try {
    t->Close();
    t->DeleteTable();
  } catch (const std::exception&) {
    rt.ErrorCode = ErrPermissionDenied;
    t->Exclusive = false;
    try {
      t->Open();
    } catch (const std::exception&) {
    }
    return;
  }
  // The table is gone: its entry has nothing left to share.
  for (int i = 1; i <= DataFiles().OpenDataFileTable.Count(); ++i)
    if (DataFiles().OpenDataFileTable.At(i).Table == t) {
      ReleaseDataFile(i);
      break;
    }
  ShowDataFileState();
  const QFileInfo info(path);
  for (const char* ext : {".FOR", ".SCR"}) {
    const QString sibling = info.dir().filePath(info.completeBaseName() + QLatin1String(ext));
    QFile::remove(FindExistingFile(sibling));
  }
}

}  // namespace

// Deletes the current record, or with ";TO" every record from it to the end
// or to the key limit; with ";ALL" the whole table.
void DeleteRecordOrFile() {
  Rt().ErrorCode = 0;
  CommandOptions& cmd = Interp().Cmd;
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  if (cmd.OptAll) {
    DeleteWholeTable(*ds);
    cmd.OptAll = false;
    cmd.OptToValue.clear();
    return;
  }
  if (!ds->Active() || IsOnBlankRecord() || ds->State() == dsInsert) return;
  if (!ds->CanModify()) {
    Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrPermissionDenied;
    return;
  }
  auto* table = qobject_cast<TTable*>(ds);
  const QString to = cmd.OptToValue;
  const bool toEnd = to.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
  const bool limited = !to.isEmpty() && !toEnd;
  if (limited && table && !ValidateLimit(to, *table)) return;
  try {
    ds->CheckBrowseMode();
    for (;;) {
      ds->Next();
      const bool last = ds->Eof();
      if (!last) ds->Prior();
      ds->Delete();
      if (last || to.isEmpty() || ds->IsEmpty() || ds->Eof()) break;
      if (limited && table && PastLimit(to, *table)) break;
    }
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
  }
  const int error = Rt().ErrorCode;
  const auto& get0 = DataFileSettingHooks().Get0AfterDelete;
  if (!get0 || get0()) GotoRecordNumber(0);
  if (error) Rt().ErrorCode = error;
  cmd.OptAll = false;
  cmd.OptToValue.clear();
  AfterRecordCommand();
}
// CLEAR: empties every field but the record counter and the key fields of
// the current record, or with ";TO" / ";ALL" of a range of records.
void ClearRecordsRange() {
  if (!SelectCurrentIndex()) return;
  Rt().ErrorCode = 0;
  CommandOptions& cmd = Interp().Cmd;
  TDataSet* ds = CurrentDataSet();
  if (!ds) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  if (!ds->Active() || ds->IsEmpty()) return;
  auto* table = qobject_cast<TTable*>(ds);
  if (cmd.OptAll) {
    cmd.OptToValue.clear();
    CancelQuietly(*ds);
    ds->First();
    SetBlankRecordFlag(false);
  }
  const QString to = cmd.OptToValue;
  const bool limited = !to.isEmpty() && to.compare(QLatin1String("END"), Qt::CaseInsensitive) != 0;
  if (limited && table && !ValidateLimit(to, *table)) return;
  const QStringList keys = table ? LimitIndexFields(*table) : QStringList();
  const bool range = cmd.OptAll || !to.isEmpty();
  try {
    for (;;) {
      EditRecord();
      if (Rt().ErrorCode) return;
      for (TField* f : ds->FieldList()) {
        if (f->FieldKind != fkData || f->ReadOnly) continue;
        if (f->FieldName.compare(QLatin1String("_RECNO"), Qt::CaseInsensitive) == 0) continue;
        if (keys.contains(f->FieldName, Qt::CaseInsensitive)) continue;
        f->Clear();
      }
      StoreRecord();
      if (Rt().ErrorCode) return;
      if (!range) break;
      ds->Next();
      if (ds->Eof()) break;
      if (limited && table && PastLimit(to, *table)) break;
    }
    if (!to.isEmpty() && !ds->Eof()) ds->Prior();
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
  }
  cmd.OptAll = false;
  cmd.OptToValue.clear();
  AfterRecordCommand();
}
void EmptyCurrentDataFile() { Rt().ErrorCode = ErrResetRecordNumber; }
void SearchRecords(const QString&, const QString&) { ReportNotSupported(); }

void LockDataFile() { ShowFailure(QStringLiteral("Cannot gain exclusive access to\r%s!\rFile not locked!")); }
void UnlockDataFile() { ShowFailure(QStringLiteral("Cannot gain access to\r%s!\rFile not unlocked!")); }

void LinkMasterDetail(const QString&, const QString&) { ReportNotSupported(); }
void FindRecordDialog() { ReportNotSupported(); }
