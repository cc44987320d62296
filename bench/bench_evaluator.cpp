// The expression evaluator on typical program lines: arithmetic with memory
// variables, text joins, and a compound condition. Each run checks its result.
#include <benchmark/benchmark.h>

#include "benchsystem.h"
#include "language/language.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

// Gives every evaluator benchmark a fresh system whose memory file holds X=12, Y=7.5, Z=4,
// NAME='Smith' and FIRST='Anna', so each expected result below rests on these values.
void Prepare() {
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"),
                            {{"X", "12"}, {"Y", "7.5"}, {"Z", "4"}, {"NAME", "Smith"}, {"FIRST", "Anna"}});
}

// Clears the status, error, depth and variable kind an earlier evaluation left, puts the
// expression in the field Evaluate reads, and reads the result back from that same field; true
// only when StateCode stays 0.
bool Run(const QString& expr, QString& out) {
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  Ev().LastVariableKind = vkOther;
  Ev().ExpressionString = expr;
  Evaluate();
  out = Ev().ExpressionString;
  return Rt().StateCode == 0;
}

void Check(benchmark::State& state, const QString& expr, const QString& expected) {
  Prepare();
  QString out;
  for (auto _ : state) {
    // Stops at the first wrong or failed result, so a broken evaluator cannot report a fast time;
    // the message names the expression and what it gave.
    if (!Run(expr, out) || out != expected) {
      state.SkipWithError(qPrintable(QStringLiteral("%1 gave %2").arg(expr, out)));
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_Arithmetic(benchmark::State& state) {
  // 12*2 + 7.5*3 - 4/2 = 24 + 22.5 - 2 = 44.5, which the number display writes with two decimals.
  Check(state, QStringLiteral("X*2+Y*3-Z/2"), QStringLiteral("44.50"));
}
BENCHMARK(BM_Arithmetic);

static void BM_Nested(benchmark::State& state) {
  // (12+1)*(7.5-0.5) = 91, and 91^2 = 8281; 8281 / 5 = 1656.2, shown as 1656.20.
  Check(state, QStringLiteral("((X+1)*(Y-0.5))^2/(Z+1)"), QStringLiteral("1656.20"));
}
BENCHMARK(BM_Nested);

static void BM_Text(benchmark::State& state) {
  Check(state, QStringLiteral("'Dear '+FIRST+' '+NAME+','"), QStringLiteral("Dear Anna Smith,"));
}
BENCHMARK(BM_Text);

static void BM_Condition(benchmark::State& state) {
  Prepare();
  int holds = 0;
  for (auto _ : state) {
    Rt().StateCode = 0;
    Ev().EvalDepth = 0;
    // Z is 4, so Z>10 fails. The expected true must therefore come from X=12 ;AND NAME='smith',
    // with NAME stored as 'Smith'.
    holds += EvalCondition(QStringLiteral("(X=12 ;AND NAME='smith' ;OR Z>10)"));
  }
  if (holds != int(state.iterations()) || Rt().StateCode != 0) state.SkipWithError("condition did not hold");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Condition);

VELMORA_BENCHMARK_MAIN()
