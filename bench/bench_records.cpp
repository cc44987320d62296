// Record commands through command lines beside raw SQLite: appending records
// with EVALUATE on the fields and STORE (each store commits, as the system's
// do), and GET by key on an index, at several table sizes. The peer does the
// same work with prepared statements on a plain SQLite table with the same
// index, one transaction per insert. Every run checks what it wrote or found.
#include "benchpeople.h"
#include "benchsize.h"
#include "benchsystem.h"

#include <sqlite3.h>

#include <stdexcept>

#include "database/database.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpstate.h"
#include "platform/database/database.h"

namespace {

QString Key(int n) { return PeopleKey(n); }

// Clears the interpreter state and both codes before each line, so a code left by an earlier line
// cannot fail this one. A nonzero error or state code throws with the line and both codes, ending
// the benchmark run instead of skipping.
void Run(const QString& line) {
  ResetInterpreterState();
  Rt().ErrorCode = 0;
  Rt().StateCode = 0;
  ExecuteCommandLine(line, int(line.size()));
  if (Rt().ErrorCode || Rt().StateCode)
    throw std::runtime_error(QStringLiteral("%1: %2/%3").arg(line).arg(Rt().ErrorCode).arg(Rt().StateCode).toStdString());
}

// Creates PEOPLE.DB with an auto-increment _RecNo primary key, a 20-character NAME, an integer AGE
// and a case-insensitive BYNAME index on NAME, then fills it. With records at 0 the table starts
// empty, as the append benchmark needs.
QString MakeTable(const QTemporaryDir& dir, int records) {
  TTable t;
  t.TableName = dir.filePath(QStringLiteral("PEOPLE.DB"));
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.IndexDefs.Add(QStringLiteral("BYNAME"), QStringLiteral("NAME"), ixCaseInsensitive);
  t.CreateTable();
  // Appending has its own benchmark.
  FillPeopleRows(t.TableName, records);
  return t.TableName;
}

// Only the commands are timed: a fresh system and empty table are made with timing paused. Then
// one GET opens the table, and each record takes three command lines (EV on the fields, STORE, GET
// #0), so n records run 3n + 1 lines.
void BM_AppendThroughCommands(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ResetSystem();
    QTemporaryDir dir;
    const QString path = MakeTable(dir, 0);
    state.ResumeTiming();
    Run(QStringLiteral("GET [") + path);
    for (int i = 0; i < n; ++i) {
      Run(QStringLiteral("EV NAME='%1':AGE=%2").arg(Key(i)).arg(i % 90));
      Run(QStringLiteral("STORE [") + path);
      Run(QStringLiteral("GET #0[") + path);
    }
    state.PauseTiming();
    // The count check runs untimed and needs the current data source's record count to be exactly
    // n.
    TDataSorcerer* source = DataFiles().CurrentDataSource;
    if (!source || source->DataSet()->RecordCount() != n) state.SkipWithError("wrong record count");
    // ResetSystem runs while dir still exists; the temporary folder is removed only when the
    // iteration body ends.
    ResetSystem();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendThroughCommands)->ArgsProduct({SizesUpTo({100, 1000})})->Unit(benchmark::kMillisecond);

// No BEGIN is issued, so each sqlite3_step runs in its own autocommit transaction, one commit per
// insert like the STORE side. Schema creation is untimed, but preparing the insert is timed.
void BM_AppendRawSqlite(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("PEOPLE.sqlite")).toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE people (recno INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, age INTEGER);"
                 "CREATE INDEX byname ON people (name COLLATE NOCASE);",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO people (name, age) VALUES (?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < n; ++i) {
      const QByteArray key = Key(i).toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the text, because key is destroyed at the end of each
      // loop pass.
      sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, i % 90);
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert");
      // Reset lets the same prepared statement run again; both parameters are bound anew on the
      // next pass.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    state.PauseTiming();
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM people", -1, &count, nullptr);
    if (sqlite3_step(count) != SQLITE_ROW || sqlite3_column_int(count, 0) != n) state.SkipWithError("count");
    sqlite3_finalize(count);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendRawSqlite)->ArgsProduct({SizesUpTo({100, 1000})})->Unit(benchmark::kMillisecond);

// Each timed iteration runs this many lookups, and items processed count lookups, not records.
const int Searches = 200;

// The table is built and opened once, outside timing, and ds is kept across all searches. The
// table stays current, so each GET by key leaves the found record in it, and NAME is compared with
// the wanted key.
void BM_GetByKeyThroughCommands(benchmark::State& state) {
  const int n = int(state.range(0));
  ResetSystem();
  QTemporaryDir dir;
  const QString path = MakeTable(dir, n);
  Run(QStringLiteral("GET [") + path);
  TDataSet* ds = DataFiles().CurrentDataSource->DataSet();
  for (auto _ : state) {
    for (int s = 0; s < Searches; ++s) {
      // Spreads the lookups over the table. For example, at n = 1000, s = 1 gives 7919 mod 1000 =
      // 919 and s = 2 gives 15838 mod 1000 = 838.
      const int want = int((int64_t(s) * 7919) % n);
      Run(QStringLiteral("GET %1[%2 ;KEY BYNAME").arg(Key(want), path));
      if (ds->FieldByName(QStringLiteral("NAME"))->AsString() != Key(want)) state.SkipWithError("wrong record");
    }
  }
  state.SetItemsProcessed(state.iterations() * Searches);
  ResetSystem();
}
BENCHMARK(BM_GetByKeyThroughCommands)->ArgsProduct({SizesUpTo({1000, 100000})})->Unit(benchmark::kMillisecond);

