// The screens' window kind and their share of the reset.
#include "screens/screens.h"

#include "screens/framesetopen.h"
#include "screens/screendata.h"
#include "screens/screenkind.h"
#include "screens/screenstyles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

void InstallScreenKind() { InstallWindowKind(std::make_unique<ScreenKind>()); }

namespace {
void InstallKinds() {
  InstallScreenKind();
  InstallObjectPropertyNames();
  RegisterScreenObjectKinds();
  InstallDataFileScreens();
}
}  // namespace

void InstallScreens() {
  // The static flag turns every call after the first into a no-op, so the registrations and
  // services below are set up once per process.
  static bool installed = false;
  if (installed) return;
  installed = true;
  RegisterScreenDataClasses();
  InstallStyleServices();
  InstallFrameSetServices();
  InstallKinds();
  // InstallKinds is also handed to RegisterReset under the Features layer; the three calls above
  // it are not.
  RegisterReset(ResetLayer::Features, InstallKinds);
}
