// The controls' share of start-up: every class of the set is known to the
// component-stream reader.
#include "controls/controls.h"
#include "platform/componentclasses.h"

void InstallControls() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RegisterControlClasses();
  RegisterLibraryClasses();
  RegisterComponentClass<TVOMemo>();
  RegisterComponentClass<TVODBMemo>();
  RegisterComponentClass<TVODatabase>();
}
