// The navigational cursor: states, moves, edits and their events.
#include "platform/database/dataset.h"

#include <algorithm>
#include <cstring>

#include "platform/database/datasource.h"
#include "platform/database/dberrors.h"
#include "platform/database/filterexpr.h"

namespace {

// Copies the id's own bytes, so every bookmark is exactly sizeof(qint64) bytes in host byte order,
// which ReadBookmark checks.
TBookmark MakeBookmark(qint64 id) {
  return TBookmark(reinterpret_cast<const char*>(&id), sizeof id);
}

// A bookmark of any other length, such as the empty one GetBookmark gives with no current record,
// is refused: GotoBookmark then raises and BookmarkValid answers false.
bool ReadBookmark(const TBookmark& bookmark, qint64& id) {
  if (bookmark.size() != sizeof id) return false;
  std::memcpy(&id, bookmark.constData(), sizeof id);
  return true;
}

// Sets a temporary state without telling anyone, and puts it back.
class TempState {
 public:
  // Writes the state member directly rather than through SetState, so modified_ is kept and no
  // deUpdateState is sent; the destructor puts it back even when a filter or calculation handler
  // throws.
  TempState(TDataSetState& state, TDataSetState temp) : state_(state), saved_(state) { state_ = temp; }
  ~TempState() { state_ = saved_; }

 private:
  TDataSetState& state_;
  TDataSetState saved_;
};

}  // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() {
  // Walks a copy, so the loop is unaffected if unhooking a source changes dataSources_ while it
  // runs.
  for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->SetDataSet(nullptr);
}

void TDataSet::Error(const QString& message) const { DatabaseError(message, this); }

void TDataSet::CheckActive() const {
  if (!Active()) Error(dbtext::DataSetClosed);
}

void TDataSet::CheckInactive() const {
  if (Active()) Error(dbtext::DataSetOpen);
}

void TDataSet::CheckBackward() const {
  if (IsUniDirectional()) Error(dbtext::UniDirectional);
}

// Error never returns, so no return value is needed; a data set with cached updates overrides
// both.
QVariant TDataSet::GetOldFieldValue(const TField*) const { Error(dbtext::NotCachedUpdates); }

QVariant TDataSet::GetNewFieldValue(const TField*) const { Error(dbtext::NotCachedUpdates); }

// ---- Fields ----

TField* TDataSet::FindField(const QString& name) const {
  // Names match case-insensitively; with duplicate names the first in field order wins.
  for (TField* f : fields_)
    if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) Error(QString(dbtext::FieldNotFound).arg(name));
  return f;
}

int TDataSet::IndexOfField(const TField* field) const {
  // slot_ caches the index found by the last search, so a repeat read costs one compare; a field
  // not in this data set gives -1 and leaves the hint alone.
  int hint = field->slot_;
  if (hint >= 0 && size_t(hint) < fields_.size() && fields_[size_t(hint)] == field) return hint;
  auto it = std::find(fields_.begin(), fields_.end(), field);
  if (it == fields_.end()) return -1;
  field->slot_ = int(it - fields_.begin());
  return field->slot_;
}

// Only while closed; adding any field marks the list as not default, so CloseInternal keeps it for
// the next open.
TField* TDataSet::AddField(TField* field) {
  CheckInactive();
  field->setParent(this);
  fields_.push_back(field);
  defaultFields_ = false;
  return field;
}

// Deletes every field, added ones too; columnOf_ must be rebuilt by BindFields before values are
// read again.
void TDataSet::DestroyFields() {
  for (TField* f : fields_) delete f;
  fields_.clear();
  columnOf_.clear();
  hasCalcFields_ = false;
}

// One field per definition in FieldDefs order; defaultFields_ tells CloseInternal to destroy them.
void TDataSet::CreateDefaultFields() {
  for (const TFieldDef& def : FieldDefs) {
    TField* f = CreateFieldOfType(this, def.DataType);
    f->FieldName = def.Name;
    f->Size = def.Size;
    f->Required = def.Required;
    f->DefaultExpression = def.DefaultValue;
    fields_.push_back(f);
  }
  defaultFields_ = true;
}

