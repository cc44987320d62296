// TDataSet: the navigational cursor every table and query is.
//
// A data set is open or closed, stands on one record of an ordered set of rows,
// and is in one state: inactive, browse, edit or insert (and, for moments,
// calculating fields or filtering). Moving, editing, posting, cancelling and
// deleting fire the events the class library fires, in its order, and tell the
// attached data sources. The rows are a row set (rowset.h): the cursor's place
// among the row ids of the current order, kept current by this cursor's own
// posts and deletes; the current record is read into a buffer of values by id.
// Where the rows come from is the subclass's: the driver functions under
// "Cursor driver" are all a table or a query has to give. Edit holds the
// record's lock, where the driver has record locks, until Post or Cancel.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/database/fielddefs.h"
#include "platform/database/fields.h"
#include "platform/database/rowset.h"

class TDataSource;
struct FilterExpression;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };

// What data sources are told.
enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode
};

enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

// Cached updates: what a pending change is, what a handler decides, how a
// record stands, and which fields find the row a change is written to.
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

class TDatabase;

// A position that survives moves: the row id of a record; empty means none.
using TBookmark = QByteArray;

class TDataSet : public QObject {
  Q_OBJECT

 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet*)>;
  using TFilterRecordEvent = std::function<void(TDataSet*, bool& accept)>;

  explicit TDataSet(QObject* owner = nullptr);
  ~TDataSet() override;

  // ---- Opening ----
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }

  // ---- Fields ----
  TFieldDefs FieldDefs;  // filled on open; a table also creates from them
  int FieldCount() const { return int(fields_.size()); }
  TField* Fields(int i) const { return fields_[size_t(i)]; }
  const std::vector<TField*>& FieldList() const { return fields_; }
  TField* FindField(const QString& name) const;
  TField* FieldByName(const QString& name) const;  // raises "Field 'X' not found"
  int IndexOfField(const TField* field) const;
  // Adds a field made by the caller (persistent, calculated or lookup); only
  // while closed. Fields made before opening are kept; otherwise the open
  // makes one per field definition and drops them again on close.
  TField* AddField(TField* field);
  void DestroyFields();
  bool DefaultFields() const { return defaultFields_; }
  bool AutoCalcFields = true;

  // ---- Navigation ----
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int distance);  // the number of records moved
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;
  int RecordCount() const;
  int RecNo() const;  // 1-based; -1 when there is no current record
  void SetRecNo(int recNo);
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark) const;

  // ---- Changing ----
  bool CanModify() const;
  bool Modified() const { return modified_; }
  // Counts the record in edit or insert state as changed without touching a field.
  void MarkModified() {
    if (state_ == dsEdit || state_ == dsInsert) modified_ = true;
  }
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void Refresh();
  void CheckBrowseMode();
  void UpdateRecord();  // asks the data sources to write back pending control edits

  // ---- Filters and search ----
  QString Filter() const { return filterText_; }
  void SetFilter(const QString& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  int FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(int options);
  // fields: names separated by ";"; values: one per field (a single value may be
  // given for one field). Moves to the first matching record in the current order.
  bool Locate(const QString& fields, const QVariantList& values, int options = 0);
  // The result field's value of the first matching record, without moving; invalid when none.
  QVariant Lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields);

  // ---- Controls ----
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  const std::vector<TDataSource*>& DataSources() const { return dataSources_; }

  int Tag = 0;

  // ---- Events, fired in the class library's order ----
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  TFilterRecordEvent OnFilterRecord;

  // ---- Cached updates (a data set that keeps none answers as below) ----
  virtual bool CachedUpdates() const { return false; }
  virtual bool UpdatesPending() const { return false; }
  // The current record's pending change.
  virtual TUpdateStatus UpdateStatus() const { return usUnmodified; }
  // A field's value before the pending change, and the value the change
  // writes (invalid when it leaves the field alone); raise "Not in cached
  // update mode" on a data set without cached updates.
  virtual QVariant GetOldFieldValue(const TField* field) const;
  virtual QVariant GetNewFieldValue(const TField* field) const;
  // Told by the database when its transaction starts and ends, and when it is freed.
  virtual void TransactionStarted() {}
  virtual void TransactionEnded(bool /*committed*/) {}
  virtual void DatabaseFreed(TDatabase* /*database*/) {}

  // ---- Used by fields and data sources ----
  QVariant GetFieldValue(const TField* field) const {
    // A field read where the data set last found it: no search.
    const int i = field->slot_;
    if (i >= 0 && size_t(i) < buffer_.size() && fields_[size_t(i)] == field && state_ != dsInactive)
      return buffer_[size_t(i)];
    return FindFieldValue(field);
  }
  void SetFieldValue(TField* field, const QVariant& value);
  void AttachDataSource(TDataSource* source);
  void DetachDataSource(TDataSource* source);

 protected:
  // ---- Cursor driver ----
  // Opens the rows and fills FieldDefs.
  virtual void OpenCursor() = 0;
  virtual void CloseCursor() = 0;
  // Every row id, in the current order.
  virtual std::vector<qint64> FetchKeyset() = 0;
  // The column values of a row (FieldDefs order); false when it is gone.
  virtual bool FetchRow(qint64 id, std::vector<QVariant>& columns) = 0;
  // Writes; InsertRow returns the new id and may fill columns the engine sets.
  virtual qint64 InsertRow(std::vector<QVariant>& columns) = 0;
  // original: the row as this cursor read it at Edit, for drivers that refuse
  // to overwrite another writer's change.
  virtual bool UpdateRow(qint64 id, const std::vector<QVariant>& original, const std::vector<QVariant>& columns) = 0;
  virtual bool DeleteRow(qint64 id) = 0;
  virtual bool CursorCanModify() const = 0;
  // The rows in the current order, standing on the first. By default every
  // id of FetchKeyset that passes the filter, held in a vector; a driver that
  // reads its rows in windows gives its own set.
  // old: the rows being replaced, which a driver may reuse for the new ones.
  virtual std::unique_ptr<RowSet> OpenRows(std::unique_ptr<RowSet> old);
  // Where a posted row goes in a vector of ids: the position in the current order.
  virtual size_t KeysetPosition(qint64 id, const std::vector<qint64>& keyset) const;
  // Locate's search by the driver: the first row in the current order whose
  // columns match (text columns with their locate options, 0 for exact).
  enum class SearchResult { Unsupported, NotFound, Found };
  virtual SearchResult LocateRow(const std::vector<int>& /*columns*/, const std::vector<QVariant>& /*values*/,
                                 const std::vector<int>& /*options*/, qint64& /*id*/,
                                 std::vector<QVariant>& /*row*/) {
    return SearchResult::Unsupported;
  }
  // Snapshots (TableFile::Stamp): the stamp under which the row FetchRow
  // last gave was read, and the stamp now; 0 when unknown. A record read under
  // a stamp that is still current is the record as the file holds it.
  virtual quint64 FetchedStamp() const { return 0; }
  virtual quint64 CurrentStamp() const { return 0; }
  // A changed record holds what the post gave it, but for its auto-increment
  // field: no need to read it back.
  virtual bool StoresPostedValues() const { return false; }
  // The stamp under which the record being posted was read by Edit.
  quint64 EditStamp() const { return editStamp_; }
  // Record locks: LockRow raises the driver's lock error when another holds the row.
  virtual void LockRow(qint64 /*id*/) {}
  virtual void UnlockRow() {}
  // Values a new record starts with beyond the defaults (a detail's link values).
  virtual void NewRecordValues() {}
  void SetBufferValue(const TField* field, const QVariant& value);

  // ---- For key search and ranges in subclasses ----
  RowSet* Rows() const { return rows_.get(); }
  // The filter decides which rows show (the rows are then read whole).
  bool FilterActive() const { return filtered_ && (filterExpr_ || OnFilterRecord); }
  // Moves to a row of the set with the scroll events; row: its columns as just
  // read, which the rows may take.
  void GotoRow(qint64 id, std::vector<QVariant>* row = nullptr);
  // Reads the rows again in the current order and range; stays on the same
  // record when it is still there, else goes to the first.
  void Reorder();
  // Reads the rows again for a First() that follows at once (a new range or
  // master record): no place is kept and nothing is told until then.
  void ReloadRows();
  // While Reorder reads the rows again: the row it goes back to, where the
  // new rows may start instead of on the first (which it would then leave).
  std::optional<qint64> ReorderTarget() const { return reorderTarget_; }
  // The key buffer: SetKey state holds key values in the record buffer.
  // Any move, post or cancel ends it: keep says whether the key values count
  // (kept) or are dropped (cancel); the subclass hears it through KeyStateEnded.
  // keyValues are taken, not copied: the caller's vector is left with
  // storage of no meaning until KeyStateEnded hands the values back.
  void BeginKeyState(std::vector<QVariant>& keyValues);
  void EndKeyState(bool keep);
  // key: the values shown, which the subclass may take.
  virtual void KeyStateEnded(std::vector<QVariant>& /*key*/, bool /*keep*/) {}

  // Called on open once the fields are made and bound to their columns.
  virtual void FieldsBound() {}
  // A forward-only data set refuses every move back.
  virtual bool IsUniDirectional() const { return false; }
  // Shows a row's values in the record buffer without moving or telling
  // anyone (cached updates show each record to the handlers as they apply
  // it); ReloadCurrent puts the current record back.
  void ShowRowQuietly(const std::vector<QVariant>& columns) { FillBuffer(columns); }
  void ReloadCurrentQuietly() { LoadCurrent(); }

  // Called first by a destructor: closing then fires no events.
  void Destroying() { destroying_ = true; }
  [[noreturn]] void Error(const QString& message) const;
  void CheckActive() const;
  void CheckInactive() const;
  void CheckBackward() const;

 private:
  QVariant FindFieldValue(const TField* field) const;
  void SetState(TDataSetState state);
  void DataEvent(TDataEvent event, TField* field = nullptr);
  void OpenInternal();
  void CloseInternal();
  void CreateDefaultFields();
  void BindFields();
  std::vector<qint64> FilteredKeyset();
  bool PassesFilter();
  bool LoadCurrent();  // reads the record at pos_ into the buffer
  void ClearBuffer();
  void FillBuffer(const std::vector<QVariant>& columns);  // and calculates
  void CalculateFields();
  void InitNewRecord();
  void CheckRequiredFields();
  void BeginInsertAppend(bool append);
  void Fire(const TDataSetNotifyEvent& event) { if (event) event(this); }
  void Resync();
  void ReleaseRowLock();
  void ReopenRows();
  std::vector<QVariant> ColumnsFromBuffer() const;
  bool RecordMatches(const std::vector<TField*>& fields, const QVariantList& values, int options) const;

  TDataSetState state_ = dsInactive;
  std::vector<TField*> fields_;
  std::vector<int> columnOf_;  // per field: its column in FieldDefs, -1 for calculated
  bool defaultFields_ = false;
  bool hasCalcFields_ = false;

  std::unique_ptr<RowSet> rows_;
  bool bof_ = true, eof_ = true;
  bool insertAppended_ = false;  // a cancelled append goes to the last record
  bool rowLocked_ = false;
  std::vector<QVariant> buffer_;  // the current record's field values (cancel reads it again)
  std::vector<QVariant> fetched_;  // a row as read, on its way into buffer_
  bool identityColumns_ = false;   // field i reads column i: a read row becomes the buffer whole
  std::vector<QVariant> editOriginal_;  // the row's columns as Edit read them
  quint64 editStamp_ = 0;
  // The record in buffer_ and the stamp it was read under (0: not known current).
  qint64 bufferId_ = 0;
  quint64 bufferStamp_ = 0;
  std::vector<QVariant> savedRecord_;   // the record while the key buffer is shown
  bool modified_ = false;
  std::optional<qint64> reorderTarget_;

  QString filterText_;
  bool filtered_ = false;
  int filterOptions_ = 0;
  std::shared_ptr<FilterExpression> filterExpr_;

  bool destroying_ = false;
  int disableCount_ = 0;
  bool stateChangedWhileDisabled_ = false;
  std::vector<TDataSource*> dataSources_;
};
