// The SQL connection of a database over the engine's table files.
#include "platform/database/sqlconnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>

#include "platform/database/dberrors.h"
#include "platform/database/keyorder.h"
#include "platform/database/sqltext.h"
#include "platform/database/tablefile.h"
#include "platform/database/tablepath.h"

namespace {

const QString RowIdColumn = QString::fromLatin1(SqlRowIdColumn);
enum WriteOp { OpUpdate = 0, OpInsert = 1, OpDelete = 2 };

// Maps a field index to its column in the attached "records" table. The auto-increment field is
// stored as "rid" itself; every other field is "f" plus its 1-based position. For example, field 0
// is "f1", unless field 0 is the auto-increment field, in which case it is "rid".
QString AttachedColumn(const SqlConnection::AttachedTable& t, int field) {
  return field == t.AutoIncColumn ? QStringLiteral("\"rid\"") : QuoteIdentifier(QStringLiteral("f%1").arg(field + 1));
}

// velmora_write(table number, op, row id, field values...): one row of a write through a view.
void WriteFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The user data is the connection that the constructor passed to sqlite3_create_function_v2.
  auto* connection = static_cast<SqlConnection*>(sqlite3_user_data(ctx));
  // With fewer than three arguments there is no table number, operation or row id to act on.
  if (argc < 3) {
    sqlite3_result_error(ctx, "bad write", -1);
    return;
  }
  // The arguments are reordered so the row id comes first and field i sits at index i + 1, which
  // WriteThroughView relies on. For example, (7, 0, 42, 'a', 'b') becomes (42, 'a', 'b').
  std::vector<sqlite3_value*> values(argv + 3, argv + argc);
  values.insert(values.begin(), argv[2]);
  connection->WriteThroughView(sqlite3_value_int(argv[0]), sqlite3_value_int(argv[1]), values, ctx);
}

// A file named by the SQL: the name itself, else with the standard table extension.
QString TableFileFor(const QString& folder, const QString& name) {
  QString path = ResolveTablePath(folder, name);
  if (QFileInfo(path).isFile() && IsEngineTableFile(path)) return QFileInfo(path).absoluteFilePath();
  // A name that has its own extension is not retried with ".DB". A name like "orders.txt" that is
  // not an engine table yields an empty path, and SQLite judges the name itself.
  if (!QFileInfo(name).suffix().isEmpty()) return QString();
  path = ResolveTablePath(folder, name + QStringLiteral(".DB"));
  if (QFileInfo(path).isFile() && IsEngineTableFile(path)) return QFileInfo(path).absoluteFilePath();
  return QString();
}

}  // namespace

SqlConnection::AttachedTable::~AttachedTable() {
  for (sqlite3_stmt* statement : Writes) sqlite3_finalize(statement);
}

SqlConnection::SqlConnection(QString folder) : folder_(std::move(folder)) {
  // The main database lives only in memory, and every table is an attached file. With NOMUTEX,
  // SQLite does not serialise calls, so the connection must not be used from two threads at once.
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // A failed open can still hand back a handle, so it is closed before the pointer is cleared.
    sqlite3_close(db_);
    db_ = nullptr;
    EngineError(QStringLiteral("Cannot open an SQL connection"));
  }
  // A statement that meets a locked attached file waits up to LockWaitMs instead of failing at
  // once.
  sqlite3_busy_timeout(db_, LockWaitMs());
  // Extended codes let WriteThroughView tell unique and primary key violations apart from other
  // constraint failures.
  sqlite3_extended_result_codes(db_, 1);
  RegisterKeyCollations(db_);
  // The argument count of -1 makes the function variadic. The triggers made in MakeView call it
  // with the table number, the operation, the row id and the field values.
  sqlite3_create_function_v2(db_, "velmora_write", -1, SQLITE_UTF8, this, WriteFunction, nullptr, nullptr, nullptr);
}

SqlConnection::~SqlConnection() {
  // A transaction still open when the connection goes is rolled back, never committed.
  if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
}

void SqlConnection::Exec(const QString& sql) {
  SqlStatement statement(db_, sql);
  Execute(statement);
}

SqlStatement SqlConnection::Prepare(const QString& sql) { return SqlStatement(db_, sql); }

