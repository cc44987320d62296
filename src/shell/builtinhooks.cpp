// The services the language's built-ins reach above their layer: the beep, the
// arrangement of the main window's windows, the print set-up, the project's
// folder check, the navigation history, the read-back of document variables and
// the system-information memory file.
#include "shell/builtinhooks.h"

#include <QApplication>

#include "interpreter/interpstate.h"
#include "interpreter/verbs.h"
#include "language/builtinservices.h"
#include "printing/utilitydialogs.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/mainwindow.h"
#include "runtime/prompts.h"
#include "runtime/windowlists.h"
#include "shell/config.h"
#include "shell/mainform.h"
#include "shell/systeminfo.h"
#include "wordproc/wpeditform.h"

namespace {

void ArrangeWindows(int how) {
  auto* form = qobject_cast<TSysIntMainForm*>(MainWindow());
  if (!form) return;
  switch (how) {
    case 0: form->SysIntWindowCascadeItemClick(); break;
    case 1: form->SysIntWindowTileItemClick(); break;
    default: form->SysIntWindowArrangeIconsItemClick(); break;
  }
}

// Accepted when the check leaves the folder asked for (it falls back to
// another one when it refuses).
bool CheckFolder(const QString& keyName, QString& folder) {
  const QString wanted = ExpandFolderPath(ExpandFolderMacros(folder), Rt().DefDirectory);
  QString checked = folder;
  CheckDefaultDirectory(keyName, true, true, checked);
  if (!IsFolder(checked) || WithPathDelimiter(checked) != WithPathDelimiter(wanted)) return false;
  folder = WithPathDelimiter(checked);
  return true;
}

// One step through the navigation history; the step is taken back when
// nothing opened.
void Navigate(bool back) {
  WindowListState& w = Windows();
  w.NavigatingHistory = true;
  const int saved = w.NavigationIndex;
  bool move = false;
  if (back) {
    if (w.NavigationIndex >= 1) {
      --w.NavigationIndex;
      move = true;
    }
  } else if (w.NavigationIndex < w.NavigationHistory.size()) {
    ++w.NavigationIndex;
    if (w.NavigationIndex >= w.NavigationHistory.size()) w.NavigationIndex = saved;
    else move = true;
  }
  if (move) {
    QPointer<QWidget> before = w.CurrentWindow;
    Interp().Cmd.OptReloadGiven = true;
    Interp().Cmd.OptReload = false;
    int kind = 0;
    VerbGet(kind, u'[' + w.NavigationHistory[w.NavigationIndex]);
    if (w.CurrentWindow == before) w.NavigationIndex = saved;
  }
  w.NavigatingHistory = false;
}

QString Extract(const QString& variable, int occurrence) {
  const QString current = Rt().CurrentDocumentFile.toUpper();
  const NamedList<QWidget>& docs = Windows().OpenWPDocuments;
  for (int i = docs.Count() - 1; i >= 0; --i) {
    auto* form = qobject_cast<TSysWPEditForm*>(docs[i].Object.data());
    if (!form || docs[i].Name != current) continue;
    QString text;
    Rt().ErrorCode = 0;
    form->SysWPEvalFromText(variable, occurrence, text, Interp().Cmd.OptHold);
    if (Rt().ErrorCode != 0) {
      Rt().StateCode = Rt().ErrorCode;
      Rt().ErrorCode = 0;
    }
    return text;
  }
  Rt().StateCode = ErrFileNotFound;
  return {};
}

void PrintSetup() {
  TVOPrintSetup dialog(MainWindow());
  Prompts().ExecDialog(dialog);
}

}  // namespace

void InstallBuiltinHooks() {
  BuiltinServices& hooks = BuiltinHooks();
  hooks.Beep = [] { QApplication::beep(); };
  hooks.ArrangeWindows = ArrangeWindows;
  hooks.CheckDefaultDirectory = CheckFolder;
  hooks.Navigate = Navigate;
  hooks.Extract = Extract;
  hooks.PrintSetup = PrintSetup;
  hooks.WriteSystemInfo = WriteSystemInfo;
}
