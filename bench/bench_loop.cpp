// The interpreter's speed on the simplest loop, beside CPython and Tcl running
// the same loop in the same run: add to a sum, count, and jump back while the
// count is below N, three program lines through the run loop:
//
//   LOOP  EV S=S+I
//         EV I=I+1
//         EX LOOP;IF I<N
//
// The benchmark part times the loop at several sizes (its cost must grow in
// proportion to N); every run checks the sum.
//
// The common loops of the language get the same treatment (LoopCases): that
// count, build a text, call a procedure, fill and sum a computed-name array,
// format a number with three decimals, and a compound condition. After the
// benchmarks, unless the run is the quick one of the tests
// (VELMORA_BENCH_SMALLEST set), each loop of 300,000 iterations runs here and
// the same loop written in Python and Tcl runs in python3 and tclsh, each
// timing its own loop and checked for the same result, three times in turn;
// the best times per iteration and the ratios are printed. The condition's
// cost alone is its loop's less that of the same loop without it, in each
// language. A peer that is not installed is named as missing; Velmora's
// figure is reported all the same.
//
// The benchmarks after it measure long programs and large memory files apart:
// a program of n lines over a few variables (also run by a fresh velmora
// process, the user's path), a short loop that makes n variables, and a
// program of n lines each making a variable of its own; and the first run of a
// program of n lines of assignments, conditions and calls by a fresh process,
// with the memory it takes per line.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <fcntl.h>
#include <malloc.h>

#include <climits>
#include <cstring>
#include <cstdio>

#include "benchchild.h"
#include "benchsize.h"
#include "benchsystem.h"
#include "interpreter/interpreter.h"
#include "interpreter/programstate.h"
#include "interpreter/programstore.h"
#include "interpreter/runloop.h"
#include "language/language.h"

