// The main window's environment; see environment.h.
#include "shell/environment.h"

RunTimeEnvironment& Env() {
  static RunTimeEnvironment env;
  return env;
}
