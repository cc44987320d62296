// Parameterised single-row queries through the engine: 100,000 opens of one
// prepared query, each with a new parameter value, each result checked. The
// same lookups straight on the table's SQLite file give the floor; "ratio" is
// the engine's time over SQLite's, "engine_us_per_query" the figure to watch.
#include "benchsize.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

#include "platform/database/database.h"

namespace {

constexpr int Rows = 10000;
const int Queries = BenchSize(100000, 1000);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The key the i-th query asks for: spread over the table, not in file order.
int KeyOf(int i) { return int((qint64(i) * 7919) % Rows); }

QString NameOf(int n) { return QStringLiteral("Customer %1").arg(n); }

// Builds CUSTOMER with a unique index on N, then fills it with Rows rows through one prepared
// insert in a single transaction, so row n holds NAME "Customer n" and N = n.
void MakeTable(const QString& folder) {
  TTable t;
  t.DatabaseName = folder;
  t.TableName = QStringLiteral("CUSTOMER.DB");
  t.FieldDefs.Add(QStringLiteral("ID"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 40);
  t.FieldDefs.Add(QStringLiteral("N"), ftInteger);
  t.IndexDefs.Add(QStringLiteral("ByN"), QStringLiteral("N"), ixUnique);
  t.CreateTable();
  TQuery insert;
  insert.DatabaseName = folder;
  insert.SetSQLText(QStringLiteral("INSERT INTO CUSTOMER (NAME, N) VALUES (:NAME, :N)"));
  insert.Prepare();
  TDatabase* db = insert.Database();
  db->StartTransaction();
  for (int n = 0; n < Rows; ++n) {
    insert.ParamByName(QStringLiteral("NAME")).SetAsString(NameOf(n));
    insert.ParamByName(QStringLiteral("N")).SetAsInteger(n);
    insert.ExecSQL();
  }
  db->Commit();
}

void BM_ParameterisedQueries(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    ResetSession();
    MakeTable(dir.path());

    TQuery q;
    q.DatabaseName = dir.path();
    q.SetSQLText(QStringLiteral("SELECT NAME, N FROM CUSTOMER WHERE N = :N"));
    q.Prepare();
    // The parameter reference is taken once; each iteration only sets its value before Open, so
    // the prepared query is reused for all the lookups.
    TParam& key = q.ParamByName(QStringLiteral("N"));
    auto start = Clock::now();
    for (int i = 0; i < Queries; ++i) {
      const int n = KeyOf(i);
      key.SetAsInteger(n);
      q.Open();
      // Fields follow the SELECT list, so Fields(0) is NAME and Fields(1) is N; the check needs
      // exactly one row, as the unique index on N allows.
      if (q.RecordCount() != 1 || q.Fields(1)->AsInteger() != n || q.Fields(0)->AsString() != NameOf(n)) {
        state.SkipWithError("the engine returned a wrong row");
        return;
      }
      q.Close();
    }
    const double engine = Seconds(start);
    q.UnPrepare();

    sqlite3* db = nullptr;
    // The raw side opens the same table file read-only; its columns f2 and f3 are read as NAME and
    // N, as the check in the loop compares them.
    sqlite3_open_v2(dir.filePath(QStringLiteral("CUSTOMER.DB")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* find = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT f2, f3 FROM records WHERE f3 = ?", -1, &find, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    start = Clock::now();
    for (int i = 0; i < Queries; ++i) {
      const int n = KeyOf(i);
      sqlite3_reset(find);
      sqlite3_bind_int64(find, 1, n);
      int found = 0;
      // Every matching row is counted rather than the first taken, so either no row or a duplicate
      // makes found differ from 1.
      while (sqlite3_step(find) == SQLITE_ROW) {
        QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(find, 0)));
        if (sqlite3_column_int64(find, 1) == n && name == NameOf(n)) ++found;
      }
      if (found != 1) {
        state.SkipWithError("sqlite returned a wrong row");
        return;
      }
    }
    const double direct = Seconds(start);
    sqlite3_finalize(find);
    sqlite3_close(db);

    state.counters["engine_s"] = engine;
    state.counters["sqlite_s"] = direct;
    // Seconds scaled to microseconds per lookup; for example 2 s over 100,000 queries gives 20.
    state.counters["engine_us_per_query"] = engine * 1e6 / Queries;
    state.counters["ratio"] = engine / direct;
  }
}

}  // namespace

BENCHMARK(BM_ParameterisedQueries)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
