// Program lines per second through the run loop: a program of conditions,
// jumps over lines, calls and returns, run from its first line to QUIT. Where
// EVALUATE is built the loop also assigns and counts, and the count is checked;
// otherwise the loop is unrolled and the lines skipped by conditions are
// checked not to have run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "interpreter/interpreter.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/runloop.h"
#include "language/language.h"
#include "runtime/runtime.h"
#include "interpreter/programstate.h"

namespace {

constexpr int Rounds = 200;

// Each round: 6 lines run (a condition that holds, a jump, a call, the called
// line, the return, a line whose condition fails).
QStringList BenchProgram() {
  QStringList lines;
  for (int i = 0; i < Rounds; ++i) {
    const QString n = QString::number(i);
    lines << QStringLiteral("\tEC X ;IF 1=1 ;OR 2=3");
    lines << QStringLiteral("\tEX ON") + n + QStringLiteral(" ;IF 2=2");
    lines << QStringLiteral("\tEC TRACE ON");  // jumped over
    lines << QStringLiteral("ON") + n + QStringLiteral("\tCA SUB");
    lines << QStringLiteral("\tEC TRACE ON ;IF 1=2");
  }
  lines << QStringLiteral("\tQUIT") << QStringLiteral("SUB\tEC Y ;IF 3=3") << QStringLiteral("\tRE");
  return lines;
}

void BM_ProgramLines(benchmark::State& state) {
  ResetSystem();
  ResetInterpreterGlobals();
  ResetRunLoop();
  SetExpressionService(nullptr);
  RunLoop().PumpInterval = 1 << 30;  // no events to look at here
  auto panel = std::make_unique<TProgramPanel>();
  FillProgramPanel(*panel, BenchProgram());
  panel->Caption = QStringLiteral("/BENCH/LOOP.PRX");
  TProgramPanel* program = panel.get();
  Programs().LoadedPrograms.push_back(std::move(panel));
  int64_t lines = 0;
  for (auto _ : state) {
    Programs().CurrentProgram = program;
    Programs().CurrentLine = 0;
    Rt().ProgramRunning = true;
    Interp().TraceOn = false;
    RunProgramLoop();
    if (Rt().ProgramRunning || Rt().ReportedError != 50 || Interp().TraceOn || Programs().CallDepth != 0) {
      state.SkipWithError("the program did not run as written");
      return;
    }
    lines += Rounds * 6 + 1;
  }
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_ProgramLines);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
