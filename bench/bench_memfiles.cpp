// Memory files of 10,000 variables: saving, loading, and 100,000 look-ups of
// variables by name through the variable store, each run checking its result;
// and memory files grown one variable at a time to 1,000, 10,000 and 100,000
// variables, with the window hidden and shown, whose cost must grow in
// proportion to their size.
#include <QApplication>
#include <QFile>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "benchsize.h"
#include "benchsystem.h"
#include "memfiles/memfiles.h"
#include "language/language.h"
#include "runtime/runtime.h"

namespace {

constexpr int VariableCount = 10'000;
constexpr int LookupCount = 100'000;

QString VarName(int i) { return QStringLiteral("VARIABLE_%1").arg(i); }
QString VarValue(int i) { return QStringLiteral("value of variable number %1").arg(i); }

// A fresh state with one memory file holding the variables.
TSysMemEditor* Filled() {
  ResetSystem();
  ResetLanguageState();
  TSysMemEditor* e = CreateMemoryEditor();
  for (int i = 0; i < VariableCount; ++i) e->MakeVar(VarName(i), VarValue(i));
  return e;
}

qint64 ExpectedFileSize(const TSysMemEditor* e) {
  qint64 size = NewMemoryFileMagic().size();
  for (const MemVar& v : e->Grid().Rows())
    if (!v.Name.isEmpty() || !v.Value.isEmpty()) size += 2 + v.Name.size() + v.Value.size();  // the empty row is not stored
  return size;
}

void BM_SaveMemoryFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("BENCH.MEM"));
  TSysMemEditor* e = Filled();
  e->MemStore(path);
  const qint64 expected = ExpectedFileSize(e);
  for (auto _ : state) {
    e->SaveMEM();
    if (Rt().ErrorCode != 0 || QFile(path).size() != expected) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * VariableCount);
}
BENCHMARK(BM_SaveMemoryFile)->Unit(benchmark::kMillisecond);

void BM_LoadMemoryFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("BENCH.MEM"));
  Filled()->MemStore(path);
  TSysMemEditor* e = CreateMemoryEditor();
  for (auto _ : state) {
    e->SysMemEditorOpen(path);
    if (Rt().ErrorCode != 0 || e->Grid().RowCount() != VariableCount ||
        e->Grid().Row(VariableCount - 1).Value != VarValue(VariableCount - 1)) {
      state.SkipWithError("load failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * VariableCount);
}
BENCHMARK(BM_LoadMemoryFile)->Unit(benchmark::kMillisecond);

void BM_LookUpVariables(benchmark::State& state) {
  Filled();
  VariableStore& store = Vars();
  const QString file = store.CurrentMemoryFile();
  QStringList names;
  for (int i = 0; i < LookupCount; ++i) names << VarName((i * 7919) % VariableCount).toLower();
  for (auto _ : state) {
    for (int i = 0; i < LookupCount; ++i) {
      const int row = store.FindVar(file, names[i]);
      const int expected = (i * 7919) % VariableCount;
      if (row != expected + 1 || store.VarValue(file, row) != VarValue(expected)) {
        state.SkipWithError("look-up failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * LookupCount);
}
BENCHMARK(BM_LookUpVariables)->Unit(benchmark::kMillisecond);

// n variables made one at a time through the window's MakeVar, as
// assignments make them; range(1) shows the window, so that each new row
// reaches its view.
void BM_GrowMemoryFile(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool shown = state.range(1) != 0;
  QStringList names, values;
  for (int i = 0; i < n; ++i) {
    names << VarName(i);
    values << VarValue(i);
  }
  for (auto _ : state) {
    state.PauseTiming();
    ResetSystem();
    ResetLanguageState();
    TSysMemEditor* e = CreateMemoryEditor();
    if (shown) e->show();
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) e->MakeVar(names[i], values[i]);
    // Row 0 is the new file's empty row.
    if (e->Grid().RowCount() != n + 1 || e->Grid().Find(names[n - 1]) != n ||
        (shown && e->StringGrid1()->model()->rowCount() != n + 1)) {
      state.SkipWithError("the variables were not made as asked");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_variable"] =
      benchmark::Counter(double(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowMemoryFile)->ArgNames({"n", "shown"})->Apply([](benchmark::internal::Benchmark* b) {
  for (int shown : {0, 1})
    for (int64_t n : SizesUpTo({1000, 10000, 100000})) b->Args({n, shown});
})->Unit(benchmark::kMillisecond);

}  // namespace

VELMORA_BENCHMARK_MAIN()
