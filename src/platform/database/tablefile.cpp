// The SQLite file of one engine table.
#include "platform/database/tablefile.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "platform/database/dberrors.h"
#include "platform/database/keyorder.h"
#include "platform/database/utf8decode.h"

namespace {

// Written into the table-information row when a file is created and compared when one is opened; a
// file holding any other value, or none, is refused as not a table.
constexpr int FormatVersion = 1;
// The busy timeout in milliseconds that OpenConnection gives each new connection; SetLockWaitMs
// clamps it at zero, and a change reaches only connections opened after it.
int lockWaitMs = 5000;
// Rows one read-ahead statement returns at most, and also the largest forward gap from the last
// read row that ReadRow still treats as a walk.
constexpr int ReadAheadRows = 128;

// Text and every storage other than integer, real and bytes get a TEXT column.
QString ColumnType(TFieldType type) {
  switch (StorageOf(type)) {
    case FieldStorage::Integer: return QStringLiteral("INTEGER");
    case FieldStorage::Real: return QStringLiteral("REAL");
    case FieldStorage::Bytes: return QStringLiteral("BLOB");
    default: return QStringLiteral("TEXT");
  }
}

// For statements without results; a failure becomes an engine error carrying the SQL text, or a
// lock conflict when the code is busy or locked.
void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSqlError(db, QString::fromLatin1(sql));
}

// The connection is used from one thread, hence no SQLite mutex; on failure SQLite may still hand
// back a handle, which is closed, and a null handle means it could not allocate one.
sqlite3* OpenConnection(const QString& path, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close(db);
    EngineError(text + QStringLiteral("\nFile: ") + path);
  }
  // A lock held by another connection is waited on up to this long before the call reports busy.
  sqlite3_busy_timeout(db, lockWaitMs);
  // Collations go in before any statement is prepared, since the index definitions and ORDER BY
  // terms name the no-case collation.
  RegisterKeyCollations(db);
  // Extended codes let Step tell a unique or primary key violation apart from other constraint
  // failures.
  sqlite3_extended_result_codes(db, 1);
  // In write-ahead-log mode a commit survives the writer's crash without a
  // sync of its own; Flush makes the writes durable on the disk.
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // Key searches jump about the file: mapped pages spare a read call per page.
  sqlite3_exec(db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
  return db;
}

// Commits on success, rolls back when an exception leaves the scope.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so a lock conflict shows at BEGIN rather than
  // partway through the writes.
  explicit Transaction(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
  void Commit() { Exec(db_, "COMMIT"); done_ = true; }
  // A destructor must not throw, so a failed rollback is not reported.
  ~Transaction() { if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_;
  bool done_ = false;
};

// An auto-increment field has no column of its own: its value is the row id. Any other field i is
// stored as column f(i+1), for example field 0 as "f1".
QString StoredColumn(const TFieldDefs& fields, int i) {
  return fields[i].DataType == ftAutoInc ? QStringLiteral("\"rid\"") : QuoteIdentifier(QStringLiteral("f%1").arg(i + 1));
}

// The ORDER BY terms of an order: each column with its collation and direction.
QString OrderTerms(const TFieldDefs& fields, const KeyOrder& order) {
  // The direction applies to every column alike; for example columns 2 and 0, the first no-case,
  // descending, give "f3" COLLATE <no-case> DESC,"f1" DESC.
  QStringList terms;
  for (size_t i = 0; i < order.columns.size(); ++i) {
    QString term = StoredColumn(fields, order.columns[i]);
    if (order.noCase[i]) term += QStringLiteral(" COLLATE ") + QString::fromLatin1(NoCaseCollation);
    if (order.descending) term += QStringLiteral(" DESC");
    terms << term;
  }
  return terms.join(u',');
}

// The SQLite index of an index definition, named by its number.
void BuildIndex(sqlite3* db, const TFieldDefs& fields, const TIndexDef& def, int number) {
  // Primary and unique indexes become UNIQUE; SQLite lets several rows hold NULL under a unique
  // index, which is why blank primary keys are checked apart by CheckBlankPrimaryKey.
  KeyOrder order = TableFile::OrderOf(fields, def.Fields, def.Options);
  bool unique = def.Options & (ixPrimary | ixUnique);
  // The index is named ix_<number>, the form that RegenerateIndexes and DropIndexes look for.
  SqlStatement(db, QStringLiteral("CREATE %1INDEX %2 ON \"records\" (%3)")
                       .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                            QuoteIdentifier(QStringLiteral("ix_%1").arg(number)), OrderTerms(fields, order)))
      .Run();
}

}  // namespace

// An unknown field name or an empty field list raises an error; the case-insensitive option marks
// only text columns as no-case and is ignored on the others.
KeyOrder TableFile::OrderOf(const TFieldDefs& fields, const QString& fieldList, int options) {
  KeyOrder order;
  order.descending = options & ixDescending;
  for (const QString& name : SplitFieldList(fieldList)) {
    int column = fields.IndexOf(name);
    if (column < 0) EngineError(QString(dbtext::FieldNotFound).arg(name));
    order.columns.push_back(column);
    order.noCase.push_back((options & ixCaseInsensitive) && StorageOf(fields[column].DataType) == FieldStorage::Text);
  }
  if (order.columns.empty()) EngineError(dbtext::NoIndex);
  return order;
}

// ---- SqlStatement ----

SqlStatement::SqlStatement(sqlite3* db, const QString& sql) : db_(db) {
  QByteArray text = sql.toUtf8();
  // The persistent flag tells SQLite that the statement is kept and run many times.
  if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                         nullptr) != SQLITE_OK)
    RaiseSqlError(db, QStringLiteral("prepare"));
}

// The statement held so far is finalized first; the moved-from object keeps a null handle, so its
// destructor finalizes nothing. The text buffers move with the statement, and the text bound from
// them keeps pointing at bytes that still exist.
SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    db_ = other.db_;
    text_ = std::move(other.text_);
    other.stmt_ = nullptr;
  }
  return *this;
}

