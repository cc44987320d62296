// The engine's tables as data sets.
#include "platform/database/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "platform/database/datasource.h"
#include "platform/database/dberrors.h"
#include "platform/database/foreigntable.h"
#include "platform/database/odbc.h"
#include "platform/database/servertable.h"
#include "platform/database/session.h"
#include "platform/database/tablefile.h"
#include "platform/database/tablepath.h"

TTable::TTable(QObject* owner) : TDataSet(owner) {}

TTable::~TTable() {
  Destroying();
  try {
    Close();
  } catch (...) {
    // a destructor swallows what closing raises
  }
}

QString TTable::Folder() const {
  // With no database name, the table name resolves on its own.
  if (DatabaseName.isEmpty()) return QString();
  // An open database of that name takes precedence over an alias of the same name.
  if (TDatabase* db = Session().FindDatabase(DatabaseName)) return db->Directory();
  if (Session().IsAlias(DatabaseName)) {
    QString path = ParamValue(Session().GetAliasParams(DatabaseName), QStringLiteral("PATH"));
    path.replace(u'\\', u'/');
    return path;
  }
  return DatabaseName;  // a folder named directly
}

QString TTable::TableFilePath() const {
  if (TableName.trimmed().isEmpty()) Error(dbtext::NoTableName);
  if (OnServer()) return QString();
  return ResolveTablePath(Folder(), TableName);
}

bool TTable::OnServer() const { return !DatabaseName.isEmpty() && Session().IsSQLDatabase(DatabaseName); }

void TTable::WithServer(const std::function<void(OdbcConnection&)>& op) {
  // An open table uses the database it already holds and leaves it open.
  if (database_) return op(database_->Server());
  TDatabase* db = Session().OpenDatabase(DatabaseName);
  try {
    op(db->Server());
  } catch (...) {
    Session().CloseDatabase(db);
    throw;
  }
  Session().CloseDatabase(db);
}

bool TTable::Exists() const {
  if (OnServer()) {
    bool exists = false;
    // WithServer is non-const, so the const method casts away const to call it.
    const_cast<TTable*>(this)->WithServer([&](OdbcConnection& server) { exists = server.TableExists(TableName); });
    return exists;
  }
  return QFileInfo(TableFilePath()).isFile();
}

int TTable::ForeignKind() const {
  // With ttDefault, the extension decides the type. For example, "Sales.csv" gives Csv,
  // "Sales.txt" gives Ascii, and "Sales.dbf" gives DBase.
  QString extension = QFileInfo(TableName).suffix().toUpper();
  TTableType type = TableType;
  if (type == ttDefault) {
    if (extension == u"DBF") type = ttDBase;
    else if (extension == u"TXT" || extension == u"ASC" || extension == u"CSV") type = ttASCII;
  }
  if (type == ttDBase || type == ttFoxPro) return ForeignTable::DBase;
  if (type == ttASCII) return extension == u"CSV" ? ForeignTable::Csv : ForeignTable::Ascii;
  // -1 stands for the engine's own table file.
  return -1;
}

void TTable::CheckOwnTable(const char* what) const {
  // dBASE tables pass this check along with the engine's own files; only text tables are refused.
  if (ForeignKind() >= 0 && ForeignKind() != ForeignTable::DBase)
    EngineError(QStringLiteral("%1 is not available for this table type.\nTable: %2").arg(QLatin1String(what), TableName),
                this);
}

void TTable::UpdateFieldDefs() {
  if (file_) {
    FieldDefs = file_->FieldDefs();
    return;
  }
  if (OnServer()) {
    TIndexDefs unused;
    WithServer([&](OdbcConnection& server) { ServerTable::Describe(server, TableName, FieldDefs, unused); });
    return;
  }
  if (int kind = ForeignKind(); kind >= 0) {
    FieldDefs = ForeignTable::FieldDefsOf(TableFilePath(), ForeignTable::Kind(kind));
    return;
  }
  // The file is opened read-only just to read the definitions, and it is closed again at once.
  FieldDefs = TableFile::Open(TableFilePath(), true)->FieldDefs();
}

void TTable::UpdateIndexDefs() {
  if (file_) {
    IndexDefs = file_->IndexDefs();
    return;
  }
  if (OnServer()) {
    TFieldDefs unused;
    WithServer([&](OdbcConnection& server) { ServerTable::Describe(server, TableName, unused, IndexDefs); });
    return;
  }
  if (int kind = ForeignKind(); kind >= 0) {
    // Only dBASE tables keep index definitions; text tables end with none.
    IndexDefs.Clear();
    if (kind == ForeignTable::DBase) {
      const QString path = TableFilePath();
      IndexDefs = ForeignTable::StoredIndexes(path, ForeignTable::FieldDefsOf(path, ForeignTable::DBase));
    }
    return;
  }
  IndexDefs = TableFile::Open(TableFilePath(), true)->IndexDefs();
}

