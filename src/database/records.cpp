// Record commands on the current data table (see records.h).
#include "database/records.h"
#include "runtime/errorcodes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "docengine/formats/formats.h"
#include "docengine/model/modeldump.h"
#include "docengine/model/rtftextio.h"
#include "runtime/filenames.h"
#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/indexes.h"
#include "interpreter/interpstate.h"
#include "platform/database/dberrors.h"
#include "platform/database/table.h"
#include "runtime/fileresolve.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

TDataSet* CurrentDataSet() {
  // Returns nullptr when no data source is current; callers take that as nothing to do and return.
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  return source ? source->DataSet() : nullptr;
}

// Edit and insert both leave a pending change that only Post or Cancel ends.
bool Editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

bool ReadOnlyTable(const TDataSet& ds) {
  // Only a TTable can be read-only here. Every other data set gives false, so callers report
  // ErrPermissionDenied instead.
  auto* t = qobject_cast<const TTable*>(&ds);
  return t && t->ReadOnly;
}

void ResetSearchPosition() {
  // Without a current data file entry there is no stored search position to reset.
  if (TSysDataFileInfo* e = CurrentDataFileEntry()) {
    e->SearchField = 0;
    e->SearchPos = 0;
  }
}

void AfterRecordCommand() {
  // Run at the end of most record commands: the record number is updated, the next SEARCH starts
  // again at the first field, and the state display is refreshed.
  UpdateCurrentRecNo();
  ResetSearchPosition();
  ShowDataFileState();
}

void CancelQuietly(TDataSet& ds) {
  // Exceptions from Cancel are swallowed; callers go on as if the pending change had been dropped.
  try {
    if (Editing(ds)) ds.Cancel();
  } catch (const std::exception&) {
  }
}

}  // namespace

bool IsOnBlankRecord() {
  TDataSet* ds = CurrentDataSet();
  // Tag 1 counts only while the data set is closed or in insert state, so a Tag left at 1 after a
  // post no longer marks the record as blank.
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
  // On the blank record of an open table with no records there is nowhere to move, so end of file
  // is reported at once.
  if (blank && ds->Active() && ds->RecordCount() == 0) {
    Rt().ErrorCode = ErrEndOfFile;
    return;
  }
  // A pending edit or the blank insert is dropped before moving, so a move never posts those
  // changes.
  if (ds->State() == dsEdit || blank) CancelQuietly(*ds);
  if (blank) {
    // From the blank record the move goes to the first record, or with OptReverse to the last,
    // rather than to a neighbour.
    if (cmd.OptReverse) ds->Last();
    else ds->First();
  } else if (cmd.OptReverse) {
    ds->Prior();
    if (ds->Bof()) Rt().ErrorCode = ErrEndOfFile;
  } else {
    ds->Next();
    if (ds->Eof()) Rt().ErrorCode = ErrEndOfFile;
  }
  // OptReverse applies to a single move only.
  cmd.OptReverse = false;
  SetBlankRecordFlag(false);
  AfterRecordCommand();
}

void FirstRecord() {
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  if (!ds) return;
  Rt().ErrorCode = 0;
  // Any pending edit or insert is dropped, never posted, before the jump.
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
  // A nonzero n is looked up as a key on the "_RecNo" index; for example, 5 calls FindByKey("5",
  // "_RecNo"). Zero appends a new blank record and flags it.
  if (n != 0) {
    FindByKey(QString::number(n), QStringLiteral("_RecNo"));
    SetBlankRecordFlag(false);
  } else {
    // Only edit state is cancelled. In insert state CreateRecord returns without a second append,
    // and the pending insert is flagged as blank instead.
    if (ds->State() == dsEdit) CancelQuietly(*ds);
    CreateRecord();
    SetBlankRecordFlag(true);
  }
  ResetSearchPosition();
  ShowDataFileState();
}