bool SqlConnection::Step(SqlStatement& statement) {
  // The error is cleared before each step, so an error stored by an earlier step is never rethrown
  // for this one.
  writeError_ = nullptr;
  try {
    return statement.Step();
  } catch (...) {
    // SQLite reports only a generic message when the write function fails. The exception that
    // WriteThroughView stored is rethrown instead, keeping its own message and engine code.
    if (writeError_) {
      std::exception_ptr e = writeError_;
      writeError_ = nullptr;
      std::rethrow_exception(e);
    }
    throw;
  }
}

int SqlConnection::Execute(SqlStatement& statement) {
  // The difference of the connection's total change counts also takes in rows written by the write
  // function's own statements.
  const qint64 before = sqlite3_total_changes64(db_);
  while (Step(statement)) {
  }
  return int(sqlite3_total_changes64(db_) - before);
}

// ---- Tables ----

SqlConnection::AttachedTable* SqlConnection::TableByName(const QString& name) {
  // Keys are stored lower-case, so a lookup ignores the case in which the SQL wrote the name.
  return byName_.value(name.toLower(), nullptr);
}

SqlConnection::AttachedTable* SqlConnection::TableBySchema(const QString& schema) {
  for (auto& t : tables_)
    if (t->Schema().compare(schema, Qt::CaseInsensitive) == 0) return t.get();
  return nullptr;
}

void SqlConnection::ReachNames(const QStringList& names) {
  // The clock only grows, so a larger LastUse means more recent use; Attach evicts the smallest.
  ++clock_;
  QStringList paths;
  // The first pass stamps the tables this statement already reaches and collects their paths, so
  // attaching later names cannot evict them.
  for (const QString& name : names) {
    if (AttachedTable* t = TableByName(name)) {
      t->LastUse = clock_;
      paths << t->Path;
    }
  }
  for (const QString& name : names) {
    if (TableByName(name)) continue;
    const QString path = TableFileFor(folder_, name);
    if (path.isEmpty()) continue;
    AttachedTable* table = nullptr;
    // Two names for one file, such as "orders" and "orders.DB", share one attachment and each gets
    // its own view.
    for (auto& t : tables_)
      if (t->Path == path) table = t.get();
    if (!table) table = Attach(path, paths);
    table->LastUse = clock_;
    // Each newly reached path joins the kept list, so attaching the next name cannot evict it.
    paths << path;
    MakeView(*table, name);
  }
}

SqlConnection::AttachedTable* SqlConnection::Attach(const QString& path, const QStringList& keep) {
  // SQLite cannot attach a file inside a transaction; Begin attaches the folder's tables before it
  // starts one.
  if (inTransaction_)
    EngineError(QStringLiteral("A table that was not in use when the transaction started cannot join it.\nFile: %1").arg(path));
  // A negative new value only reads the limit without changing it.
  const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
  if (int(tables_.size()) >= limit) {
    // Let go of the table used longest ago that this statement does not need.
    AttachedTable* oldest = nullptr;
    // The victim is the table with the smallest LastUse whose path is not kept. For example, with
    // LastUse 3, 5 and 9 and the first one kept, the table stamped 5 goes.
    for (auto& t : tables_)
      if (!keep.contains(t->Path) && (!oldest || t->LastUse < oldest->LastUse)) oldest = t.get();
    if (!oldest || inTransaction_)
      EngineError(QStringLiteral("Too many tables in use at once.\nFile: %1").arg(path));
    // The views that name the victim's schema are dropped before the schema itself is detached.
    for (auto it = byName_.begin(); it != byName_.end();) {
      if (it.value() == oldest) {
        Exec(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(QuoteIdentifier(it.key())));
        it = byName_.erase(it);
      } else {
        ++it;
      }
    }
    Exec(QStringLiteral("DETACH DATABASE %1").arg(QuoteIdentifier(oldest->Schema())));
    std::erase_if(tables_, [&](const std::unique_ptr<AttachedTable>& t) { return t.get() == oldest; });
  }
  auto table = std::make_unique<AttachedTable>();
  table->Path = path;
  // Numbers are never reused, so a schema name or a trigger's table number never points at a later
  // table. A trigger of a detached table finds no table in WriteThroughView.
  table->Number = nextNumber_++;
  // The shared lock is taken before the file is checked and attached, and it lives as long as the
  // AttachedTable. If Acquire throws, nothing is attached.
  table->Lock = TableLock::Acquire(path, TableLock::Shared);
  if (!QFileInfo(path).isFile()) EngineError(QString(dbtext::TableNotFound).arg(path));
  // The path goes in as a bound value, so it never becomes part of the SQL text.
  SqlStatement attach(db_, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(QuoteIdentifier(table->Schema())));
  attach.Bind(1, path);
  Execute(attach);
  // The definitions are read through the attached file (no connection of its
  // own); the reader refuses foreign files.
  try {
    TableFile::ReadFieldDefs(db_, table->Schema(), path, table->Fields, table->AutoIncColumn);
  } catch (...) {
    // If the definitions cannot be read, the schema is detached again. The table's lock is
    // released when its unique_ptr is destroyed during the rethrow.
    sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(QuoteIdentifier(table->Schema())).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
    throw;
  }
  tables_.push_back(std::move(table));
  return tables_.back().get();
}

