// Storage of the shared state; see runtime.h.
#include "shell/runtime.h"

#include "shell/config.h"
#include "shell/startup.h"

namespace {
std::unique_ptr<RunTimeState> g_state;
std::unique_ptr<RunTimeEnvironment> g_env;
}  // namespace

void RunTimeState::ReleaseCallStack() {
  // Clears every level from 32 down to 0, the unused level 0 included, and sets the depth back to
  // 0.
  for (int level = CallStackLevels - 1; level >= 0; --level) CallStack[size_t(level)].Clear();
  CallDepth = 0;
}

RunTimeState& Rt() {
  // The object is made on first use. ResetRunTime replaces it, so a reference kept across a reset
  // refers to the old object.
  if (!g_state) g_state = std::make_unique<RunTimeState>();
  return *g_state;
}

RunTimeEnvironment& Env() {
  if (!g_env) g_env = std::make_unique<RunTimeEnvironment>();
  return *g_env;
}

void ResetRunTime() {
  if (g_state) g_state->ReleaseCallStack();
  g_state = std::make_unique<RunTimeState>();
  g_env = std::make_unique<RunTimeEnvironment>();
  ResetConfig();
  ClearTerminationRequest();
  ClearStartupStatusHistory();
}
