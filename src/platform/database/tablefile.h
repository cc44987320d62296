// The file of one engine table: a SQLite database holding that table alone.
//
// The file is named as the user named the table ("CUSTOMER.DB"). Inside it the
// records live in "records", one column per field named by position ("f1",
// "f2", ...) so that no user-given name ever becomes SQL; the field names,
// type codes, sizes, required flags, defaults and the index definitions are
// rows of two small metadata tables, read and written as bound values. The row
// id is the record's identity for the keyset cursor; an auto-increment field is
// that row id (AUTOINCREMENT, so ids are never reused while a cursor may hold
// them). Each write is its own transaction in write-ahead-log mode, so a writer
// killed mid-way leaves the last committed rows readable; Flush (the engine's
// save-changes call) also makes them durable against a power loss. A forward
// walk reads rows ahead in batches; a re-read of one row always goes to the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/database/fielddefs.h"
#include "platform/database/keyorder.h"

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement that finalizes itself.
class SqlStatement {
 public:
  SqlStatement() = default;
  SqlStatement(sqlite3* db, const QString& sql);
  SqlStatement(SqlStatement&& other) noexcept : stmt_(other.stmt_), db_(other.db_), text_(std::move(other.text_)) {
    other.stmt_ = nullptr;
  }
  SqlStatement& operator=(SqlStatement&& other) noexcept;
  ~SqlStatement();

  void Reset();
  void Bind(int index, const QVariant& value);  // 1-based; invalid binds NULL
  bool Step();                                   // true while a row is ready
  void Run() { Step(); }
  QVariant Column(int index) const;              // 0-based
  qint64 ColumnInt(int index) const;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
  // The UTF-8 of text bound by position, kept until the next bind of that
  // position: SQLite reads it in place, and a statement run again and again
  // (a key search) encodes into storage it already has.
  std::vector<QByteArray> text_;
};

// A quoted SQL identifier: double quotes around it, inner double quotes doubled.
QString QuoteIdentifier(const QString& name);
// How long a write waits for another's transaction before it fails with the
// engine's lock-conflict error (milliseconds; connections opened after the change).
int LockWaitMs();
void SetLockWaitMs(int ms);
// Raises EDBEngineError with the connection's last message and mapped code;
// a lock conflict in the engine's words, naming the file.
[[noreturn]] void RaiseSqlError(sqlite3* db, const QString& what);
[[noreturn]] void RaiseLockConflict(sqlite3* db);
// The engine's error code for an SQLite result code: busy or locked is a lock
// conflict, a file that cannot be read or opened a lost connection; 0 for others.
int EngineCodeOf(int sqliteCode);
// Stored values to the forms a record buffer holds (bool for Boolean, double
// for the real types even when SQLite handed back an integer).
QVariant StoredToValue(const QVariant& value, TFieldType type);

// The column values of one record, in field-definition order.
using RowValues = std::vector<QVariant>;

class TableFile {
 public:
  ~TableFile();

  // Creates the file (raises when it exists or the definitions are invalid).
  static void Create(const QString& path, const TFieldDefs& fields, const TIndexDefs& indexes);
  // Opens an existing table file; readOnly opens the file for reading only.
  static std::unique_ptr<TableFile> Open(const QString& path, bool readOnly);
  // Checks definitions before anything is written: type codes, sizes, names.
  static void CheckDefinitions(const TFieldDefs& fields);
  // The field definitions of a table file attached to db as schema (raises
  // "not a table" for a file of another kind); autoIncColumn: -1 when none.
  static void ReadFieldDefs(sqlite3* db, const QString& schema, const QString& path, TFieldDefs& fields,
                            int& autoIncColumn);

  const TFieldDefs& FieldDefs() const { return fields_; }
  const TIndexDefs& IndexDefs() const { return indexes_; }
  bool ReadOnly() const { return readOnly_; }
  const QString& Path() const { return path_; }
  int AutoIncColumn() const { return autoIncColumn_; }  // -1 when none

