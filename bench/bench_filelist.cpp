// Listing a folder with details, as the command window's file list does it
// (report view: name, size, modified, created, last access, extension, sorted
// by name), beside `ls -l` listing the same folder into a pipe.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "benchsize.h"
#include "printing/filelist.h"

namespace {

// The file names are zero-padded to six digits, so name order matches number order. File i holds i
// % 500 bytes, which gives sizes from 0 to 499.
struct FileListFolder {
  QTemporaryDir dir;
  explicit FileListFolder(int files) {
    for (int i = 0; i < files; ++i) {
      QFile f(dir.filePath(QStringLiteral("file%1.prg").arg(i, 6, 10, QChar(u'0'))));
      f.open(QIODevice::WriteOnly);
      f.write(QByteArray(i % 500, 'x'));
    }
  }
};

// Each size's folder is made once and kept in this static map for the whole process. Both
// benchmarks at a size list the same folder, and creating the files stays outside every timed
// loop.
FileListFolder& FolderOf(int files) {
  static std::map<int, std::unique_ptr<FileListFolder>> folders;
  auto& folder = folders[files];
  if (!folder) folder = std::make_unique<FileListFolder>(files);
  return *folder;
}

void BM_FileListWithDetails(benchmark::State& state) {
  const int files = int(state.range(0));
  FileListFolder& folder = FolderOf(files);
  TFileList list;
  // The folder itself is not shown as an entry, so the item count must equal the number of files.
  list.SetDisplayDirectory(false);
  list.SetViewColumns(FileInfoBit(fiName) | FileInfoBit(fiSize) | FileInfoBit(fiModified) | FileInfoBit(fiCreated) |
                      FileInfoBit(fiLastAccess) | FileInfoBit(fiDosExt));
  int wrong = 0;
  for (auto _ : state) {
    // Setting the directory again on each iteration rereads the folder. The check needs the first
    // item to be file000000.prg, which holds only if the list is sorted by name.
    list.SetDirectory(folder.dir.path());
    wrong += list.count() != files || list.item(0)->text(0) != u"file000000.prg";
  }
  if (wrong) state.SkipWithError("the list did not show every file in order");
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_FileListWithDetails)->Apply([](benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({200, 1000, 10000})) b->Arg(n);
})->Unit(benchmark::kMillisecond);

void BM_LsLong(benchmark::State& state) {
  const int files = int(state.range(0));
  FileListFolder& folder = FolderOf(files);
  int wrong = 0;
  for (auto _ : state) {
    QProcess ls;
    // Each iteration starts a new ls process and waits for it to finish, so the time includes
    // process start-up as well as the listing.
    ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), folder.dir.path()});
    ls.waitForFinished(-1);
    const QByteArray out = ls.readAllStandardOutput();
    wrong += ls.exitCode() != 0 || out.count('\n') != files + 1;  // "total" line, then one per file
  }
  if (wrong) state.SkipWithError("ls did not list every file");
  state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_LsLong)->Apply([](benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({200, 1000, 10000})) b->Arg(n);
})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Uses the offscreen platform unless one is already chosen, so the QApplication and the list
  // widget start without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