void TTable::CreateTable() {
  CheckInactive();
  if (OnServer()) {
    if (TableName.trimmed().isEmpty()) Error(dbtext::NoTableName);
    WithServer([&](OdbcConnection& server) { ServerTable::Create(server, TableName, FieldDefs, IndexDefs); });
    return;
  }
  if (int kind = ForeignKind(); kind >= 0) {
    ForeignTable::AsciiFormat format{AsciiVarying, AsciiDelimiter, AsciiSeparator};
    const QString path = TableFilePath();
    ForeignTable::Create(path, ForeignTable::Kind(kind), FieldDefs, format);
    // A new table has the indexes it is made with, whatever file was left beside it.
    if (kind == ForeignTable::DBase) {
      try {
        ForeignTable::StoreIndexes(path, ForeignTable::FieldDefsOf(path, ForeignTable::DBase), IndexDefs);
      } catch (...) {
        ForeignTable::Remove(path, ForeignTable::DBase);  // no table whose indexes were refused
        throw;
      }
    }
    return;
  }
  TableFile::Create(TableFilePath(), FieldDefs, IndexDefs);
}

void TTable::DeleteTable() {
  CheckInactive();
  if (OnServer()) {
    WithServer([&](OdbcConnection& server) { ServerTable::Drop(server, TableName); });
    return;
  }
  QString path = TableFilePath();
  // The exclusive lock is held until return, so no other user can open the table while its files
  // go.
  TableLock lock = TableLock::Acquire(path, TableLock::Exclusive);
  if (int kind = ForeignKind(); kind >= 0) {
    if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path), this);
    ForeignTable::Remove(path, ForeignTable::Kind(kind));
    QFile::remove(TableLock::LockPath(path));
    return;
  }
  // The open throws for a file that is not an engine table; the returned object is destroyed at
  // once.
  TableFile::Open(path, true);  // refuses anything that is not one of our tables
  for (const QString& extra : {QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(path + extra);
  if (!QFile::remove(path)) EngineError(QStringLiteral("Cannot delete the table.\nFile: %1").arg(path), this);
  QFile::remove(TableLock::LockPath(path));
}

void TTable::OpenCursor() {
  if (OnServer()) {
    if (TableName.trimmed().isEmpty()) Error(dbtext::NoTableName);
    database_ = Session().OpenDatabase(DatabaseName);
    database_->RegisterDataSet(this);
    // A server table is shown through a mirror file, and its definitions are read from that
    // mirror.
    server_ = ServerTable::Open(database_->Server(), TableName);
    file_ = TableFile::Open(server_->MirrorPath(), ReadOnly);
    FieldDefs = file_->FieldDefs();
    IndexDefs = file_->IndexDefs();
    ResolveOrder();
    LinkMaster();
    return;
  }
  CheckTableType();
  QString path = TableFilePath();
  if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path), this);
  try {
    // A lock failure is raised again with this data set attached, keeping its message and code.
    lock_ = TableLock::Acquire(path, Exclusive ? TableLock::Exclusive : TableLock::Shared);
  } catch (const EDBEngineError& e) {
    EngineError(e.Message(), this, e.ErrorCode());
  }
  // A database is opened only when the name is an alias or an open database; a folder named
  // directly opens none.
  if (!DatabaseName.isEmpty() && (Session().IsAlias(DatabaseName) || Session().FindDatabase(DatabaseName))) {
    database_ = Session().OpenDatabase(DatabaseName);
    database_->RegisterDataSet(this);
  }
  if (int kind = ForeignKind(); kind >= 0) {
    // A foreign table is read into a mirror file, and the cursor works on that mirror.
    foreign_ = ForeignTable::Open(path, ForeignTable::Kind(kind), ReadOnly);
    file_ = TableFile::Open(foreign_->MirrorPath(), ReadOnly);
  } else {
    file_ = TableFile::Open(path, ReadOnly);
  }
  FieldDefs = file_->FieldDefs();
  IndexDefs = file_->IndexDefs();
  ResolveOrder();
  LinkMaster();
  // A table opened while its database's transaction runs joins that transaction.
  if (database_ && database_->InTransaction()) TransactionStarted();
}