void BM_GetByKeyRawSqlite(benchmark::State& state) {
  const int n = int(state.range(0));
  QTemporaryDir dir;
  sqlite3* db = nullptr;
  sqlite3_open(dir.filePath(QStringLiteral("PEOPLE.sqlite")).toUtf8().constData(), &db);
  // BEGIN here, with the COMMIT below, puts the whole fill in one transaction, so building 100,000
  // rows stays quick and is not timed.
  sqlite3_exec(db,
               "CREATE TABLE people (recno INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, age INTEGER);"
               "CREATE INDEX byname ON people (name COLLATE NOCASE); BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO people (name, age) VALUES (?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < n; ++i) {
    const QByteArray key = Key(i).toUtf8();
    sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, i % 90);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* find = nullptr;
  // Compares and orders with NOCASE, the collation of the byname index, to match the
  // case-insensitive BYNAME index on the command side.
  sqlite3_prepare_v2(db, "SELECT recno, name, age FROM people WHERE name = ? COLLATE NOCASE ORDER BY name COLLATE NOCASE LIMIT 1",
                     -1, &find, nullptr);
  for (auto _ : state) {
    for (int s = 0; s < Searches; ++s) {
      const int want = int((int64_t(s) * 7919) % n);
      const QByteArray key = Key(want).toUtf8();
      sqlite3_bind_text(find, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(find) != SQLITE_ROW ||
          QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(find, 1))) != key)
        state.SkipWithError("wrong row");
      sqlite3_reset(find);
    }
  }
  sqlite3_finalize(find);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * Searches);
}
BENCHMARK(BM_GetByKeyRawSqlite)->ArgsProduct({SizesUpTo({1000, 100000})})->Unit(benchmark::kMillisecond);

// SEARCH ;ALL from a running program: every field of every record read until
// the one match, in the last record. The peer asks SQLite for the first row
// whose fields contain the text (LIKE on each column).
void BM_SearchAllThroughCommands(benchmark::State& state) {
  const int n = int(state.range(0));
  ResetSystem();
  QTemporaryDir dir;
  const QString path = MakeTable(dir, n);
  Run(QStringLiteral("GET [") + path);
  TDataSet* ds = DataFiles().CurrentDataSource->DataSet();
  const QString wanted = Key(n - 1).mid(2);  // only the last name holds it
  // SearchRecords is called the way a running program calls it, so ProgramRunning is set for the
  // loop and cleared after it.
  Rt().ProgramRunning = true;
  for (auto _ : state) {
    Interp().Cmd.OptAll = true;
    SearchRecords(wanted, QString());
    if (Rt().ErrorCode != 0 || ds->FieldByName(QStringLiteral("NAME"))->AsString() != Key(n - 1))
      state.SkipWithError("wrong record");
  }
  Rt().ProgramRunning = false;
  // Counted as n items because the match is in the last record, so each search goes through all n
  // records.
  state.SetItemsProcessed(state.iterations() * n);
  ResetSystem();
}
BENCHMARK(BM_SearchAllThroughCommands)->ArgsProduct({SizesUpTo({1000, 10000, 100000})})->Unit(benchmark::kMillisecond);

void BM_SearchAllRawSqlite(benchmark::State& state) {
  const int n = int(state.range(0));
  QTemporaryDir dir;
  sqlite3* db = nullptr;
  sqlite3_open(dir.filePath(QStringLiteral("PEOPLE.sqlite")).toUtf8().constData(), &db);
  // No index is created here, so the search below is a full scan like the command side. BEGIN and
  // COMMIT again keep the fill in one transaction.
  sqlite3_exec(db, "CREATE TABLE people (recno INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, age INTEGER); BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO people (name, age) VALUES (?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < n; ++i) {
    const QByteArray key = Key(i).toUtf8();
    sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, i % 90);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* find = nullptr;
  // ?1 is used twice and bound once; AGE is cast to text so it is matched like NAME. ORDER BY
  // recno LIMIT 1 returns the first match in insertion order.
  sqlite3_prepare_v2(db,
                     "SELECT name FROM people WHERE name LIKE '%' || ?1 || '%' OR CAST(age AS TEXT) LIKE '%' || ?1 || '%' "
                     "ORDER BY recno LIMIT 1",
                     -1, &find, nullptr);
  // Both search values are built once, outside the timed loop; wanted is bound again on each
  // iteration after the reset.
  const QByteArray wanted = Key(n - 1).mid(2).toUtf8();
  const QByteArray last = Key(n - 1).toUtf8();
  for (auto _ : state) {
    sqlite3_bind_text(find, 1, wanted.constData(), int(wanted.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(find) != SQLITE_ROW || QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(find, 0))) != last)
      state.SkipWithError("wrong row");
    sqlite3_reset(find);
  }
  sqlite3_finalize(find);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SearchAllRawSqlite)->ArgsProduct({SizesUpTo({1000, 10000, 100000})})->Unit(benchmark::kMillisecond);

}  // namespace

VELMORA_BENCHMARK_MAIN();