namespace {

QStringList LoopProgram(int64_t n) {
  return {QStringLiteral("\tEV S=0"),
          QStringLiteral("\tEV I=0"),
          QStringLiteral("LOOP\tEV S=S+I"),
          QStringLiteral("\tEV I=I+1"),
          QStringLiteral("\tEX LOOP;IF I<") + QString::number(n),
          QStringLiteral("\tQUIT")};
}

// The sum 0 + 1 + ... + (n-1) as the default number display writes it.
QString ExpectedSum(int64_t n) { return QString::number(n * (n - 1) / 2) + QStringLiteral(".00"); }

// Runs the loop of n iterations from its first line; false when it did not
// end at QUIT with the right sum.
bool RunLoopProgram(TProgramPanel* program, int64_t n) {
  Programs().CurrentProgram = program;
  Programs().CurrentLine = 0;
  Rt().ProgramRunning = true;
  RunProgramLoop();
  QString sum;
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  GetVariableValue(QStringLiteral("S"), sum);
  return !Rt().ProgramRunning && Rt().ReportedError == 50 && sum == ExpectedSum(n);
}

TProgramPanel* LoadLoop(int64_t n) {
  FreshSystemWithMemoryFile(QStringLiteral("LOOP.MEM"), {});
  ResetRunLoop();
  RunLoop().PumpInterval = 1 << 30;  // no events to look at here
  auto panel = std::make_unique<TProgramPanel>();
  FillProgramPanel(*panel, LoopProgram(n));
  panel->Caption = QStringLiteral("/BENCH/LOOP.PRX");
  TProgramPanel* program = panel.get();
  Programs().LoadedPrograms.push_back(std::move(panel));
  return program;
}

void BM_Loop(benchmark::State& state) {
  const int64_t n = state.range(0);
  TProgramPanel* program = LoadLoop(n);
  for (auto _ : state) {
    if (!RunLoopProgram(program, n)) {
      state.SkipWithError("the loop did not run as written");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_iteration"] =
      benchmark::Counter(double(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Loop)->Apply([](benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({1000, 100000, 1000000})) b->Arg(n);
})->Unit(benchmark::kMillisecond);

// --- the common loops, each beside the same loop in Python and Tcl

struct LoopCase {
  const char* Name;
  const char* Title;
  // The program's lines; %1 stands for the count of iterations.
  std::vector<const char*> Lines;
  const char* Variable;  // what the check reads after the loop
  QString (*Expected)(int64_t n);
  const char* Python;  // body of loop(n), returns the checked value as text
  const char* Tcl;     // body of proc loop {n}, returns the checked value
  const char* Baseline = nullptr;  // the case this one is measured beyond
};

QString SumText(int64_t n) { return ExpectedSum(n); }
QString SumTextNoDecimals(int64_t n) { return QString::number(n * (n - 1) / 2); }
QString TextOfLength(int64_t n) { return QString(int(2 * (n % 50)), u'x').replace(QStringLiteral("xx"), QStringLiteral("ab")); }
QString FormattedSeventh(int64_t n) { return QString::number(double(n - 1) / 7.0, 'f', 3); }
QString CountText(int64_t n) { return QString::number(n) + QStringLiteral(".00"); }

const LoopCase LoopCases[] = {
    {"count", "count with a sum and a conditional jump",
     {"\tEV S=0", "\tEV I=0", "LOOP\tEV S=S+I", "\tEV I=I+1", "\tEX LOOP;IF I<%1", "\tQUIT"},
     "S", SumText,
     "    s = 0\n    i = 0\n    while i < n:\n        s = s + i\n        i = i + 1\n    return '%.2f' % s\n",
     "  set s 0\n  set i 0\n  while {$i < $n} {\n    set s [expr {$s + $i}]\n    incr i\n  }\n"
     "  return [format %.2f $s]\n"},
    {"text", "build a text (append, restart at 100 characters)",
     {"\tEV T='':I=0", "LOOP\tEV T=T+'ab'", "\tEV T='';IF LEN(T)>99", "\tEV I=I+1", "\tEX LOOP;IF I<%1", "\tQUIT"},
     "T", TextOfLength,
     "    t = ''\n    i = 0\n    while i < n:\n        t = t + 'ab'\n        if len(t) > 99:\n            t = ''\n"
     "        i = i + 1\n    return t\n",
     "  set t {}\n  set i 0\n  while {$i < $n} {\n    append t ab\n    if {[string length $t] > 99} { set t {} }\n"
     "    incr i\n  }\n  return $t\n"},
    {"call", "call a user procedure that adds (CA/RE)",
     {"\tEV S=0:I=0", "LOOP\tCA ADD", "\tEV I=I+1", "\tEX LOOP;IF I<%1", "\tQUIT", "ADD\tEV S=S+I", "\tRE"},
     "S", SumText,
     "    global s\n    s = 0\n    i = 0\n    while i < n:\n        add(i)\n        i = i + 1\n    return '%.2f' % s\n"
     "def add(i):\n    global s\n    s = s + i\n",
     "  global s\n  set s 0\n  set i 0\n  while {$i < $n} {\n    add $i\n    incr i\n  }\n  return [format %.2f $s]\n"
     "}\nproc add {i} {\n  global s\n  set s [expr {$s + $i}]\n"},
    {"array", "fill and sum a computed-name \"array\" (100 names)",
     {"\tEV S=0:I=0:K=0;DEC 0", "LOOP\tEV (\"A\"+K)=I", "\tEV S=S+@(\"A\"+K)", "\tEV K=K+1", "\tEV K=0;IF K=100",
      "\tEV I=I+1", "\tEX LOOP;IF I<%1", "\tEV I=I;DEC 2", "\tQUIT"},
     "S", SumTextNoDecimals,
     "    d = {}\n    s = 0\n    i = 0\n    k = 0\n    while i < n:\n        d['A' + str(k)] = i\n"
     "        s = s + d['A' + str(k)]\n        k = k + 1\n        if k == 100:\n            k = 0\n        i = i + 1\n"
     "    return str(s)\n",
     "  set s 0\n  set i 0\n  set k 0\n  while {$i < $n} {\n    set A$k $i\n    set s [expr {$s + [set A$k]}]\n"
     "    incr k\n    if {$k == 100} { set k 0 }\n    incr i\n  }\n  return $s\n"},
    {"format", "format a number with 3 decimals",
     {"\tEV I=0;DEC 3", "LOOP\tEV F=I/7", "\tEV I=I+1", "\tEX LOOP;IF I<%1", "\tEV I=I;DEC 2", "\tQUIT"},
     "F", FormattedSeventh,
     "    i = 0\n    f = ''\n    while i < n:\n        f = '%.3f' % (i / 7)\n        i = i + 1\n    return f\n",
     "  set i 0\n  set f {}\n  while {$i < $n} {\n    set f [format %.3f [expr {$i / 7.0}]]\n    incr i\n  }\n"
     "  return $f\n"},
    {"plain", "the loop below without its condition",
     {"\tEV X=12:NAME='smith':Z=5:C=0:I=0", "LOOP\tEV C=C+1", "\tEV I=I+1", "\tEX LOOP;IF I<%1", "\tQUIT"},
     "C", CountText,
     "    x = 12\n    name = 'smith'\n    z = 5\n    c = 0\n    i = 0\n    while i < n:\n        c = c + 1\n"
     "        i = i + 1\n    return '%.2f' % c\n",
     "  set x 12\n  set name smith\n  set z 5\n  set c 0\n  set i 0\n  while {$i < $n} {\n    incr c\n    incr i\n  }\n"
     "  return [format %.2f $c]\n"},
    {"condition", "the compound condition (X=12 ;AND NAME='smith' ;OR Z>10) alone",
     {"\tEV X=12:NAME='smith':Z=5:C=0:I=0", "LOOP\tEV C=C+1;IF (X=12 ;AND NAME='smith' ;OR Z>10)", "\tEV I=I+1",
      "\tEX LOOP;IF I<%1", "\tQUIT"},
     "C", CountText,
     "    x = 12\n    name = 'smith'\n    z = 5\n    c = 0\n    i = 0\n    while i < n:\n"
     "        if (x == 12 and name == 'smith') or z > 10:\n            c = c + 1\n"
     "        i = i + 1\n    return '%.2f' % c\n",
     "  set x 12\n  set name smith\n  set z 5\n  set c 0\n  set i 0\n  while {$i < $n} {\n"
     "    if {($x == 12 && $name eq {smith}) || $z > 10} { incr c }\n    incr i\n  }\n"
     "  return [format %.2f $c]\n",
     "plain"},
};

QStringList CaseProgram(const LoopCase& c, int64_t n) {
  QStringList lines;
  for (const char* line : c.Lines) lines << QString::fromLatin1(line).replace(QStringLiteral("%1"), QString::number(n));
  return lines;
}

TProgramPanel* LoadCase(const LoopCase& c, int64_t n) {
  Programs().LoadedPrograms.clear();
  FreshSystemWithMemoryFile(QStringLiteral("LOOP.MEM"), {});
  ResetRunLoop();
  RunLoop().PumpInterval = 1 << 30;
  auto panel = std::make_unique<TProgramPanel>();
  FillProgramPanel(*panel, CaseProgram(c, n));
  panel->Caption = QStringLiteral("/BENCH/CASE.PRX");
  TProgramPanel* program = panel.get();
  Programs().LoadedPrograms.push_back(std::move(panel));
  return program;
}

// Runs the case's loop of n iterations; false when it did not end at QUIT
// with the expected value.
bool RunCase(const LoopCase& c, TProgramPanel* program, int64_t n) {
  Programs().CurrentProgram = program;
  Programs().CurrentLine = 0;
  Rt().ProgramRunning = true;
  RunProgramLoop();
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  QString value;
  GetVariableValue(QString::fromLatin1(c.Variable), value);
  return !Rt().ProgramRunning && Rt().ReportedError == 50 && value == c.Expected(n);
}

void BM_LoopCase(benchmark::State& state, const LoopCase* c) {
  const int64_t n = state.range(0);
  TProgramPanel* program = LoadCase(*c, n);
  for (auto _ : state) {
    if (!RunCase(*c, program, n)) {
      state.SkipWithError("the loop did not run as written");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_iteration"] =
      benchmark::Counter(double(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

[[maybe_unused]] const bool LoopCasesRegistered = [] {
  for (const LoopCase& c : LoopCases)
    benchmark::RegisterBenchmark((std::string("BM_LoopCase/") + c.Name).c_str(), BM_LoopCase, &c)
        ->Apply([](benchmark::internal::Benchmark* b) {
          for (int64_t n : SizesUpTo({1000, 100000})) b->Arg(n);
        })
        ->Unit(benchmark::kMillisecond);
  return true;
}();

// Long programs and large memory files, each measured apart; the cost of each
// must grow in proportion to n. Every run starts from a program loaded afresh
// and a fresh memory file, and its names change from run to run (Prefix), so
// no run finds what an earlier one made of its texts: each line is read, cut
// and compiled once, as when a program runs for the first time.

// The first letters of the names of run i: 26 different ones, so that even at
// the smallest size the texts of the runs that follow one another outnumber
// what the text caches hold.
QString Prefix(int64_t i) { return QStringLiteral("V") + QChar(u'A' + int(i % 26)); }

// Runs program from its first line to its QUIT; false when it stopped elsewhere.
bool RunToQuit(TProgramPanel* program) {
  Programs().CurrentProgram = program;
  Programs().CurrentLine = 0;
  Rt().ProgramRunning = true;
  RunProgramLoop();
  Rt().StateCode = Rt().ErrorCode = 0;
  Ev().EvalDepth = 0;
  return !Rt().ProgramRunning && Rt().ReportedError == 50;
}

// The value of a variable of the current memory file, or "(missing)".
QString ValueOf(const QString& name) {
  QString value;
  if (!GetVariableValue(name, value)) return QStringLiteral("(missing)");
  return value;
}

// A fresh system and memory file, and lines loaded as a program (not timed).
TProgramPanel* LoadFresh(benchmark::State& state, const QStringList& lines, std::unique_ptr<TProgramPanel>& panel) {
  state.PauseTiming();
  panel.reset();
  Programs().LoadedPrograms.clear();
  FreshSystemWithMemoryFile(QStringLiteral("MANY.MEM"), {});
  ResetRunLoop();
  RunLoop().PumpInterval = 1 << 30;
  panel = std::make_unique<TProgramPanel>();
  FillProgramPanel(*panel, lines);
  panel->Caption = QStringLiteral("/BENCH/MANY.PRX");
  state.ResumeTiming();
  return panel.get();
}

void PerItem(benchmark::State& state, int64_t n, const char* counter) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters[counter] =
      benchmark::Counter(double(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each size measured once the heap has grown to it: the first run of a size
// in a process pays for fresh memory pages (on a virtual machine up to three
// times the run itself), and at 100,000 lines a single run is all that is
// measured, so without the warm-up the largest size alone would be measured
// with that cost. main keeps freed memory in the process for the same reason.
void EachSize(benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({1000, 10000, 100000})) b->Arg(n);
  if (!SmallestSizesOnly()) b->MinWarmUpTime(3.0);
}

// A program of n lines, each its own text, over eight variables: the cost of
// a long program without that of a large memory file.
void BM_LongProgram(benchmark::State& state) {
  const int64_t n = state.range(0);
  // V0 adds 0, 8, 16, ... below n.
  const int64_t terms = (n + 7) / 8;
  const QString expected = QString::number(8 * terms * (terms - 1) / 2) + QStringLiteral(".00");
  std::unique_ptr<TProgramPanel> panel;
  int64_t run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString v = Prefix(run++);
    QStringList lines;
    for (int i = 0; i < 8; ++i) lines << QStringLiteral("\tEV %1%2=0").arg(v).arg(i);
    for (int64_t k = 0; k < n; ++k) lines << QStringLiteral("\tEV %1%2=%1%2+%3").arg(v).arg(k % 8).arg(k);
    lines << QStringLiteral("\tQUIT");
    state.ResumeTiming();
    TProgramPanel* program = LoadFresh(state, lines, panel);
    if (!RunToQuit(program) || ValueOf(v + QStringLiteral("0")) != expected) {
      state.SkipWithError("the program did not run as written");
      return;
    }
  }
  PerItem(state, n, "ns_per_line");
}
BENCHMARK(BM_LongProgram)->Apply(EachSize)->Unit(benchmark::kMillisecond);

// A loop of three lines that runs n times, making a new variable each time: the
// cost of a memory file that grows to n variables without that of a long
// program.
void BM_ManyVariables(benchmark::State& state) {
  const int64_t n = state.range(0);
  const QString expected = QString::number(n - 1) + QStringLiteral(".00");
  std::unique_ptr<TProgramPanel> panel;
  int64_t run = 0;
  for (auto _ : state) {
    const QString v = Prefix(run++);
    const QStringList lines = {QStringLiteral("\tEV I=0+0"),  // "0.00", as the sums after it
                               QStringLiteral("LOOP\tEV (\"%1\"+LEFT(I,LEN(I)-3))=I").arg(v),
                               QStringLiteral("\tEV I=I+1"),
                               QStringLiteral("\tEX LOOP;IF I<") + QString::number(n),
                               QStringLiteral("\tQUIT")};
    const QString last = v + QString::number(n - 1);
    TProgramPanel* program = LoadFresh(state, lines, panel);
    // Row 0 is the fresh file's empty row, row 1 is I.
    if (!RunToQuit(program) || ValueOf(last) != expected || ValueOf(v + QStringLiteral("0")) != QStringLiteral("0.00") ||
        Vars().FindVar(Vars().CurrentMemoryFile(), last) != int(n) + 1) {
      state.SkipWithError("the loop did not make the variables as written");
      return;
    }
  }
  PerItem(state, n, "ns_per_variable");
}
BENCHMARK(BM_ManyVariables)->Apply(EachSize)->Unit(benchmark::kMillisecond);

// Both at once: a program of n lines, each making a variable of its own.
void BM_LinesAndVariables(benchmark::State& state) {
  const int64_t n = state.range(0);
  const QString expected = QString::number(n) + QStringLiteral(".00");
  std::unique_ptr<TProgramPanel> panel;
  int64_t run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString v = Prefix(run++);
    QStringList lines;
    lines.reserve(qsizetype(n) + 1);
    for (int64_t k = 0; k < n; ++k) lines << QStringLiteral("\tEV %1%2=%2+1").arg(v).arg(k);
    lines << QStringLiteral("\tQUIT");
    const QString last = v + QString::number(n - 1);
    state.ResumeTiming();
    TProgramPanel* program = LoadFresh(state, lines, panel);
    if (!RunToQuit(program) || ValueOf(last) != expected) {
      state.SkipWithError("the program did not run as written");
      return;
    }
  }
  PerItem(state, n, "ns_per_line");
}
BENCHMARK(BM_LinesAndVariables)->Apply(EachSize)->Unit(benchmark::kMillisecond);

// The user's path for a long program: a fresh velmora process (the binary
// beside this benchmark, offscreen) runs a program of n lines, each its own
// text as in BM_LongProgram, stores the variables and ends the system. The
// same process with no such lines is timed just before and taken off, so what
// is left is reading, cutting, compiling and running each line once. In a
// fresh process no earlier run's freed memory is in the way, which the long
// program above meets at its largest size.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray LongProgramText(int64_t lines, const QString& store) {
  QByteArray text = "\tCREATE [.MEM]\n";
  for (int i = 0; i < 8; ++i) text += "\tEV V" + QByteArray::number(i) + "=0\n";
  for (int64_t k = 0; k < lines; ++k)
    text += "\tEV V" + QByteArray::number(k % 8) + "=V" + QByteArray::number(k % 8) + "+" + QByteArray::number(k) + "\n";
  return text + "\tSTORE [" + store.toLocal8Bit() + "]\n\tEX SYS\n";
}

// Seconds a velmora run of the program took, or a negative value.
double RunVelmora(const QString& binary, const QString& folder, const QString& program) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("VELMORA_HOME"), folder + QStringLiteral("/home"));
  p.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  p.start(binary, {folder + QStringLiteral("/P.INI"), QStringLiteral("VOSCRIPT:EX [") + program});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) return -1;
  return double(timer.nsecsElapsed()) / 1e9;
}

void BM_LongProgramFreshProcess(benchmark::State& state) {
  const int64_t n = state.range(0);
  const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
  QTemporaryDir dir;
  if (!QFileInfo::exists(binary) || !dir.isValid()) {
    state.SkipWithError("no velmora binary beside the benchmark");
    return;
  }
  const QString folder = dir.path();
  WriteFile(folder + QStringLiteral("/P.INI"),
            ("[Velmora_Main]\r\nDefDirectory=" + folder + "/\r\nDefMemDir=" + folder + "/\r\nDefProgramDir=" + folder + "/\r\n")
                .toLocal8Bit());
  const QString store = folder + QStringLiteral("/R.MEM");
  constexpr int64_t Base = 1000;
  WriteFile(folder + QStringLiteral("/BASE.PRG"), LongProgramText(Base, store));
  WriteFile(folder + QStringLiteral("/LONG.PRG"), LongProgramText(Base + n, store));
  const int64_t terms = (Base + n + 7) / 8;
  const QString expected = QString::number(8 * terms * (terms - 1) / 2) + QStringLiteral(".00");
  for (auto _ : state) {
    const double base = RunVelmora(binary, folder, QStringLiteral("BASE.PRG"));
    QFile::remove(store);
    const double full = RunVelmora(binary, folder, QStringLiteral("LONG.PRG"));
    QFile mem(store);
    QString v0;
    if (mem.open(QIODevice::ReadOnly))
      for (const MemVar& v : ReadNewMemoryFile(mem.readAll()))
        if (v.Name.compare(QLatin1String("V0"), Qt::CaseInsensitive) == 0) v0 = v.Value;
    if (base < 0 || full < 0 || v0 != expected) {
      state.SkipWithError("the program did not run as written");
      return;
    }
    state.SetIterationTime(std::max(full - base, 1e-9));
  }
  PerItem(state, n, "ns_per_line");
}
BENCHMARK(BM_LongProgramFreshProcess)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t n : SizesUpTo({1000, 10000, 100000})) b->Arg(n);
    })
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The first run of a long program of assignments, conditions and calls, by a
// fresh velmora process as above, with the memory it takes: its peak resident
// size less that of the same process with no such lines, per line.
QByteArray MixedProgramText(int64_t lines, const QString& store) {
  QByteArray text = "\tCREATE [.MEM]\n\tEV C=0\n";
  for (int i = 0; i < 8; ++i) text += "\tEV V" + QByteArray::number(i) + "=0\n";
  for (int64_t k = 0; k < lines; ++k) {
    const QByteArray v = "V" + QByteArray::number(k % 8);
    switch (k % 3) {
      case 0: text += "\tEV " + v + "=" + v + "+" + QByteArray::number(k) + "\n"; break;
      case 1: text += "\tEV " + v + "=" + v + "+" + QByteArray::number(k) + ";IF " + v + ">=0\n"; break;
      default: text += "\tCA ADD\n"; break;
    }
  }
  return text + "\tSTORE [" + store.toLocal8Bit() + "]\n\tEX SYS\nADD\tEV C=C+1\n\tRE\n";
}

// The values V0 and C the mixed program of n lines stores.
std::pair<QString, QString> MixedProgramValues(int64_t n) {
  int64_t v0 = 0, c = 0;
  for (int64_t k = 0; k < n; ++k) {
    if (k % 3 == 2) ++c;
    else if (k % 8 == 0) v0 += k;
  }
  return {QString::number(v0) + QStringLiteral(".00"), QString::number(c) + QStringLiteral(".00")};
}

// Seconds and peak resident kilobytes of a velmora run of the program, or a
// negative time. Started directly, so that its own resource use can be read.
double RunVelmoraMeasured(const QString& binary, const QString& folder, const QString& program, long& peakKb) {
  const ChildRun run = SpawnMeasured(
      {binary, folder + QStringLiteral("/P.INI"), QStringLiteral("VOSCRIPT:EX [") + program},
      {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("VELMORA_HOME=") + folder + QStringLiteral("/home")});
  if (!run.ok) return -1;
  peakKb = long(run.peakMB * 1024.0);
  return run.seconds;
}

void BM_MixedProgramFreshProcess(benchmark::State& state) {
  const int64_t n = state.range(0);
  const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora");
  QTemporaryDir dir;
  if (!QFileInfo::exists(binary) || !dir.isValid()) {
    state.SkipWithError("no velmora binary beside the benchmark");
    return;
  }
  const QString folder = dir.path();
  WriteFile(folder + QStringLiteral("/P.INI"),
            ("[Velmora_Main]\r\nDefDirectory=" + folder + "/\r\nDefMemDir=" + folder + "/\r\nDefProgramDir=" + folder + "/\r\n")
                .toLocal8Bit());
  const QString store = folder + QStringLiteral("/R.MEM");
  constexpr int64_t Base = 999;  // a multiple of 3: the lines after it start a fresh turn of the three kinds
  WriteFile(folder + QStringLiteral("/BASE.PRG"), MixedProgramText(Base, store));
  WriteFile(folder + QStringLiteral("/MIXED.PRG"), MixedProgramText(Base + n, store));
  const auto [v0, c] = MixedProgramValues(Base + n);
  double bytesPerLine = 0;
  for (auto _ : state) {
    long baseKb = 0, fullKb = 0;
    const double base = RunVelmoraMeasured(binary, folder, QStringLiteral("BASE.PRG"), baseKb);
    QFile::remove(store);
    const double full = RunVelmoraMeasured(binary, folder, QStringLiteral("MIXED.PRG"), fullKb);
    QFile mem(store);
    QString gotV0, gotC;
    if (mem.open(QIODevice::ReadOnly))
      for (const MemVar& v : ReadNewMemoryFile(mem.readAll())) {
        if (v.Name.compare(QLatin1String("V0"), Qt::CaseInsensitive) == 0) gotV0 = v.Value;
        if (v.Name.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) gotC = v.Value;
      }
    if (base < 0 || full < 0 || gotV0 != v0 || gotC != c) {
      state.SkipWithError("the program did not run as written");
      return;
    }
    state.SetIterationTime(std::max(full - base, 1e-9));
    bytesPerLine = std::max(bytesPerLine, double(fullKb - baseKb) * 1024.0 / double(n));
  }
  PerItem(state, n, "ns_per_line");
  state.counters["bytes_per_line"] = bytesPerLine;
}
BENCHMARK(BM_MixedProgramFreshProcess)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t n : SizesUpTo({1000, 10000, 100000})) b->Arg(n);
    })
    ->UseManualTime()
    ->Iterations(SmallestSizesOnly() ? 1 : 3)
    ->Unit(benchmark::kMillisecond);

