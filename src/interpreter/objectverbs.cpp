// Helpers of the object verbs (see objectverbs.h).
#include "interpreter/objectverbs.h"

#include <QWidget>

#include "interpreter/verbs.h"
#include "shell/modal.h"
#include "shell/openfiles.h"
#include "shell/runtime.h"
#include "shell/windowlists.h"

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
  const RunTimeEnvironment& env = Env();
  if (env.WindowStack.isEmpty()) return false;
  QWidget* top = env.WindowStack.last().data();
  const WindowEditFlags* flags = WindowFlags(top);
  return flags && !flags->Free;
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
