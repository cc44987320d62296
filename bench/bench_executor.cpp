// Command lines per second through ExecuteCommandLine: a mix of verbs with
// several options each, as a program's lines run through the run loop (reset,
// then execute). The results are checked so a broken executor cannot look fast.
#include <benchmark/benchmark.h>

#include "benchsystem.h"

#include "interpreter/interpreter.h"
#include "language/language.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

struct Line {
  QString Text;
  int StateCode;
};

const Line Mix[] = {
    {"EC TRACE ON FULL ;KEY NAME ;TO END ;RVS", 0},
    {"GET CUSTOMER[ORDERS.SCR ;KEY CUSTNO ;PARTIAL Y ;FIRST ;REL N", 2},
    {"EC X ;DEC 2 ;DIG 3 ;LOK N-M ;IF 1=1", 0},
    {"PRINT [REPORT.VOT ;LEN L1-20 ;CPY 2 ;PRINTER LASER", 2},
    {"EV A = 'x;y' ;ASK 'Sure?' ;ERR FIX ;REM checked by hand", 0},
    {";EMLSUBJECT Orders ;EMLFROM shop ;SMTPHOST mail ;SMTPPORT 25", 0},
    {"QUIT ;IF 1=2 ;OR 2=2", 50},
    {"EC ;TIMER 30 ;ESC Y ;SHOW N ;VARYING ~,|", 0},
};

void BM_ExecuteCommandLine(benchmark::State& state) {
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {});
  ResetInterpreterGlobals();
  SetExpressionService(nullptr);  // the language's own evaluator
  int64_t lines = 0;
  for (auto _ : state) {
    for (const Line& line : Mix) {
      ResetInterpreterState();
      ExecuteCommandLine(line.Text, int(line.Text.size()));
      if (Rt().StateCode != line.StateCode) {
        state.SkipWithError(("unexpected status for: " + line.Text.toStdString()).c_str());
        return;
      }
      ++lines;
    }
  }
  QString a;
  GetVariableValue(QStringLiteral("A"), a);
  if (Ev().DecimalPlaces != 2 || Interp().Kept.HdrSubject != u"Orders" || a != u"x;y")
    state.SkipWithError("options did not apply");
  state.SetItemsProcessed(lines);
  SetExpressionService(nullptr);
}
BENCHMARK(BM_ExecuteCommandLine);

}  // namespace

VELMORA_BENCHMARK_MAIN()