// --- the peers

// Each loop runs this many times in each language, after the benchmarks.
constexpr int64_t PeerIterations = 300000;

QByteArray PythonScript(const LoopCase& c, int64_t n) {
  return QByteArray("import time\ndef loop(n):\n") + c.Python + "n = " + QByteArray::number(qint64(n)) +
         "\nt = time.perf_counter()\nr = loop(n)\nt = time.perf_counter() - t\nprint(t)\nprint(r)\n";
}

QByteArray TclScript(const LoopCase& c, int64_t n) {
  return QByteArray("proc loop {n} {\n") + c.Tcl + "}\nset t [clock microseconds]\nset r [loop " +
         QByteArray::number(qint64(n)) + "]\nset t [expr {[clock microseconds] - $t}]\nputs [expr {$t / 1e6}]\nputs $r\n";
}

// Seconds the peer's loop took, by its own clock; a negative value when the
// program is missing, failed or gave another result than expected (why goes
// into note).
double RunPeer(const QString& program, const QStringList& args, const QByteArray& script, const QString& expected,
               QString& note) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) {
    note = program + QStringLiteral(" is not installed");
    return -1;
  }
  QProcess p;
  p.start(path, args);
  if (!p.waitForStarted(10000)) {
    note = program + QStringLiteral(" did not start");
    return -1;
  }
  p.write(script);
  p.closeWriteChannel();
  if (!p.waitForFinished(300000) || p.exitCode() != 0) {
    note = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return -1;
  }
  const QStringList out = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n');
  bool ok = false;
  const double seconds = out.value(0).trimmed().toDouble(&ok);
  if (!ok) {
    note = program + QStringLiteral(" gave no time");
    return -1;
  }
  if (out.value(1).trimmed() != expected) {
    note = program + QStringLiteral(" gave ") + out.value(1).trimmed() + QStringLiteral(", not ") + expected;
    return -1;
  }
  return seconds;
}