void TDataSet::BindFields() {
  // Calculated and lookup fields keep column -1; a data field with no matching definition raises
  // during open, which SetActive answers by closing again.
  columnOf_.assign(fields_.size(), -1);
  hasCalcFields_ = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    TField* f = fields_[i];
    if (f->FieldKind != fkData) {
      hasCalcFields_ = true;
      continue;
    }
    int column = FieldDefs.IndexOf(f->FieldName);
    if (column < 0) Error(QString(dbtext::FieldNotFound).arg(f->FieldName));
    columnOf_[i] = column;
  }
  // True only when field i reads column i for every i: defs (A,B,C) with default fields A,B,C give
  // columnOf_ {0,1,2}, so a fetched row can become the buffer by a swap.
  identityColumns_ = defaultFields_ && !hasCalcFields_ && fields_.size() == size_t(FieldDefs.Count());
  for (size_t i = 0; identityColumns_ && i < fields_.size(); ++i) identityColumns_ = columnOf_[i] == int(i);
}

// The slow path of GetFieldValue: an unknown field, a closed set or a short buffer gives an
// invalid value, not an error.
QVariant TDataSet::FindFieldValue(const TField* field) const {
  int i = IndexOfField(field);
  if (i < 0 || !Active() || size_t(i) >= buffer_.size()) return QVariant();
  return buffer_[size_t(i)];
}

// In dsCalcFields only non-data fields may be written; otherwise the state must be edit, insert or
// set-key and the field not read-only. A calculated write stops before modified_ and events; a
// data write recalculates when AutoCalcFields is on.
void TDataSet::SetFieldValue(TField* field, const QVariant& value) {
  int i = IndexOfField(field);
  if (i < 0) Error(QString(dbtext::FieldNotFound).arg(field->FieldName));
  bool calc = field->FieldKind != fkData;
  if (state_ == dsCalcFields) {
    if (!calc) Error(QString(dbtext::FieldReadOnly).arg(field->DisplayName()));
  } else if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey) {
    Error(dbtext::NotEditing);
  } else if (field->ReadOnly) {
    Error(QString(dbtext::FieldReadOnly).arg(field->DisplayName()));
  }
  buffer_[size_t(i)] = value;
  if (state_ == dsCalcFields) return;
  modified_ = true;
  DataEvent(deFieldChange, field);
  if (AutoCalcFields && hasCalcFields_ && !calc) CalculateFields();
}

// ---- States and notifications ----

void TDataSet::SetState(TDataSetState state) {
  // A real change always clears modified_, so edit and insert begin unmodified.
  if (state_ == state) return;
  state_ = state;
  modified_ = false;
  DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  // While controls are disabled events are dropped, but a state change is remembered so
  // EnableControls can replay one deUpdateState.
  if (dataSources_.empty()) {
    if (disableCount_ > 0 && event == deUpdateState) stateChangedWhileDisabled_ = true;
    return;
  }
  if (disableCount_ > 0) {
    if (event == deUpdateState) stateChangedWhileDisabled_ = true;
    return;
  }
  // The sources as they stand when the event starts; one that a handler
  // detaches before its turn is not told (it may be gone). A few are copied
  // on the stack: this runs for every move.
  const size_t n = dataSources_.size();
  TDataSource* few[4];
  std::vector<TDataSource*> many;
  TDataSource* const* list = few;
  // n is fixed here, so a source attached by a handler is not told of this event.
  if (n <= 4) std::copy(dataSources_.begin(), dataSources_.end(), few);
  else list = (many = dataSources_).data();
  for (size_t i = 0; i < n; ++i) {
    TDataSource* source = list[i];
    // The first source needs no check, as no handler has run before it.
    if (i > 0 && std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end()) continue;
    if (event == deUpdateState)
      source->NotifyStateChange();
    else
      source->NotifyDataEvent(event, field);
  }
}

void TDataSet::AttachDataSource(TDataSource* source) {
  // A source attached twice is still held once, so it hears each event once.
  if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
    dataSources_.push_back(source);
}

void TDataSet::DetachDataSource(TDataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}

void TDataSet::DisableControls() {
  // Nested calls count up; only the outermost clears the remembered state change.
  if (disableCount_++ == 0) stateChangedWhileDisabled_ = false;
}