void SqlConnection::MakeView(AttachedTable& table, const QString& name) {
  const QString view = QuoteIdentifier(name);
  const QString schema = QuoteIdentifier(table.Schema());
  // The first view column exposes the file's "rid" under the row id column name.
  QStringList columns{QStringLiteral("\"rid\" AS ") + QuoteIdentifier(RowIdColumn)};
  QStringList newValues;
  for (int i = 0; i < table.Fields.Count(); ++i) {
    columns << AttachedColumn(table, i) + QStringLiteral(" AS ") + QuoteIdentifier(table.Fields[i].Name);
    // The NEW values are listed in field order, which is the order WriteThroughView reads them
    // back from its arguments.
    newValues << QStringLiteral("NEW.") + QuoteIdentifier(table.Fields[i].Name);
  }
  // A view of that name left by a table let go earlier goes first.
  Exec(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(view));
  Exec(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM %3.\"records\"").arg(view, columns.join(u','), schema));
  // The name is stored lower-case, matching TableByName and ForgetLostViews.
  byName_.insert(name.toLower(), &table);
  // The write function takes every field as an argument; a table wider than
  // SQLite lets a function take stays read-only to SQL text ("cannot modify").
  if (table.Fields.Count() + 3 > sqlite3_limit(db_, SQLITE_LIMIT_FUNCTION_ARG, -1)) return;
  // One multi-argument substitution each: a table name holding "%1" stays text.
  const QString number = QString::number(nextView_++);
  const QString tableNo = QString::number(table.Number);
  // A non-empty list starts with a comma, so it follows the row id, or the NULL, directly.
  const QString values = newValues.isEmpty() ? QString() : u',' + newValues.join(u',');
  const QString rowId = QStringLiteral("OLD.") + QuoteIdentifier(RowIdColumn);
  // The update trigger passes the OLD row id, so a new value written to the row id column is not
  // used to find the row.
  Exec(QStringLiteral("CREATE TEMP TRIGGER \"velmora_u%1\" INSTEAD OF UPDATE ON %2 BEGIN "
                      "SELECT velmora_write(%3, %4, %5%6); END")
           .arg(number, view, tableNo, QString::number(OpUpdate), rowId, values));
  // An insert passes a NULL row id. WriteThroughView uses the auto-increment field's value instead
  // when the table has one.
  Exec(QStringLiteral("CREATE TEMP TRIGGER \"velmora_i%1\" INSTEAD OF INSERT ON %2 BEGIN "
                      "SELECT velmora_write(%3, %4, NULL%5); END")
           .arg(number, view, tableNo, QString::number(OpInsert), values));
  Exec(QStringLiteral("CREATE TEMP TRIGGER \"velmora_d%1\" INSTEAD OF DELETE ON %2 BEGIN "
                      "SELECT velmora_write(%3, %4, %5); END")
           .arg(number, view, tableNo, QString::number(OpDelete), rowId));
}

