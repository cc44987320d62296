// User actions per second: what a toolbar button, a menu item or a timer costs
// before its program's own lines, through RunObjectAction. Three forms: a label
// of a loaded program (the call, a nested run loop, the return), the same with
// programs of several sizes (the label looked up among many), and a command
// line ("VOSCRIPT:"). Every action's effect is checked: the counter it raises
// must have reached the number of actions run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "benchsystem.h"
#include "interpreter/interpreter.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/runloop.h"
#include "interpreter/useractions.h"
#include "language/varstore.h"
#include "runtime/runtime.h"

namespace {

// A program of `labels` labels, each a counter and a return; the action calls
// the last one.
void LoadActionProgram(int labels) {
  QStringList lines;
  for (int i = 0; i < labels; ++i) {
    lines << QStringLiteral("L") + QString::number(i) + QStringLiteral("\tEV N=N+1");
    lines << QStringLiteral("\tRE");
  }
  auto panel = std::make_unique<TProgramPanel>();
  FillProgramPanel(*panel, lines);
  panel->Caption = QStringLiteral("/BENCH/ACTION.PRX");
  Programs().LoadedPrograms.push_back(std::move(panel));
}

QString Counter() {
  const QString file = Vars().CurrentMemoryFile();
  const int row = Vars().FindVar(file, QStringLiteral("N"));
  return row < 0 ? QString() : Vars().VarValue(file, row);
}

void Check(benchmark::State& state, int64_t runs) {
  if (Counter().toDouble() != double(runs)) state.SkipWithError("an action did not run its program");
  if (UserActions().ActionCount != 0) state.SkipWithError("an action was left in progress");
}

void BM_LabelAction(benchmark::State& state) {
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {{"N", "0"}});
  RunLoop().PumpInterval = 1 << 30;
  const int labels = int(state.range(0));
  LoadActionProgram(labels);
  const QString label = QStringLiteral("L") + QString::number(labels - 1);
  int64_t runs = 0;
  for (auto _ : state) {
    RunObjectAction(QStringLiteral("/BENCH/ACTION"), label, nullptr);
    ++runs;
  }
  Check(state, runs);
  state.SetItemsProcessed(runs);
}
BENCHMARK(BM_LabelAction)->Arg(1)->Arg(100)->Arg(2000);

void BM_ScriptAction(benchmark::State& state) {
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {{"N", "0"}});
  int64_t runs = 0;
  for (auto _ : state) {
    RunObjectAction(QStringLiteral("VOSCRIPT:EV N=N+1"), QString(), nullptr);
    ++runs;
  }
  Check(state, runs);
  state.SetItemsProcessed(runs);
}
BENCHMARK(BM_ScriptAction);

}  // namespace

VELMORA_BENCHMARK_MAIN();
