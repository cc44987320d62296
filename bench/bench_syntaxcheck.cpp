// The syntax check of a long program beside running the same lines.
//
// BM_SyntaxCheck checks a program file of N lines as the menu item does (the
// program found by EXECUTE, every line through the executor in check-only
// mode, the section appended to SYNTAX.LOG); the first load of the file is
// not timed. BM_RunSameLines is the peer: the
// same lines, each reset and executed as the run loop does (bench_executor's
// way). Both results are checked: the log's summary and counts, and what the
// executed lines left behind.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "benchsize.h"
#include "benchsystem.h"
#include "language/varstore.h"
#include "interpreter/interpreter.h"
#include "interpreter/programstate.h"
#include "language/evalstate.h"
#include "language/language.h"
#include "runtime/runtime.h"
#include "shell/syntaxcheck.h"

namespace {

// A program's usual lines: assignments, conditions, options, a comment and
// two lines the check warns about (";DIG" and ";LOK 1" are redundant).
const char* const Mix[] = {
    "EV A = A + 1 ;IF A < 1000000",
    "EV B = 'x;y' :C = LEFT(B, 1)",
    "' a comment line",
    "EC X ;DEC 2 ;DIG 3",
    "EV D = A * 2 + LEN(B) ;OR A = 0",
    ";EMLSUBJECT Orders ;EMLFROM shop",
    "EV E = UPPER(C) ;LOK 1",
    "",
};
constexpr bool MixWarns[] = {false, false, false, true, false, false, true, false};

int64_t Warnings(int64_t n) {
  int64_t count = 0;
  for (int64_t i = 0; i < n; ++i) count += MixWarns[i % int64_t(std::size(Mix))] ? 1 : 0;
  return count;
}

QStringList ProgramLines(int64_t n) {
  QStringList lines;
  lines.reserve(int(n));
  for (int64_t i = 0; i < n; ++i) lines << QString::fromLatin1(Mix[i % std::size(Mix)]);
  return lines;
}

void BM_SyntaxCheck(benchmark::State& state) {
  const int64_t n = state.range(0);
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {{"A", "0"}});
  SetExpressionService(nullptr);
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("LONG.PRG"));
  {
    QFile f(program);
    f.open(QIODevice::WriteOnly);
    for (const QString& line : ProgramLines(n)) f.write("\t" + line.toLatin1() + "\r\n");
  }
  Rt().DefWpDir = dir.path() + u'/';
  Rt().DefProgramDir = dir.path() + u'/';
  Rt().CurrentProgramFile = program;
  const QString log = dir.filePath(QStringLiteral("SYNTAX.LOG"));
  const QByteArray summary = QStringLiteral("%1 Lines Checked, 0 Errors, %2 Warnings\r\n")
                                 .arg(n)
                                 .arg(Warnings(n))
                                 .toLatin1();
  // The program is loaded once, as an open program editor keeps it; what is
  // timed is the check of the loaded lines and the writing of the log.
  RunSyntaxCheck();
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(log);
    state.ResumeTiming();
    RunSyntaxCheck();
    state.PauseTiming();
    QFile f(log);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    if (Rt().ErrorCode != 0 || !text.endsWith(summary)) {
      state.SkipWithError(("unexpected log end: " + text.right(120).toStdString()).c_str());
      return;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SyntaxCheck)
    ->ArgsProduct({SizesUpTo({1000, 10000, 100000})})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_RunSameLines(benchmark::State& state) {
  const int64_t n = state.range(0);
  const QStringList lines = ProgramLines(n);
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {{"A", "0"}});
  ResetInterpreterGlobals();
  SetExpressionService(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    Vars().MakeVar(Vars().CurrentMemoryFile(), QStringLiteral("A"), QStringLiteral("0"));
    state.ResumeTiming();
    for (const QString& line : lines) {
      ResetInterpreterState();
      if (line.isEmpty() || line.startsWith(u'\'')) continue;
      ExecuteCommandLine(line, int(line.size()));
      if (Rt().ErrorCode != 0 || Rt().StateCode != 0) {
        state.SkipWithError(("unexpected status for: " + line.toStdString()).c_str());
        return;
      }
    }
    state.PauseTiming();
    QString a;
    GetVariableValue(QStringLiteral("A"), a);
    const int64_t expected = (n + int64_t(std::size(Mix)) - 1) / int64_t(std::size(Mix));
    if (a.toDouble() != double(expected)) {  // ";DEC 2" shows it with two decimals
      state.SkipWithError(("the lines did not run: A=" + a.toStdString()).c_str());
      return;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RunSameLines)
    ->ArgsProduct({SizesUpTo({1000, 10000, 100000})})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

VELMORA_BENCHMARK_MAIN()
