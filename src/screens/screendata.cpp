// The data components of screen files (see screendata.h).
#include "screens/screendata.h"

#include "platform/componentclasses.h"
#include "screens/formparts.h"

void RegisterScreenDataClasses() {
  RegisterComponentClass<TScreenTable>(QStringLiteral("TTable"));
  RegisterComponentClass<TScreenSorcerer>(QStringLiteral("TDataSorcerer"));
  RegisterFormPartClasses();
}