namespace {
// UTF-16 to UTF-8 into out, reusing its storage; false for text with
// surrogates, which the caller leaves to Qt's encoder (pairs and lone ones alike).
bool EncodeUtf8(QStringView text, QByteArray& out) {
  // The buffer is sized for three bytes per unit, the most a unit outside the surrogate range
  // needs, and cut to the bytes written at the end; for example é (U+00E9) becomes C3 A9.
  const qsizetype n = text.size();
  out.resize(n * 3);
  char* o = out.data();
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c < 0x80) {
      *o++ = char(c);
    } else if (c < 0x800) {
      *o++ = char(0xC0 | (c >> 6));
      *o++ = char(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c < 0xE000) {
      // The partial output is left behind; Bind overwrites it with Qt's encoding.
      return false;
    } else {
      *o++ = char(0xE0 | (c >> 12));
      *o++ = char(0x80 | ((c >> 6) & 0x3F));
      *o++ = char(0x80 | (c & 0x3F));
    }
  }
  out.resize(o - out.data());
  return true;
}
}  // namespace

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

int LockWaitMs() { return lockWaitMs; }
void SetLockWaitMs(int ms) { lockWaitMs = std::max(0, ms); }

// Clearing the bindings makes every parameter NULL, so a parameter that is not bound again does
// not keep the value of the last run.
void SqlStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// Invalid or null values bind as NULL; booleans and every integer type bind as 64-bit integers, so
// true is stored as 1.
void SqlStatement::Bind(int index, const QVariant& value) {
  int rc;
  if (!value.isValid() || value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else {
    switch (value.typeId()) {
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        break;
      case QMetaType::Double:
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        QByteArray b = value.toByteArray();
        // SQLite copies the bytes (TRANSIENT), since b is gone when Bind returns.
        rc = sqlite3_bind_blob64(stmt_, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
      }
      // Strings and every other type, such as dates, are bound as UTF-8 text.
      default: {
        // Checked before position index - 1 is used into the buffer list, where a value below 1
        // would wrap around.
        if (index < 1) {
          rc = SQLITE_RANGE;
          break;
        }
        // One reused buffer per parameter position, grown as higher positions are bound.
        if (text_.size() < size_t(index)) text_.resize(size_t(index));
        QByteArray& utf8 = text_[size_t(index) - 1];
        // Text is read where it lies; anything else is first made text.
        const bool encoded = value.typeId() == QMetaType::QString
                                 ? EncodeUtf8(*static_cast<const QString*>(value.constData()), utf8)
                                 : EncodeUtf8(value.toString(), utf8);
        // Qt's encoder covers text with surrogates, which the fast path leaves alone.
        if (!encoded) utf8 = value.toString().toUtf8();
        // Bound in place: the bytes stay as they are until this position is bound again.
        rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                                 SQLITE_UTF8);
      }
    }
  }
  if (rc != SQLITE_OK) RaiseSqlError(db_, QStringLiteral("bind"));
}

// True for a row, false at the end; on an error the message and code are read before the reset,
// then a unique or primary key failure raises a key violation, busy or locked raises a lock
// conflict, and anything else raises the message with its engine code.
bool SqlStatement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  QString what = QString::fromUtf8(sqlite3_errmsg(db_));
  int extended = sqlite3_extended_errcode(db_);
  sqlite3_reset(stmt_);
  if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
    EngineError(dbtext::KeyViolation, nullptr, dbcode::KeyViolation);
  if (EngineCodeOf(extended) == dbcode::TableLocked) RaiseLockConflict(db_);
  EngineError(what, nullptr, EngineCodeOf(extended));
}

// NULL comes back as an invalid variant, and every integer as qint64.
QVariant SqlStatement::Column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
    case SQLITE_TEXT:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                               sqlite3_column_bytes(stmt_, index));
    case SQLITE_BLOB: {
      const void* data = sqlite3_column_blob(stmt_, index);
      return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, index));
    }
    default: return QVariant();
  }
}

qint64 SqlStatement::ColumnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

// Embedded quotes are doubled: a"b becomes "a""b".
QString QuoteIdentifier(const QString& name) {
  QString out = name;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

// The low byte of an extended code is its primary code, so for example a busy-snapshot code counts
// as busy and maps to TableLocked.
int EngineCodeOf(int sqliteCode) {
  switch (sqliteCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return dbcode::TableLocked;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: return dbcode::LostConnection;
    default: return 0;
  }
}

void RaiseLockConflict(sqlite3* db) {
  // Another connection's transaction held the file past the wait.
  const char* file = sqlite3_db_filename(db, "main");
  EngineError(QString(dbtext::TableBusy).arg(QString::fromUtf8(file ? file : "")), nullptr, dbcode::TableLocked);
}

void RaiseSqlError(sqlite3* db, const QString& what) {
  if (EngineCodeOf(sqlite3_extended_errcode(db)) == dbcode::TableLocked) RaiseLockConflict(db);
  EngineError(QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" (") + what + u')', nullptr,
              EngineCodeOf(sqlite3_extended_errcode(db)));
}

// An invalid (NULL) value stays invalid; booleans come from non-zero integers, and anything else
// is converted to the field's storage type.
QVariant StoredToValue(const QVariant& v, TFieldType type) {
  if (!v.isValid()) return v;
  switch (StorageOf(type)) {
    case FieldStorage::Integer: return type == ftBoolean ? QVariant(v.toLongLong() != 0) : QVariant(v.toLongLong());
    case FieldStorage::Real: return v.toDouble();
    case FieldStorage::Bytes: return v.toByteArray();
    default: return v.toString();
  }
}

// ---- TableFile ----

TableFile::~TableFile() {
  // Every prepared statement is finalized before the close: SQLite will not close a connection
  // while statements on it remain, and would leave it open.
  shapes_.clear();
  cache_.clear();
  comparedUpdates_.clear();
  plainUpdates_.clear();
  blankKey_ = SqlStatement();
  selectRow_ = SqlStatement();
  selectAhead_ = SqlStatement();
  selectKey_ = SqlStatement();
  insertRow_ = SqlStatement();
  updateRow_ = SqlStatement();
  deleteRow_ = SqlStatement();
  sqlite3_close(db_);
}

// IndexOf finds the first field with a name, so a later field of the same name fails the check at
// its own position. Sized types need a size from 1 to 255, every other type a size of at least
// zero, and only one auto-increment field is allowed.
void TableFile::CheckDefinitions(const TFieldDefs& fields) {
  bool autoInc = false;
  for (int i = 0; i < fields.Count(); ++i) {
    const TFieldDef& def = fields[i];
    if (def.Name.trimmed().isEmpty() || !IsStorableFieldType(def.DataType))
      EngineError(QString(dbtext::InvalidFieldType).arg(def.Name));
    if (fields.IndexOf(def.Name) != i) EngineError(QString(dbtext::DuplicateFieldName).arg(def.Name));
    bool sized = def.DataType == ftString || def.DataType == ftBytes || def.DataType == ftVarBytes;
    if ((sized && (def.Size < 1 || def.Size > 255)) || def.Size < 0)
      EngineError(QString(dbtext::InvalidFieldSize).arg(def.Name));
    if (def.DataType == ftAutoInc) {
      if (autoInc) EngineError(QString(dbtext::TooManyAutoInc).arg(def.Name));
      autoInc = true;
    }
  }
}