void TTable::TransactionStarted() {
  // The drivers of other table types write each change through at once.
  if (!file_ || inTransaction_ || foreign_ || server_) return;
  if (sqlite3_exec(file_->Handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
    RaiseSqlError(file_->Handle(), QStringLiteral("begin"));
  inTransaction_ = true;
}

void TTable::TransactionEnded(bool committed) {
  if (server_) {
    // What the server rolled back goes from the rows shown too.
    if (!committed && file_) {
      server_->Reload(*file_);
      if (State() == dsBrowse) Reorder();
    }
    return;
  }
  if (!file_ || !inTransaction_) return;
  inTransaction_ = false;
  file_->DropReadAhead();
  if (committed) {
    // A failed COMMIT is rolled back before the error is raised, so the file is not left inside a
    // transaction.
    if (sqlite3_exec(file_->Handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_exec(file_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      RaiseSqlError(file_->Handle(), QStringLiteral("commit"));
    }
    return;
  }
  sqlite3_exec(file_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  // Rows the transaction wrote or removed come and go with it.
  if (State() == dsBrowse) Reorder();
}

void TTable::CloseCursor() {
  // The cached index fields may point at fields that go with the close.
  indexFields_.clear();
  if (masterSource_) masterSource_->RemoveDataLink(this);
  masterLinked_ = false;
  if (editing_ != kbNone) {
    // Closed in the middle of a key edit: the buffer is as a cancel leaves it.
    std::vector<QVariant> none;
    KeyStateEnded(none, false);
  }
  editing_ = kbNone;
  if (inTransaction_ && database_) {
    // Closing ends nothing: the file and its lock wait for the database's
    // transaction, whose end commits or rolls back what the table wrote.
    inTransaction_ = false;
    // The file and the lock are moved into a shared pair held by the callback. file_ is then null,
    // so the reset below leaves them alive until the transaction ends.
    auto parked = std::make_shared<std::pair<std::unique_ptr<TableFile>, TableLock>>(std::move(file_), std::move(lock_));
    database_->OnTransactionEnd([parked](bool committed) {
      sqlite3_exec(parked->first->Handle(), committed ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
      parked->first.reset();
      parked->second.Release();
    });
  }
  inTransaction_ = false;
  file_.reset();
  foreign_.reset();
  server_.reset();
  lock_.Release();
  if (database_) {
    TDatabase* db = database_;
    database_ = nullptr;
    db->UnregisterDataSet(this);
    if (db->Session()) db->Session()->CloseDatabase(db);
  }
}

void TTable::FlushBuffers() {
  CheckActive();
  file_->Flush();
}

KeyBounds TTable::Bounds() const {
  KeyBounds bounds;
  // The master's values bound the leading index fields; with no master record, no row is in range.
  if (masterLinked_) {
    bounds.none = masterEmpty_;
    for (const KeyPart& part : masterKey_) bounds.equal.push_back(part.value);
  }
  if (rangeActive_) {
    bounds.ranged = true;
    // A count of 0 makes unset fields open bounds.
    bounds.start = KeyParts(rangeStart_, 0, false);
    bounds.end = KeyParts(rangeEnd_, 0, true);
  }
  return bounds;
}

std::vector<qint64> TTable::FetchKeyset() {
  file_->DropReadAhead();
  return TableRows(*file_, order_, Bounds()).AllIds();
}

std::unique_ptr<RowSet> TTable::OpenRows(std::unique_ptr<RowSet> old) {
  file_->DropReadAhead();
  // A filter sees every row, so the rows are read whole once.
  if (FilterActive()) return TDataSet::OpenRows(std::move(old));
  auto* reuse = dynamic_cast<TableRows*>(old.get());
  // A reorder goes back to its record: the rows start there, not on the first.
  auto start = [this](TableRows& rows) {
    // If the reorder target is not found in the new bounds, the rows start on the first row.
    if (std::optional<qint64> target = ReorderTarget(); !target || !rows.Seek(*target)) rows.First();
  };
  // Rows are reused only when all four parts of the order match; otherwise the new rows adopt the
  // old storage.
  if (reuse && reuse->Order().columns == order_.columns && reuse->Order().noCase == order_.noCase &&
      reuse->Order().descending == order_.descending && reuse->Order().unique == order_.unique) {
    reuse->Rebound(Bounds());
    start(*reuse);
    return old;
  }
  auto rows = std::make_unique<TableRows>(*file_, order_, Bounds());
  if (reuse) rows->AdoptStorage(*reuse);
  old.reset();
  start(*rows);
  return rows;
}

TDataSet::SearchResult TTable::LocateRow(const std::vector<int>& columns, const std::vector<QVariant>& values,
                                         const std::vector<int>& options, qint64& id, std::vector<QVariant>& row) {
  // Under a filter this reports Unsupported, since TableRows does not apply the filter.
  if (FilterActive()) return SearchResult::Unsupported;
  std::vector<TableRows::Match> matches;
  for (size_t i = 0; i < columns.size(); ++i) matches.push_back(TableRows::Match{columns[i], values[i], options[i]});
  std::optional<TableRows::Found> found = TableRows(*file_, order_, Bounds()).FindMatch(matches);
  if (!found) return SearchResult::NotFound;
  id = found->id;
  row = std::move(found->row);
  return SearchResult::Found;
}

void TTable::LockRow(qint64 id) {
  // A server's rows are locked by the server, inside its transactions.
  if (server_) return;
  QString holder;
  // The holder names the user who holds the lock, or "?" when no name came back.
  if (!lock_.LockRecord(id, Session().UserName, holder))
    EngineError(QString(dbtext::RecordLocked).arg(file_->Path(), holder.isEmpty() ? QStringLiteral("?") : holder), this,
                dbcode::RecordLocked);
}

void TTable::UnlockRow() {
  if (!server_) lock_.UnlockRecord();
}

void TTable::NewRecordValues() {
  // A record appended to a detail belongs to the master it was made under.
  if (!masterLinked_ || masterEmpty_) return;
  // The copy stops at the shorter of the master values and the index fields.
  for (int i = 0; i < lastMasterValues_.size() && i < IndexFieldCount(); ++i)
    if (TField* f = IndexFields(i)) SetBufferValue(f, f->Coerce(lastMasterValues_[i]));
}

bool TTable::FetchRow(qint64 id, std::vector<QVariant>& columns) { return file_->ReadRow(id, columns); }

// Another driver's table changes outside the private file: no row read from
// that file is known current.
quint64 TTable::FetchedStamp() const { return file_ && !foreign_ && !server_ ? file_->LastReadStamp() : 0; }

quint64 TTable::CurrentStamp() const { return file_ && !foreign_ && !server_ ? file_->Stamp() : 0; }

qint64 TTable::InsertRow(std::vector<QVariant>& columns) {
  // The server takes the row first; if it refuses, the mirror never gets it.
  if (server_) server_->Insert(columns);  // the server first: it numbers and checks the row
  qint64 id = file_->InsertRow(columns);
  if (foreign_) {
    try {
      foreign_->Inserted(id, columns);
    } catch (...) {
      // A row the foreign file refused is removed from the mirror again, so it is not shown.
      file_->DeleteRow(id);  // what the table's own file did not take is not shown either
      throw;
    }
  }
  return id;
}

bool TTable::UpdateRow(qint64 id, const std::vector<QVariant>& original, const std::vector<QVariant>& columns) {
  // The server compares the original values; false means another user changed the row.
  if (server_ && !server_->Update(original, columns))
    EngineError(dbtext::RecordChangedByOther, this, dbcode::RecordChanged);
  // Read under the snapshot still current: no other writer can have changed
  // it since, so it is written without comparing.
  if (EditStamp() != 0 && EditStamp() == CurrentStamp()) return file_->UpdateChangedColumns(id, original, columns);
  // Otherwise the row is written only if it still matches the original. Gone reports false, and
  // any other result is a conflict.
  switch (file_->UpdateRowIfUnchanged(id, original, columns)) {
    case TableFile::Updated:
      if (foreign_) {
        try {
          foreign_->Updated(id, columns);
        } catch (...) {
          // If the foreign file refuses the change, the mirror is put back to the original values.
          file_->UpdateRow(id, original);
          throw;
        }
      }
      return true;
    case TableFile::Gone: return false;
    default: EngineError(dbtext::RecordChangedByOther, this, dbcode::RecordChanged);
  }
}

bool TTable::DeleteRow(qint64 id) {
  if (server_) {
    std::vector<QVariant> original;
    // The server needs the original values to find the row; a row that is already gone reports
    // false.
    if (!file_->ReadRow(id, original)) return false;
    if (!server_->Delete(original)) EngineError(dbtext::RecordChangedByOther, this, dbcode::RecordChanged);
  }
  bool gone = file_->DeleteRow(id);
  if (foreign_ && gone) foreign_->Deleted(id);
  return gone;
}

bool TTable::CursorCanModify() const { return file_ && !file_->ReadOnly(); }


// ---- Indexes and the current order ----

void TTable::ResolveOrder() {
  order_ = KeyOrder();
  indexFields_.clear();
  if (!file_) return;
  const TIndexDefs& defs = file_->IndexDefs();
  // IndexFieldNames takes precedence over IndexName.
  if (!indexFieldNames_.trimmed().isEmpty()) {
    // Field names order ascending, taking the case option of an ascending
    // index on exactly those fields when there is one.
    int options = 0;
    QStringList wanted = SplitFieldList(indexFieldNames_);
    // The lists are joined with ';' and compared ignoring case. For example, the fields
    // "Name;City" take the options of an ascending index on "name;city".
    for (const TIndexDef& def : defs)
      if (!(def.Options & ixDescending) &&
          SplitFieldList(def.Fields).join(u';').compare(wanted.join(u';'), Qt::CaseInsensitive) == 0) {
        options = def.Options;
        break;
      }
    // An order by field names is never marked unique.
    order_ = TableFile::OrderOf(FieldDefs, indexFieldNames_, options);
    return;
  }
  const TIndexDef* def = nullptr;
  if (!indexName_.isEmpty()) {
    def = defs.Find(indexName_);
    if (!def) EngineError(QString(dbtext::IndexNotFound).arg(indexName_), this, dbcode::IndexNotFound);
  } else {
    // Without an index name, the primary index orders the rows.
    for (const TIndexDef& d : defs)
      if (d.Options & ixPrimary) {
        def = &d;
        break;
      }
  }
  // With no index found, order_ stays empty and the table is unindexed.
  if (def) {
    order_ = TableFile::OrderOf(FieldDefs, def->Fields, def->Options);
    order_.unique = def->Options & (ixPrimary | ixUnique);
  }
}

void TTable::ChangeOrder() {
  // An inactive table resolves its order when it opens.
  if (!Active()) return;
  CheckBrowseMode();
  KeyOrder before = order_;
  try {
    ResolveOrder();
  } catch (...) {
    // If the new order cannot be resolved, the previous order is kept.
    order_ = before;
    indexFields_.clear();
    throw;
  }
  // A range belongs to the index it was set on.
  rangeActive_ = false;
  LinkMaster();
  Reorder();
}

void TTable::SetIndexName(const QString& name) {
  QString oldName = indexName_, oldFields = indexFieldNames_;
  // Setting an index name clears the field names, and the old pair is restored if the change
  // fails.
  indexName_ = name;
  indexFieldNames_.clear();
  try {
    ChangeOrder();
  } catch (...) {
    indexName_ = oldName;
    indexFieldNames_ = oldFields;
    throw;
  }
}

void TTable::SetIndexFieldNames(const QString& fields) {
  QString oldName = indexName_, oldFields = indexFieldNames_;
  // Setting field names clears the index name, and the old pair is restored if the change fails.
  indexFieldNames_ = fields;
  indexName_.clear();
  try {
    ChangeOrder();
  } catch (...) {
    indexName_ = oldName;
    indexFieldNames_ = oldFields;
    throw;
  }
}

TField* TTable::IndexFields(int i) const {
  if (i < 0 || i >= IndexFieldCount()) return nullptr;
  // Found by name once per order and open (fields live from open to close).
  if (indexFields_.size() != order_.columns.size()) {
    indexFields_.clear();
    // FindField may return null, and callers check for it.
    for (int column : order_.columns) indexFields_.push_back(FindField(FieldDefs[column].Name));
  }
  return indexFields_[size_t(i)];
}

void TTable::WithExclusiveFile(const std::function<void(TableFile&)>& op) {
  if (Active()) {
    // An open table must have been opened exclusively and be in browse mode to be changed.
    if (!Exclusive) EngineError(QString(dbtext::NeedsExclusive).arg(file_->Path()), this);
    CheckBrowseMode();
    op(*file_);
    return;
  }
  CheckTableType();
  QString path = TableFilePath();
  if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path), this);
  TableLock lock;
  try {
    // The exclusive lock is held until op returns.
    lock = TableLock::Acquire(path, TableLock::Exclusive);
  } catch (const EDBEngineError& e) {
    EngineError(e.Message(), this, e.ErrorCode());
  }
  if (ForeignKind() == ForeignTable::DBase) {
    // The records read into a private file of their own, as an open does.
    std::unique_ptr<ForeignTable> foreign = ForeignTable::Open(path, ForeignTable::DBase, false);
    std::unique_ptr<TableFile> file = TableFile::Open(foreign->MirrorPath(), false);
    op(*file);
    return;
  }
  std::unique_ptr<TableFile> file = TableFile::Open(path, false);
  op(*file);
}

void TTable::StoreForeignIndexes(const TableFile& file) {
  if (ForeignKind() == ForeignTable::DBase) ForeignTable::StoreIndexes(TableFilePath(), file.FieldDefs(), file.IndexDefs());
}

void TTable::AddIndex(const QString& name, const QString& fields, int options) {
  CheckOwnTable("Adding an index");
  WithExclusiveFile([&](TableFile& file) {
    file.AddIndex(TIndexDef{name, fields, options});
    IndexDefs = file.IndexDefs();
    StoreForeignIndexes(file);
  });
  // The set of indexes has changed, so an open table resolves its order again.
  if (Active()) ChangeOrder();
}

void TTable::RegenerateIndexes() {
  int kind = ForeignKind();
  // Text tables keep no indexes, so there is nothing to regenerate.
  if (kind >= 0 && kind != ForeignTable::DBase) return;  // no indexes are kept for text tables
  WithExclusiveFile([](TableFile& file) { file.RegenerateIndexes(); });
}

void TTable::DropIndexes(bool keepPrimary) {
  CheckOwnTable("Dropping indexes");
  WithExclusiveFile([&](TableFile& file) {
    file.DropIndexes(keepPrimary);
    IndexDefs = file.IndexDefs();
    StoreForeignIndexes(file);
  });
  if (Active()) ChangeOrder();
}

// ---- Key buffer ----

void TTable::EnterKeyState(KeyBuffer which, bool keep) {
  CheckActive();
  if (!order_.Indexed()) EngineError(dbtext::NoIndex, this);
  CheckBrowseMode();
  std::vector<QVariant>& buffer = which == kbKey ? keyBuffer_ : which == kbRangeStart ? rangeStart_ : rangeEnd_;
  // The buffer holds one value for each field, placed by field position.
  buffer.resize(size_t(FieldCount()));
  // SetKey and SetRange clear the buffer; the Edit variants keep it and take a snapshot for
  // cancel.
  if (!keep)
    for (QVariant& v : buffer)
      if (v.isValid()) v = QVariant();
  editing_ = which;
  keyBeforeKept_ = keep;
  if (keep) keyBefore_ = buffer;
  BeginKeyState(buffer);
}

void TTable::KeyStateEnded(std::vector<QVariant>& key, bool keep) {
  KeyBuffer which = editing_;
  editing_ = kbNone;
  std::vector<QVariant>* buffer = which == kbKey ? &keyBuffer_ : which == kbRangeStart ? &rangeStart_
                                : which == kbRangeEnd ? &rangeEnd_ : nullptr;
  if (!buffer) return;
  // The values shown come back to their buffer; a cancel puts back what it held.
  buffer->swap(key);
  if (keep) return;
  // A cancel restores the snapshot when one was taken, and otherwise clears the buffer.
  if (keyBeforeKept_) {
    buffer->swap(keyBefore_);
  } else {
    for (QVariant& v : *buffer)
      if (v.isValid()) v = QVariant();
  }
}

void TTable::SetKey() { EnterKeyState(kbKey, false); }
void TTable::EditKey() { EnterKeyState(kbKey, true); }
void TTable::SetRangeStart() { EnterKeyState(kbRangeStart, false); }
void TTable::SetRangeEnd() { EnterKeyState(kbRangeEnd, false); }
void TTable::EditRangeStart() { EnterKeyState(kbRangeStart, true); }
void TTable::EditRangeEnd() { EnterKeyState(kbRangeEnd, true); }

std::vector<KeyPart> TTable::KeyParts(const std::vector<QVariant>& buffer, int count, bool end) const {
  std::vector<KeyPart> parts;
  // A count of 0 takes every index field, as ranges do; a positive count takes only the leading
  // fields of a key search.
  int n = count > 0 ? std::min(count, IndexFieldCount()) : IndexFieldCount();
  for (int i = 0; i < n; ++i) {
    TField* f = IndexFields(i);
    int at = f ? IndexOfField(f) : -1;
    QVariant v = at >= 0 && size_t(at) < buffer.size() ? buffer[size_t(at)] : QVariant();
    KeyPart part;
    // Only a range treats an unset value as an open bound; a key search keeps it as a null value.
    if (count == 0 && !v.isValid()) {
      // In a range an unset field is an open bound.
      part.bound = end ? KeyBound::Highest : KeyBound::Lowest;
    } else {
      part.value = f && v.isValid() ? f->Coerce(v) : v;
      // With the prefix option, a text bound at the end matches as a prefix: an end of "Sm" still
      // takes in "Smith".
      if (end && rangeEndPrefixApplied_ && StorageOf(FieldDefs[order_.columns[size_t(i)]].DataType) == FieldStorage::Text)
        part.bound = KeyBound::Prefix;
    }
    parts.push_back(part);
  }
  return parts;
}

std::optional<TableRows::Found> TTable::SearchKey(const std::vector<QVariant>& key, bool exact) {
  // Without a filter, the rows object searches directly.
  if (auto* rows = dynamic_cast<TableRows*>(Rows())) return rows->FindKey(key, exact);
  // Filtered: the first row in key order at or after the key that the filter keeps.
  TableRows all(*file_, order_, Bounds());
  std::optional<TableRows::Found> found = all.FindKey(key, false);
  if (!found) return std::nullopt;
  std::vector<KeyPart> parts;
  for (const QVariant& v : key) parts.push_back(KeyPart{v, KeyBound::Value});
  all.Seek(found->id, &found->row);
  do {
    qint64 id = all.Id();
    RowValues row, keyValues;
    // Rows come in key order, so in an exact search the first row whose key differs ends the
    // search.
    if (exact && (!file_->ReadKey(id, order_, keyValues) || CompareRowToKey(keyValues, parts, order_) != 0))
      return std::nullopt;
    // The row must also pass the filter, which means it is held by the current rows.
    if (Rows()->Contains(id) && file_->ReadRow(id, row)) return TableRows::Found{id, row};
  } while (all.Move(1) == 1);
  return std::nullopt;
}

bool TTable::GotoKey() {
  CheckActive();
  // A key still being edited is ended with its values kept before the search.
  if (State() == dsSetKey) EndKeyState(true);
  if (!order_.Indexed()) EngineError(dbtext::NoIndex, this);
  CheckBrowseMode();
  // A key field count of 0 means every index field.
  int count = keyFieldCount_ > 0 ? keyFieldCount_ : IndexFieldCount();
  std::vector<QVariant> key;
  for (const KeyPart& part : KeyParts(keyBuffer_, count, false)) key.push_back(part.value);
  std::optional<TableRows::Found> found = SearchKey(key, true);
  if (!found) return false;
  GotoRow(found->id, &found->row);
  return true;
}

void TTable::GotoNearest() {
  CheckActive();
  if (State() == dsSetKey) EndKeyState(true);
  if (!order_.Indexed()) EngineError(dbtext::NoIndex, this);
  CheckBrowseMode();
  int count = keyFieldCount_ > 0 ? keyFieldCount_ : IndexFieldCount();
  std::vector<QVariant> key;
  for (const KeyPart& part : KeyParts(keyBuffer_, count, false)) key.push_back(part.value);
  std::optional<TableRows::Found> found = SearchKey(key, false);
  if (found) {
    GotoRow(found->id, &found->row);
  } else if (!Rows()->Empty()) {
    // Past every key: the last record.
    Rows()->Last();
    // A key past every row goes to the last row.
    GotoRow(Rows()->Id());
  }
}

bool TTable::FindKey(const QVariantList& values) {
  SetKey();
  for (int i = 0; i < values.size() && i < IndexFieldCount(); ++i)
    IndexFields(i)->SetValue(values[i]);
  // Only the values given are searched, so a shorter list searches on a partial key.
  SetKeyFieldCount(int(std::min<qsizetype>(values.size(), IndexFieldCount())));
  return GotoKey();
}

void TTable::FindNearest(const QVariantList& values) {
  SetKey();
  for (int i = 0; i < values.size() && i < IndexFieldCount(); ++i)
    IndexFields(i)->SetValue(values[i]);
  SetKeyFieldCount(int(std::min<qsizetype>(values.size(), IndexFieldCount())));
  GotoNearest();
}

size_t TTable::KeysetPosition(qint64 id, const std::vector<qint64>& keyset) const {
  if (!order_.Indexed() || !file_) return TDataSet::KeysetPosition(id, keyset);
  TableFile::ReadScope scope(*file_);
  std::vector<QVariant> mine, other;
  // A row whose key cannot be read goes to the end.
  if (!file_->ReadKey(id, order_, mine)) return keyset.size();
  std::vector<KeyPart> key;
  for (const QVariant& v : mine) key.push_back(KeyPart{v, KeyBound::Value});
  // Equal keys keep the order of entry (row ids), as the keyset query sorts them.
  size_t lo = 0, hi = keyset.size();
  // This finds the first position whose key does not come before the row's. With keyset [3, 7, 9],
  // keys A, B, B and id 8 with key B, mid 1 gives lo 2, and mid 2 gives hi 2, so the result is 2.
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    bool before = false;
    if (file_->ReadKey(keyset[mid], order_, other)) {
      int c = CompareRowToKey(other, key, order_);
      // A row whose key cannot be read counts as not before.
      before = c < 0 || (c == 0 && keyset[mid] < id);
    }
    if (before) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// ---- Ranges ----

void TTable::ApplyRange() {
  CheckActive();
  if (State() == dsSetKey) EndKeyState(true);
  if (!order_.Indexed()) EngineError(dbtext::NoIndex, this);
  // The prefix option is taken at apply time, so changing RangeEndPrefix later does not alter the
  // active range.
  rangeEndPrefixApplied_ = RangeEndPrefix;
  rangeActive_ = true;
  ReloadRows();
  First();
}

void TTable::CancelRange() {
  CheckActive();
  // A range being edited is dropped without its values.
  if (State() == dsSetKey) EndKeyState(false);
  if (!rangeActive_) return;
  rangeActive_ = false;
  Reorder();
}

void TTable::SetRange(const QVariantList& start, const QVariantList& end) {
  SetRangeStart();
  for (int i = 0; i < start.size() && i < IndexFieldCount(); ++i)
    if (start[i].isValid()) IndexFields(i)->SetValue(start[i]);
  SetRangeEnd();
  for (int i = 0; i < end.size() && i < IndexFieldCount(); ++i)
    if (end[i].isValid()) IndexFields(i)->SetValue(end[i]);
  ApplyRange();
}

// ---- Master-detail ----

TDataSource* TTable::MasterSource() const { return masterSource_; }

void TTable::SetMasterSource(TDataSource* source) {
  // A table cannot be its own master.
  if (source && source->DataSet() == this) DatabaseError(dbtext::CircularLink, this);
  if (masterSource_) masterSource_->RemoveDataLink(this);
  masterSource_ = source;
  bool wasLinked = masterLinked_;
  masterLinked_ = false;
  if (Active()) {
    LinkMaster();
    // A table that loses its link reloads without the master's bounds.
    if (wasLinked && !masterLinked_) Reorder();
  }
}

void TTable::SetMasterFields(const QString& fields) {
  masterFields_ = fields;
  bool wasLinked = masterLinked_;
  masterLinked_ = false;
  if (Active()) {
    LinkMaster();
    if (wasLinked && !masterLinked_) Reorder();
  }
}

void TTable::LinkMaster() {
  if (!masterSource_) return;
  masterSource_->RemoveDataLink(this);
  // An empty field list makes no link.
  if (SplitFieldList(masterFields_).isEmpty()) return;
  masterSource_->AddDataLink(this, [this](TDataEvent event) {
    if (event == deDataSetChange || event == deDataSetScroll || event == deRecordChange || event == deUpdateState)
      MasterChanged();
  });
  // Clearing the flag makes MasterChanged reload even when the values are unchanged.
  masterLinked_ = false;
  MasterChanged();
}

void TTable::MasterChanged() {
  if (!masterSource_ || !file_) return;
  TDataSet* master = masterSource_->DataSet();
  // Split once per field list, not at every move of the master.
  if (masterNamesOf_.isNull() || masterNamesOf_ != masterFields_) {
    masterNames_ = SplitFieldList(masterFields_);
    masterNamesOf_ = masterFields_.isNull() ? QStringLiteral("") : masterFields_;
  }
  const QStringList& names = masterNames_;
  // More master fields than index fields cannot bound the index.
  if (!order_.Indexed() || names.size() > IndexFieldCount()) EngineError(dbtext::NoIndex, this);
  // A master that is closed, empty or inserting leaves the detail with no rows.
  bool empty = !master || !master->Active() || master->IsEmpty() || master->State() == dsInsert;
  QVariantList values;
  if (!empty)
    for (const QString& name : names) values << master->FieldByName(name)->Value();
  // A master move that keeps the same values and emptiness does not reload the detail.
  if (masterLinked_ && values == lastMasterValues_ && empty == masterEmpty_) return;
  lastMasterValues_ = values;
  masterEmpty_ = empty;
  masterLinked_ = true;
  // The master's values on the detail index's leading fields; the rest are open.
  masterKey_.clear();
  for (const QVariant& v : values) masterKey_.push_back(KeyPart{v, KeyBound::Value});
  if (!Active()) return;  // the open reads the keyset with the link
  // A pending edit of the detail is cancelled before the rows change.
  if (State() == dsEdit || State() == dsInsert) Cancel();
  ReloadRows();
  First();
}

// ---- Table operations ----

void TTable::EmptyTable() {
  if (OnServer()) {
    WithServer([&](OdbcConnection& server) { ServerTable::Empty(server, TableName); });
    if (Active()) {
      // An open server table empties its mirror too.
      file_->Empty();
      Reorder();
    }
    return;
  }
  // A closed foreign table is emptied in its own files under an exclusive lock.
  if (int kind = ForeignKind(); kind >= 0 && !Active()) {
    QString path = TableFilePath();
    if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path), this);
    TableLock lock = TableLock::Acquire(path, TableLock::Exclusive);
    ForeignTable::Empty(path, ForeignTable::Kind(kind));
    return;
  }
  WithExclusiveFile([this](TableFile& file) {
    file.Empty();
    // An open foreign table empties its mirror, and the foreign file is then told.
    if (foreign_) foreign_->Emptied();
  });
  if (Active()) Reorder();
}

void TTable::RenameTable(const QString& newName) {
  CheckInactive();
  if (ForeignKind() >= 0)
    EngineError(QStringLiteral("Renaming is not available for this table type.\nTable: %1").arg(TableName), this);
  QString path = TableFilePath();
  if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path), this);
  // A relative new name lands in the table's own folder.
  QString target = QFileInfo(newName).isAbsolute() ? newName : QFileInfo(path).absoluteDir().filePath(newName);
  if (QFileInfo::exists(target)) EngineError(QString(dbtext::TableExists).arg(target), this);
  TableLock lock = TableLock::Acquire(path, TableLock::Exclusive);
  // The last connection to close folds the write-ahead log into the file, so
  // the file alone holds the table when it moves.
  TableFile::Open(path, false).reset();
  if (!QFile::rename(path, target))
    EngineError(QStringLiteral("Cannot rename the table.\nFile: %1").arg(path), this);
  QFile::remove(TableLock::LockPath(path));
  // TableName keeps its form. For example, with DatabaseName "Data", renaming "orders.DB" to
  // "old.DB" sets TableName to "old.DB", while a table named by its path gets the full target
  // path.
  TableName = QFileInfo(newName).isAbsolute() || (DatabaseName.isEmpty() && QFileInfo(TableName).path() != u".")
                  ? target
                  : QFileInfo(newName).fileName();
}

void TTable::CopyTable(const QString& targetName, bool overwrite) {
  CheckOwnTable("Copying");
  if (ForeignKind() == ForeignTable::DBase) return CopyDbase(targetName, overwrite);
  // An open table is copied from its open file.
  QString path = Active() ? file_->Path() : TableFilePath();
  QString target = QFileInfo(targetName).isAbsolute() ? targetName : QFileInfo(path).absoluteDir().filePath(targetName);
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
    EngineError(QString(dbtext::TableExists).arg(target), this);
  TableLock sourceLock;
  std::unique_ptr<TableFile> own;
  TableFile* source = file_.get();
  if (!source) {
    // A closed table is locked shared and opened read-only for the copy.
    if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path), this);
    sourceLock = TableLock::Acquire(path, TableLock::Shared);
    own = TableFile::Open(path, true);
    source = own.get();
  }
  if (QFileInfo::exists(target) && !overwrite) EngineError(QString(dbtext::TableExists).arg(target), this);
  TableLock targetLock = TableLock::Acquire(target, TableLock::Exclusive);
  // The open throws when the target is not an engine table, so nothing else is overwritten.
  if (QFileInfo::exists(target)) TableFile::Open(target, true);  // replaces only a table of this engine
  // The copy is written beside the target and renamed over it, so a failed
  // copy leaves the old target as it was.
  QString temp = target + QStringLiteral(".copy");
  // A leftover temporary file from an earlier copy is removed first.
  QFile::remove(temp);
  sqlite3* out = nullptr;
  if (sqlite3_open_v2(temp.toUtf8().constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(out);
    EngineError(QStringLiteral("Cannot write the copy.\nFile: %1").arg(target), this);
  }
  RegisterKeyCollations(out);
  sqlite3_backup* backup = sqlite3_backup_init(out, "main", source->Handle(), "main");
  // A step of -1 copies every page at once; a failed init gives SQLITE_ERROR.
  int rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
  sqlite3_backup_finish(backup);
  // The message is read before the handle closes.
  QString message = QString::fromUtf8(sqlite3_errmsg(out));
  sqlite3_close(out);
  if (rc != SQLITE_DONE) {
    QFile::remove(temp);
    EngineError(QStringLiteral("Cannot copy the table: %1").arg(message), this);
  }
  // The target's side files go with it, so they cannot be applied to the new copy.
  for (const QString& extra : {QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(target + extra);
  QFile::remove(target);
  if (!QFile::rename(temp, target)) EngineError(QStringLiteral("Cannot write the copy.\nFile: %1").arg(target), this);
}

void TTable::CopyDbase(const QString& targetName, bool overwrite) {
  const QString path = TableFilePath();
  const QString target = QFileInfo(targetName).isAbsolute() ? targetName : QFileInfo(path).absoluteDir().filePath(targetName);
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
    EngineError(QString(dbtext::TableExists).arg(target), this);
  // The copy is a dBASE table too: its files are the source's, byte for byte.
  if (QFileInfo(target).suffix().compare(u"DBF", Qt::CaseInsensitive) != 0)
    EngineError(QStringLiteral("Copying is not available for this table type.\nTable: %1").arg(TableName), this);
  if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path), this);
  TableLock sourceLock;
  // An open table already holds its lock.
  if (!Active()) sourceLock = TableLock::Acquire(path, TableLock::Shared);
  if (QFileInfo::exists(target) && !overwrite) EngineError(QString(dbtext::TableExists).arg(target), this);
  TableLock targetLock = TableLock::Acquire(target, TableLock::Exclusive);
  // This throws when the existing target is not a dBASE table.
  if (QFileInfo::exists(target)) ForeignTable::FieldDefsOf(target, ForeignTable::DBase);  // replaces only a dBASE table
  ForeignTable::CopyFiles(path, target);
}
