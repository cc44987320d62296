// The start-up of every layer above the document engine, and the shell's share
// of the reset.
#include "shell/shell.h"

#include "controls/controls.h"
#include "database/database.h"
#include "interpreter/interpreterservices.h"
#include "language/language.h"
#include "memfiles/memfiles.h"
#include "runtime/runtime.h"
#include "screens/screens.h"
#include "shell/builtinhooks.h"
#include "shell/config.h"
#include "shell/environment.h"
#include "runtime/outsideprograms.h"
#include "shell/mainform.h"
#include "shell/syntaxcheck.h"
#include "shell/startup.h"
#include "shell/usermenu.h"
#include "wordproc/progeditform.h"
#include "wordproc/wordproc.h"

// Brings up every layer above the document engine once per process; a static flag turns any later
// call into a no-op. The layers install in a fixed order, and between the installs come the hooks
// that tie them to the shell's settings and main window. Each hook reads Config() or looks up the
// main window when it is called, so it sees the project file's values once they are read, and does
// nothing without a window (the syntax check then runs on its own). The registered shell reset
// restores the environment, the project settings and the start-up status history.
void InstallSystem() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  InstallRuntime();
  InitLanguage();
  InstallInterpreter();
  InstallMemoryFiles();
  InstallDatabase();
  DataFileSettingHooks().Get0AfterDelete = [] { return Config().Get0AfterDelete; };
  DataFileSettingHooks().AutoEdit = [] { return Config().AutoEditTables; };
  InstallControls();
  InstallWordProcessor();
  SetNeedTwoTabsSource([] { return Config().NeedTwoTabsInProg; });
  InstallScreens();
  SetScreenMenuFileReader([](const QByteArray& bytes, TMenuPanel* panel) -> QMenuBar* { return ReadMenuFile(bytes, panel); });
  SetToolbarEventWirer([](TVOToolbar* toolbar) {
    if (TSysIntMainForm* main = SysIntMainForm()) main->WireToolbarEvents(toolbar);
  });
  InstallBuiltinHooks();
  SetProgramSyntaxCheck([] {
    if (TSysIntMainForm* main = SysIntMainForm()) main->SyntaxCheck1Click();
    else RunSyntaxCheck();
  });
  SetOutsideCommandWatcher([](bool running) {
    TSysIntMainForm* main = SysIntMainForm();
    if (!main || !main->Wiggler) return;
    // The Wiggler runs only while an outside command is running.
    if (running) main->Wiggler->start();
    else main->Wiggler->stop();
  });
  RegisterReset(ResetLayer::Shell, [] {
    Env() = RunTimeEnvironment();
    ResetConfig();
    ClearStartupStatusHistory();
  });
}