struct CaseTimes {
  double Velmora = -1, Python = -1, Tcl = -1;  // ns per iteration
  QString PythonNote, TclNote;
};

// Each language runs the loop this many times; the best run counts, as the
// machine may be shared.
constexpr int PeerRuns = 3;

double Best(double a, double b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

CaseTimes TimeCase(const LoopCase& c) {
  CaseTimes t;
  const QString expected = c.Expected(PeerIterations);
  for (int run = 0; run < PeerRuns; ++run) {
    TProgramPanel* program = LoadCase(c, PeerIterations);
    QElapsedTimer timer;
    timer.start();
    const bool ok = RunCase(c, program, PeerIterations);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (ok) t.Velmora = Best(t.Velmora, seconds * 1e9 / double(PeerIterations));
    const double py = RunPeer(QStringLiteral("python3"), {QStringLiteral("-")}, PythonScript(c, PeerIterations), expected,
                              t.PythonNote);
    if (py > 0) t.Python = Best(t.Python, py * 1e9 / double(PeerIterations));
    const double tcl = RunPeer(QStringLiteral("tclsh"), {}, TclScript(c, PeerIterations), expected, t.TclNote);
    if (tcl > 0) t.Tcl = Best(t.Tcl, tcl * 1e9 / double(PeerIterations));
  }
  return t;
}

double Beyond(double value, double base) { return value < 0 || base < 0 ? -1 : std::max(value - base, 1.0); }

void PrintFigure(double ns) {
  if (ns < 0) std::printf("  %10s", "--");
  else std::printf("  %10.1f", ns);
}

void PrintRatio(double a, double b) {
  if (a < 0 || b < 0) std::printf("  %8s", "--");
  else std::printf("  %8.2f", a / b);
}

void ComparePeers() {
  std::printf("\nThe common loops, %lld iterations each, ns per iteration (same run, best of %d each):\n",
              static_cast<long long>(PeerIterations), PeerRuns);
  std::printf("  %-10s  %10s  %10s  %10s  %8s  %8s\n", "loop", "Velmora", "CPython", "Tcl", "V/CPy", "V/Tcl");
  std::vector<std::pair<const LoopCase*, CaseTimes>> times;
  for (const LoopCase& c : LoopCases) {
    CaseTimes t = TimeCase(c);
    times.push_back({&c, t});
    if (c.Baseline) {
      for (const auto& [other, base] : times)
        if (std::strcmp(other->Name, c.Baseline) == 0) {
          t.Velmora = Beyond(t.Velmora, base.Velmora);
          t.Python = Beyond(t.Python, base.Python);
          t.Tcl = Beyond(t.Tcl, base.Tcl);
        }
    }
    std::printf("  %-10s", c.Name);
    PrintFigure(t.Velmora);
    PrintFigure(t.Python);
    PrintFigure(t.Tcl);
    PrintRatio(t.Velmora, t.Python);
    PrintRatio(t.Velmora, t.Tcl);
    std::printf("   %s\n", c.Title);
    if (t.Velmora < 0) std::printf("    Velmora: the loop did not run as written\n");
    if (!t.PythonNote.isEmpty()) std::printf("    %s\n", qPrintable(t.PythonNote));
    if (!t.TclNote.isEmpty()) std::printf("    %s\n", qPrintable(t.TclNote));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A run's memory, freed, stays for the next run instead of going back to the
  // system and being faulted in again (see EachSize).
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  InstallSystem();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!SmallestSizesOnly()) ComparePeers();
  return 0;
}
