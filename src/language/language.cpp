// Start-up and reset of the language's state; see language.h.
#include "language/language.h"

#include "language/styles.h"
#include "runtime/runtime.h"
#include "core/clock.h"

void InitLanguage() {
  // Later calls return at once; resets go through ResetLanguageState, registered below.
  static bool installed = false;
  if (installed) return;
  installed = true;
  InitEvalStack();
  RegisterBuiltins();
  SeedRandom(uint64_t(Clock().Now().toMSecsSinceEpoch()));
  RegisterReset(ResetLayer::Language, ResetLanguageState);
}

void ResetLanguageState() {
  ResetEvaluatorState();
  ResetStyles();
  SetVariableStore(nullptr);
  SetNameSources(nullptr);
  SetSystemState(nullptr);
  // The built-ins are registered again after the stores are cleared, so the table holds them
  // before ResetBuiltinState runs.
  RegisterBuiltins();
  ResetBuiltinState();
}
