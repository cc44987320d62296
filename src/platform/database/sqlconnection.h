// The SQL side of a database: one SQLite connection over the engine's tables.
//
// Each engine table is its own SQLite file whose records sit in columns named
// by position, so user SQL cannot run on the files as they are. The connection
// keeps an in-memory main database, attaches a table file the first time a
// statement names it (the name resolved in the database's folder, with ".DB"
// added when the bare name is no file) and makes a temporary view of that name
// whose columns carry the field names. Writes through such a view (UPDATE,
// INSERT, DELETE in user SQL and update objects) run in INSTEAD OF triggers that
// hand each row to a function of ours, which writes the file's own row by its
// row id. The engine's own writes (live and cached edits) go straight to the
// attached records with quoted names and bound values.
//
// A transaction of the database is a transaction of this connection; every
// table a statement reached takes part. SQLite attaches no file inside a
// transaction, so starting one attaches the folder's tables first (up to the
// connection's limit of attached files). Attached files hold the table's shared
// lock (tablelock.h) and are let go again when no query uses the connection.
#pragma once

#include <QHash>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

#include "platform/database/fielddefs.h"
#include "platform/database/sqltext.h"
#include "platform/database/tablefile.h"
#include "platform/database/tablelock.h"

struct sqlite3;

// The view column that carries a record's row id; a query never shows it as a field.
inline constexpr const char* SqlRowIdColumn = "velmora_rowid";

class SqlConnection {
 public:
  // folder: where table names resolve (empty: the names are paths of their own).
  explicit SqlConnection(QString folder);
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  struct AttachedTable {
    AttachedTable() = default;
    AttachedTable(const AttachedTable&) = delete;
    AttachedTable& operator=(const AttachedTable&) = delete;
    ~AttachedTable();
    int Number = 0;           // its schema is "t" + Number
    QString Path;
    TFieldDefs Fields;
    int AutoIncColumn = -1;   // the field that is the row id, -1 when none
    TableLock Lock;
    qint64 LastUse = 0;
    struct sqlite3_stmt* Writes[3] = {};  // the view writes by kind, prepared on first use
    QString Schema() const { return QStringLiteral("t%1").arg(Number); }
  };

  sqlite3* Handle() const { return db_; }
  const QString& Folder() const { return folder_; }

  // Makes the tables that sql names in table places reachable under those
  // names; a name that is no table of the engine is left for SQLite to judge.
  void Reach(const QString& sql) { ReachNames(SqlTableNames(sql)); }
  void ReachNames(const QStringList& names);
  // The table behind a name a statement used, or null.
  AttachedTable* TableByName(const QString& name);
  AttachedTable* TableBySchema(const QString& schema);

  SqlStatement Prepare(const QString& sql);
  // Steps a statement; errors of the view writes come back as they were raised.
  bool Step(SqlStatement& statement);
  // Runs a statement to its end; the rows it changed, those through views included.
  int Execute(SqlStatement& statement);

  // ---- Transactions ----
  bool InTransaction() const { return inTransaction_; }
  void Begin();
  void Commit();
  void Rollback();
  // A nested scope inside whatever transaction runs (cached updates apply in one).
  void Savepoint(const QString& name);
  void ReleaseSavepoint(const QString& name);
  void RollbackToSavepoint(const QString& name);

  // Queries that hold statements on the connection; with none left and no
  // transaction open, every table is let go.
  void AddUser() { ++users_; }
  void RemoveUser();

  // Used by the write function of the views.
  void WriteThroughView(int number, int op, const std::vector<struct sqlite3_value*>& args, struct sqlite3_context* ctx);

 private:
  AttachedTable* Attach(const QString& path, const QStringList& keep);
  void MakeView(AttachedTable& table, const QString& name);
  void DetachAll();
  void ForgetLostViews();
  void Exec(const QString& sql);

  sqlite3* db_ = nullptr;
  QString folder_;
  std::vector<std::unique_ptr<AttachedTable>> tables_;
  QHash<QString, AttachedTable*> byName_;  // lower-case names used in SQL
  int nextNumber_ = 1;
  int nextView_ = 1;
  qint64 clock_ = 0;
  int users_ = 0;
  bool inTransaction_ = false;
  std::exception_ptr writeError_;
};
