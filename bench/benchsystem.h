// What a benchmark of the system needs before it runs: a Qt application on the
// offscreen platform with its own per-user folder, and a fresh system.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "memfiles/memfiles.h"
#include "runtime/runtime.h"
#include "shell/shell.h"

// A fresh system with one open memory file (made current) holding vars.
inline void FreshSystemWithMemoryFile(const QString& name, std::initializer_list<std::pair<const char*, const char*>> vars) {
  ResetSystem();
  auto& store = static_cast<MemoryFileStore&>(Vars());
  store.Open(name);
  for (const auto& [n, v] : vars) store.MakeVar(store.CurrentMemoryFile(), QString::fromLatin1(n), QString::fromLatin1(v));
}

// The main of a system benchmark.
#define VELMORA_BENCHMARK_MAIN()                                                  \
  int main(int argc, char** argv) {                                               \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QTemporaryDir home;                                                           \
    qputenv("VELMORA_HOME", home.path().toUtf8());                                \
    QApplication app(argc, argv);                                                 \
    InstallSystem();                                                              \
    benchmark::Initialize(&argc, argv);                                           \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;             \
    benchmark::RunSpecifiedBenchmarks();                                          \
    benchmark::Shutdown();                                                        \
    return 0;                                                                     \
  }