// An existing path is refused. Journal mode is set before the transaction begins, since SQLite
// does not change it inside one. On any failure the transaction rolls back on leaving the try
// block, and then the file and its -wal and -shm companions are removed before the error is passed
// on.
void TableFile::Create(const QString& path, const TFieldDefs& fields, const TIndexDefs& indexes) {
  CheckDefinitions(fields);
  if (QFileInfo::exists(path)) EngineError(QString(dbtext::TableExists).arg(path));
  sqlite3* db = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  try {
    Exec(db, "PRAGMA journal_mode=WAL");
    Transaction tx(db);
    Exec(db, "CREATE TABLE \"velmora_table\" (\"key\" TEXT PRIMARY KEY, \"value\")");
    Exec(db,
         "CREATE TABLE \"velmora_fields\" (\"field_no\" INTEGER PRIMARY KEY, \"name\" TEXT NOT NULL,"
         " \"type_code\" INTEGER NOT NULL, \"size\" INTEGER NOT NULL, \"required\" INTEGER NOT NULL,"
         " \"default_value\" TEXT NOT NULL)");
    Exec(db,
         "CREATE TABLE \"velmora_indexes\" (\"index_no\" INTEGER PRIMARY KEY, \"name\" TEXT NOT NULL,"
         " \"fields\" TEXT NOT NULL, \"options\" INTEGER NOT NULL)");
    // With AUTOINCREMENT, SQLite keeps the counter in sqlite_sequence and never reuses a row id;
    // Empty resets that counter.
    QString columns = QStringLiteral("\"rid\" INTEGER PRIMARY KEY AUTOINCREMENT");
    for (int i = 0; i < fields.Count(); ++i) {
      if (fields[i].DataType == ftAutoInc) continue;  // the row id is its value
      columns += QStringLiteral(", ") + QuoteIdentifier(QStringLiteral("f%1").arg(i + 1)) + u' ' +
                 ColumnType(fields[i].DataType);
    }
    SqlStatement(db, QStringLiteral("CREATE TABLE \"records\" (%1)").arg(columns)).Run();
    SqlStatement info(db, QStringLiteral("INSERT INTO \"velmora_table\" VALUES ('format', ?)"));
    info.Bind(1, FormatVersion);
    info.Run();
    SqlStatement addField(db, QStringLiteral("INSERT INTO \"velmora_fields\" VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < fields.Count(); ++i) {
      const TFieldDef& def = fields[i];
      addField.Reset();
      addField.Bind(1, i + 1);
      addField.Bind(2, def.Name);
      addField.Bind(3, int(def.DataType));
      addField.Bind(4, def.Size);
      addField.Bind(5, def.Required ? 1 : 0);
      // The column is NOT NULL, so a null default is stored as empty text.
      addField.Bind(6, QVariant(def.DefaultValue.isNull() ? QStringLiteral("") : def.DefaultValue));
      addField.Run();
    }
    SqlStatement addIndex(db, QStringLiteral("INSERT INTO \"velmora_indexes\" VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < indexes.Count(); ++i) {
      addIndex.Reset();
      addIndex.Bind(1, i + 1);
      addIndex.Bind(2, indexes[i].Name);
      addIndex.Bind(3, indexes[i].Fields);
      addIndex.Bind(4, indexes[i].Options);
      addIndex.Run();
    }
    // Indexes are numbered from 1, the same numbers as their definition rows.
    for (int i = 0; i < indexes.Count(); ++i) BuildIndex(db, fields, indexes[i], i + 1);
    tx.Commit();
  } catch (...) {
    sqlite3_close(db);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    throw;
  }
  sqlite3_close(db);
}

// A missing path or a directory is refused before any connection is made.
std::unique_ptr<TableFile> TableFile::Open(const QString& path, bool readOnly) {
  if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path));
  std::unique_ptr<TableFile> file(new TableFile);
  file->path_ = path;
  file->readOnly_ = readOnly;
  file->db_ = OpenConnection(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  // A rolled-back transaction takes back what this connection wrote: rows
  // read before then are no longer known to be current.
  sqlite3_rollback_hook(file->db_, [](void* self) { ++static_cast<TableFile*>(self)->rewrites_; }, file.get());
  file->ReadDefinitions();
  return file;
}

// The same mapping as StoredColumn, but using the auto-increment column found when the file was
// opened.
QString TableFile::ColumnName(int i) const {
  return i == autoIncColumn_ ? QStringLiteral("\"rid\"") : QuoteIdentifier(QStringLiteral("f%1").arg(i + 1));
}

// Statements are kept by their SQL text. At 512 entries the cache and the shapes built on it are
// all dropped and the generation rises, so a holder that stored the generation can see that its
// statement pointers are stale. The statement returned is always reset and its bindings cleared.
SqlStatement& TableFile::CachedStatement(const QString& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    if (cache_.size() >= 512) {  // shapes enough for any cursor; a bound on odd uses
      shapes_.clear();
      cache_.clear();
      ++cacheGeneration_;
    }
    it = cache_.emplace(sql, std::make_unique<SqlStatement>(db_, sql)).first;
  }
  it->second->Reset();
  return *it->second;
}

QString TableFile::SelectList() const {
  QStringList all;
  for (int i = 0; i < fields_.Count(); ++i) all << ColumnName(i);
  // With no fields at all the list falls back to the row id, so the SELECT still has a column.
  return all.isEmpty() ? QStringLiteral("\"rid\"") : all.join(u',');
}

RowValues TableFile::ReadColumns(const SqlStatement& st, int first) const {
  RowValues row;
  ReadColumnsInto(st, first, row);
  return row;
}

