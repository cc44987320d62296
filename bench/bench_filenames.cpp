// Resolving file names in a folder of 5,000 files: names written in the files'
// own case (the exact look), in another case (the case-insensitive look, with
// the folder's listing kept once it has settled, and read afresh each time as
// in a folder being written), and a name that is found nowhere.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/filenames.h"
#include "runtime/fileresolve.h"
#include "runtime/runtime.h"

namespace {

constexpr int FileCount = 5000;

// The folder of files "file0000.scr" ... (screens tagged at byte 3), settled:
// its time is set an hour back, as a project folder nobody writes to.
struct Folder {
  QTemporaryDir dir;
  QString path;
  Folder() {
    path = dir.path() + "/Screens/";
    QDir().mkpath(path);
    const QByteArray screen = QByteArray("\x01\x02\x03") + "VELMORAZAZAZUSCR" + QByteArray(20, 'x');
    for (int i = 0; i < FileCount; ++i) {
      QFile f(path + QStringLiteral("file%1.scr").arg(i, 4, 10, QChar(u'0')));
      f.open(QIODevice::WriteOnly);
      f.write(screen);
    }
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    Rt().DefScreenDir = path;
    Rt().DefLibDir = path;
    Rt().AvailableDrives.clear();
  }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

QString Expected(int i) { return TheFolder().path + QStringLiteral("file%1.scr").arg(i, 4, 10, QChar(u'0')); }

void Resolve(benchmark::State& state, bool upperCase, bool freshListing) {
  TheFolder();
  int i = 0, wrong = 0;
  for (auto _ : state) {
    if (freshListing) ClearFolderListingCache();
    QString name = QStringLiteral("file%1").arg(i, 4, 10, QChar(u'0'));
    if (upperCase) name = name.toUpper();
    QString full, kind = QStringLiteral("SCR");
    ResolveFileName(name, full, kind);
    wrong += full != Expected(i) || kind != QLatin1String("SCR");
    i = (i + 7) % FileCount;
  }
  if (wrong) state.SkipWithError("a name resolved wrongly");
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_ResolveInTheFilesCase(benchmark::State& state) { Resolve(state, false, false); }
BENCHMARK(BM_ResolveInTheFilesCase);

static void BM_ResolveInAnotherCase(benchmark::State& state) { Resolve(state, true, false); }
BENCHMARK(BM_ResolveInAnotherCase);

static void BM_ResolveInAnotherCaseListingAfresh(benchmark::State& state) { Resolve(state, true, true); }
BENCHMARK(BM_ResolveInAnotherCaseListingAfresh);

static void BM_ResolveANameFoundNowhere(benchmark::State& state) {
  TheFolder();
  int found = 0;
  for (auto _ : state) {
    QString full, kind;
    ResolveFileName(QStringLiteral("NOWHERE"), full, kind);
    found += !full.isEmpty();
  }
  if (found) state.SkipWithError("found a file that is not there");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolveANameFoundNowhere);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
