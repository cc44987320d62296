// The main window's command prompt: how a program that handed a window to the
// user (EDIT, CREATE) goes on. Escape, the menu item, or a window closed in
// edit mode lands here; the window on top of the window stack is finished and
// the run loop resumes from the message loop.
#include <QCoreApplication>
#include <QMetaObject>
#include <QMdiSubWindow>

#include "interpreter/commanddialog.h"
#include "interpreter/runloop.h"
#include "shell/commandprompt.h"
#include "shell/mainform.h"
#include "shell/modal.h"
#include "shell/openfiles.h"
#include "shell/runtime.h"
#include "shell/windowlists.h"

namespace {

QWidget* ActiveChildForm() {
  auto* sub = qobject_cast<QMdiSubWindow*>(ActiveChild());
  return sub ? sub->widget() : nullptr;
}

// The window's edit ends: it keeps what the user changed and leaves the stack.
void FinishEditedWindow(QWidget* w) {
  WindowKind* kind = WindowKindOf(w);
  if (!kind) return;
  RunTimeEnvironment& env = Env();
  if (kind->BeingDestroyed(w)) {
    EnableAllForms();
    // Its close may have taken it off the stack already.
    if (!env.WindowStack.isEmpty() && env.WindowStack.last() == w) PopWindow();
    env.ResumeOnEscape = true;
    return;
  }
  WindowEditFlags* flags = kind->Flags(w);
  if (!flags || !flags->EditMode) return;
  EnableAllForms();
  flags->Free = true;
  kind->StoreChanges(w);
  PopWindow();
  env.ResumeOnEscape = true;
}

}  // namespace

void TSysIntMainForm::SysIntUtilitiesCommandPromptItemClick() { RunCommandPrompt(this); }

void RunCommandPrompt(QWidget* mainWindow) {
  RunTimeEnvironment& env = Env();
  RunTimeState& rt = Rt();
  bool finish = true;
  if (!env.ResumeOnEscape) {
    if (QWidget* child = ActiveChildForm()) {
      rt.CurrentWindow = child;
    } else {
      rt.CurrentWindow = mainWindow;
      finish = false;
    }
  }
  QWidget* w = rt.CurrentWindow.data();
  if (finish) {
    // A memory file closed while it was current leaves its mark; the window
    // still counts as the one being finished.
    if (w && w->property("Tag").toInt() == ClosedCurrentWindowTag) rt.CurrentWindow = nullptr;
    if (!env.ResumeOnEscape && env.TopWindow) w = env.TopWindow.data();
    if (w) FinishEditedWindow(w);
  }
  if (!env.ResumeOnEscape && rt.ProgramRunning) {
    if (rt.EscapeAllowed) rt.UserBreak = true;
    return;
  }
  env.ResumeOnEscape = false;
  TSysIntCommandDialog* dialog = CommandDialog();
  if (rt.ProgramRunning) {
    if (rt.UserBreak) return;
    if (dialog && dialog->isVisible()) dialog->hide();
    Interp().PumpMessagesPending = true;
    // The loop runs from the message loop, not inside the key handling.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { if (Rt().ProgramRunning) RunProgramLoop(); }, Qt::QueuedConnection);
    return;
  }
  if (!rt.EscapeAllowed || !dialog) return;
  dialog->ShowForTyping();
  dialog->ResumeTypedCommands();
}
