// The program editor's files at 10,000 and 100,000 lines: loading a program
// into the editor window, reading and converting an old text-mode program,
// and saving from the editor (atomically, in the form the program store
// reads). Peer: a plain QFile read and write of the same bytes, in the same
// run. Every result is checked, so a broken reader cannot look fast.
#include "benchsize.h"
#include "benchsystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "interpreter/programstore.h"
#include "wordproc/progconvert.h"
#include "wordproc/progfile.h"
#include "wordproc/wordproc.h"

namespace {

const std::vector<int64_t> Sizes = SizesUpTo({10000, 100000});

QStringList ProgramOf(int64_t count) {
  QStringList lines;
  lines.reserve(count);
  for (int64_t i = 0; i < count; ++i) {
    const QString label = i % 25 == 0 ? QStringLiteral("L%1").arg(i) : QString();
    lines << label + QStringLiteral("\tEV [TOTAL%1] = TOTAL%1 + AMOUNT * %2 ;IF STATUS = 'OPEN' ;ERR L%3")
                         .arg(i % 50)
                         .arg(i % 17)
                         .arg((i / 25) * 25);
  }
  return lines;
}

// The same program as an old text-mode file, with old names and forms.
QByteArray OldProgramOf(int64_t count) {
  QByteArray bytes("\xFF", 1);
  for (int64_t i = 0; i < count; ++i) {
    if (i % 25 == 0) bytes += '\x01' + QByteArray("L") + QByteArray::number(i);
    switch (i % 4) {
      case 0: bytes += QByteArray("\x00GE CUSTOMER.DAT #0 ;REM read", 29); break;
      case 1: bytes += QByteArray("\x00" "CL VARS.MEM", 12); break;
      case 2: bytes += QByteArray("\x00GE X.DAT #N", 12); break;
      default: bytes += QByteArray("\x00PRINT LETTER.TXT", 17); break;
    }
  }
  return bytes;
}

struct Folder {
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void Write(const char* name, const QByteArray& bytes) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
  }
};

void BM_LoadIntoEditor(benchmark::State& state) {
  Folder folder;
  folder.Write("MAIN.PRG", ProgramFileBytes(ProgramOf(state.range(0))));
  TSysProgEditForm form;
  for (auto _ : state) {
    form.Open(folder.Path("MAIN.PRG"));
    if (form.ProgramLines().size() != state.range(0)) state.SkipWithError("lines lost");
    if (form.LoadedProgram()->Labels.size() != (state.range(0) + 24) / 25) state.SkipWithError("labels lost");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadAndConvertOld(benchmark::State& state) {
  const QByteArray bytes = OldProgramOf(state.range(0));
  for (auto _ : state) {
    QStringList lines;
    ReadOldProgramBytes(bytes, QStringLiteral("\t"), lines);
    OldToNewSyntax(lines, QStringLiteral("\t"), {});
    if (lines.size() != state.range(0) || !lines.back().contains(QLatin1String(".VOT")))
      state.SkipWithError("conversion wrong");
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveFromEditor(benchmark::State& state) {
  Folder folder;
  TSysProgEditForm form;
  form.CreateandOpen(folder.Path("MAIN.PRG"));
  form.SetProgramLines(ProgramOf(state.range(0)));
  for (auto _ : state) {
    if (!form.SysWPSave()) state.SkipWithError("not saved");
  }
  QStringList stored;
  if (!ReadProgramDocument(folder.Path("MAIN.PRG"), stored) || stored.size() != state.range(0))
    state.SkipWithError("the store reads something else");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The peer: the same bytes read and written with QFile, nothing else.
void BM_PeerQFileReadWrite(benchmark::State& state) {
  Folder folder;
  const QByteArray bytes = ProgramFileBytes(ProgramOf(state.range(0)));
  folder.Write("MAIN.PRG", bytes);
  for (auto _ : state) {
    QFile in(folder.Path("MAIN.PRG"));
    if (!in.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray read = in.readAll();
    in.close();
    QFile out(folder.Path("COPY.PRG"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(read) != bytes.size())
      state.SkipWithError("not written");
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

BENCHMARK(BM_LoadIntoEditor)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndConvertOld)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFromEditor)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerQFileReadWrite)->ArgsProduct({Sizes})->Unit(benchmark::kMillisecond);

VELMORA_BENCHMARK_MAIN()
