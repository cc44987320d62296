// The shared run-time record and the reset registry; see runtime.h.
#include "runtime/runtime.h"

#include <map>

namespace {
RunTimeState g_state;
std::function<QString()> g_runningProgramName;

std::multimap<ResetLayer, std::function<void()>>& Resets() {
  static std::multimap<ResetLayer, std::function<void()>> resets;
  return resets;
}
}  // namespace

RunTimeState& Rt() { return g_state; }

QString RunningProgramName() { return g_runningProgramName ? g_runningProgramName() : QString(); }
void SetRunningProgramNameHook(std::function<QString()> hook) { g_runningProgramName = std::move(hook); }

void RegisterReset(ResetLayer layer, std::function<void()> reset) { Resets().emplace(layer, std::move(reset)); }

void ResetSystem() {
  g_state = RunTimeState();
  // A multimap keeps equal keys in insertion order.
  for (auto& [layer, reset] : Resets()) reset();
}
