// Helpers of the object verbs (see objectverbs.h).
#include "interpreter/objectverbs.h"

#include <QPointer>
#include <QWidget>

#include "interpreter/interpstate.h"
#include "interpreter/verbs.h"
#include "memfiles/memeditor.h"
#include "runtime/framesets.h"
#include "core/convert.h"
#include "shell/mainform.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace {

// Names a new document or program window registers under until it is saved.
QString UntitledName(const NamedList<QWidget>& list, const QString& extension) {
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("NONAME%1").arg(n) + extension;
    if (list.IndexOf(name) < 0) return name;
  }
}

}  // namespace

bool StatusSet() { return Rt().ErrorCode != 0 || Rt().StateCode != 0; }

bool FailState(int code) {
  Rt().StateCode = code;
  return false;
}

QString WindowWordOfKind(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("WP");
    case 2: return QStringLiteral("PRG");
    case 4: return QStringLiteral("MEM");
    case 5: return QStringLiteral("SCR");
    default: return QString();
  }
}

bool OpenWindowOfKind(int kind, const QString& name) {
  switch (kind) {
    case 1: return OpenDocumentWindow(name);
    case 2: return OpenProgramWindow(name);
    case 4: return OpenMemoryWindow(name);
    case 5: return OpenScreenWindow(name);
    default: return false;
  }
}

WindowEditFlags* WindowFlags(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  return kind ? kind->Flags(form) : nullptr;
}

void RunObjectCommand(const QString& verb, const QString& object) {
  VerbExecute(QStringLiteral("OBJ ") + verb + u'[' + object, false, false);
}

bool OpeningInBackground() {
  // The window EDIT opens is the one to edit, never a background one.
  if (Interp().EditVerbActive) return false;
  QWidget* top = Windows().TopWindow.data();
  WindowKind* kind = WindowKindOf(top);
  if (!kind || kind->BeingDestroyed(top)) return false;
  return !kind->Flags(top)->Free;
}

void HandToUser(QWidget* form) {
  if (WindowEditFlags* flags = WindowFlags(form)) {
    flags->EditMode = true;
    flags->Free = false;
  }
  form->setEnabled(true);
  form->raise();
  DisableOtherForms(form);
  PushWindow(form);
}

void ShowNewWindow(QWidget* form, bool displayLock) {
  if (!displayLock) {
    MaximiseInClient(form);
    form->show();
    if (WindowEditFlags* flags = WindowFlags(form)) flags->Hidden = false;
  }
  form->setEnabled(true);
}

void KeepPreviousInFront(QWidget* form, QWidget* previous) {
  form->setEnabled(false);
  if (previous) {
    if (previous->isEnabled() && !IsWindowHidden(previous)) previous->show();
    previous->raise();
  }
}

void NameNewWindow(WindowKind& kind, QWidget* form, const QString& name) {
  if (auto* document = qobject_cast<TSysWPEditForm*>(form)) {
    document->FileName = name;
    document->SysWPClearAll();
    document->SysWPEditor->Modified = false;
    document->FormActivate(nullptr);
  } else if (auto* program = qobject_cast<TSysProgEditForm*>(form)) {
    program->FileName = name;
    program->ClearAll();
    program->Editor->Modified = false;
    program->Modified = false;
    program->FormActivate(nullptr);
  }
  const QString key = name.toUpper();
  kind.List().Add(key, form);
  // These windows do not keep their own entry yet, so it goes with the window.
  // A widget announces its end before its guards are cleared: the entry is
  // matched by the pointer, which is compared only.
  QObject::connect(form, &QObject::destroyed, [key, word = kind.Kind()](QObject* gone) {
    WindowKind* owner = WindowKindFor(word);
    if (!owner) return;
    NamedList<QWidget>& list = owner->List();
    for (int i = list.Count() - 1; i >= 0; --i)
      if (list[i].Name == key && (list[i].Object.isNull() || list[i].Object.data() == gone)) list.Delete(i);
  });
}

QWidget* NewUntitledWindow(const QString& word) {
  const CommandOptions& cmd = Interp().Cmd;
  const bool background = Windows().OpenInBackground;
  Windows().OpenInBackground = false;
  WindowKind* kind = WindowKindFor(word);
  QWidget* room = nullptr;
  if (!kind || !MakeRoomForWindow(word, false, room)) return nullptr;
  QPointer<QWidget> previous = Windows().CurrentWindow;
  QWidget* form = nullptr;
  if (word == QLatin1String("MEM")) {
    form = CreateMemoryEditor();  // names and registers itself
  } else {
    form = kind->Create(SysIntMainForm());
    if (!form) return nullptr;
    NameNewWindow(*kind, form, UntitledName(kind->List(), word == QLatin1String("PRG") ? QStringLiteral(".PRG")
                                                                                          : QStringLiteral(".VOT")));
  }
  if (WindowEditFlags* flags = kind->Flags(form)) flags->Hidden = cmd.DisplayLock;
  const QString frame = !cmd.OptIntoFrame.isEmpty() ? cmd.OptIntoFrame : Interp().Kept.OptTargetFrame;
  if (!frame.isEmpty() && !SameText(frame, QStringLiteral("NOFRAME"))) PlaceInFrame(frame, form);
  if (cmd.DisplayLock) form->hide();
  else ShowNewWindow(form, false);
  form->setEnabled(true);
  if (background) {
    KeepPreviousInFront(form, previous);
  } else {
    kind->Activate(form);
    form->setFocus();
  }
  Windows().CurrentWindow = form;
  return form;
}