namespace {
// Stores x in v in place when v already holds that type (rows read again into
// reused storage), else through the type's own constructor.
template <typename T>
inline void Put(QVariant& v, T&& x) {
  using V = std::decay_t<T>;
  // The value is assigned in place only when v already holds that exact type and shares its data
  // with nothing; otherwise a new variant replaces it.
  if (v.data_ptr().type() == QMetaType::fromType<V>() && v.isDetached())
    *static_cast<V*>(const_cast<void*>(v.constData())) = std::forward<T>(x);
  else v = QVariant(std::forward<T>(x));
}


// The rare ways of a row read stay out of the loop that reads every field.
Q_NEVER_INLINE void PutNewText(QVariant& v, const char* text, qsizetype bytes) { Put(v, QString::fromUtf8(text, bytes)); }

Q_NEVER_INLINE void PutConverted(QVariant& out, const SqlStatement& st, int c, TFieldType type) {
  out = StoredToValue(st.Column(c), type);
}

// UTF-8 text into v as a string: into the string v holds when it is v's own
// and large enough (a row read again into its storage allocates nothing).
inline void PutText(QVariant& v, const char* text, qsizetype bytes) {
  // The room from data() to the end of the capacity must reach the UTF-8 byte count, since UTF-16
  // never takes more units than UTF-8 takes bytes; for example "ab€" is 5 bytes and 3 units.
  if (v.data_ptr().type() == QMetaType::fromType<QString>() && v.isDetached()) {
    auto* s = static_cast<QString*>(const_cast<void*>(v.constData()));
    if (s->isDetached() && s->capacity() - s->data_ptr().freeSpaceAtBegin() >= bytes) {
      // Decoded within the capacity, then sized once: no UTF-16 text is
      // longer in units than its UTF-8 in bytes.
      qsizetype units = DecodeUtf8(reinterpret_cast<const unsigned char*>(text), bytes,
                                   reinterpret_cast<char16_t*>(s->data()));
      // A negative count is taken as a failed decode: the size is left as it was, and the text
      // goes through PutNewText instead.
      if (units >= 0) {
        if (s->size() != units) s->resize(units);
        return;
      }
      // What the failed decode wrote past the size is beyond it still.
    }
  }
  PutNewText(v, text, bytes);
}
}  // namespace

// The row is sized to the field count; the read kinds per field are worked out once and kept while
// the field count still matches.
void TableFile::PrepareRead(RowValues& row) const {
  const size_t count = size_t(fields_.Count());
  if (row.size() != count) row.resize(count);
  if (readKinds_.size() == count) return;
  readKinds_.clear();
  for (int i = 0; i < fields_.Count(); ++i) {
    TFieldType type = fields_[i].DataType;
    switch (StorageOf(type)) {
      case FieldStorage::Integer: readKinds_.push_back(type == ftBoolean ? ReadBool : ReadInteger); break;
      case FieldStorage::Real: readKinds_.push_back(ReadReal); break;
      case FieldStorage::Text: readKinds_.push_back(ReadText); break;
      default: readKinds_.push_back(ReadOther);
    }
  }
}

// A NULL clears the buffer only if it holds something. Each fast path needs the stored type to
// match the field's kind (a real field takes integers too); anything else goes through
// StoredToValue, for example text stored in an integer field.
Q_ALWAYS_INLINE void TableFile::ReadField(const SqlStatement& st, int c, size_t i, QVariant& out) const {
  // One look at the column's value serves its type and its contents; the
  // connection is this file's alone, used from one thread.
  sqlite3_value* value = sqlite3_column_value(st.Handle(), c);
  const int stored = sqlite3_value_type(value);
  if (stored == SQLITE_NULL) {
    if (out.isValid()) out.clear();
    return;
  }
  // Read by the stored type straight into the buffer's form.
  switch (readKinds_[i]) {
    case ReadInteger:
      if (stored == SQLITE_INTEGER) return Put(out, qint64(sqlite3_value_int64(value)));
      break;
    case ReadBool:
      if (stored == SQLITE_INTEGER) return Put(out, sqlite3_value_int64(value) != 0);
      break;
    case ReadReal:
      if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) return Put(out, sqlite3_value_double(value));
      break;
    case ReadText:
      if (stored == SQLITE_TEXT) {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return PutText(out, text, sqlite3_value_bytes(value));
      }
      break;
    default: break;
  }
  PutConverted(out, st, c, fields_[int(i)].DataType);
}

// Field i is read from statement column first + i.
void TableFile::ReadColumnsInto(const SqlStatement& st, int first, RowValues& row) const {
  PrepareRead(row);
  for (size_t i = 0; i < row.size(); ++i) ReadField(st, first + int(i), i, row[i]);
}

// The row id comes first and then every stored column, the layout ReadRowInto expects.
QString TableFile::RowSelectList() const {
  QString list = QStringLiteral("\"rid\"");
  for (int i = 0; i < fields_.Count(); ++i)
    if (i != autoIncColumn_) list += u',' + ColumnName(i);
  return list;
}

// The auto-increment field is filled from the row id in column 0, and the stored columns are read
// from column 1 onward, so c advances only past them.
qint64 TableFile::ReadRowInto(const SqlStatement& st, RowValues& row) const {
  PrepareRead(row);
  const qint64 id = sqlite3_column_int64(st.Handle(), 0);
  int c = 1;
  for (size_t i = 0; i < row.size(); ++i) {
    if (int(i) == autoIncColumn_) Put(row[i], id);
    else ReadField(st, c++, i, row[i]);
  }
  return id;
}

// Empty when there is no primary index or it holds the auto-increment field, and then no key
// counts as blank.
bool TableFile::HasBlankPrimaryKey(const RowValues& values) const {
  for (int c : primaryColumns_)
    if (!values[size_t(c)].isValid() || values[size_t(c)].isNull()) return true;
  return false;
}

// Prepared on first use. IS treats NULL as equal to NULL, unlike =, so a second row with the same
// blank key is found even though the unique index lets it through; for a key (a,b) holding
// (NULL,5), it finds another row where a IS NULL and b IS 5. The row being written, self, is left
// out.
void TableFile::CheckBlankPrimaryKey(const RowValues& values, qint64 self) {
  if (!blankKey_) {
    QStringList same;
    for (size_t i = 0; i < primaryColumns_.size(); ++i)
      same << ColumnName(primaryColumns_[i]) +
                  (primaryNoCase_[i] ? QStringLiteral(" COLLATE ") + QString::fromLatin1(NoCaseCollation) : QString()) +
                  QStringLiteral(" IS ?");
    blankKey_ = SqlStatement(db_, QStringLiteral("SELECT 1 FROM \"records\" WHERE %1 AND \"rid\" <> ? LIMIT 1")
                                      .arg(same.join(QStringLiteral(" AND "))));
  }
  blankKey_.Reset();
  int n = 1;
  for (int c : primaryColumns_) blankKey_.Bind(n++, values[size_t(c)]);
  blankKey_.Bind(n, self);
  bool taken = blankKey_.Step();
  blankKey_.Reset();
  if (taken) EngineError(dbtext::KeyViolation, nullptr, dbcode::KeyViolation);
}