void TDataSet::EnableControls() {
  // A call at zero is ignored; only the call that brings the count back to zero notifies.
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  if (stateChangedWhileDisabled_) DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

// ---- Opening and closing ----

void TDataSet::SetActive(bool active) {
  // A failed open closes what was half opened and rethrows, leaving the state inactive with
  // AfterOpen unfired; AfterScroll follows an open only when there is a record.
  if (active == Active()) return;
  if (active) {
    Fire(BeforeOpen);
    try {
      OpenInternal();
    } catch (...) {
      CloseInternal();
      throw;
    }
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    Fire(AfterOpen);
    if (!IsEmpty()) Fire(AfterScroll);
  } else {
    if (!destroying_) Fire(BeforeClose);
    SetState(dsInactive);
    CloseInternal();
    if (!destroying_) Fire(AfterClose);
  }
}

void TDataSet::OpenInternal() {
  // OpenCursor fills FieldDefs, fields are made from them only if the caller added none, then
  // bound; the buffer is sized to the fields before the first row loads.
  FieldDefs.Clear();
  OpenCursor();
  if (fields_.empty()) CreateDefaultFields();
  BindFields();
  FieldsBound();
  buffer_.assign(fields_.size(), QVariant());
  bufferStamp_ = 0;
  rows_ = OpenRows(std::move(rows_));
  bof_ = true;
  eof_ = rows_->Empty();
  LoadCurrent();
}

void TDataSet::CloseInternal() {
  // The flag is cleared before UnlockRow so a failed unlock cannot leave it set.
  if (rowLocked_) {
    rowLocked_ = false;
    try {
      UnlockRow();
    } catch (...) {
      // closing lets go of the lock all the same
    }
  }
  // The rows read through the cursor's file go before the file does.
  rows_.reset();
  CloseCursor();
  // Fields the caller added survive for the next open.
  if (defaultFields_) DestroyFields();
  buffer_.clear();
  bof_ = eof_ = true;
  modified_ = false;
}

// ---- The rows and the record buffer ----

std::unique_ptr<RowSet> TDataSet::OpenRows(std::unique_ptr<RowSet> old) {
  // The old set goes before the new keyset is fetched; the lambda holds this, so the data set must
  // outlive the rows it makes.
  old.reset();
  return std::make_unique<KeysetRows>(FilteredKeyset(), [this](qint64 id, const std::vector<qint64>& ids) {
    return KeysetPosition(id, ids);
  });
}

// Each candidate row is shown in the buffer to test it, so the buffer and its stamp are saved and
// put back; a row FetchRow no longer finds is dropped.
std::vector<qint64> TDataSet::FilteredKeyset() {
  std::vector<qint64> all = FetchKeyset();
  if (!FilterActive()) return all;
  std::vector<qint64> kept;
  std::vector<QVariant> columns;
  std::vector<QVariant> saved = buffer_;
  const quint64 savedStamp = bufferStamp_;
  for (qint64 id : all) {
    if (!FetchRow(id, columns)) continue;
    FillBuffer(columns);
    if (PassesFilter()) kept.push_back(id);
  }
  buffer_ = saved;
  bufferStamp_ = savedStamp;
  return kept;
}

// Ignores a field not in the buffer; unlike SetFieldValue it checks no state, sets no modified
// flag and sends no event.
void TDataSet::SetBufferValue(const TField* field, const QVariant& value) {
  int i = IndexOfField(field);
  if (i >= 0 && size_t(i) < buffer_.size()) buffer_[size_t(i)] = value;
}

bool TDataSet::PassesFilter() {
  TempState temp(state_, dsFilter);
  bool accept = true;
  if (filterExpr_) accept = EvaluateFilter(*filterExpr_, *this, filterOptions_);
  // The handler sees only rows the expression kept and may still reject them.
  if (accept && OnFilterRecord) OnFilterRecord(this, accept);
  return accept;
}

void TDataSet::ClearBuffer() {
  buffer_.assign(fields_.size(), QVariant());
  // Stamp 0 marks the buffer as not known current, so Edit reads the row again.
  bufferStamp_ = 0;
}

bool TDataSet::LoadCurrent() {
  std::vector<QVariant>& columns = fetched_;
  // A listed row that is gone is removed and the next one tried; an empty or exhausted set ends
  // with a cleared buffer and false. A row the row set already holds is taken before asking the
  // driver.
  while (rows_ && rows_->OnRow()) {
    qint64 id = rows_->Id();
    quint64 stamp = 0;
    bool got = rows_->TakeRow(id, columns);
    if (got) stamp = rows_->TakenStamp();
    else if ((got = FetchRow(id, columns))) stamp = FetchedStamp();
    if (got) {
      // One field per column: the values move into the buffer.
      if (identityColumns_ && columns.size() == buffer_.size()) {
        // The old buffer goes into fetched_ for reuse; only this path records id and stamp, the
        // others zero the stamp.
        buffer_.swap(columns);
        bufferId_ = id;
        bufferStamp_ = stamp;
        return true;
      }
      bufferStamp_ = 0;
      if (defaultFields_ && !hasCalcFields_) {
        // Default fields with no calculated ones all have a column, so values move straight in
        // without FillBuffer's recalculation.
        for (size_t i = 0; i < fields_.size(); ++i) buffer_[i] = std::move(columns[size_t(columnOf_[i])]);
        return true;
      }
      FillBuffer(columns);
      return true;
    }
    // Another writer deleted it: drop it from the rows.
    rows_->RemoveCurrent();
  }
  ClearBuffer();
  return false;
}

void TDataSet::FillBuffer(const std::vector<QVariant>& columns) {
  bufferStamp_ = 0;
  for (size_t i = 0; i < fields_.size(); ++i)
    buffer_[i] = columnOf_[i] >= 0 ? columns[size_t(columnOf_[i])] : QVariant();
  CalculateFields();
}

void TDataSet::CalculateFields() {
  // Runs in dsCalcFields so the writes are allowed; each non-data field is cleared first, so a
  // lookup with no active lookup set or no match shows as null. OnCalcFields fires after the
  // lookups.
  if (!hasCalcFields_) return;
  TempState temp(state_, dsCalcFields);
  for (size_t i = 0; i < fields_.size(); ++i) {
    TField* f = fields_[i];
    if (f->FieldKind == fkData) continue;
    buffer_[i] = QVariant();
    if (f->FieldKind == fkLookup && f->LookupDataSet && f->LookupDataSet->Active()) {
      QVariantList keys;
      for (const QString& name : SplitFieldList(f->KeyFields)) keys << FieldByName(name)->Value();
      buffer_[i] = f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
    }
  }
  Fire(OnCalcFields);
}

std::vector<QVariant> TDataSet::ColumnsFromBuffer() const {
  // Back to FieldDefs order; columns no field reads stay invalid: defs (A,B,C) with fields C,A
  // give {A, invalid, C}.
  std::vector<QVariant> columns(size_t(FieldDefs.Count()));
  for (size_t i = 0; i < fields_.size(); ++i)
    if (columnOf_[i] >= 0) columns[size_t(columnOf_[i])] = buffer_[i];
  return columns;
}

void TDataSet::Resync() {
  LoadCurrent();
  // bof and eof are forced only when the set is empty.
  if (rows_->Empty()) bof_ = eof_ = true;
}

// ---- Navigation ----

void TDataSet::First() {
  CheckBrowseMode();
  // A forward-only set may go to First only while still on ordinal 0.
  if (IsUniDirectional() && rows_->Ordinal() > 0) CheckBackward();
  Fire(BeforeScroll);
  rows_->First();
  LoadCurrent();
  bof_ = true;
  eof_ = rows_->Empty();
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  Fire(BeforeScroll);
  rows_->Last();
  LoadCurrent();
  eof_ = true;
  bof_ = rows_->Empty();
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  // Returns 0 without events when the distance is zero or the cursor already stands at the end it
  // would move towards.
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  if (distance < 0) CheckBackward();
  Fire(BeforeScroll);
  bof_ = eof_ = false;
  const bool had = rows_->OnRow();
  const qint64 before = had ? rows_->Id() : 0;
  int moved = int(rows_->Move(distance));
  // A short move sets the flag of the end it hit: asking for 5 with 3 rows ahead moves 3 and sets
  // eof.
  if (moved != distance) {
    if (distance > 0) eof_ = true;
    else bof_ = true;
  }
  // At either end the record shown stays: it need not be read again.
  if (moved != 0 || !had || !rows_->OnRow() || rows_->Id() != before) LoadCurrent();
  DataEvent(deDataSetScroll);
  Fire(AfterScroll);
  return moved;
}

// A record being inserted counts, even over an empty set.
bool TDataSet::IsEmpty() const { return (!rows_ || rows_->Empty()) && state_ != dsInsert; }

int TDataSet::RecordCount() const {
  CheckActive();
  return int(rows_->Count());
}

int TDataSet::RecNo() const {
  if (!Active() || state_ == dsInsert || !rows_->OnRow()) return -1;
  return int(rows_->Ordinal()) + 1;
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  // Out-of-range numbers are ignored; the ordinal is 0-based, so recNo 3 seeks ordinal 2.
  if (recNo < 1 || recNo > rows_->Count()) return;
  qint64 current = rows_->Ordinal();
  if (recNo == current + 1) return;
  if (recNo < current + 1) CheckBackward();
  Fire(BeforeScroll);
  rows_->SeekOrdinal(recNo - 1);
  bof_ = eof_ = false;
  LoadCurrent();
  DataEvent(deDataSetScroll);
  Fire(AfterScroll);
}

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || state_ == dsInsert || !rows_->OnRow()) return TBookmark();
  return MakeBookmark(rows_->Id());
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  qint64 id;
  return Active() && ReadBookmark(bookmark, id) && rows_->Contains(id);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckBrowseMode();
  qint64 id;
  // A malformed bookmark or an id no longer in the rows raises before any event fires.
  if (!ReadBookmark(bookmark, id) || !rows_->Contains(id)) EngineError(dbtext::RecordDeleted, this);
  if (IsUniDirectional()) {
    // A trial seek finds the target's ordinal and the old place is restored before CheckBackward
    // can raise, so a refused jump leaves the cursor unmoved.
    qint64 here = rows_->Ordinal();
    rows_->Seek(id);
    qint64 there = rows_->Ordinal();
    rows_->SeekOrdinal(here);
    if (there < here) CheckBackward();
  }
  Fire(BeforeScroll);
  rows_->Seek(id);
  bof_ = eof_ = false;
  // LoadCurrent drops a gone row and stands on the next; this raises only when no row is left.
  if (!LoadCurrent()) EngineError(dbtext::RecordDeleted, this);
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

