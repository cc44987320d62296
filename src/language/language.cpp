// The reset of the language's state; see language.h.
#include "language/language.h"

#include "language/memeditor.h"
#include "language/memfileprint.h"

void ResetLanguageState() {
  ResetEvaluatorState();
  DestroyAllMemoryEditors();
  SetMemPrinter(nullptr);
  SetVariableStore(nullptr);
  SetNameSources(nullptr);
  SetSystemState(nullptr);
}
