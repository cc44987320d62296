// Record commands on the current data table (see records.h).
#include "database/records.h"
#include "runtime/errorcodes.h"

#include "core/errors.h"
#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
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

// The index ";KEY" names ("*DEF" or nothing: the table's own order); 60 when
// the table has no such index.
bool SelectCurrentIndex() {
  auto* t = qobject_cast<TTable*>(CurrentDataSet());
  if (!t) return true;
  const QString key = Interp().Cmd.OptKeyIndex;
  if (key.isEmpty() || key.compare(QLatin1String("*DEF"), Qt::CaseInsensitive) == 0) {
    if (key.isEmpty()) return true;
    if (!t->IndexName().isEmpty() || !t->IndexFieldNames().isEmpty()) t->SetIndexName(QString());
    return true;
  }
  for (int i = 0; i < t->IndexDefs.Count(); ++i) {
    if (t->IndexDefs[i].Name.compare(key, Qt::CaseInsensitive) != 0) continue;
    if (t->IndexName().compare(key, Qt::CaseInsensitive) != 0) t->SetIndexName(t->IndexDefs[i].Name);
    return true;
  }
  Rt().ErrorCode = ErrIndexNotFound;
  return false;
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

// The fields a key search runs on: an index's fields, or field names.
QString KeyFields(TDataSet& ds, const QString& indexName) {
  if (auto* t = qobject_cast<TTable*>(&ds)) {
    if (indexName.isEmpty() || indexName.compare(QLatin1String("*DEF"), Qt::CaseInsensitive) == 0) {
      for (int i = 0; i < t->IndexDefs.Count(); ++i)
        if (t->IndexDefs[i].Options & ixPrimary) return t->IndexDefs[i].Fields;
      return ds.FieldCount() ? ds.Fields(0)->FieldName : QString();
    }
    if (const TIndexDef* def = t->IndexDefs.Find(indexName)) return def->Fields;
  }
  return QString(indexName).replace(u',', u';');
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

// Values of several key fields are separated by ";" (or ","); a search that
// fails leaves the record where it was.
void FindByKey(const QString& value, const QString& indexName) {
  TDataSet* ds = CurrentDataSet();
  if (!ds || !ds->Active()) return;
  Rt().ErrorCode = 0;
  const QString fields = KeyFields(*ds, indexName);
  QVariantList values;
  const int count = int(fields.count(u';')) + 1;
  QString rest = QString(value).replace(u',', u';');
  for (int i = 0; i < count; ++i) {
    const qsizetype semi = i + 1 < count ? rest.indexOf(u';') : -1;
    if (semi < 0) {
      values << rest;
      rest.clear();
      if (i + 1 < count) break;  // a partial key: the leading fields alone
      continue;
    }
    values << rest.left(semi);
    rest.remove(0, semi + 1);
  }
  QStringList used = fields.split(u';').mid(0, values.size());
  const bool blank = IsOnBlankRecord();
  try {
    if (ds->State() == dsEdit || blank) CancelQuietly(*ds);
    const int options = loCaseInsensitive | (Interp().Cmd.OptPartial ? loPartialKey : 0);
    if (!ds->Locate(used.join(u';'), values, options)) {
      Rt().ErrorCode = ErrRecordNotFound;
      if (blank) {
        CreateRecord();
        SetBlankRecordFlag(true);
      }
      return;
    }
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrRecordNotFound;
    return;
  }
  SetBlankRecordFlag(false);
  AfterRecordCommand();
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

// Deletes the current record, or with ";TO END" every record from it to the
// end; the whole table (";ALL") is left to the table tools.
void DeleteRecordOrFile() {
  Rt().ErrorCode = 0;
  CommandOptions& cmd = Interp().Cmd;
  if (cmd.OptAll) {
    ReportNotSupported();
    return;
  }
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds || !ds->Active() || IsOnBlankRecord() || ds->State() == dsInsert) return;
  if (!ds->CanModify()) {
    Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrPermissionDenied;
    return;
  }
  const bool toEnd = cmd.OptToValue.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
  if (!cmd.OptToValue.isEmpty() && !toEnd) {
    ReportNotSupported();  // a ";TO" key limit needs the key comparison of SEARCH
    return;
  }
  try {
    ds->CheckBrowseMode();
    for (;;) {
      ds->Next();
      const bool last = ds->Eof();
      if (!last) ds->Prior();
      ds->Delete();
      if (last || !toEnd || ds->IsEmpty()) break;
    }
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
  }
  GotoRecordNumber(0);
  cmd.OptAll = false;
  cmd.OptToValue.clear();
  AfterRecordCommand();
}
void ClearRecordsRange() { ReportNotSupported(); }
void EmptyCurrentDataFile() { Rt().ErrorCode = ErrResetRecordNumber; }
void SearchRecords(const QString&, const QString&) { ReportNotSupported(); }

void LockDataFile() { ShowFailure(QStringLiteral("Cannot gain exclusive access to\r%s!\rFile not locked!")); }
void UnlockDataFile() { ShowFailure(QStringLiteral("Cannot gain access to\r%s!\rFile not unlocked!")); }

void LinkMasterDetail(const QString&, const QString&) { ReportNotSupported(); }
void FindRecordDialog() { ReportNotSupported(); }