// ---- Changing ----

bool TDataSet::CanModify() const { return Active() && CursorCanModify(); }

// Ends a key state keeping its values, asks sources to write back control edits, then posts a
// modified record or cancels an unmodified one; a failed Post stops the caller.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == dsSetKey) EndKeyState(true);
  DataEvent(deCheckBrowseMode);
  if (state_ == dsEdit || state_ == dsInsert) {
    UpdateRecord();
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey) Error(dbtext::NotEditing);
  DataEvent(deUpdateRecord);
}

void TDataSet::BeginInsertAppend(bool append) {
  CheckBrowseMode();
  if (!CanModify()) Error(dbtext::DataSetReadOnly);
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  // An appended record that is cancelled leaves the cursor on the last record.
  insertAppended_ = append;
  // Defaults go in before the state change is announced. If NewRecordValues or OnNewRecord throws,
  // the set returns to browse and reloads the current record; modified_ is reset after them so
  // their values do not count as changes.
  InitNewRecord();
  SetState(dsInsert);
  try {
    NewRecordValues();
    Fire(OnNewRecord);
  } catch (...) {
    SetState(dsBrowse);
    Resync();
    throw;
  }
  modified_ = false;
  bof_ = false;
  eof_ = append;
  DataEvent(deDataSetChange);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::InitNewRecord() {
  ClearBuffer();
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i]->FieldKind == fkData && !fields_[i]->DefaultExpression.isEmpty())
      buffer_[i] = fields_[i]->Coerce(fields_[i]->DefaultExpression);
  CalculateFields();
}