  // Row ids in row-id order (the table's natural order).
  std::vector<qint64> RowIds();
  // Row ids in an index's order (natural order when it has no columns); accept,
  // when given, sees each row's key columns and keeps the rows it accepts.
  std::vector<qint64> RowIds(const KeyOrder& order, const std::function<bool(const RowValues& key)>& accept);
  // The key columns of a row; false when it is gone.
  bool ReadKey(qint64 id, const KeyOrder& order, RowValues& key);
  // The order of a ";"-separated field list with index options; raises for an unknown field.
  static KeyOrder OrderOf(const TFieldDefs& fields, const QString& fieldList, int options);
  // Stores an index definition and builds its SQLite index.
  void AddIndex(const TIndexDef& def);
  // Drops and builds again every index of the stored definitions.
  void RegenerateIndexes();
  // Drops the secondary indexes, and the primary one too unless keepPrimary.
  void DropIndexes(bool keepPrimary);
  // Deletes every row and restarts the auto-increment counter.
  void Empty();
  enum UpdateResult { Updated, Changed, Gone };
  // Writes the row only when it still holds original (what the caller read).
  UpdateResult UpdateRowIfUnchanged(qint64 id, const RowValues& original, const RowValues& values);
  qint64 RowCount();
  // False when the row no longer exists.
  bool ReadRow(qint64 id, RowValues& values);
  // Writes a new row and returns its id; the auto-increment value is set in values.
  qint64 InsertRow(RowValues& values);
  // False when the row no longer exists.
  bool UpdateRow(qint64 id, const RowValues& values);
  bool DeleteRow(qint64 id);
  // Writes the committed changes into the table file and syncs it.
  void Flush();
  // Forgets the rows read ahead (after a refresh, so that others' writes show).
  void DropReadAhead();
  // Forgets the row read ahead of one row this file wrote.
  void ForgetReadAhead(qint64 id);
  // Names the snapshot this connection reads: equal stamps mean no other
  // writer's commit can show between two reads. 0 when no transaction of the
  // file is open (each read then sees the file as it stands).
  quint64 Stamp() const;
  // The stamp the row ReadRow last gave was read under.
  quint64 LastReadStamp() const { return lastReadStamp_; }
  // Writes the changed columns of a row read under a stamp still current (no
  // other writer can have changed it), without comparing it first.
  bool UpdateChangedColumns(qint64 id, const RowValues& original, const RowValues& values);
  // Rows in row-id order whose columns equal the given values (invalid = NULL);
  // text columns listed in textColumns are left to the caller, whose values come
  // back in that order after the id.
  SqlStatement SelectMatching(const std::vector<int>& columns, const std::vector<QVariant>& values,
                              const std::vector<int>& textColumns);
  sqlite3* Handle() const { return db_; }
  // The quoted column of a field, and every field's column in order, for SELECT.
  QString ColumnName(int i) const;
  QString SelectList() const;
  // A statement prepared once for the file and kept (cursors over the table
  // ask for the same few shapes again and again); reset, ready to bind.
  SqlStatement& CachedStatement(const QString& sql);
  // Goes up whenever cached statements were let go (holders ask again).
  int CacheGeneration() const { return cacheGeneration_; }
  // The cached statements of one cursor shape (an order with the form of its
  // bounds), by the cursor's own key for each: a cursor made again for a shape
  // seen before finds them without building their text. Let go with the cache.
  using ShapeStatements = std::unordered_map<quint64, SqlStatement*>;
  ShapeStatements& StatementsOfShape(const QString& shape) { return shapes_[shape]; }
  // A row's values from a statement's columns first.. (field-definition order).
  RowValues ReadColumns(const SqlStatement& st, int first) const;
  // The same into a row whose storage is reused (every column is written).
  void ReadColumnsInto(const SqlStatement& st, int first, RowValues& row) const;
  // The columns a cursor reads: the row id, then every field's column but
  // the auto-increment field's (which is the row id, read once).
  QString RowSelectList() const;
  // A row read through RowSelectList into reused storage; returns its id.
  qint64 ReadRowInto(const SqlStatement& st, RowValues& row) const;
  // Holds one read transaction over many reads (a key search's probes), so
  // that each read does not take and drop the file's locks on its own.
  class ReadScope {
   public:
    explicit ReadScope(TableFile& file);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

   private:
    sqlite3* db_;
    bool began_ = false;
  };

 private:
  TableFile() = default;
  void ReadDefinitions();
  // A primary key with a blank part is unique too: SQLite's unique index lets
  // NULLs repeat, so such a key is looked for before it is written.
  bool HasBlankPrimaryKey(const RowValues& values) const;
  void CheckBlankPrimaryKey(const RowValues& values, qint64 self);
  class BlankKeyScope {
   public:
    BlankKeyScope(TableFile& file, const RowValues& values, qint64 self);
    ~BlankKeyScope();
    void Close(bool keep);

   private:
    sqlite3* db_;
    quint32* rewrites_;
    bool open_ = false;
  };

  sqlite3* db_ = nullptr;
  QString path_;
  bool readOnly_ = false;
  TFieldDefs fields_;
  void PrepareRead(RowValues& row) const;
  void ReadField(const SqlStatement& st, int column, size_t field, QVariant& out) const;
  enum ReadKind : unsigned char { ReadInteger, ReadBool, ReadReal, ReadText, ReadOther };
  mutable std::vector<ReadKind> readKinds_;  // per field, for reading rows
  TIndexDefs indexes_;
  int autoIncColumn_ = -1;
  std::vector<int> primaryColumns_;  // the primary index's columns, when it has one
  std::vector<bool> primaryNoCase_;
  SqlStatement blankKey_;
  std::unordered_map<QString, std::unique_ptr<SqlStatement>> cache_;
  std::unordered_map<QString, ShapeStatements> shapes_;
  int cacheGeneration_ = 0;
  quint32 rewrites_ = 0;  // whole-file changes and rollbacks by this connection
  // The prepared UPDATE of one set of changed columns; compare: with the
  // check that the row still holds what was read.
  SqlStatement& UpdateStatement(quint64 set, bool compare);
  std::unordered_map<quint64, std::unique_ptr<SqlStatement>> comparedUpdates_, plainUpdates_;
  SqlStatement selectRow_, selectAhead_, insertRow_, updateRow_, deleteRow_, selectKey_;
  std::vector<int> keyColumns_;  // the columns selectKey_ reads
  std::vector<std::pair<qint64, RowValues>> ahead_;  // rows read ahead of a forward walk
  size_t aheadPos_ = 0;
  quint64 aheadStamp_ = 0, lastReadStamp_ = 0;
  qint64 lastRead_ = std::numeric_limits<qint64>::max();
};
