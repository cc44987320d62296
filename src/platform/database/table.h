// TTable: a data set on one table of the engine.
//
// The table is named by a path (DatabaseName empty) or by an alias or database
// and a table name in its folder. The engine's own tables are SQLite files
// (tablefile.h); dBASE, ASCII and CSV tables (chosen by TableType or by the
// extension .DBF, .ASC or .TXT, .CSV) are held in a private engine table file
// while open and written back to their own files (foreigntable.h). The current index (by name or by field
// names) orders the keyset; without one the order is the primary index's, else
// the order of entry. The key buffer (SetKey, the range buffers) is the record
// buffer in dsSetKey state. The rows are read through SQLite in windows
// (tablecursor.h): ranges, a master's link and key searches are bounded index
// queries. A detail table follows its master's data source through a range
// on its current index, and a record appended to it takes the master's link
// values. A table of an SQL database (an alias of another driver) is read and
// written over the ODBC link (servertable.h). Every open holds the table's lock (tablelock.h); Edit takes the
// record's lock until Post or Cancel, and a post refuses to overwrite another
// writer's change.
// While its database runs a transaction, the table's writes are a transaction
// of its file that commits or rolls back with the database's.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "platform/database/dataset.h"
#include "platform/database/keyorder.h"
#include "platform/database/tablecursor.h"
#include "platform/database/tablelock.h"

class ForeignTable;
class OdbcConnection;
class ServerTable;
class TableFile;
class TDatabase;
class TDataSource;

enum TTableType { ttDefault, ttParadox, ttDBase, ttASCII, ttFoxPro };

class TTable : public TDataSet {
  Q_OBJECT

 public:
  explicit TTable(QObject* owner = nullptr);
  ~TTable() override;

  QString DatabaseName;  // alias, database component, folder, or empty
  QString TableName;     // as the user named it ("CUSTOMER.DB")
  TTableType TableType = ttDefault;
  bool Exclusive = false;  // the open holds the table's exclusive lock
  bool ReadOnly = false;
  TIndexDefs IndexDefs;    // read on open; written by CreateTable
  // How CreateTable lays out a new ASCII table: fixed fields, or separated
  // fields with text in the delimiter (the ;VARYING form).
  bool AsciiVarying = false;
  QChar AsciiDelimiter = u'"';
  QChar AsciiSeparator = u',';

  // The table's file: the folder of DatabaseName joined with TableName, found
  // without regard to case when it exists.
  QString TableFilePath() const;
  bool Exists() const;
  // Reads FieldDefs and IndexDefs from the table's file, open or not.
  void UpdateFieldDefs();
  void UpdateIndexDefs();
  // Writes a new table from FieldDefs and IndexDefs (the table must be closed).
  void CreateTable();
  // Deletes the closed table's file.
  void DeleteTable();
  // The engine's save-changes call: every post is committed when it returns;
  // this writes the committed changes into the table file and syncs it.
  void FlushBuffers();
  TDatabase* Database() const { return database_; }
  void DatabaseFreed(TDatabase* database) override {
    if (database_ == database) database_ = nullptr;
  }
  void TransactionStarted() override;
  void TransactionEnded(bool committed) override;