void TDataSet::Append() { BeginInsertAppend(true); }

void TDataSet::Insert() { BeginInsertAppend(false); }

void TDataSet::Edit() {
  CheckActive();
  // Already editing or inserting does nothing; an empty set turns Edit into Insert.
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (rows_->Empty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) Error(dbtext::DataSetReadOnly);
  Fire(BeforeEdit);
  // Edit holds the record's lock and reads the record afresh under it; one
  // another writer deleted is not replaced by its neighbour.
  qint64 id = rows_->Id();
  // Locked before reading, so the values read are the ones Post overwrites; rowLocked_ lets Cancel
  // and close release it.
  LockRow(id);
  rowLocked_ = true;
  // A record read under the snapshot still current (the database's
  // transaction, no other writer's commit since) is as the file holds it.
  const quint64 now = identityColumns_ && bufferStamp_ && bufferId_ == id ? CurrentStamp() : 0;
  if (now && now == bufferStamp_) {
    editOriginal_ = buffer_;
    editStamp_ = now;
  } else {
    std::vector<QVariant> columns;
    // A row gone since it was shown releases the lock and raises; the buffer keeps its old values.
    if (!FetchRow(id, columns)) {
      ReleaseRowLock();
      EngineError(dbtext::RecordDeleted, this);
    }
    editStamp_ = FetchedStamp();
    FillBuffer(columns);
    if (identityColumns_) {
      bufferId_ = id;
      bufferStamp_ = editStamp_;
    }
    editOriginal_ = std::move(columns);
  }
  SetState(dsEdit);
  DataEvent(deRecordChange);
  Fire(AfterEdit);
}

