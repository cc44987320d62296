// Frame sets (see framesets.h).
#include "runtime/framesets.h"

#include <QWidget>

#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

bool g_showing = false;  // ShowFrameSet is at work: HideAllFrameSets waits

// The frame names live in the flags of the window kinds that can be framed:
// documents, program editors and screens.
WindowEditFlags* FlagsOf(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  if (!kind || kind->Kind() == QLatin1String("MEM")) return nullptr;
  return kind->Flags(form);
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

TFrameSet* FindFrameSet(const QString& name) {
  if (name.isEmpty()) return nullptr;
  for (TFrameSet& set : Windows().FrameSetTable)
    if (SameName(set.Name, name)) return &set;
  return nullptr;
}

bool OpenFrameSet(const QString&) {
  Rt().ErrorCode = ErrNotSupported;
  return false;
}

void CloseFrameSet(const QString& name) {
  TFrameSet* set = FindFrameSet(name);
  if (!set) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  for (auto& divider : set->Dividers)
    if (divider) divider->deleteLater();
  for (TFrameInfo& frame : set->Frames) {
    if (QWidget* window = frame.Window.data()) {
      if (WindowEditFlags* flags = FlagsOf(window)) flags->FrameName.clear(), flags->FrameSetName.clear();
      window->close();
      window->deleteLater();
    }
  }
  if (SameName(Rt().CurrentFrameSet, set->Name)) Rt().CurrentFrameSet.clear();
  if (SameName(Rt().ShownFrameSet, set->Name)) Rt().ShownFrameSet.clear();
  *set = TFrameSet();
}

void HideAllFrameSets() {
  if (g_showing) return;
  for (TFrameSet& set : Windows().FrameSetTable)
    for (auto& divider : set.Dividers)
      if (divider) divider->hide();
}

void ShowFrameSet(const QString& name) {
  TFrameSet* set = FindFrameSet(name);
  if (!set) return;
  HideAllFrameSets();
  g_showing = true;
  for (TFrameInfo& frame : set->Frames)
    if (frame.Window) {
      frame.Window->show();
      frame.Window->raise();
    }
  for (auto& divider : set->Dividers)
    if (divider) {
      divider->show();
      divider->raise();
    }
  g_showing = false;
  Rt().ShownFrameSet = set->Name;
}

void PlaceInFrame(const QString& frameName, QWidget* form) {
  if (!form || frameName.isEmpty() || SameName(frameName, QStringLiteral("NOFRAME"))) return;
  TFrameSet* set = FindFrameSet(Rt().CurrentFrameSet);
  if (!set) return;
  for (TFrameInfo& frame : set->Frames) {
    if (frame.Name.isEmpty() || !SameName(frame.Name, frameName)) continue;
    frame.Window = form;
    form->setGeometry(frame.Left, frame.Top, frame.Width, frame.Height);
    if (WindowEditFlags* flags = FlagsOf(form)) {
      flags->FrameName = frame.Name;
      flags->FrameSetName = set->Name;
    }
    return;
  }
}

void RemoveFromFrame(QWidget* form) {
  if (!form) return;
  for (TFrameSet& set : Windows().FrameSetTable)
    for (TFrameInfo& frame : set.Frames)
      if (frame.Window == form) frame.Window = nullptr;
  if (WindowEditFlags* flags = FlagsOf(form)) {
    flags->FrameName.clear();
    flags->FrameSetName.clear();
  }
}
