// A data file on the user's path, beside the same walk in C over raw SQLite:
// a fresh velmora process (the binary beside this benchmark, offscreen) runs
// a program that opens a table of n records in its window (GET with ;FIRST),
// walks it to the end with NUDGE, then goes back to the first record and walks
// it again, adding one to AGE and storing the record on every tenth:
//
//         GET [BIG.DB ;FIRST
//   WALK  NUDGE [BIG.DB ;ERR WALKED
//         EV M=M+1
//         EXECUTE WALK
//   ...   GET [BIG.DB ;FIRST
//   LOOP  CALL UPD ;IF K=10
//         NUDGE [BIG.DB ;ERR DONE
//         EV N=N+1:K=K+1
//         EXECUTE LOOP
//   UPD   EV AGE=AGE+1:K=0
//         STORE [BIG.DB
//         RETURN
//
// The program reads TICKCOUNT around each part, so the open, the plain walk
// (a record move: the three lines of a turn of WALK) and the walk that stores
// are timed inside the process; the benchmark's own time is the plain walk.
// The peer is this program started again as a child: it opens its own copy of
// the same table file with the SQLite C API, reads the rows in row-id order a
// window at a time with one prepared statement, twice, the second time writing
// every tenth one's AGE with another statement, each write its own transaction
// made durable in the file (a passive checkpoint) as a STORE's is. Both report
// their peak resident memory (the child's, from wait4). Every run checks the
// records walked both times and that the sum of AGE grew by one per store.
//
// The tables (100 MB at 1,000,000 records) are made once and reused while they
// hold n records (the stores change only AGE), in a folder named after this
// build under /dev/shm where there is one: the disk's syncs, the same on both
// sides and many times the rest, would otherwise be all that is measured. The
// quick run of `make test` walks the smallest size only. A full run prints
// both sides and the ratios.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "benchchild.h"
#include "benchpeople.h"
#include "benchsize.h"
#include "benchsystem.h"
#include "language/memfile.h"
#include "platform/database/database.h"

namespace {

// ---- The tables, made once ----

QString DataFolder() {
  const QByteArray tag =
      QCryptographicHash::hash(QCoreApplication::applicationDirPath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  const QString folder = base + QStringLiteral("/velmora-bench-datawalk-") + QString::fromLatin1(tag);
  QDir().mkpath(folder);
  return folder;
}

qint64 QueryInt(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  qint64 value = -1;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

qint64 RecordCount(const QString& path) {
  return QFile::exists(path) ? QueryInt(path, "SELECT count(*) FROM \"records\"") : -1;
}
qint64 AgeSum(const QString& path) { return QueryInt(path, "SELECT sum(\"f3\") FROM \"records\""); }

// PEOPLE (_RecNo, NAME, AGE) with a case-insensitive index on NAME, as the
// record benchmarks make it; the peer's copy is the same file.
void MakeTables(int64_t n, const QString& table, const QString& peer) {
  if (RecordCount(table) == n && RecordCount(peer) == n) return;
  for (const QString& f : {table, peer})
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(f + QLatin1String(suffix));
  TTable t;
  t.TableName = table;
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.IndexDefs.Add(QStringLiteral("BYNAME"), QStringLiteral("NAME"), ixCaseInsensitive);
  t.CreateTable();
  FillPeopleRows(table, int(n));
  QFile::copy(table, peer);
}

// ---- The peer: the walk over raw SQLite, run in a child of its own ----

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int PeerWalk(const char* path) {
  const double t0 = Now();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);  // as the table files run
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  sqlite3_prepare_v2(db, "SELECT \"rid\", \"f2\", \"f3\" FROM \"records\" WHERE \"rid\" > ? ORDER BY \"rid\" LIMIT 256",
                     -1, &read, nullptr);
  sqlite3_prepare_v2(db, "UPDATE \"records\" SET \"f3\" = ? WHERE \"rid\" = ?", -1, &write, nullptr);
  struct Row {
    sqlite3_int64 id;
    QByteArray name;
    int age;
  };
  std::vector<Row> window;
  sqlite3_int64 last = 0;
  auto fetch = [&] {
    window.clear();
    sqlite3_bind_int64(read, 1, last);
    while (sqlite3_step(read) == SQLITE_ROW)
      window.push_back(Row{sqlite3_column_int64(read, 0),
                           QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)),
                                      sqlite3_column_bytes(read, 1)),
                           sqlite3_column_int(read, 2)});
    sqlite3_reset(read);
    if (!window.empty()) last = window.back().id;
  };
  fetch();  // the open stands on the first record
  const double t1 = Now();
  int64_t walked = 0;
  while (!window.empty()) {
    for (const Row& r : window) walked += r.age >= 0 ? 1 : 0;
    fetch();
  }
  const double t2 = Now();
  last = 0;
  fetch();
  const double t3 = Now();
  int64_t count = 0, k = 0;
  while (!window.empty()) {
    for (const Row& r : window) {
      ++count;
      if (++k == 10) {
        k = 0;
        sqlite3_bind_int(write, 1, r.age + 1);
        sqlite3_bind_int64(write, 2, r.id);
        if (sqlite3_step(write) != SQLITE_DONE) return 3;
        sqlite3_reset(write);
        // A STORE makes its write durable in the table file, as this does.
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) return 4;
      }
    }
    fetch();
  }
  const double t4 = Now();
  sqlite3_finalize(read);
  sqlite3_finalize(write);
  sqlite3_close(db);
  if (walked != count) return 5;
  std::printf("%.9f %.9f %.9f %lld\n", t1 - t0, t2 - t1, t4 - t3, static_cast<long long>(count));
  return 0;
}