// Read-only, calculated and auto-increment fields are exempt; an invalid value counts as missing,
// and the first missing field raises before anything is written.
void TDataSet::CheckRequiredFields() {
  for (size_t i = 0; i < fields_.size(); ++i) {
    TField* f = fields_[i];
    if (f->Required && !f->ReadOnly && f->FieldKind == fkData && f->DataType() != ftAutoInc &&
        !buffer_[i].isValid())
      Error(QString(dbtext::FieldRequired).arg(f->DisplayName()));
  }
}

void TDataSet::Post() {
  CheckActive();
  if (state_ == dsSetKey) {
    EndKeyState(true);
    return;
  }
  UpdateRecord();
  // Quiet return when the state is no longer edit or insert after the sources were asked to write
  // back.
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  Fire(BeforePost);
  CheckRequiredFields();
  std::vector<QVariant> columns = ColumnsFromBuffer();
  if (state_ == dsInsert) {
    // InsertRow may fill columns the engine sets; Place puts the new id where the current order
    // puts it.
    qint64 id = InsertRow(columns);
    rows_->Place(id, columns);
  } else {
    qint64 id = rows_->Id();
    // false raises the deleted-record error while the record stays in edit state.
    if (!UpdateRow(id, editOriginal_, columns)) EngineError(dbtext::RecordDeleted, this);
    ReleaseRowLock();
    // A changed key moves the record to its place in the current order.
    rows_->Place(id, columns);
  }
  bool inserted = state_ == dsInsert;
  SetState(dsBrowse);
  bof_ = eof_ = false;
  if (inserted) {
    // What was written, with the values the engine set: no need to read it back.
    for (size_t i = 0; i < fields_.size(); ++i)
      if (columnOf_[i] >= 0) buffer_[i] = columns[size_t(columnOf_[i])];
    // The buffer now shows the columns InsertRow filled, auto-increment values included, with
    // calculated fields redone.
    CalculateFields();
    if (identityColumns_) {
      bufferId_ = rows_->Id();
      bufferStamp_ = CurrentStamp();
    }
  } else if (identityColumns_ && rows_->OnRow() && StoresPostedValues()) {
    // The buffer is what was written, field for column; an auto-increment
    // field keeps the number it had.
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i]->DataType() == ftAutoInc && i < editOriginal_.size()) buffer_[i] = editOriginal_[i];
    bufferId_ = rows_->Id();
    bufferStamp_ = CurrentStamp();
  } else {
    // Otherwise the record is read back at its place.
    Resync();
  }
  DataEvent(deDataSetChange);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ == dsSetKey) {
    EndKeyState(false);
    return;
  }
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  Fire(BeforeCancel);
  // Cancelling an insert is a scroll with its events; an append goes to the last row before
  // reloading.
  bool scrolls = state_ == dsInsert;
  if (scrolls) Fire(BeforeScroll);
  if (state_ == dsEdit) ReleaseRowLock();
  if (scrolls && insertAppended_) rows_->Last();
  SetState(dsBrowse);
  bof_ = eof_ = false;
  Resync();
  DataEvent(deDataSetChange);
  Fire(AfterCancel);
  if (scrolls) Fire(AfterScroll);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsSetKey) {
    EndKeyState(false);
    return;
  }
  // A key state or an insert is cancelled; no row is deleted.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (!rows_->OnRow()) Error(dbtext::DataSetEmpty);
  if (!CanModify()) Error(dbtext::DataSetReadOnly);
  DataEvent(deCheckBrowseMode);
  Fire(BeforeDelete);
  // A record another user is editing is not deleted under them.
  qint64 id = rows_->Id();
  // Locked after BeforeDelete, so a handler that throws aborts with nothing locked; a failing
  // DeleteRow releases the lock before rethrowing.
  LockRow(id);
  rowLocked_ = true;
  Fire(BeforeScroll);
  try {
    DeleteRow(id);  // a row another writer removed is gone all the same
  } catch (...) {
    ReleaseRowLock();
    throw;
  }
  ReleaseRowLock();
  RowSet::Removal removal = rows_->RemoveCurrent();
  bof_ = eof_ = false;
  // Unless the removal left the cursor on the following row, eof is set.
  if (removal != RowSet::NextRow) eof_ = true;
  SetState(dsBrowse);
  Resync();
  DataEvent(deDataSetChange);
  Fire(AfterDelete);
  Fire(AfterScroll);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  std::unique_ptr<RowSet> old = std::move(rows_);
  rows_ = OpenRows(nullptr);
  // Follow reads the old set's place, so the old set is freed only after it.
  rows_->Follow(*old);
  old.reset();
  bof_ = eof_ = rows_->Empty();
  Resync();
  DataEvent(deDataSetChange);
}