// The schema name lets the definitions of another attached database be read. Any failure of the
// format check, such as a missing table or another version, is reported as not a table. Fields
// come in their stored order; autoIncColumn ends as the position of the last auto-increment field,
// or -1.
void TableFile::ReadFieldDefs(sqlite3* db, const QString& schema, const QString& path, TFieldDefs& fields,
                              int& autoIncColumn) {
  const QString in = QuoteIdentifier(schema);
  try {
    SqlStatement version(db, QStringLiteral("SELECT \"value\" FROM %1.\"velmora_table\" WHERE \"key\" = 'format'").arg(in));
    if (!version.Step() || version.ColumnInt(0) != FormatVersion) throw EDBEngineError(QString());
  } catch (const EDBEngineError&) {
    EngineError(QString(dbtext::NotATable).arg(path));
  }
  SqlStatement read(db, QStringLiteral("SELECT \"name\", \"type_code\", \"size\", \"required\", "
                                       "\"default_value\" FROM %1.\"velmora_fields\" ORDER BY \"field_no\"").arg(in));
  autoIncColumn = -1;
  while (read.Step()) {
    TFieldDef& def = fields.Add(read.Column(0).toString(), FieldTypeFromCode(int(read.ColumnInt(1))),
                                int(read.ColumnInt(2)), read.ColumnInt(3) != 0);
    def.DefaultValue = read.Column(4).toString();
    if (def.DataType == ftAutoInc) autoIncColumn = fields.Count() - 1;
  }
}

// Only the first primary index sets the primary columns, and one that holds the auto-increment
// field leaves them empty.
void TableFile::ReadDefinitions() {
  ReadFieldDefs(db_, QStringLiteral("main"), path_, fields_, autoIncColumn_);
  SqlStatement indexes(db_, QStringLiteral("SELECT \"name\", \"fields\", \"options\" FROM \"velmora_indexes\" "
                                           "ORDER BY \"index_no\""));
  while (indexes.Step())
    indexes_.Add(indexes.Column(0).toString(), indexes.Column(1).toString(), int(indexes.ColumnInt(2)));
  for (const TIndexDef& def : indexes_)
    if (def.Options & ixPrimary) {
      KeyOrder order = OrderOf(fields_, def.Fields, def.Options);
      // An auto-increment part is never blank.
      if (std::find(order.columns.begin(), order.columns.end(), autoIncColumn_) == order.columns.end()) {
        primaryColumns_ = order.columns;
        primaryNoCase_ = order.noCase;
      }
      break;
    }

  // all holds every field, with the auto-increment field as the row id; written and assignments
  // hold only the stored columns.
  QStringList all, written, assignments;
  for (int i = 0; i < fields_.Count(); ++i) {
    all << ColumnName(i);
    if (i == autoIncColumn_) continue;
    written << ColumnName(i);
    assignments << ColumnName(i) + QStringLiteral(" = ?");
  }
  QString select = all.isEmpty() ? QStringLiteral("\"rid\"") : all.join(u',');
  // selectRow_ returns the fields from column 0, while selectAhead_ puts the row id first and the
  // fields from column 1.
  selectRow_ = SqlStatement(db_, QStringLiteral("SELECT %1 FROM \"records\" WHERE \"rid\" = ?").arg(select));
  selectAhead_ = SqlStatement(db_, QStringLiteral("SELECT \"rid\", %1 FROM \"records\" WHERE \"rid\" >= ? "
                                                  "ORDER BY \"rid\" LIMIT %2").arg(select).arg(ReadAheadRows));
  // A read-only file prepares no write statements.
  if (readOnly_) return;
  // With no stored column the insert uses defaults, and the update touches only the row id, so the
  // change count still tells whether the row exists.
  if (written.isEmpty()) {
    insertRow_ = SqlStatement(db_, QStringLiteral("INSERT INTO \"records\" DEFAULT VALUES"));
    updateRow_ = SqlStatement(db_, QStringLiteral("UPDATE \"records\" SET \"rid\" = \"rid\" WHERE \"rid\" = ?"));
  } else {
    QStringList marks;
    for (int i = 0; i < written.size(); ++i) marks << QStringLiteral("?");
    insertRow_ = SqlStatement(db_, QStringLiteral("INSERT INTO \"records\" (%1) VALUES (%2)")
                                       .arg(written.join(u','), marks.join(u',')));
    updateRow_ = SqlStatement(db_, QStringLiteral("UPDATE \"records\" SET %1 WHERE \"rid\" = ?")
                                       .arg(assignments.join(u',')));
  }
  deleteRow_ = SqlStatement(db_, QStringLiteral("DELETE FROM \"records\" WHERE \"rid\" = ?"));
}