// ---- The velmora program ----

QByteArray WalkProgram(const QString& table, const QString& result) {
  const QByteArray t = table.toLocal8Bit(), r = result.toLocal8Bit();
  return "\tCREATE [.MEM]\n"
         "\tEV T0=TICKCOUNT\n"
         "\tGET [" + t + " ;FIRST\n"
         "\tEV T1=TICKCOUNT:M=1\n"
         "WALK\tNUDGE [" + t + " ;ERR WALKED\n"
         "\tEV M=M+1\n"
         "\tEXECUTE WALK\n"
         "WALKED\tEV T2=TICKCOUNT\n"
         "\tGET [" + t + " ;FIRST\n"
         "\tEV T3=TICKCOUNT:N=1:K=1\n"
         "LOOP\tCALL UPD ;IF K=10\n"
         "\tNUDGE [" + t + " ;ERR DONE\n"
         "\tEV N=N+1:K=K+1\n"
         "\tEXECUTE LOOP\n"
         "UPD\tEV AGE=AGE+1:K=0\n"
         "\tSTORE [" + t + "\n"
         "\tRETURN\n"
         "DONE\tEV T4=TICKCOUNT:COUNT=N:WALKED=M\n"
         "\tSTORE [" + r + "]\n"
         "\tEX SYS\n";
}

struct Figures {
  double openMs = 0, moveUs = 0, storeWalkUs = 0, peakMB = 0;
};
std::map<int64_t, Figures> velmoraFigures, peerFigures;

void Report(benchmark::State& state, const Figures& f) {
  state.counters["open_ms"] = f.openMs;
  state.counters["us_per_move"] = f.moveUs;
  state.counters["us_per_record_storing"] = f.storeWalkUs;
  state.counters["peak_MB"] = f.peakMB;
}