void TDataSet::GotoRow(qint64 id, std::vector<QVariant>* row) {
  CheckBrowseMode();
  Fire(BeforeScroll);
  // row, when given, may be taken by the rows so the record need not be read again.
  rows_->Seek(id, row);
  bof_ = eof_ = false;
  LoadCurrent();
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

void TDataSet::ReleaseRowLock() {
  // No-op without a lock, so Post and Cancel may call it for any edit.
  if (!rowLocked_) return;
  rowLocked_ = false;
  UnlockRow();
}

void TDataSet::ReopenRows() {
  try {
    rows_ = OpenRows(std::move(rows_));
  } catch (...) {
    // A set that cannot be read shows no rows rather than none at all.
    rows_ = std::make_unique<KeysetRows>(std::vector<qint64>(), [](qint64, const std::vector<qint64>& ids) {
      return ids.size();
    });
    throw;
  }
}

void TDataSet::ReloadRows() {
  CheckBrowseMode();
  ReopenRows();
  // Events are left to the First() that follows.
  bof_ = true;
  eof_ = rows_->Empty();
}

void TDataSet::Reorder() {
  CheckBrowseMode();
  bool had = rows_ && rows_->OnRow();
  qint64 current = had ? rows_->Id() : 0;
  // The driver may start the new rows on reorderTarget_; cleared on success and failure alike. If
  // the record is gone, bof is true and the cursor stays where the new set starts.
  if (had) reorderTarget_ = current;
  try {
    ReopenRows();
  } catch (...) {
    reorderTarget_.reset();
    throw;
  }
  reorderTarget_.reset();
  bool found = had && rows_->Seek(current);
  bof_ = !found;
  eof_ = rows_->Empty();
  Resync();
  DataEvent(deDataSetChange);
  if (!rows_->Empty()) Fire(AfterScroll);
}

void TDataSet::BeginKeyState(std::vector<QVariant>& keyValues) {
  CheckBrowseMode();
  if (!rows_->OnRow()) ClearBuffer();
  // The record waits aside while the key values are shown; no copy of either.
  savedRecord_.swap(buffer_);
  buffer_.swap(keyValues);
  buffer_.resize(fields_.size());
  SetState(dsSetKey);
  DataEvent(deDataSetChange);
}

void TDataSet::EndKeyState(bool keep) {
  if (state_ != dsSetKey) return;
  std::vector<QVariant> key;
  // The record is back in the buffer before KeyStateEnded runs, and the key is handed over to keep
  // or drop.
  key.swap(buffer_);
  buffer_.swap(savedRecord_);
  SetState(dsBrowse);
  KeyStateEnded(key, keep);
  DataEvent(deDataSetChange);
}

size_t TDataSet::KeysetPosition(qint64 id, const std::vector<qint64>& keyset) const {
  // Treats the keyset as ascending ids: id 15 in {3, 9, 20} gives position 2, just before 20.
  return size_t(std::lower_bound(keyset.begin(), keyset.end(), id) - keyset.begin());
}

// ---- Filters ----

void TDataSet::SetFilter(const QString& text) {
  std::shared_ptr<FilterExpression> parsed;
  // Parsed before storing, so a parse error keeps the old text and expression; blank text clears
  // the expression. Rows are rebuilt only while open and filtered.
  if (!text.trimmed().isEmpty()) parsed = ParseFilter(text, this);
  filterText_ = text;
  filterExpr_ = parsed;
  if (Active() && filtered_) {
    CheckBrowseMode();
    ReopenRows();
    First();
  }
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered_ == filtered) return;
  // Pending edits are settled before the flag changes; while open the rows are rebuilt and the
  // cursor goes to the first.
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  if (Active()) {
    ReopenRows();
    First();
  }
}

void TDataSet::SetFilterOptions(int options) {
  if (filterOptions_ == options) return;
  filterOptions_ = options;
  if (Active() && filtered_) {
    CheckBrowseMode();
    ReopenRows();
    First();
  }
}

// ---- Locate and lookup ----

namespace {

// Text storage decides case and prefix matching in Locate; other types compare as QVariants.
bool IsTextField(const TField* f) { return StorageOf(f->DataType()) == FieldStorage::Text; }

}  // namespace