// A transaction is begun only when none is open, so a writer's transaction is left alone; only a
// transaction begun here is committed, and the reads inside it share one snapshot.
TableFile::ReadScope::ReadScope(TableFile& file) : db_(file.db_) {
  if (sqlite3_get_autocommit(db_)) began_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

TableFile::ReadScope::~ReadScope() {
  if (began_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

void TableFile::DropReadAhead() {
  ahead_.clear();
  aheadPos_ = 0;
  // The largest lastRead_ makes sure the next ReadRow does not count as a forward step.
  lastRead_ = std::numeric_limits<qint64>::max();
}

// A passive checkpoint copies the log into the database file without waiting on other connections;
// a read-only file skips it.
void TableFile::Flush() {
  if (readOnly_) return;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK)
    RaiseSqlError(db_, QStringLiteral("flush"));
}

// Orders that are not indexed fall back to row-id order. The row id breaks ties, so equal keys
// come in entry order; accept, when given, sees the key converted to field values, and rows it
// refuses are skipped.
std::vector<qint64> TableFile::RowIds(const KeyOrder& order,
                                      const std::function<bool(const RowValues& key)>& accept) {
  if (!order.Indexed()) return RowIds();
  QStringList keys;
  for (int c : order.columns) keys << StoredColumn(fields_, c);
  SqlStatement all(db_, QStringLiteral("SELECT \"rid\", %1 FROM \"records\" ORDER BY %2, \"rid\"")
                            .arg(keys.join(u','), OrderTerms(fields_, order)));
  std::vector<qint64> ids;
  RowValues key(order.columns.size());
  while (all.Step()) {
    if (accept) {
      for (size_t i = 0; i < key.size(); ++i) key[i] = StoredToValue(all.Column(int(i) + 1), fields_[order.columns[i]].DataType);
      if (!accept(key)) continue;
    }
    ids.push_back(all.ColumnInt(0));
  }
  return ids;
}

// The key statement is prepared again only when the order's columns differ from the last ones;
// false when no row has that id.
bool TableFile::ReadKey(qint64 id, const KeyOrder& order, RowValues& key) {
  if (keyColumns_ != order.columns) {
    QStringList keys;
    for (int c : order.columns) keys << StoredColumn(fields_, c);
    selectKey_ = SqlStatement(db_, QStringLiteral("SELECT %1 FROM \"records\" WHERE \"rid\" = ?").arg(keys.join(u',')));
    keyColumns_ = order.columns;
  }
  selectKey_.Reset();
  selectKey_.Bind(1, id);
  if (!selectKey_.Step()) return false;
  key.resize(order.columns.size());
  for (size_t i = 0; i < key.size(); ++i) key[i] = StoredToValue(selectKey_.Column(int(i)), fields_[order.columns[i]].DataType);
  selectKey_.Reset();
  return true;
}

// rewrites_ rises first, so stamps taken before differ from any taken after. Only a named index is
// checked for a duplicate name. The new number is one past the highest in use, the definition row
// and the index go in one transaction, and the in-memory list changes only after the commit.
void TableFile::AddIndex(const TIndexDef& def) {
  ++rewrites_;
  if (def.Name.isEmpty() ? false : indexes_.IndexOf(def.Name) >= 0)
    EngineError(QStringLiteral("Index already exists.\nIndex: %1").arg(def.Name));
  OrderOf(fields_, def.Fields, def.Options);  // checks the fields
  Transaction tx(db_);
  SqlStatement next(db_, QStringLiteral("SELECT coalesce(max(\"index_no\"), 0) + 1 FROM \"velmora_indexes\""));
  int number = next.Step() ? int(next.ColumnInt(0)) : 1;
  SqlStatement add(db_, QStringLiteral("INSERT INTO \"velmora_indexes\" VALUES (?, ?, ?, ?)"));
  add.Bind(1, number);
  add.Bind(2, def.Name);
  add.Bind(3, def.Fields);
  add.Bind(4, def.Options);
  add.Run();
  BuildIndex(db_, fields_, def, number);
  tx.Commit();
  indexes_.Add(def.Name, def.Fields, def.Options);
}

// Every SQLite index on the records named ix_ followed by anything is dropped (the escape makes
// the underscore literal), and each definition row is built again under its own number, all in one
// transaction.
void TableFile::RegenerateIndexes() {
  ++rewrites_;
  Transaction tx(db_);
  std::vector<QString> old;
  {
    SqlStatement list(db_, QStringLiteral("SELECT \"name\" FROM \"sqlite_master\" WHERE \"type\" = 'index' "
                                          "AND \"tbl_name\" = 'records' AND \"name\" LIKE 'ix\\_%' ESCAPE '\\'"));
    while (list.Step()) old.push_back(list.Column(0).toString());
  }
  for (const QString& name : old) SqlStatement(db_, QStringLiteral("DROP INDEX ") + QuoteIdentifier(name)).Run();
  SqlStatement defs(db_, QStringLiteral("SELECT \"index_no\", \"fields\", \"options\", \"name\" FROM \"velmora_indexes\" ORDER BY \"index_no\""));
  while (defs.Step()) {
    TIndexDef def{defs.Column(3).toString(), defs.Column(1).toString(), int(defs.ColumnInt(2))};
    BuildIndex(db_, fields_, def, int(defs.ColumnInt(0)));
  }
  tx.Commit();
}

// With keepPrimary, primary indexes stay; IF EXISTS lets a definition whose SQLite index is
// missing still be removed. After the commit only the kept definitions stay in memory.
void TableFile::DropIndexes(bool keepPrimary) {
  ++rewrites_;
  Transaction tx(db_);
  std::vector<qint64> dropped;
  {
    SqlStatement list(db_, QStringLiteral("SELECT \"index_no\", \"options\" FROM \"velmora_indexes\""));
    while (list.Step())
      if (!keepPrimary || !(list.ColumnInt(1) & ixPrimary)) dropped.push_back(list.ColumnInt(0));
  }
  for (qint64 number : dropped) {
    SqlStatement(db_, QStringLiteral("DROP INDEX IF EXISTS ") + QuoteIdentifier(QStringLiteral("ix_%1").arg(number))).Run();
    SqlStatement remove(db_, QStringLiteral("DELETE FROM \"velmora_indexes\" WHERE \"index_no\" = ?"));
    remove.Bind(1, number);
    remove.Run();
  }
  tx.Commit();
  TIndexDefs kept;
  for (const TIndexDef& def : indexes_)
    if (keepPrimary && (def.Options & ixPrimary)) kept.Add(def.Name, def.Fields, def.Options);
  indexes_ = kept;
}

// The rows read ahead are dropped, since every row goes.
void TableFile::Empty() {
  ++rewrites_;
  DropReadAhead();
  Transaction tx(db_);
  Exec(db_, "DELETE FROM \"records\"");
  // The auto-increment counter starts again: the next record is number 1.
  Exec(db_, "DELETE FROM \"sqlite_sequence\" WHERE \"name\" = 'records'");
  tx.Commit();
}

std::vector<qint64> TableFile::RowIds() {
  std::vector<qint64> ids;
  // Reserved from a count taken first, so the list is not grown step by step.
  ids.reserve(size_t(RowCount()));
  SqlStatement all(db_, QStringLiteral("SELECT \"rid\" FROM \"records\" ORDER BY \"rid\""));
  while (all.Step()) ids.push_back(all.ColumnInt(0));
  return ids;
}

qint64 TableFile::RowCount() {
  SqlStatement count(db_, QStringLiteral("SELECT count(*) FROM \"records\""));
  return count.Step() ? count.ColumnInt(0) : 0;
}


// Rows read ahead are handed out once, moved out. For example, after row 10, a read of row 12 is a
// forward step (gap 2, at most 128) and reads up to 128 rows from 12 on; a read of row 500 asks
// for that row alone. A read of the row just read never counts as a step, since its entry was
// already used.
bool TableFile::ReadRow(qint64 id, RowValues& values) {
  // A forward walk reads the rows ahead in one statement; any other read, and
  // a re-read of the same row, asks for that row alone so that it is current.
  while (aheadPos_ < ahead_.size() && ahead_[aheadPos_].first < id) ++aheadPos_;
  if (aheadPos_ < ahead_.size() && ahead_[aheadPos_].first == id) {
    values = std::move(ahead_[aheadPos_++].second);
    lastRead_ = id;
    lastReadStamp_ = aheadStamp_;
    return true;
  }
  // Only a step to a near row counts as a walk: a key search that jumps ahead
  // would otherwise read a batch it never uses.
  bool forward = id > lastRead_ && id - lastRead_ <= ReadAheadRows;
  lastRead_ = id;
  if (forward) {
    ahead_.clear();
    aheadPos_ = 0;
    selectAhead_.Reset();
    selectAhead_.Bind(1, id);
    aheadStamp_ = 0;
    while (selectAhead_.Step()) {
      // Taken after the first step, while the statement's read transaction is open; outside one
      // Stamp gives 0.
      if (ahead_.empty()) aheadStamp_ = Stamp();  // while the statement reads
      RowValues row(size_t(fields_.Count()));
      for (int i = 0; i < fields_.Count(); ++i) row[size_t(i)] = StoredToValue(selectAhead_.Column(i + 1), fields_[i].DataType);
      ahead_.emplace_back(selectAhead_.ColumnInt(0), std::move(row));
    }
    selectAhead_.Reset();
    // Without row id, the batch stays for the following rows, and false is returned.
    if (!ahead_.empty() && ahead_[0].first == id) {
      values = std::move(ahead_[0].second);
      aheadPos_ = 1;
      lastReadStamp_ = aheadStamp_;
      return true;
    }
    return false;
  }
  selectRow_.Reset();
  selectRow_.Bind(1, id);
  if (!selectRow_.Step()) return false;
  values.resize(size_t(fields_.Count()));
  for (int i = 0; i < fields_.Count(); ++i) values[size_t(i)] = StoredToValue(selectRow_.Column(i), fields_[i].DataType);
  lastReadStamp_ = Stamp();
  selectRow_.Reset();
  return true;
}

TableFile::BlankKeyScope::BlankKeyScope(TableFile& file, const RowValues& values, qint64 self)
    : db_(file.db_), rewrites_(&file.rewrites_) {
  // With no blank primary key there is nothing to check, and no savepoint is opened.
  if (!file.HasBlankPrimaryKey(values)) return;
  // The look and the write are one transaction, so no other writer slips between.
  Exec(db_, "SAVEPOINT blank_key");
  open_ = true;
  try {
    // A savepoint opens a transaction when none is open; if the check fails, it is rolled back and
    // released before the error goes on.
    file.CheckBlankPrimaryKey(values, self);
  } catch (...) {
    Close(false);
    throw;
  }
}

// Without keep, the writes since the savepoint are undone and rewrites_ rises, since rows read
// before may no longer be current; a failed release raises only when the writes are kept.
void TableFile::BlankKeyScope::Close(bool keep) {
  if (!open_) return;
  open_ = false;
  if (!keep) {
    ++*rewrites_;
    sqlite3_exec(db_, "ROLLBACK TO blank_key", nullptr, nullptr, nullptr);
  }
  if (sqlite3_exec(db_, "RELEASE blank_key", nullptr, nullptr, nullptr) != SQLITE_OK && keep)
    RaiseSqlError(db_, QStringLiteral("release"));
}

// Reached with the savepoint still open only when Close was never called, as when a write throws:
// its writes are undone.
TableFile::BlankKeyScope::~BlankKeyScope() {
  if (open_) {
    open_ = false;
    ++*rewrites_;
    sqlite3_exec(db_, "ROLLBACK TO blank_key", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE blank_key", nullptr, nullptr, nullptr);
  }
}

// A write leaves the rows read ahead valid but for its own row, whose entry
// goes: a walk that writes as it goes keeps reading ahead.
void TableFile::ForgetReadAhead(qint64 id) {
  // Only entries from aheadPos_ on are searched, since the earlier ones were already handed out.
  for (size_t i = aheadPos_; i < ahead_.size(); ++i)
    if (ahead_[i].first == id) {
      ahead_.erase(ahead_.begin() + qint64(i));
      return;
    }
}

// Every row read ahead is dropped, unlike an update; self 0 excludes no row from the blank-key
// check. The new row id becomes the auto-increment field's value in values.
qint64 TableFile::InsertRow(RowValues& values) {
  DropReadAhead();
  BlankKeyScope blank(*this, values, 0);
  insertRow_.Reset();
  int n = 1;
  for (int i = 0; i < fields_.Count(); ++i)
    if (i != autoIncColumn_) insertRow_.Bind(n++, values[size_t(i)]);
  insertRow_.Run();
  qint64 id = sqlite3_last_insert_rowid(db_);
  blank.Close(true);
  if (autoIncColumn_ >= 0) values[size_t(autoIncColumn_)] = id;
  return id;
}

namespace {

// The same value as read: the same type and equal. A value whose type alone
// differs counts as changed and is written.
bool SameValue(const QVariant& a, const QVariant& b) {
  // Two invalid values are the same; an int 5 and a qint64 5 differ by type and count as changed.
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || (a.metaType() == b.metaType() && a == b);
}

}  // namespace

namespace {

// Bit i marks changed field i, and fields 63 on share bit 63; for example changes to fields 0 and
// 2 give 5. With more than 64 fields any change sets every bit, so every stored column is written.
quint64 TableFileChangedColumns(const RowValues& values, const RowValues& original, int count, int autoInc) {
  quint64 set = 0;
  for (int i = 0; i < count; ++i)
    if (i != autoInc && !SameValue(values[size_t(i)], original[size_t(i)])) set |= quint64(1) << std::min(i, 63);
  if (count > 64 && set) set = ~quint64(0);  // many fields: every column that can change
  return set;
}

}  // namespace

// Compared and plain statements are kept apart. Parameters are the changed values, then the row
// id, then for compared statements each stored column's original value, matched with IS so that
// NULL matches NULL; a compared set of zero is a SELECT that only checks the row.
SqlStatement& TableFile::UpdateStatement(quint64 set, bool compare) {
  // Kept by its set of columns; its text is made once.
  auto& kept = compare ? comparedUpdates_ : plainUpdates_;
  auto it = kept.find(set);
  if (it == kept.end()) {
    const int count = fields_.Count();
    QString assignments, same;
    for (int i = 0; i < count; ++i) {
      if (i == autoIncColumn_) continue;
      if (!same.isEmpty()) same += QLatin1String(" AND ");
      same += ColumnName(i) + QLatin1String(" IS ?");
      if (!(set & (quint64(1) << std::min(i, 63)))) continue;
      if (!assignments.isEmpty()) assignments += u',';
      assignments += ColumnName(i) + QLatin1String(" = ?");
    }
    QString sql;
    if (!compare) sql = QStringLiteral("UPDATE \"records\" SET %1 WHERE \"rid\" = ?").arg(assignments);
    // Nothing to write: the record only has to be there as it was read.
    else if (set) sql = QStringLiteral("UPDATE \"records\" SET %1 WHERE \"rid\" = ? AND %2").arg(assignments, same);
    else sql = QStringLiteral("SELECT 1 FROM \"records\" WHERE \"rid\" = ? AND %1").arg(same);
    it = kept.emplace(set, std::make_unique<SqlStatement>(db_, sql)).first;
  }
  SqlStatement& st = *it->second;
  st.Reset();
  return st;
}

// Without stored columns there is nothing to compare, and a plain update decides. When nothing is
// written, a row still under that id was changed by another writer (Changed); otherwise it is
// Gone.
TableFile::UpdateResult TableFile::UpdateRowIfUnchanged(qint64 id, const RowValues& original, const RowValues& values) {
  // The row is written only while it still holds what this cursor read; the
  // check and the write are one statement, so no other writer slips between.
  // Only the changed columns are set, so SQLite leaves the indexes of the
  // others alone; one prepared statement serves each set of columns.
  ForgetReadAhead(id);
  const int count = fields_.Count();
  if (count == 0 || (count == 1 && autoIncColumn_ == 0)) return UpdateRow(id, values) ? Updated : Gone;
  const quint64 set = TableFileChangedColumns(values, original, count, autoIncColumn_);
  SqlStatement& st = UpdateStatement(set, true);
  bool written = false;
  int n = 1;
  if (set) {
    for (int i = 0; i < count; ++i)
      if (i != autoIncColumn_ && (set & (quint64(1) << std::min(i, 63)))) st.Bind(n++, values[size_t(i)]);
  }
  st.Bind(n++, id);
  for (int i = 0; i < count; ++i)
    if (i != autoIncColumn_) st.Bind(n++, original[size_t(i)]);
  // A row returned means the record still holds every value as read.
  if (!set) {
    written = st.Step();
    st.Reset();
  } else {
    BlankKeyScope blank(*this, values, id);
    st.Run();
    st.Reset();
    written = sqlite3_changes(db_) > 0;
    blank.Close(true);
  }
  if (written) return Updated;
  selectRow_.Reset();
  selectRow_.Bind(1, id);
  bool exists = selectRow_.Step();
  selectRow_.Reset();
  return exists ? Changed : Gone;
}

// No comparison: the changed columns are written over whatever the row holds; with none changed
// the file is not touched, and true is returned.
bool TableFile::UpdateChangedColumns(qint64 id, const RowValues& original, const RowValues& values) {
  ForgetReadAhead(id);
  const int count = fields_.Count();
  const quint64 set = TableFileChangedColumns(values, original, count, autoIncColumn_);
  if (!set) return true;  // read under this snapshot: it is there as read
  SqlStatement& st = UpdateStatement(set, false);
  int n = 1;
  for (int i = 0; i < count; ++i)
    if (i != autoIncColumn_ && (set & (quint64(1) << std::min(i, 63)))) st.Bind(n++, values[size_t(i)]);
  st.Bind(n, id);
  BlankKeyScope blank(*this, values, id);
  st.Run();
  st.Reset();
  const bool written = sqlite3_changes(db_) > 0;
  blank.Close(true);
  return written;
}

// 0 outside a transaction or when the data version cannot be read. Bit 63 makes every other stamp
// non-zero, bits 32 and up hold rewrites_, the low bits the data version; rewrites_ 2 and version
// 7 give 0x8000000200000007.
quint64 TableFile::Stamp() const {
  if (sqlite3_txn_state(db_, "main") == SQLITE_TXN_NONE) return 0;
  unsigned int version = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return 0;
  return (quint64(1) << 63) | (quint64(rewrites_) << 32) | version;
}

// Every stored column is written; the result tells whether a row had that id.
bool TableFile::UpdateRow(qint64 id, const RowValues& values) {
  ForgetReadAhead(id);
  BlankKeyScope blank(*this, values, id);
  updateRow_.Reset();
  int n = 1;
  for (int i = 0; i < fields_.Count(); ++i)
    if (i != autoIncColumn_) updateRow_.Bind(n++, values[size_t(i)]);
  updateRow_.Bind(n, id);
  updateRow_.Run();
  bool written = sqlite3_changes(db_) > 0;
  blank.Close(true);
  return written;
}

// The rows read ahead are dropped before the delete; the result tells whether a row had that id.
bool TableFile::DeleteRow(qint64 id) {
  DropReadAhead();
  deleteRow_.Reset();
  deleteRow_.Bind(1, id);
  deleteRow_.Run();
  return sqlite3_changes(db_) > 0;
}

// An invalid value becomes IS NULL and binds nothing, so parameters count only valid values:
// columns 1 and 3 with values x and invalid give "f2" = ? AND "f4" IS NULL with one binding. Each
// row returns the row id, then the text columns, in row-id order; the caller steps the statement.
SqlStatement TableFile::SelectMatching(const std::vector<int>& columns, const std::vector<QVariant>& values,
                                       const std::vector<int>& textColumns) {
  QStringList wanted{QStringLiteral("\"rid\"")}, where;
  for (int c : textColumns) wanted << ColumnName(c);
  for (size_t i = 0; i < columns.size(); ++i)
    where << ColumnName(columns[i]) + (values[i].isValid() ? QStringLiteral(" = ?") : QStringLiteral(" IS NULL"));
  QString sql = QStringLiteral("SELECT %1 FROM \"records\"").arg(wanted.join(u','));
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  sql += QStringLiteral(" ORDER BY \"rid\"");
  SqlStatement stmt(db_, sql);
  int n = 1;
  for (const QVariant& v : values)
    if (v.isValid()) stmt.Bind(n++, v);
  return stmt;
}
