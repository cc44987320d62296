// The run time's share of the start-up and of the one reset.
#include "runtime/runtime.h"

#include "core/clock.h"
#include "core/formatsettings.h"
#include "runtime/errorcodes.h"
#include "runtime/folders.h"
#include "runtime/messagehooks.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"

void InstallRuntime() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RegisterReset(ResetLayer::Runtime, [] {
    ClearTerminationRequest();
    ResetFormats();
    SetClock(nullptr);
    ResetErrorInfo();
    ResetMessageHooks();
    ClearSpecialFolderCache();
    Windows() = WindowListState();
    Web() = WebState();
    // The features install their window kinds again in their own resets.
    ResetWindowKinds();
  });
}