bool TDataSet::RecordMatches(const std::vector<TField*>& fields, const QVariantList& values, int options) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    QVariant have = GetFieldValue(fields[i]);
    const QVariant& want = values[qsizetype(i)];
    // An invalid value matches only another invalid one.
    if (!want.isValid() || !have.isValid()) {
      if (want.isValid() != have.isValid()) return false;
      continue;
    }
    if (IsTextField(fields[i])) {
      Qt::CaseSensitivity cs = options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
      QString h = have.toString(), w = want.toString();
      // With loPartialKey the wanted text is a prefix: "Sm" matches "Smith".
      if (options & loPartialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0) return false;
    } else if (have != want) {
      return false;
    }
  }
  return true;
}

bool TDataSet::Locate(const QString& fieldNames, const QVariantList& values, int options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  for (const QString& name : SplitFieldList(fieldNames)) fields.push_back(FieldByName(name));
  if (fields.empty() || qsizetype(fields.size()) != values.size())
    Error(QStringLiteral("Locate needs one value for each of the fields '%1'").arg(fieldNames));
  QVariantList wanted;
  // Non-text values are coerced to the field's type so they compare in that type.
  for (size_t i = 0; i < fields.size(); ++i)
    wanted << (IsTextField(fields[i]) ? values[qsizetype(i)] : fields[i]->Coerce(values[qsizetype(i)]));

  // The driver searches in the current order where it can.
  std::vector<int> columns, opts;
  std::vector<QVariant> exact;
  bool calculated = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    int column = columnOf_[size_t(IndexOfField(fields[i]))];
    // A calculated or lookup key field cannot be searched by the driver, so the scan below runs.
    if (column < 0) {
      calculated = true;
      break;
    }
    bool text = IsTextField(fields[i]);
    columns.push_back(column);
    opts.push_back(text ? options : 0);
    // With no options a text value is coerced too, to compare in stored form; with options it
    // stays as given.
    exact.push_back(text && options == 0 ? fields[i]->Coerce(wanted[qsizetype(i)]) : wanted[qsizetype(i)]);
  }
  if (!calculated) {
    qint64 id = 0;
    std::vector<QVariant> row;
    switch (LocateRow(columns, exact, opts, id, row)) {
      case SearchResult::NotFound: return false;
      case SearchResult::Found: GotoRow(id, &row); return true;
      case SearchResult::Unsupported: break;
    }
  }
  // Otherwise each record in turn, quietly; the place is put back before the move.
  bool had = rows_->OnRow();
  qint64 savedId = had ? rows_->Id() : 0;
  std::vector<QVariant> saved = buffer_;
  const quint64 savedStamp = bufferStamp_;
  const qint64 savedBufferId = bufferId_;
  qint64 found = 0;
  bool any = false;
  // Rows are loaded without events; position and buffer come back before GotoRow makes the one
  // real move.
  if (rows_->First()) {
    do {
      if (LoadCurrent() && RecordMatches(fields, wanted, options)) {
        found = rows_->Id();
        any = true;
        break;
      }
    } while (rows_->OnRow() && rows_->Move(1) == 1);
  }
  if (had) rows_->Seek(savedId);
  buffer_ = saved;
  bufferStamp_ = savedStamp;
  bufferId_ = savedBufferId;
  if (!any) return false;
  GotoRow(found);
  return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields) {
  CheckActive();
  // Looks without moving: the position and events are put back as they were.
  bool had = rows_->OnRow();
  qint64 savedId = had ? rows_->Id() : 0;
  bool savedBof = bof_, savedEof = eof_;
  std::vector<QVariant> saved = buffer_;
  const quint64 savedStamp = bufferStamp_;
  const qint64 savedBufferId = bufferId_;
  // Scroll handlers are moved out and controls disabled, so the search is silent; everything is
  // put back below.
  TDataSetNotifyEvent before = std::move(BeforeScroll), after = std::move(AfterScroll);
  BeforeScroll = nullptr;
  AfterScroll = nullptr;
  DisableControls();
  QVariant result;
  TDataSetState savedState = state_;
  try {
    // Only a browse-state set searches, so during edit or insert the result is invalid; any error,
    // a missing result field included, also gives invalid.
    if (state_ == dsBrowse && Locate(keyFields, keyValues, 0)) result = FieldByName(resultFields)->Value();
  } catch (...) {
    result = QVariant();
  }
  state_ = savedState;
  if (had) rows_->Seek(savedId);
  bof_ = savedBof;
  eof_ = savedEof;
  buffer_ = saved;
  bufferStamp_ = savedStamp;
  bufferId_ = savedBufferId;
  BeforeScroll = std::move(before);
  AfterScroll = std::move(after);
  // Decremented directly instead of through EnableControls, so no deDataSetChange or deUpdateState
  // is sent.
  disableCount_--;  // no data event: nothing visible changed
  return result;
}