void BM_DataFileWalkVelmora(benchmark::State& state) {
  const int64_t n = state.range(0);
  const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
  QTemporaryDir dir;
  if (!QFile::exists(binary) || !dir.isValid()) {
    state.SkipWithError("no velmora binary beside the benchmark");
    return;
  }
  const QString folder = DataFolder();
  const QString table = folder + QStringLiteral("/BIG%1.DB").arg(n);
  MakeTables(n, table, folder + QStringLiteral("/PEER%1.DB").arg(n));
  const QString ini = dir.filePath(QStringLiteral("P.INI")), result = dir.filePath(QStringLiteral("R.MEM"));
  QFile iniFile(ini), program(dir.filePath(QStringLiteral("WALK.PRG")));
  if (!iniFile.open(QIODevice::WriteOnly) || !program.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the project");
    return;
  }
  iniFile.write(("[Velmora_Main]\r\nDefDirectory=" + dir.path() + "/\r\nDefMemDir=" + dir.path() +
                 "/\r\nDefProgramDir=" + dir.path() + "/\r\nDefDataDir=" + folder + "/\r\n")
                    .toLocal8Bit());
  iniFile.close();
  program.write(WalkProgram(table, result));
  program.close();
  Figures figures;
  for (auto _ : state) {
    QFile::remove(result);
    const qint64 sumBefore = AgeSum(table);
    const ChildRun run = SpawnMeasured({binary, ini, QStringLiteral("VOSCRIPT:EX [WALK.PRG")},
                               {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("VELMORA_HOME=") + dir.path() + QStringLiteral("/home")},
                               dir.filePath(QStringLiteral("out.txt")));
    QMap<QString, QString> vars;
    QFile mem(result);
    if (mem.open(QIODevice::ReadOnly))
      for (const MemVar& v : ReadNewMemoryFile(mem.readAll())) vars[v.Name.toUpper()] = v.Value;
    const qint64 walked = vars.value(QStringLiteral("COUNT")).toDouble();
    const qint64 moved = vars.value(QStringLiteral("WALKED")).toDouble();
    if (!run.ok || walked != n || moved != n || AgeSum(table) - sumBefore != n / 10) {
      static std::string message;
      message = QStringLiteral("the walk did not run as written (%1 and %2 of %3 records): %4")
                    .arg(moved)
                    .arg(walked)
                    .arg(n)
                    .arg(run.output.left(400))
                    .toStdString();
      state.SkipWithError(message.c_str());
      return;
    }
    auto tick = [&](const char* name) { return vars.value(QString::fromLatin1(name)).toDouble(); };
    const double t0 = tick("T0"), t1 = tick("T1"), t2 = tick("T2"), t3 = tick("T3"), t4 = tick("T4");
    figures = Figures{t1 - t0, (t2 - t1) * 1000.0 / double(n), (t4 - t3) * 1000.0 / double(n), run.peakMB};
    state.SetIterationTime(std::max((t2 - t1) / 1000.0, 1e-6));
  }
  velmoraFigures[n] = figures;
  Report(state, figures);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DataFileWalkRawSqlite(benchmark::State& state) {
  const int64_t n = state.range(0);
  const QString folder = DataFolder();
  const QString peer = folder + QStringLiteral("/PEER%1.DB").arg(n);
  MakeTables(n, folder + QStringLiteral("/BIG%1.DB").arg(n), peer);
  QTemporaryDir dir;
  Figures figures;
  for (auto _ : state) {
    const qint64 sumBefore = AgeSum(peer);
    const ChildRun run = SpawnMeasured({QCoreApplication::applicationFilePath(), QStringLiteral("--peer-walk"), peer}, {},
                               dir.filePath(QStringLiteral("out.txt")));
    const QStringList parts = run.output.split(u' ', Qt::SkipEmptyParts);
    if (!run.ok || parts.size() != 4 || parts[3].trimmed().toLongLong() != n || AgeSum(peer) - sumBefore != n / 10) {
      state.SkipWithError("the peer's walk did not run as written");
      return;
    }
    const double open = parts[0].toDouble(), walk = parts[1].toDouble(), storing = parts[2].toDouble();
    figures = Figures{open * 1000.0, walk * 1e6 / double(n), storing * 1e6 / double(n), run.peakMB};
    state.SetIterationTime(std::max(walk, 1e-6));
  }
  peerFigures[n] = figures;
  Report(state, figures);
  state.SetItemsProcessed(state.iterations() * n);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({10000, 100000, 1000000})) b->Arg(n);
  b->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DataFileWalkVelmora)->Apply(Sizes);
BENCHMARK(BM_DataFileWalkRawSqlite)->Apply(Sizes);

void PrintSideBySide() {
  std::printf("\nData file on the user's path: velmora (GET ;FIRST, NUDGE; STORE every tenth) | raw SQLite C API\n");
  std::printf("%8s | %8s %9s %10s %8s | %8s %9s %10s %8s | %7s %7s\n", "n", "open ms", "us/move", "us/rec st",
              "peak MB", "open ms", "us/move", "us/rec st", "peak MB", "move x", "store x");
  for (const auto& [n, v] : velmoraFigures) {
    const auto p = peerFigures.find(n);
    if (p == peerFigures.end()) continue;
    const Figures& s = p->second;
    std::printf("%8lld | %8.1f %9.2f %10.2f %8.1f | %8.2f %9.3f %10.2f %8.1f | %6.1fx %6.2fx\n",
                static_cast<long long>(n), v.openMs, v.moveUs, v.storeWalkUs, v.peakMB, s.openMs, s.moveUs,
                s.storeWalkUs, s.peakMB, s.moveUs > 0 ? v.moveUs / s.moveUs : 0.0,
                s.storeWalkUs > 0 ? v.storeWalkUs / s.storeWalkUs : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peer-walk") return PeerWalk(argv[2]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  InstallSystem();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSideBySide();
  return 0;
}
