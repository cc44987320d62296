// Built-in functions through Evaluate, as program lines use them: text
// functions nested in each other, number functions in arithmetic, and dates
// with month steps, periods and long dates. Each run checks its result.
#include <benchmark/benchmark.h>

#include "benchsystem.h"
#include "language/language.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

void Prepare() {
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {{"X", "12"}, {"Y", "7.5"}, {"Z", "4"}, {"NAME", "Smith"},
                                                          {"FIRST", "Anna"}, {"D", "3/10/2024"}});
}

bool Run(const QString& expr, QString& out) {
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  Ev().LastVariableKind = vkOther;
  Ev().ExpressionString = expr;
  Evaluate();
  out = Ev().ExpressionString;
  return Rt().StateCode == 0 && Rt().ErrorCode == 0;
}

void Check(benchmark::State& state, const QString& expr, const QString& expected) {
  Prepare();
  QString out;
  for (auto _ : state) {
    if (!Run(expr, out) || out != expected) {
      state.SkipWithError(qPrintable(QStringLiteral("%1 gave %2 (%3)").arg(expr, out).arg(Rt().StateCode)));
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_TextFunctions(benchmark::State& state) {
  Check(state,
        QStringLiteral("UPPER(LEFT(NAME, 3))+MID(FIRST, 2, 2)+REPLACE('a-b-c', '-', '+')+TRIM('  x  ')+"
                       "PROPER('mr jones')+RIGHT(NAME, IN$(NAME, 'i'))"),
        QStringLiteral("SMInna+b+cxMr Jonesith"));
}
BENCHMARK(BM_TextFunctions);

static void BM_NumberFunctions(benchmark::State& state) {
  Check(state, QStringLiteral("ABS(X-20)+INT(Y)*2+MAX(Z, 3)+LOG(1000)+VAL('2.5kg')*2"), QStringLiteral("34.00"));
}
BENCHMARK(BM_NumberFunctions);

static void BM_DateFunctions(benchmark::State& state) {
  Check(state,
        QStringLiteral("DATE('yyyy-mm-dd', D+14M)+' '+LONGDATE(D)+' '+$(PERIOD(D, '1/1/2024', 'M'))"),
        QStringLiteral("2025-05-10 Sunday, March 10, 2024 2.00"));
}
BENCHMARK(BM_DateFunctions);

static void BM_MixedLine(benchmark::State& state) {
  Check(state, QStringLiteral("LEFT(NAME, 1)+'. '+DATE('d mmm yyyy', D+1M)+' '+QUOTE(FIRST)+MID('  ', 1, 1)+LEN(FIRST)"),
        QStringLiteral("S. 10 Apr 2024 'Anna' 4.00"));
}
BENCHMARK(BM_MixedLine);

VELMORA_BENCHMARK_MAIN()
