// The shared run-time record and the reset registry; see runtime.h.
#include "runtime/runtime.h"

#include <QCoreApplication>
#include <map>

namespace runtime_detail {
// The one record that Rt() returns; ResetSystem replaces it with a fresh RunTimeState.
RunTimeState g_state;
}  // namespace runtime_detail

namespace {
using runtime_detail::g_state;
bool g_terminate = false;
int g_exitCode = 0;
bool g_applicationLoopRunning = false;
std::function<QString()> g_runningProgramName;

// Construct on first use, so registrations made during static initialisation in other files find
// the map built.
std::multimap<ResetLayer, std::function<void()>>& Resets() {
  static std::multimap<ResetLayer, std::function<void()>> resets;
  return resets;
}
}  // namespace

QString RunningProgramName() { return g_runningProgramName ? g_runningProgramName() : QString(); }
void SetRunningProgramNameHook(std::function<QString()> hook) { g_runningProgramName = std::move(hook); }

void RegisterReset(ResetLayer layer, std::function<void()> reset) { Resets().emplace(layer, std::move(reset)); }

void ResetSystem() {
  // The record is renewed before the registered resets run, so each reset already sees fresh
  // shared state. The multimap orders layers by the enum, from Runtime up to Shell.
  g_state = RunTimeState();
  // A multimap keeps equal keys in insertion order.
  for (auto& [layer, reset] : Resets()) reset();
}

void RequestTermination(int exitCode) {
  g_terminate = true;
  g_exitCode = exitCode;
  // The loop is quit only while it runs; otherwise only the request and the exit code are kept.
  if (g_applicationLoopRunning) QCoreApplication::exit(exitCode);
}
bool TerminationRequested() { return g_terminate; }
int TerminationExitCode() { return g_exitCode; }
void ClearTerminationRequest() {
  g_terminate = false;
  g_exitCode = 0;
}
void SetApplicationLoopRunning(bool running) { g_applicationLoopRunning = running; }
