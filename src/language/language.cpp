// The reset of the language's state; see language.h.
#include "language/language.h"

void ResetLanguageState() {
  ResetEvaluatorState();
  SetVariableStore(nullptr);
  SetNameSources(nullptr);
  SetSystemState(nullptr);
}
