// Loading a large protected program: a 20,000-line program file of kind "P",
// packed, deciphered and unpacked into its panel, then every line deciphered as
// the run loop fetches it. Also the two layers apart: unpacking and deciphering
// the body, and the per-line cipher. Every result is checked, so a broken codec
// cannot look fast.
#include "benchsize.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "../tests/interpreter/prxtestpack.h"
#include "interpreter/interpstate.h"
#include "interpreter/lzhunpack.h"
#include "interpreter/programstore.h"
#include "platform/componentstream.h"
#include "runtime/runtime.h"
#include "interpreter/programstate.h"

namespace {

// Every line count in this file comes from this one value: the fixture size, the load check and
// the sampling of deciphered lines.
const int Lines = BenchSize(20000, 2000);

QStringList PlainLines() {
  QStringList lines;
  for (int i = 0; i < Lines; ++i)
    lines << QStringLiteral("EV [TOTAL%1] = TOTAL%2 + AMOUNT * %3 ;IF STATUS = 'OPEN' ;ERR L%4")
                 .arg(i % 50)
                 .arg(i % 50)
                 .arg(i % 17)
                 .arg(i % 9);
  return lines;
}

// Builds a TProgramPanel root with three TListBox children, each carrying an Items.Strings list
// property, and writes it out as one component image.
QByteArray PanelImage(const QStringList& code) {
  StreamObject root;
  root.ClassName = "TProgramPanel";
  for (const char* name : {"Code", "Labels", "LabelLines"}) {
    StreamObject child;
    child.ClassName = "TListBox";
    child.Name = name;
    StreamValue list;
    list.Type = StreamValueType::List;
    // Only Code gets lines; Labels and LabelLines get empty lists, so the loaded program has no
    // labels.
    if (child.Name == "Code")
      for (const QString& l : code) list.List.push_back(StreamValue::Str(l));
    child.Properties.push_back({"Items.Strings", list});
    root.Children.push_back(child);
  }
  return WriteComponentImage(root);
}

// Plain is declared first, so it is already filled when the constructor body copies and enciphers
// it.
struct Fixture {
  QStringList Plain = PlainLines();
  QByteArray Image;
  QByteArray File;
  Fixture() {
    QStringList stored = Plain;
    // Each line is enciphered with the key for its own index, so every decipher below must be
    // given that same index.
    for (int i = 0; i < stored.size(); ++i) stored[i] = prxtest::EncipherLine(stored[i], ProgramLineKey(i));
    Image = PanelImage(stored);
    // The packed image is enciphered with a body key built from "bench", the same password that
    // DecodeProgramFile and OptPassword are given.
    File = QByteArray("\0\0\0", 3) + ProgramFileTag + "PZ" +
           prxtest::Encipher(prxtest::Pack(Image), ProgramBodyKey("bench"));
  }
};

// The function-local static builds the fixture once, on first use, and every benchmark here shares
// it.
const Fixture& Data() {
  static const Fixture f;
  return f;
}

// Aborts instead of skipping, so one wrong result stops the whole run.
void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "bench_prx: wrong result: %s\n", what);
    std::abort();
  }
}

void BM_DecodeBody(benchmark::State& state) {
  const Fixture& f = Data();
  for (auto _ : state) {
    QByteArray body;
    Check(DecodeProgramFile(f.File, "bench", body), "decode");
    Check(body == f.Image, "body");
  }
  state.SetBytesProcessed(state.iterations() * f.Image.size());
}
BENCHMARK(BM_DecodeBody)->Unit(benchmark::kMillisecond);

void BM_LoadProgramFile(benchmark::State& state) {
  const Fixture& f = Data();
  QTemporaryDir dir;
  QFile out(dir.filePath("LARGE.PRX"));
  Check(out.open(QIODevice::WriteOnly) && out.write(f.File) == f.File.size(), "write fixture");
  out.close();
  ResetSystem();
  ResetInterpreterGlobals();
  Rt().DefProgramDir = dir.path() + "/";
  Interp().Cmd.OptPassword = "bench";
  for (auto _ : state) {
    Check(LoadProgramFile("LARGE"), "load");
    // Requires exactly one loaded program after each load, so loading the same name again must not
    // add a second panel.
    Check(Programs().LoadedPrograms.size() == 1 && Programs().LoadedPrograms.front()->Code.size() == Lines, "lines");
  }
  const TProgramPanel* panel = Programs().LoadedPrograms.front().get();
  for (int i = 0; i < Lines; i += 997) Check(DecipherProgramLine(i, panel->Code[i]) == f.Plain[i], "line");
  state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BM_LoadProgramFile)->Unit(benchmark::kMillisecond);

void BM_DecipherProgramLines(benchmark::State& state) {
  const Fixture& f = Data();
  QStringList stored;
  // Takes the first 1000 lines, so Lines must be at least 1000; both sizes given to BenchSize are.
  for (int i = 0; i < 1000; ++i) stored << prxtest::EncipherLine(f.Plain[i], ProgramLineKey(i));
  for (auto _ : state)
    for (int i = 0; i < stored.size(); ++i) Check(DecipherProgramLine(i, stored[i]) == f.Plain[i], "line");
  state.SetItemsProcessed(state.iterations() * stored.size());
}
BENCHMARK(BM_DecipherProgramLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
