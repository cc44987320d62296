// The main window's command prompt: how a program that handed a window to the
// user (EDIT, CREATE) goes on. Escape, the menu item, or a window closed in
// edit mode lands here; the window on top of the window stack is finished and
// the run loop resumes from the message loop.
#include <QCoreApplication>
#include <QMetaObject>
#include <QMdiSubWindow>

#include "shell/commanddialog.h"
#include "interpreter/runloop.h"
#include "shell/commandprompt.h"
#include "shell/mainform.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "runtime/messagehooks.h"

namespace {

QWidget* ActiveChildForm() { return ActiveChild(); }

// The window's edit ends: it keeps what the user changed and leaves the stack.
void FinishEditedWindow(QWidget* w) {
  WindowKind* kind = WindowKindOf(w);
  if (!kind) return;
  if (kind->BeingDestroyed(w)) {
    EnableAllForms();
    // Its close may have taken it off the stack already.
    if (!Windows().WindowStack.isEmpty() && Windows().WindowStack.last() == w) PopWindow();
    MessageHooks().ResumeOnEscape = true;
    return;
  }
  WindowEditFlags* flags = kind->Flags(w);
  if (!flags || !flags->EditMode) return;
  EnableAllForms();
  flags->Free = true;
  kind->StoreChanges(w);
  PopWindow();
  MessageHooks().ResumeOnEscape = true;
}

}  // namespace

void TSysIntMainForm::SysIntUtilitiesCommandPromptItemClick() { RunCommandPrompt(this); }

void RunCommandPrompt(QWidget* mainWindow) {
  RunTimeState& rt = Rt();
  bool finish = true;
  if (!MessageHooks().ResumeOnEscape) {
    if (QWidget* child = ActiveChildForm()) {
      Windows().CurrentWindow = child;
    } else {
      Windows().CurrentWindow = mainWindow;
      finish = false;
    }
  }
  QWidget* w = Windows().CurrentWindow.data();
  if (finish) {
    // A memory file closed while it was current leaves its mark; the window
    // still counts as the one being finished.
    if (w && w->property("Tag").toInt() == ClosedCurrentWindowTag) Windows().CurrentWindow = nullptr;
    if (!MessageHooks().ResumeOnEscape && Windows().TopWindow) w = Windows().TopWindow.data();
    if (w) FinishEditedWindow(w);
  }
  if (!MessageHooks().ResumeOnEscape && rt.ProgramRunning) {
    if (rt.EscapeAllowed) rt.UserBreak = true;
    return;
  }
  MessageHooks().ResumeOnEscape = false;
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