void SqlConnection::WriteThroughView(int number, int op, const std::vector<sqlite3_value*>& args,
                                     sqlite3_context* ctx) {
  AttachedTable* table = nullptr;
  // The table is found by its number. A number whose table was detached leaves the pointer null.
  for (auto& t : tables_)
    if (t->Number == number) table = t.get();
  try {
    if (!table) EngineError(QStringLiteral("The table of this view is no longer attached"));
    if (op < OpUpdate || op > OpDelete) EngineError(QStringLiteral("Unknown write through a view"));
    const QString schema = QuoteIdentifier(table->Schema());
    std::vector<sqlite3_value*> binds;
    QString sql;
    if (op == OpDelete) {
      sql = QStringLiteral("DELETE FROM %1.\"records\" WHERE \"rid\" = ?").arg(schema);
      binds.push_back(args[0]);
    } else if (op == OpUpdate) {
      // The auto-increment field is the row's identity: SQL may not change it.
      if (table->AutoIncColumn >= 0) {
        sqlite3_value* now = args[size_t(table->AutoIncColumn) + 1];
        if (sqlite3_value_type(now) != SQLITE_INTEGER || sqlite3_value_int64(now) != sqlite3_value_int64(args[0]))
          EngineError(QString(dbtext::FieldReadOnly).arg(table->Fields[table->AutoIncColumn].Name));
      }
      QStringList sets;
      for (int i = 0; i < table->Fields.Count(); ++i) {
        if (i == table->AutoIncColumn) continue;
        sets << AttachedColumn(*table, i) + QStringLiteral(" = ?");
        binds.push_back(args[size_t(i) + 1]);
      }
      // When the auto-increment field is the only field, a no-op assignment keeps the UPDATE
      // valid.
      if (sets.isEmpty()) sets << QStringLiteral("\"rid\" = \"rid\"");
      sql = QStringLiteral("UPDATE %1.\"records\" SET %2 WHERE \"rid\" = ?").arg(schema, sets.join(u','));
      binds.push_back(args[0]);
    } else {
      QStringList names{QStringLiteral("\"rid\"")}, marks{QStringLiteral("?")};
      // The new row's "rid" comes from the auto-increment field when there is one, otherwise from
      // the NULL the trigger passed. A NULL lets SQLite choose the row id.
      binds.push_back(table->AutoIncColumn >= 0 ? args[size_t(table->AutoIncColumn) + 1] : args[0]);
      for (int i = 0; i < table->Fields.Count(); ++i) {
        if (i == table->AutoIncColumn) continue;
        names << AttachedColumn(*table, i);
        marks << QStringLiteral("?");
        binds.push_back(args[size_t(i) + 1]);
      }
      sql = QStringLiteral("INSERT INTO %1.\"records\" (%2) VALUES (%3)").arg(schema, names.join(u','), marks.join(u','));
    }
    // Each table and operation always builds the same SQL text, so the statement prepared on the
    // first call serves every later call. If preparing fails, the slot stays null and the next
    // call tries again.
    sqlite3_stmt*& statement = table->Writes[op];
    if (!statement) {
      QByteArray text = sql.toUtf8();
      if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                             nullptr) != SQLITE_OK)
        RaiseSqlError(db_, QStringLiteral("prepare"));
    }
    // Values go on as SQLite values: no conversion on the way.
    sqlite3_reset(statement);
    for (size_t i = 0; i < binds.size(); ++i) sqlite3_bind_value(statement, int(i) + 1, binds[i]);
    const int rc = sqlite3_step(statement);
    // The message and extended code are read before the reset, because the reset may change them.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    const int extended = sqlite3_extended_errcode(db_);
    sqlite3_reset(statement);
    // The bindings are cleared so the cached statement keeps no values from this call.
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
      // Unique and primary key failures become the engine's key violation; any other failure keeps
      // SQLite's message with its mapped engine code.
      if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        EngineError(dbtext::KeyViolation, nullptr, dbcode::KeyViolation);
      EngineError(message, nullptr, EngineCodeOf(extended));
    }
  } catch (...) {
    // An exception must not cross back into SQLite's C code. It is stored here and signalled as an
    // SQL error, and Step rethrows it.
    writeError_ = std::current_exception();
    sqlite3_result_error(ctx, "write through view failed", -1);
    return;
  }
  sqlite3_result_null(ctx);
}