void EditRecord() {
  Rt().ErrorCode = 0;
  // The interpreter's read-only flag is checked before anything else, even before the index is
  // selected.
  if (Interp().Kept.ReadOnlyData) {
    Rt().ErrorCode = ErrReadOnlyFile;
    return;
  }
  if (!SelectCurrentIndex()) return;
  TDataSet* ds = CurrentDataSet();
  // A data set already in edit or insert state is left as it is, with ErrorCode 0.
  if (!ds || Editing(*ds)) return;
  if (!ds->CanModify()) {
    Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrPermissionDenied;
    return;
  }
  // An empty table has no record to edit, so a blank record is appended and left in insert state.
  if (ds->IsEmpty()) GotoRecordNumber(0);
  else EditDataSet(ds);
  // If the data set did not reach edit or insert state, the command reports permission denied and
  // skips the follow-up.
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
  // A pending edit or insert on an open data set blocks the append, and nothing is reported.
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
      // A refused append is reported as permission denied; AfterRecordCommand still runs.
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
        const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
        const bool lockConflict = engine && engine->ErrorCount() > 0 &&
                                  (engine->Errors(0).ErrorCode >> 8) == dbcode::LockConflictCategory;
        Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : lockConflict ? ErrRecordLocked : ErrFileNotCreated;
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
  // A data set still editing after the post did not store; this replaces the file-not-created code
  // with read-only or locked.
  if (Editing(*ds)) Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrRecordLocked;
  // Only a successful store refreshes the record and clears the blank flag, so a failed blank
  // record stays marked.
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
  // Any object that is not a TDataSet is treated like a closed data set. ErrorCode holds
  // ErrFileNotCreated only while an exception passes through; on success it is 0.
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
  // The question is skipped only when a program runs and OptAsk is empty; interactive use always
  // asks.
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
  // Deleting needs exclusive access. A shared table is reopened exclusive; if that fails, it is
  // reopened shared and the command reports permission denied.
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
  // The path is kept so the .FOR and .SCR files beside the table can be found after the table is
  // deleted.
  const QString path = t->TableFilePath();
  try {
    t->Close();
    t->DeleteTable();
  } catch (const std::exception&) {
    rt.ErrorCode = ErrPermissionDenied;
    // After a refused delete the table is reopened shared, even if it was exclusive before.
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
  // The sibling files take the table's base name in its directory; for example, "data/CUST.DB"
  // gives "data/CUST.FOR" and "data/CUST.SCR". Each is resolved through FindExistingFile before
  // removal.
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
  // Nothing is deleted on a closed data set, on the blank record or on any insert.
  if (!ds->Active() || IsOnBlankRecord() || ds->State() == dsInsert) return;
  if (!ds->CanModify()) {
    Rt().ErrorCode = ReadOnlyTable(*ds) ? ErrReadOnlyFile : ErrPermissionDenied;
    return;
  }
  auto* table = qobject_cast<TTable*>(ds);
  const QString to = cmd.OptToValue;
  // "END" in any case means up to the last record; any other nonempty value is a key limit that
  // must first suit the current index.
  const bool toEnd = to.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
  const bool limited = !to.isEmpty() && !toEnd;
  if (limited && table && !ValidateLimit(to, *table)) return;
  try {
    ds->CheckBrowseMode();
    // Each pass deletes the current record. The Next/Prior pair only tests whether it is the last
    // record, and leaves the cursor on it. Without ;TO only one record goes. Otherwise the loop
    // stops after the last record, on an empty table, at Eof, or once past the key limit.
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
  // The error is saved because GotoRecordNumber(0) resets it. A blank record is appended unless a
  // Get0AfterDelete hook exists and returns false. A nonzero saved error is then put back.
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
  // ;ALL drops any ;TO and starts at the first record, so the loop clears every record up to Eof.
  if (cmd.OptAll) {
    cmd.OptToValue.clear();
    CancelQuietly(*ds);
    ds->First();
    SetBlankRecordFlag(false);
  }
  const QString to = cmd.OptToValue;
  const bool limited = !to.isEmpty() && to.compare(QLatin1String("END"), Qt::CaseInsensitive) != 0;
  if (limited && table && !ValidateLimit(to, *table)) return;
  // The key fields of the index named by the limit are kept, along with "_RECNO", read-only fields
  // and non-data fields.
  const QStringList keys = table ? LimitIndexFields(*table) : QStringList();
  const bool range = cmd.OptAll || !to.isEmpty();
  try {
    for (;;) {
      // Each record is cleared through EditRecord and StoreRecord; any error they set ends the
      // command at once.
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
    // After a ;TO run that stopped past the key limit, the cursor steps back to the last cleared
    // record; at Eof it stays.
    if (!to.isEmpty() && !ds->Eof()) ds->Prior();
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
  }
  cmd.OptAll = false;
  cmd.OptToValue.clear();
  AfterRecordCommand();
}
namespace {

TTable* CurrentTable() { return qobject_cast<TTable*>(CurrentDataSet()); }

void ShowTableError(const QString& pattern, const QString& name) {
  if (ProgramRunsSilently()) return;
  QString text = pattern;
  text.replace(QStringLiteral("%s"), name);
  Prompts().MessageBox(QStringLiteral("Error"), text, mtError, mbOK, mbOK);
}

}  // namespace

bool ReopenTable(TTable& t, bool exclusive) {
  try {
    // Any pending edit is dropped. The result is whether the table ended up open; any exception
    // gives false.
    CancelQuietly(t);
    if (t.Active()) t.Close();
    t.Exclusive = exclusive;
    t.Open();
    return t.Active();
  } catch (const std::exception&) {
    return false;
  }
}

// Emptying: every record goes and the record counter starts again at 1 (the
// engine restarts its auto-increment counter with the rows, in one step).
void EmptyCurrentDataFile() {
  TTable* t = CurrentTable();
  if (!t) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  Rt().ErrorCode = 0;
  // Emptying needs exclusive access. The earlier Exclusive setting is restored, and the table
  // reopened, whether or not emptying worked.
  const bool wasExclusive = t->Exclusive;
  try {
    CancelQuietly(*t);
    if (t->Active()) t->Close();
    t->Exclusive = true;
    t->Open();
    t->EmptyTable();
    t->FlushBuffers();
    t->Close();
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
    try {
      if (t->Active()) t->Close();
    } catch (const std::exception&) {
    }
  }
  t->Exclusive = wasExclusive;
  try {
    t->Open();
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
  }
  ResetSearchPosition();
  ShowDataFileState();
}

// ---- SEARCH ----

namespace {

bool IsMemo(const TField& f) { return f.DataType() == ftMemo || f.DataType() == ftFmtMemo; }

// Rich text is recognised only by its leading "{\rtf".
bool IsRichText(const QString& text) { return text.startsWith(QLatin1String("{\\rtf")); }

// The text a memo shows: a formatted memo's paragraphs, else the text itself.
QString MemoText(const TField& f) {
  const QString raw = f.AsString();
  if (!IsRichText(raw)) return raw;
  try {
    InitDocFormats();  // the RTF reader, once
    TWPRTFTextIo doc;
    QByteArray bytes = raw.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    doc.LoadFromStream(&buffer);
    // If the RTF cannot be read, the raw string is searched instead.
    return PlainText(doc);
  } catch (const std::exception&) {
    return raw;
  }
}

// Where the n-th occurrence of text starts (0-based, upper-cased compare),
// -1 when there are fewer.
int NthOccurrence(const QString& value, const QString& text, int n) {
  // n counts from 1, and each search starts after the end of the previous match, so matches never
  // overlap. For example, "abab" with "ab" gives 0 for n=1, 2 for n=2 and -1 for n=3; n=0 gives
  // -1.
  int at = -1;
  for (int i = 0; i < n; ++i) {
    at = int(value.indexOf(text, at < 0 ? 0 : at + int(text.size()), Qt::CaseInsensitive));
    if (at < 0) return -1;
  }
  return at;
}

int OccurrencesBefore(const QString& value, const QString& text, int end) {
  // Counts the non-overlapping matches that end at or before end, which turns a character position
  // back into a match count. For example, "abXab" with "ab" and end 3 counts 1: the match at 0
  // ends at 2, the one at 3 ends at 5.
  int count = 0;
  for (int at = int(value.indexOf(text, 0, Qt::CaseInsensitive)); at >= 0 && at + text.size() <= end;
       at = int(value.indexOf(text, at + int(text.size()), Qt::CaseInsensitive)))
    ++count;
  return count;
}

struct SearchSpot {
  // Field is a field index. Pos is a character offset in a memo, and in any other field the number
  // of matches already passed.
  int Field = 0;
  int Pos = 0;
};

// The search position lives in the data file's entry; a data select keeps none.
SearchSpot& Spot() {
  // This single static is shared by every search that has no data file entry.
  static SearchSpot none;
  return none;
}

bool Confirm(const QString& text) {
  return Prompts().MessageBox(QStringLiteral("Confirm"), text, mtConfirmation, mbYes | mbNo, mbYes) == mrYes;
}

void RefreshQuietly(TDataSet& ds) {
  try {
    ds.Refresh();
  } catch (const std::exception&) {
  }
}

// Replaces the match at start (0-based) in the field; the reason it could
// not, or "" with the new search position in pos.
QString ReplaceInField(TDataSet& ds, TField& f, const QString& value, int start, const QString& text,
                       const QString& replacement, int& pos) {
  // The record is put into edit only when it is not already editing; a refusal reports read-only
  // or locked, with a reason text.
  if (!Editing(ds)) {
    if (!ds.CanModify()) {
      const bool readOnly = ReadOnlyTable(ds);
      Rt().ErrorCode = readOnly ? ErrReadOnlyFile : ErrRecordLocked;
      return readOnly ? QStringLiteral("(Data file is read-only)") : QStringLiteral("(Record is locked)");
    }
    try {
      ds.Edit();
    } catch (const std::exception&) {
      Rt().ErrorCode = ErrRecordLocked;
      return QStringLiteral("(Record is locked)");
    }
  }
  const QString changed = QString(value).replace(start, text.size(), replacement);
  try {
    f.SetAsString(changed);
  } catch (const std::exception&) {
    // A rejected value cancels the edit and re-reads the record, so the field shows its stored
    // value again.
    CancelQuietly(ds);
    RefreshQuietly(ds);
    Rt().ErrorCode = ErrInvalidFieldValue;
    return QStringLiteral("(Invalid Value for Field)");
  }
  try {
    ds.Post();
    if (auto* t = qobject_cast<TTable*>(&ds)) t->FlushBuffers();
    RefreshQuietly(ds);
  } catch (const std::exception&) {
    CancelQuietly(ds);
    RefreshQuietly(ds);
    Rt().ErrorCode = ErrInvalidArgument;
    return QStringLiteral("(Error Storing Record)");
  }
  // The search goes on after the new text, so a replacement that holds the
  // text is not found again and nothing after it is passed over.
  const int end = start + int(replacement.size());
  // In a memo pos becomes a character offset; for example, "cat" at 4 replaced by "dog" gives 7.
  // Elsewhere pos becomes the count of matches ending by then; for example, "abXab" with "ab"
  // replaced by "abX" at 0 gives "abXXab" and pos 1, so the next pass finds the match at 4.
  pos = IsMemo(f) ? end : OccurrencesBefore(changed, text, end);
  return QString();
}

}  // namespace

bool SearchInRecord(const QString& text, const QString& replacement, TDataSet& ds) {
  TSysDataFileInfo* entry = CurrentDataFileEntry();
  int& field = entry ? entry->SearchField : Spot().Field;
  int& pos = entry ? entry->SearchPos : Spot().Pos;
  const bool silent = ProgramRunsSilently();
  const int count = ds.FieldCount();
  // A field index past the last field means this record is finished, so the caller may go on to
  // the next.
  if (field >= count) return true;
  for (int i = std::max(field, 0); i < count; ++i) {
    TField* f = ds.Fields(i);
    if (f->FieldName == QLatin1String("_RecNo")) continue;
    // Entering a new field restarts its position at 0; "_RecNo" is never searched.
    if (field != i) pos = 0;
    field = i;
    for (;;) {
      // The value is read again on each pass, so after a replacement the search goes on in the
      // changed text.
      const QString value = IsMemo(*f) ? MemoText(*f) : f->AsString();
      int start = -1;
      if (IsMemo(*f)) {
        // In a memo the search runs from the character offset pos and moves pos past the match.
        // Other fields ask for the next occurrence by raising the count.
        start = pos <= value.size() ? int(value.indexOf(text, pos, Qt::CaseInsensitive)) : -1;
        if (start >= 0) pos = start + int(text.size());
      } else {
        ++pos;
        start = NthOccurrence(value, text, pos);
      }
      // An empty text never matches. Each finished field leaves ErrNotFound and pos 0, then the
      // next field is tried.
      if (start < 0 || text.isEmpty()) {
        Rt().ErrorCode = ErrNotFound;
        pos = 0;
        break;
      }
      Rt().ErrorCode = 0;
      // The highlight position counts from 1, while start counts from 0.
      if (!Interp().Cmd.DisplayLock) HighlightMatch(ds, f->FieldName, start + 1, int(text.size()));
      QString message = QStringLiteral("Match found in field ") + f->FieldName + QStringLiteral("\r");
      // A silent program replaces without asking; otherwise each replacement is confirmed.
      if (!replacement.isEmpty() && (silent || Confirm(message + QStringLiteral("Replace?")))) {
        message.clear();
        QString reason;
        if (IsMemo(*f) && IsRichText(f->AsString())) {
          // A formatted memo is changed only in its editor, where the
          // formatting around the match is kept.
          Rt().ErrorCode = ErrInvalidFieldValue;
          reason = QStringLiteral("(Invalid Value for Field)");
        } else {
          reason = ReplaceInField(ds, *f, value, start, text, replacement, pos);
        }
        if (!reason.isEmpty() && !silent)
          Prompts().MessageBox(QStringLiteral("Warning"), QStringLiteral("Cannot perform replace!\r") + reason,
                               mtWarning, mbOK, mbOK);
      }
      // A silent program stops at its first match and returns false, which ends a range search.
      // Interactively, Continue clears the highlight and searches again from pos in the same
      // field.
      if (silent || !Confirm(message + QStringLiteral("Continue?"))) return false;
      if (!Interp().Cmd.DisplayLock) HighlightMatch(ds, f->FieldName, 0, -1);
    }
  }
  return true;
}

RecordSearchHooks& SearchHooks() {
  static RecordSearchHooks hooks;
  return hooks;
}

void HighlightMatch(TDataSet& ds, const QString& fieldName, int position, int length) {
  // Without an installed hook nothing is marked.
  if (!SearchHooks().Highlight) return;
  TSysDataFileInfo* entry = CurrentDataFileEntry();
  // The hook may change the search position; the saved values are written back into whichever
  // entry is current after it returns.
  const SearchSpot saved = entry ? SearchSpot{entry->SearchField, entry->SearchPos} : SearchSpot{};
  SearchHooks().Highlight(ds, fieldName, position, length);
  if ((entry = CurrentDataFileEntry())) {
    entry->SearchField = saved.Field;
    entry->SearchPos = saved.Pos;
  }
}

// SEARCH: the text in every field of the current record, or with ";TO" /
// ";ALL" of a range; a running program goes on from where the last one stopped.
void SearchRecords(const QString& text, const QString& replacement) {
  if (!SelectCurrentIndex()) return;
  Rt().ErrorCode = 0;
  CommandOptions& cmd = Interp().Cmd;
  TDataSet* ds = CurrentDataSet();
  if (!ds || !ds->Active()) return;
  // Only a running program continues from the last position; an interactive search starts at the
  // first field.
  if (!Rt().ProgramRunning) ResetSearchPosition();
  auto* table = qobject_cast<TTable*>(ds);
  const QString to = cmd.OptToValue;
  const bool limited = !to.isEmpty() && to.compare(QLatin1String("END"), Qt::CaseInsensitive) != 0;
  // With ;ALL the ;TO value is ignored, so it is not checked against the key.
  if (limited && !cmd.OptAll && table && !ValidateLimit(to, *table)) {
    if (!ProgramRunsSilently())
      Prompts().MessageBox(QStringLiteral("Warning"),
                           QStringLiteral("Search not performed!\r\";TO\" value incompatible with key!"), mtWarning,
                           mbOK, mbOK);
    return;
  }
  // A pending insert is left through MoveRecord before searching, and any error from that move is
  // dropped.
  if (ds->State() == dsInsert) {
    MoveRecord();
    Rt().ErrorCode = 0;
  }
  const bool range = cmd.OptAll || !to.isEmpty();
  if (cmd.OptAll) {
    CancelQuietly(*ds);
    ds->First();
    cmd.OptToValue.clear();
    ResetSearchPosition();
  }
  const bool limitedNow = limited && !cmd.OptAll;
  try {
    // The loop goes on while a whole record was searched and a range was asked for. Each new
    // record starts at field 0; pos is already 0 from the last field that was not found.
    while (SearchInRecord(text, replacement, *ds) && range) {
      ds->Next();
      if (ds->Eof()) break;
      if (limitedNow && table && PastLimit(to, *table)) {
        // Past the key limit, the cursor steps back to the last record within it.
        ds->Prior();
        break;
      }
      if (TSysDataFileInfo* e = CurrentDataFileEntry()) e->SearchField = 0;
    }
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
  }
  cmd.OptAll = false;
  cmd.OptToValue.clear();
  SetBlankRecordFlag(false);
  UpdateCurrentRecNo();
  ShowDataFileState();
}

namespace {

// The current table for LOCK and UNLOCK, or nullptr with the error set.
TTable* TableToLock() {
  // The index is selected first; if that fails, no table is returned and ErrorCode is left as
  // SelectCurrentIndex set it.
  if (!SelectCurrentIndex()) return nullptr;
  Rt().ErrorCode = 0;
  TTable* t = CurrentTable();
  if (!t) Rt().ErrorCode = ErrFileNotFound;
  return t;
}

}  // namespace

void LockDataFile() {
  TTable* t = TableToLock();
  if (!t) return;
  // A table that is already exclusive and open needs nothing more, and ErrorCode stays 0.
  if (t->Exclusive && t->Active()) return;
  if (ReopenTable(*t, true)) return;
  ShowTableError(QStringLiteral("Cannot gain exclusive access to\r%s!\rFile not locked!"), Rt().CurrentDataFileName);
  // After a refused exclusive open the table is reopened shared so it stays usable.
  ReopenTable(*t, false);
  Rt().ErrorCode = ErrPermissionDenied;
}

void UnlockDataFile() {
  TTable* t = TableToLock();
  if (!t) return;
  // A shared table has no lock to release.
  if (!t->Exclusive) {
    Rt().ErrorCode = ErrNoLockPresent;
    return;
  }
  if (ReopenTable(*t, false)) return;
  ShowTableError(QStringLiteral("Cannot gain access to\r%s!\rFile not unlocked!"), Rt().CurrentDataFileName);
  Rt().ErrorCode = ErrPermissionDenied;
}

// LINK: the current table follows master on the fields ("," or ";" list);
// "CLEAR" without a master removes the link. A refused link is undone.
void LinkMasterDetail(const QString& fields, const QString& master) {
  Rt().ErrorCode = 0;
  TTable* detail = CurrentTable();
  if (master.isEmpty() && fields.compare(QLatin1String("CLEAR"), Qt::CaseInsensitive) == 0) {
    if (!detail || !CurrentDataFileEntry()) {
      Rt().ErrorCode = ErrFileNotFound;
      return;
    }
    try {
      CancelQuietly(*detail);
      detail->Close();
      detail->SetMasterSource(nullptr);
      detail->SetMasterFields(QString());
      detail->Open();
    } catch (const std::exception&) {
      Rt().StateCode = ErrPermissionDenied;
    }
    return;
  }
  // A nonempty master is resolved through FindOpenFile into a full name. An empty master leaves
  // the name empty, so no master table is found and file not found is reported.
  QString full, word = QStringLiteral("DAT");
  if (!master.isEmpty()) FindOpenFile(master, full, word);
  QString alias, table;
  SplitDataFileName(full, alias, table);
  auto* masterTable = full.isEmpty() ? nullptr : qobject_cast<TTable*>(GetDataFileTable(alias, table));
  TDataSorcerer* masterSource = full.isEmpty() ? nullptr : GetDataFileSorcerer(alias, table);
  if (!detail || !CurrentDataFileEntry() || !masterTable || !masterSource) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  if (fields.trimmed().isEmpty()) {
    Rt().ErrorCode = ErrLabelNotFound;
    return;
  }
  try {
    CancelQuietly(*detail);
    // Both tables are closed while the link is set, and the master is opened before the detail.
    masterTable->Close();
    detail->Close();
    detail->SetMasterSource(masterSource);
    // Commas become semicolons, so "A,B" and "A;B" give the same master field list.
    detail->SetMasterFields(QString(fields).replace(u',', u';'));
    masterTable->Open();
    detail->Open();
  } catch (const std::exception&) {
    // A refused link is undone: the detail is reopened without a master, and the master is
    // reopened if it is still closed.
    Rt().ErrorCode = ErrLabelNotFound;
    try {
      if (detail->Active()) detail->Close();
      detail->SetMasterSource(nullptr);
      detail->SetMasterFields(QString());
      if (!masterTable->Active()) masterTable->Open();
      detail->Open();
    } catch (const std::exception&) {
      Rt().ErrorCode = ErrPermissionDenied;
    }
  }
}

