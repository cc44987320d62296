// The database engine against the same work done directly on SQLite: append a
// million records one post at a time, walk them all, then locate one. Both
// sides use the same file layout and settings (write-ahead log, one commit per
// record), so the difference is the engine's own cost.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

#include "platform/database/database.h"

namespace {

constexpr int Records = 1000000;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_EngineAppendWalkLocate(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    TTable t;
    t.TableName = dir.filePath("BENCH.DB");
    t.FieldDefs.Add("_RecNo", ftAutoInc);
    t.FieldDefs.Add("NAME", ftString, 20);
    t.FieldDefs.Add("N", ftInteger);
    t.FieldDefs.Add("V", ftFloat);
    t.CreateTable();
    t.Open();
    TField* name = t.FieldByName("NAME");
    TField* n = t.FieldByName("N");
    TField* v = t.FieldByName("V");

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Records; ++i) {
      t.Append();
      name->SetAsString(QStringLiteral("Name"));
      n->SetAsInteger(i);
      v->SetAsFloat(i * 0.5);
      t.Post();
    }
    state.counters["append_s"] = Seconds(start);

    start = std::chrono::steady_clock::now();
    qint64 sum = 0;
    int count = 0;
    for (t.First(); !t.Eof(); t.Next()) {
      sum += n->AsInteger();
      ++count;
    }
    state.counters["walk_s"] = Seconds(start);
    if (count != Records || sum != qint64(Records) * (Records - 1) / 2) state.SkipWithError("walk lost records");

    start = std::chrono::steady_clock::now();
    bool found = t.Locate(QStringLiteral("N"), {Records - 7});
    state.counters["locate_s"] = Seconds(start);
    if (!found || v->AsFloat() != (Records - 7) * 0.5) state.SkipWithError("locate failed");
  }
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_SqliteAppendWalkLocate(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(dir.filePath("BENCH.DB").toUtf8().constData(), &db);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    Exec(db, "CREATE TABLE records (rid INTEGER PRIMARY KEY AUTOINCREMENT, f2 TEXT, f3 INTEGER, f4 REAL)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO records (f2, f3, f4) VALUES (?, ?, ?)", -1, &insert, nullptr);

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Records; ++i) {
      sqlite3_reset(insert);
      sqlite3_bind_text(insert, 1, "Name", 4, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, i);
      sqlite3_bind_double(insert, 3, i * 0.5);
      sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    state.counters["append_s"] = Seconds(start);

    start = std::chrono::steady_clock::now();
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db, "SELECT rid, f2, f3, f4 FROM records ORDER BY rid", -1, &scan, nullptr);
    qint64 sum = 0;
    int count = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      sum += sqlite3_column_int64(scan, 2);
      ++count;
    }
    sqlite3_finalize(scan);
    state.counters["walk_s"] = Seconds(start);
    if (count != Records || sum != qint64(Records) * (Records - 1) / 2) state.SkipWithError("walk lost records");

    start = std::chrono::steady_clock::now();
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT rid, f4 FROM records WHERE f3 = ? ORDER BY rid", -1, &find, nullptr);
    sqlite3_bind_int64(find, 1, Records - 7);
    bool found = sqlite3_step(find) == SQLITE_ROW && sqlite3_column_double(find, 1) == (Records - 7) * 0.5;
    sqlite3_finalize(find);
    state.counters["locate_s"] = Seconds(start);
    if (!found) state.SkipWithError("locate failed");
    sqlite3_close(db);
  }
}

}  // namespace

BENCHMARK(BM_EngineAppendWalkLocate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SqliteAppendWalkLocate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
