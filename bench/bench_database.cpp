// The database engine against the same work done directly on SQLite: append a
// million records one post at a time, walk them all, then locate one. Both
// sides use the same file layout and settings (write-ahead log, one commit per
// record), so the difference is the engine's own cost. The appends alternate
// between the two sides in rounds, so that a busy disk weighs on both alike;
// "ratio" is the engine's total time over SQLite's (the goal: at most 1.5).
#include "benchsize.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

#include "platform/database/database.h"

namespace {

const int Records = BenchSize(1000000, 10000);
// The appends are split into Rounds equal slices. Records must be divisible by Rounds, or the
// remainder is never appended and the walk checks fail.
constexpr int Rounds = 10;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Throws SQLite's own message when the statement fails.
void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

// The engine's side.
class EngineSide {
 public:
  // The field pointers are looked up once here, so Append and Walk do no name lookups per record.
  explicit EngineSide(const QString& path) {
    t_.TableName = path;
    t_.FieldDefs.Add("_RecNo", ftAutoInc);
    t_.FieldDefs.Add("NAME", ftString, 20);
    t_.FieldDefs.Add("N", ftInteger);
    t_.FieldDefs.Add("V", ftFloat);
    t_.CreateTable();
    t_.Open();
    name_ = t_.FieldByName("NAME");
    n_ = t_.FieldByName("N");
    v_ = t_.FieldByName("V");
  }
  // Each record goes through Append, field writes and its own Post.
  void Append(int from, int to) {
    for (int i = from; i < to; ++i) {
      t_.Append();
      name_->SetAsString(QStringLiteral("Name"));
      n_->SetAsInteger(i);
      v_->SetAsFloat(i * 0.5);
      t_.Post();
    }
  }
  // Returns the sum of N and sets count. With N running 0 to Records-1, the sum is the same for
  // both sides.
  qint64 Walk(int& count) {
    qint64 sum = 0;
    count = 0;
    for (t_.First(); !t_.Eof(); t_.Next()) {
      sum += n_->AsInteger();
      ++count;
    }
    return sum;
  }
  // V must also match n*0.5, to show the search landed on the record that holds n.
  bool Locate(int n) { return t_.Locate(QStringLiteral("N"), {n}) && v_->AsFloat() == n * 0.5; }

 private:
  TTable t_;
  TField *name_, *n_, *v_;
};

// The same work straight on SQLite.
class SqliteSide {
 public:
  // rid stands for _RecNo and f2 to f4 for NAME, N and V. The write-ahead log and NORMAL sync
  // match the engine's settings.
  explicit SqliteSide(const QString& path) {
    sqlite3_open(path.toUtf8().constData(), &db_);
    Exec(db_, "PRAGMA journal_mode=WAL");
    Exec(db_, "PRAGMA synchronous=NORMAL");
    Exec(db_, "CREATE TABLE records (rid INTEGER PRIMARY KEY AUTOINCREMENT, f2 TEXT, f3 INTEGER, f4 REAL)");
    // Prepared once and reused; each use is reset before binding.
    sqlite3_prepare_v2(db_, "INSERT INTO records (f2, f3, f4) VALUES (?, ?, ?)", -1, &insert_, nullptr);
  }
  ~SqliteSide() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  void Append(int from, int to) {
    for (int i = from; i < to; ++i) {
      // No transaction is opened, so every step commits its own row.
      sqlite3_reset(insert_);
      sqlite3_bind_text(insert_, 1, "Name", 4, SQLITE_STATIC);
      sqlite3_bind_int64(insert_, 2, i);
      sqlite3_bind_double(insert_, 3, i * 0.5);
      if (sqlite3_step(insert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }
  }
  qint64 Walk(int& count) {
    sqlite3_stmt* scan = nullptr;
    // Column 2 is f3, which holds N.
    sqlite3_prepare_v2(db_, "SELECT rid, f2, f3, f4 FROM records ORDER BY rid", -1, &scan, nullptr);
    qint64 sum = 0;
    count = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      sum += sqlite3_column_int64(scan, 2);
      ++count;
    }
    sqlite3_finalize(scan);
    return sum;
  }
  bool Locate(int n) {
    sqlite3_stmt* find = nullptr;
    // No index is created on f3 here. The lowest rid among the matches is taken.
    sqlite3_prepare_v2(db_, "SELECT rid, f4 FROM records WHERE f3 = ? ORDER BY rid", -1, &find, nullptr);
    sqlite3_bind_int64(find, 1, n);
    bool found = sqlite3_step(find) == SQLITE_ROW && sqlite3_column_double(find, 1) == n * 0.5;
    sqlite3_finalize(find);
    return found;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

void BM_AppendWalkLocate(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh temporary folder per iteration; it is removed with its files when dir goes out of
    // scope.
    QTemporaryDir dir;
    EngineSide engine(dir.filePath("ENGINE.DB"));
    SqliteSide direct(dir.filePath("DIRECT.DB"));
    double engineTime = 0, directTime = 0;

    for (int round = 0; round < Rounds; ++round) {
      // Slice of the round. With 10,000 records, round 3 appends 3,000 to 3,999.
      int from = round * (Records / Rounds), to = from + Records / Rounds;
      auto start = Clock::now();
      engine.Append(from, to);
      engineTime += Seconds(start);
      start = Clock::now();
      direct.Append(from, to);
      directTime += Seconds(start);
    }
    state.counters["append_engine_s"] = engineTime;
    state.counters["append_sqlite_s"] = directTime;

    // 0 + 1 + … + (Records-1). For 10,000 records, that is 49,995,000.
    const qint64 expectedSum = qint64(Records) * (Records - 1) / 2;
    int count = 0;
    auto start = Clock::now();
    if (engine.Walk(count) != expectedSum || count != Records) state.SkipWithError("engine walk lost records");
    double walk = Seconds(start);
    state.counters["walk_engine_s"] = walk;
    engineTime += walk;
    start = Clock::now();
    if (direct.Walk(count) != expectedSum || count != Records) state.SkipWithError("sqlite walk lost records");
    walk = Seconds(start);
    state.counters["walk_sqlite_s"] = walk;
    directTime += walk;

    start = Clock::now();
    // Records-7 lies inside the appended range, so the record must be found.
    if (!engine.Locate(Records - 7)) state.SkipWithError("engine locate failed");
    double locate = Seconds(start);
    state.counters["locate_engine_s"] = locate;
    engineTime += locate;
    start = Clock::now();
    if (!direct.Locate(Records - 7)) state.SkipWithError("sqlite locate failed");
    locate = Seconds(start);
    state.counters["locate_sqlite_s"] = locate;
    directTime += locate;

    // The ratio covers the append, walk and locate times together.
    state.counters["ratio"] = engineTime / directTime;
  }
}

}  // namespace

// One iteration only; the counters carry the result.
BENCHMARK(BM_AppendWalkLocate)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