void SqlConnection::DetachAll() {
  // Errors are ignored here, so every view and every schema gets its drop or detach even when one
  // of them fails.
  for (auto it = byName_.begin(); it != byName_.end(); ++it)
    sqlite3_exec(db_, QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(QuoteIdentifier(it.key())).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
  byName_.clear();
  for (auto& t : tables_)
    sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(QuoteIdentifier(t->Schema())).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
  // Destroying the tables finalizes their write statements and releases their locks.
  tables_.clear();
}

void SqlConnection::RemoveUser() {
  if (users_ > 0) --users_;
  // Inside a transaction the tables stay attached; Commit or Rollback let them go once no user is
  // left.
  if (users_ == 0 && !inTransaction_) DetachAll();
}

// ---- Transactions ----

void SqlConnection::Begin() {
  if (inTransaction_) EngineError(dbtext::TransactionActive);
  // SQLite attaches no file inside a transaction: the folder's tables are
  // attached now, as many as the connection may hold.
  if (!folder_.isEmpty()) {
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    QDir dir(folder_);
    // The entries are sorted by name, ignoring case, so the same tables are attached first
    // whenever the folder holds more than the limit allows.
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
      if (int(tables_.size()) >= limit) break;
      // SQLite's side files and the lock files are never tables.
      if (entry.endsWith(QLatin1String("-wal")) || entry.endsWith(QLatin1String("-shm")) ||
          entry.endsWith(QLatin1String(".lck")) || entry.endsWith(QLatin1String("-journal")))
        continue;
      const QString path = QFileInfo(dir.filePath(entry)).absoluteFilePath();
      if (!IsEngineTableFile(path)) continue;
      if (std::any_of(tables_.begin(), tables_.end(), [&](const auto& t) { return t->Path == path; })) continue;
      try {
        // The size check above keeps the count below the limit, so this Attach never evicts a
        // table.
        Attach(path, {});
      } catch (const EDBEngineError&) {
        // a table another holds exclusively stays out, as it would for a query
      }
    }
  }
  // The flag is set only after BEGIN succeeds, so a failed BEGIN leaves the connection outside any
  // transaction.
  Exec(QStringLiteral("BEGIN"));
  inTransaction_ = true;
}

void SqlConnection::ForgetLostViews() {
  // Views made inside a transaction or savepoint that rolled back are gone.
  QSet<QString> views;
  // The names are lower-cased to compare with the keys of byName_.
  SqlStatement list(db_, QStringLiteral("SELECT lower(\"name\") FROM \"sqlite_temp_master\" WHERE \"type\" = 'view'"));
  while (list.Step()) views.insert(list.Column(0).toString());
  // Only the names are forgotten; the tables stay attached, and the next ReachNames makes their
  // views again.
  for (auto it = byName_.begin(); it != byName_.end();) {
    if (!views.contains(it.key()))
      it = byName_.erase(it);
    else
      ++it;
  }
}

void SqlConnection::Commit() {
  if (!inTransaction_) EngineError(dbtext::NoTransaction);
  Exec(QStringLiteral("COMMIT"));
  // A COMMIT that throws leaves the flag set, so the transaction can still be rolled back.
  inTransaction_ = false;
  if (users_ == 0) DetachAll();
}

void SqlConnection::Rollback() {
  if (!inTransaction_) EngineError(dbtext::NoTransaction);
  // The flag is cleared first, so a ROLLBACK that throws still leaves the connection outside the
  // transaction.
  inTransaction_ = false;
  // A failed statement may have ended the transaction already.
  if (!sqlite3_get_autocommit(db_)) Exec(QStringLiteral("ROLLBACK"));
  if (users_ == 0)
    DetachAll();
  else
    ForgetLostViews();
}

void SqlConnection::Savepoint(const QString& name) { Exec(QStringLiteral("SAVEPOINT ") + QuoteIdentifier(name)); }

void SqlConnection::ReleaseSavepoint(const QString& name) { Exec(QStringLiteral("RELEASE ") + QuoteIdentifier(name)); }

void SqlConnection::RollbackToSavepoint(const QString& name) {
  // ROLLBACK TO keeps the savepoint on the stack; the RELEASE then ends it, just as
  // ReleaseSavepoint would.
  Exec(QStringLiteral("ROLLBACK TO ") + QuoteIdentifier(name));
  Exec(QStringLiteral("RELEASE ") + QuoteIdentifier(name));
  // Views made after the savepoint vanished with the rollback.
  ForgetLostViews();
}
