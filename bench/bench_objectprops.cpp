// Properties of a screen control through EV, beside plain memory variables,
// each as a loop of program lines through the run loop (as bench_loop runs
// its loop): per iteration one write and one read.
//
//   property:  LOOP  EV TEXT[BUTTON1]=I        variable:  LOOP  EV S=I
//                    EV T=TEXT[BUTTON1]                         EV T=S
//                    EV I=I+1                                   EV I=I+1
//                    EX LOOP;IF I<N                             EX LOOP;IF I<N
//
// Both run in the same process at the same sizes; the property loop's cost
// per iteration over the variable loop's is the ratio the goal names (within
// 3x). Every run checks what the button shows and what was read back.
#include <QPushButton>

#include "benchsize.h"
#include "benchsystem.h"
#include "controls/vocontrols.h"
#include "interpreter/interpreter.h"
#include "interpreter/programstate.h"
#include "interpreter/programstore.h"
#include "interpreter/runloop.h"
#include "language/language.h"
#include "runtime/windowlists.h"
#include "screens/browseform.h"

namespace {

QStringList PropertyLoop(int64_t n, bool property) {
  const QString target = property ? QStringLiteral("TEXT[BUTTON1]") : QStringLiteral("S");
  return {QStringLiteral("\tEV I=0"),
          QStringLiteral("LOOP\tEV ") + target + QStringLiteral("=I"),
          QStringLiteral("\tEV T=") + target,
          QStringLiteral("\tEV I=I+1"),
          QStringLiteral("\tEX LOOP;IF I<") + QString::number(n),
          QStringLiteral("\tQUIT")};
}

// The screen the loop writes to: one button, the current screen.
struct BenchScreen {
  TSysDBBrowseForm form;
  TVOButton* button = new TVOButton(&form);
  BenchScreen() {
    form.FileName = QStringLiteral("/BENCH/PROPS.SCR");
    button->setObjectName(QStringLiteral("BUTTON1"));
    Windows().OpenScreens.Add(form.FileName.toUpper(), &form);
    Rt().CurrentScreenFile = form.FileName;
  }
};

TProgramPanel* LoadProgram(const QStringList& lines) {
  ResetRunLoop();
  RunLoop().PumpInterval = 1 << 30;  // no events to look at here
  auto panel = std::make_unique<TProgramPanel>();
  FillProgramPanel(*panel, lines);
  panel->Caption = QStringLiteral("/BENCH/PROPS.PRX");
  TProgramPanel* program = panel.get();
  Programs().LoadedPrograms.push_back(std::move(panel));
  return program;
}

QString Value(const char* name) {
  QString v;
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  GetVariableValue(QString::fromLatin1(name), v);
  return v;
}

bool RunToQuit(TProgramPanel* program) {
  Programs().CurrentProgram = program;
  Programs().CurrentLine = 0;
  Rt().ProgramRunning = true;
  RunProgramLoop();
  return !Rt().ProgramRunning && Rt().ReportedError == 50;
}

void RunLoops(benchmark::State& state, bool property) {
  const int64_t n = state.range(0);
  FreshSystemWithMemoryFile(QStringLiteral("PROPS.MEM"), {});
  BenchScreen screen;
  TProgramPanel* program = LoadProgram(PropertyLoop(n, property));
  const QString last = QString::number(n - 1) + QStringLiteral(".00");
  for (auto _ : state) {
    if (!RunToQuit(program) || Value("T") != last || (property && screen.button->text() != last)) {
      state.SkipWithError("the loop did not write and read back its values");
      return;
    }
  }
  Windows().OpenScreens.Delete(Windows().OpenScreens.IndexOfObject(&screen.form));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_iteration"] =
      benchmark::Counter(double(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PropertyWriteRead(benchmark::State& state) { RunLoops(state, true); }
void BM_VariableWriteRead(benchmark::State& state) { RunLoops(state, false); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({1000, 10000, 100000})) b->Arg(n);
}
BENCHMARK(BM_PropertyWriteRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariableWriteRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

VELMORA_BENCHMARK_MAIN()