  // ---- Indexes and the current order ----
  // Setting one clears the other; empty both: the primary index, else entry order.
  QString IndexName() const { return indexName_; }
  void SetIndexName(const QString& name);
  QString IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const QString& fields);
  int IndexFieldCount() const { return int(order_.columns.size()); }
  TField* IndexFields(int i) const;
  // Adds an index (an open table must be exclusive); options: TIndexOption bits.
  void AddIndex(const QString& name, const QString& fields, int options);
  // Builds every index again from the stored definitions.
  void RegenerateIndexes();
  // Drops the secondary indexes, and the primary one unless keepPrimary (the
  // table closed, or open exclusively).
  void DropIndexes(bool keepPrimary);

  // ---- The key buffer and key search ----
  void SetKey();   // an empty key buffer in dsSetKey state
  void EditKey();  // the key buffer as last set
  int KeyFieldCount() const { return keyFieldCount_; }
  void SetKeyFieldCount(int count) { keyFieldCount_ = count; }  // 0: every field of the index
  bool GotoKey();       // exact match on the key fields; false leaves the record unchanged
  void GotoNearest();   // the first record at or after the key, else the last
  bool FindKey(const QVariantList& values);    // SetKey, fills the leading fields, GotoKey
  void FindNearest(const QVariantList& values);

  // ---- Ranges on the current index: unset fields are open bounds ----
  void SetRangeStart();
  void SetRangeEnd();
  void EditRangeStart();
  void EditRangeEnd();
  void ApplyRange();
  void CancelRange();
  void SetRange(const QVariantList& start, const QVariantList& end);
  // A text end bound takes in every value that begins with it.
  bool RangeEndPrefix = false;
  bool RangeActive() const { return rangeActive_; }

  // ---- Master-detail: the master's fields limit this table's current index ----
  TDataSource* MasterSource() const;
  void SetMasterSource(TDataSource* source);
  QString MasterFields() const { return masterFields_; }
  void SetMasterFields(const QString& fields);  // ";"-separated, matched to the index's leading fields

  // ---- Table operations (the table closed, or open exclusively) ----
  // Deletes every record; the auto-increment field numbers from 1 again.
  void EmptyTable();
  // Renames the closed table's file within its folder.
  void RenameTable(const QString& newName);
  // Copies structure, records and indexes to target (a name in the table's
  // folder, or a path); an existing target is replaced only with overwrite.
  void CopyTable(const QString& target, bool overwrite);

 protected:
  void KeyStateEnded(std::vector<QVariant>& key, bool keep) override;
  size_t KeysetPosition(qint64 id, const std::vector<qint64>& keyset) const override;
  void OpenCursor() override;
  void CloseCursor() override;
  std::vector<qint64> FetchKeyset() override;
  std::unique_ptr<RowSet> OpenRows(std::unique_ptr<RowSet> old) override;
  SearchResult LocateRow(const std::vector<int>& columns, const std::vector<QVariant>& values,
                         const std::vector<int>& options, qint64& id, std::vector<QVariant>& row) override;
  void LockRow(qint64 id) override;
  void UnlockRow() override;
  void NewRecordValues() override;
  bool FetchRow(qint64 id, std::vector<QVariant>& columns) override;
  quint64 FetchedStamp() const override;
  quint64 CurrentStamp() const override;
  bool StoresPostedValues() const override { return file_ && !foreign_ && !server_; }
  qint64 InsertRow(std::vector<QVariant>& columns) override;
  bool UpdateRow(qint64 id, const std::vector<QVariant>& original, const std::vector<QVariant>& columns) override;
  bool DeleteRow(qint64 id) override;
  bool CursorCanModify() const override;

 private:
  QString Folder() const;
  // The table is one of an SQL database (DatabaseName names one).
  bool OnServer() const;
  // Runs op on the server of the table's database, connected for op alone when closed.
  void WithServer(const std::function<void(OdbcConnection&)>& op);
  // The driver of the table's file: -1 for the engine's own tables, else a ForeignTable::Kind.
  int ForeignKind() const;
  void CheckTableType() const { ForeignKind(); }
  void CheckOwnTable(const char* what) const;
  // A dBASE table's index file follows the indexes of file (its private file).
  void StoreForeignIndexes(const TableFile& file);
  void CopyDbase(const QString& target, bool overwrite);

  enum KeyBuffer { kbNone, kbKey, kbRangeStart, kbRangeEnd };
  void ResolveOrder();
  void ChangeOrder();
  void EnterKeyState(KeyBuffer which, bool keep);
  std::vector<KeyPart> KeyParts(const std::vector<QVariant>& buffer, int count, bool end) const;
  KeyBounds Bounds() const;
  // The first row of the shown rows at or after key (exactly key with exact).
  std::optional<TableRows::Found> SearchKey(const std::vector<QVariant>& key, bool exact);
  void MasterChanged();
  void LinkMaster();
  // Runs op on the table's file with the exclusive lock: the open file when
  // the table is open exclusively, else a file opened for op alone.
  void WithExclusiveFile(const std::function<void(TableFile&)>& op);

  std::unique_ptr<ForeignTable> foreign_;  // a dBASE, ASCII or CSV table's own file
  std::unique_ptr<ServerTable> server_;    // a table of an SQL database
  std::unique_ptr<TableFile> file_;
  TableLock lock_;
  bool inTransaction_ = false;  // file_ holds a transaction of the database's
  TDatabase* database_ = nullptr;
  QString indexName_, indexFieldNames_;
  KeyOrder order_;
  mutable std::vector<TField*> indexFields_;  // the fields of order_, found on first use
  int keyFieldCount_ = 0;
  KeyBuffer editing_ = kbNone;
  std::vector<QVariant> keyBuffer_, rangeStart_, rangeEnd_;  // per field, as the record buffer
  // The buffer being edited as it was, for a cancel of an Edit... call (a
  // Set... call starts from blank values and goes back to them).
  std::vector<QVariant> keyBefore_;
  bool keyBeforeKept_ = false;
  bool rangeActive_ = false;
  bool rangeEndPrefixApplied_ = false;
  bool masterLinked_ = false;  // masterKey_ limits the keyset
  bool masterEmpty_ = false;   // the master has no record: no detail rows
  std::vector<KeyPart> masterKey_;
  QPointer<TDataSource> masterSource_;
  QString masterFields_;
  QStringList masterNames_;  // masterFields_ split, as of masterNamesOf_
  QString masterNamesOf_;
  QVariantList lastMasterValues_;
};
