// Built-in functions through Evaluate, as program lines use them: text
// functions nested in each other, number functions in arithmetic, dates with
// month steps, periods and long dates, file functions on a real folder, the
// listing of folders of 10 to 1,000 files, and the cipher on texts of 16 to
// 4,096 characters. Each run checks its result.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "benchsystem.h"
#include "language/varstore.h"
#include "language/language.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

// Sets up a fresh system with one memory file whose variables the expressions read. The expected
// results show D, "3/10/2024", read as March 10, 2024.
void Prepare() {
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {{"X", "12"}, {"Y", "7.5"}, {"Z", "4"}, {"NAME", "Smith"},
                                                          {"FIRST", "Anna"}, {"D", "3/10/2024"}});
}

// Evaluate works in place: the expression goes in through Ev().ExpressionString and the result
// comes back in the same field. The state code, error code, depth and variable kind are reset on
// every call so that nothing left by an earlier run changes this one. Returns true only if both
// codes are still zero.
bool Run(const QString& expr, QString& out) {
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  Ev().LastVariableKind = vkOther;
  Ev().ExpressionString = expr;
  Evaluate();
  out = Ev().ExpressionString;
  return Rt().StateCode == 0 && Rt().ErrorCode == 0;
}

// Each benchmark rebuilds the system through Prepare. The loop stops at the first wrong or failed
// result, and the message names the expression, what it gave and the state code.
void Check(benchmark::State& state, const QString& expr, const QString& expected) {
  Prepare();
  QString out;
  for (auto _ : state) {
    if (!Run(expr, out) || out != expected) {
      state.SkipWithError(qPrintable(QStringLiteral("%1 gave %2 (%3)").arg(expr, out).arg(Rt().StateCode)));
      break;
    }
  }
  // Counts the iterations actually run, so an early stop still reports a true figure.
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_TextFunctions(benchmark::State& state) {
  // Traced with NAME = "Smith" and FIRST = "Anna": "SMI" + "nn" + "a+b+c" + "x" + "Mr Jones" +
  // RIGHT("Smith", 3), since IN$ finds 'i' at position 3. The last part is "ith".
  Check(state,
        QStringLiteral("UPPER(LEFT(NAME, 3))+MID(FIRST, 2, 2)+REPLACE('a-b-c', '-', '+')+TRIM('  x  ')+"
                       "PROPER('mr jones')+RIGHT(NAME, IN$(NAME, 'i'))"),
        QStringLiteral("SMInna+b+cxMr Jonesith"));
}
BENCHMARK(BM_TextFunctions);

static void BM_NumberFunctions(benchmark::State& state) {
  // Worked through: ABS(12-20)=8, INT(7.5)*2=14, MAX(4,3)=4, LOG(1000)=3, VAL('2.5kg')*2=5, so the
  // sum is 34. The result is given with two decimals.
  Check(state, QStringLiteral("ABS(X-20)+INT(Y)*2+MAX(Z, 3)+LOG(1000)+VAL('2.5kg')*2"), QStringLiteral("34.00"));
}
BENCHMARK(BM_NumberFunctions);

static void BM_DateFunctions(benchmark::State& state) {
  // March 10, 2024 plus 14 months is May 10, 2025. PERIOD from January 1 in months gives 2, and $
  // turns it into "2.00".
  Check(state,
        QStringLiteral("DATE('yyyy-mm-dd', D+14M)+' '+LONGDATE(D)+' '+$(PERIOD(D, '1/1/2024', 'M'))"),
        QStringLiteral("2025-05-10 Sunday, March 10, 2024 2.00"));
}
BENCHMARK(BM_DateFunctions);

static void BM_MixedLine(benchmark::State& state) {
  // D+1M gives 10 Apr 2024. MID of two spaces yields one space, and LEN("Anna") comes back as
  // "4.00".
  Check(state, QStringLiteral("LEFT(NAME, 1)+'. '+DATE('d mmm yyyy', D+1M)+' '+QUOTE(FIRST)+MID('  ', 1, 1)+LEN(FIRST)"),
        QStringLiteral("S. 10 Apr 2024 'Anna' 4.00"));
}
BENCHMARK(BM_MixedLine);

static void BM_FileFunctions(benchmark::State& state) {
  // The file is created as Report.Txt, but the expressions spell its name in three casings. The
  // expected result requires each spelling to find it.
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("Report.Txt")));
  if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("no temporary folder");
  f.close();
  Check(state,
        QStringLiteral("FILEEXISTS(%1/REPORT.TXT)+FILENAME(%1/Report.Txt)+FILEEXT(%1/Report.Txt)+FILEATTR(%1/report.txt)")
            .arg(dir.path()),
        QStringLiteral("YReport.Txt.Txt32"));
}
BENCHMARK(BM_FileFunctions);

static void BM_FileList(benchmark::State& state) {
  QTemporaryDir dir;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    // Names are padded to five digits, so 42 becomes F00042.DAT. Each QFile closes when it goes
    // out of scope at the end of its loop step.
    QFile f(dir.filePath(QStringLiteral("F%1.DAT").arg(i, 5, 10, QLatin1Char('0'))));
    if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("no temporary folder");
  }
  // This file does not match *.DAT, so the listing's count must still equal n.
  QFile(dir.filePath(QStringLiteral("OTHER.TXT"))).open(QIODevice::WriteOnly);
  Check(state, QStringLiteral("FILELIST('*.DAT', '%1', 'N')").arg(dir.path()), QString::number(n));
}
BENCHMARK(BM_FileList)->Arg(10)->Arg(100)->Arg(1000);

static void BM_CipherRoundTrip(benchmark::State& state) {
  Prepare();
  QString text;
  // Numbered phrases are added until the text is at least the wanted length, and it is then cut to
  // that exact length.
  for (int i = 0; text.size() < state.range(0); ++i) text += QStringLiteral("Line %1 of the letter; ").arg(i);
  text.truncate(int(state.range(0)));
  // The text is held in a variable, so the expression stays the same length whatever the text
  // size.
  Vars().MakeVar(Vars().CurrentMemoryFile(), QStringLiteral("PLAIN"), text);
  QString out;
  for (auto _ : state) {
    if (!Run(QStringLiteral("DECRYPT(ENCRYPT(PLAIN, 'the key'), 'the key')"), out) || out != text) {
      state.SkipWithError("the round trip changed the text");
      break;
    }
  }
  // Only the plain text's length is counted per run, not the encrypted text between the two calls.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CipherRoundTrip)->Arg(16)->Arg(256)->Arg(4096);

VELMORA_BENCHMARK_MAIN()
