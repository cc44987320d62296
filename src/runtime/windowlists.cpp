// Window kinds, limits, the window stack and component names (see
// windowlists.h).
#include "runtime/windowlists.h"
#include "core/convert.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWidget>
#include <map>

#include "runtime/errorcodes.h"
#include "core/errors.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/messagehooks.h"
#include "runtime/runtime.h"

namespace windowlists_detail {
WindowListState* g_windows = nullptr;
// Storing the address in g_windows lets later Windows() calls reach the state through the pointer.
WindowListState& Create() {
  static WindowListState state;
  g_windows = &state;
  return state;
}
}  // namespace windowlists_detail

namespace {

// The kinds the feature folders installed.
std::map<QString, std::unique_ptr<WindowKind>>& Kinds() {
  static std::map<QString, std::unique_ptr<WindowKind>> kinds;
  return kinds;
}


}  // namespace

// Any kind other than WP, PRG and MEM falls to the screens; Limit and CurrentFile map the names
// the same way.
NamedList<QWidget>& WindowKind::List() const {
  if (kind_ == QLatin1String("WP")) return Windows().OpenWPDocuments;
  if (kind_ == QLatin1String("PRG")) return Windows().OpenProgramEditors;
  if (kind_ == QLatin1String("MEM")) return Windows().OpenMemoryFileList;
  return Windows().OpenScreens;
}

int WindowKind::Limit() const {
  if (kind_ == QLatin1String("WP")) return Windows().WPMaxFiles;
  if (kind_ == QLatin1String("PRG")) return Windows().PrgMaxFiles;
  if (kind_ == QLatin1String("MEM")) return Windows().MemMaxFiles;
  return Windows().ScrMaxFiles;
}

QString& WindowKind::CurrentFile() const {
  if (kind_ == QLatin1String("WP")) return Rt().CurrentDocumentFile;
  if (kind_ == QLatin1String("PRG")) return Rt().CurrentProgramFile;
  if (kind_ == QLatin1String("MEM")) return Rt().CurrentMemoryFile;
  return Rt().CurrentScreenFile;
}

bool WindowKind::Close(QWidget* form) {
  // A refused close leaves the window, its list entry and CurrentWindow as they were.
  if (!form->close()) return false;
  // The window goes when events next run; until then it is no longer current.
  if (Windows().CurrentWindow == form) Windows().CurrentWindow = nullptr;
  // Destruction waits for the event loop, so callers can still use form after this returns.
  form->deleteLater();
  return true;
}

void WindowKind::MakeVar(QWidget*, const QString&, const QString&) { ReportNotSupported(); }
void WindowKind::ResetEvalCursor(QWidget*) {}
bool WindowKind::BeingDestroyed(QWidget*) const { return false; }
bool WindowKind::IsModified(QWidget*) const { return false; }
int WindowKind::NestedEdits(QWidget*) const { return 0; }
void WindowKind::CloseFlushed(QWidget* form) {
  // CloseResumes is cleared before the close so that the window's close runs with it off.
  if (WindowEditFlags* flags = Flags(form)) flags->CloseResumes = false;
  Close(form);
}
// Documents and programs have nothing to keep until their editors track changes.
void WindowKind::StoreChanges(QWidget*) {}

// By default every window may be closed to make room.
bool WindowKind::ReleaseForRoom(QWidget*, const QString&) { return true; }

int WindowKind::ShowStage(QWidget*) const { return 0; }
bool WindowKind::OpenAction(QWidget*, bool, QString&, QString&) const { return false; }
void WindowKind::SetOpenedState(QWidget*, bool) {}
void WindowKind::RunVOCode(QWidget*, const QString&, const QString&) { ReportNotSupported(); }
void WindowKind::ValidateDataConnections(QWidget*) {}
bool WindowKind::ActivateTables(QWidget*) { return true; }
void WindowKind::SortOutDataLinks(QWidget*) {}
void WindowKind::ApplyTextVars(QWidget*) {}
void WindowKind::ApplyConditions(QWidget*) {}
void WindowKind::TidyUp(QWidget*) {}

WindowKind* WindowKindFor(const QString& kind) {
  auto& kinds = Kinds();
  auto it = kinds.find(kind);
  return it == kinds.end() ? nullptr : it->second.get();
}

WindowKind* WindowKindOf(QWidget* form) {
  if (!form) return nullptr;
  // Kinds are tried in name order, and the first whose Flags accepts the form wins.
  for (auto& [name, kind] : Kinds())
    if (kind->Flags(form)) return kind.get();
  return nullptr;
}

void InstallWindowKind(std::unique_ptr<WindowKind> kind) {
  const QString name = kind->Kind();
  // A kind of the same name is replaced and destroyed.
  Kinds()[name] = std::move(kind);
}

void ResetWindowKinds() { Kinds().clear(); }

bool IsWindowHidden(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  return kind && kind->Flags(form)->Hidden;
}

bool IsBeingEdited(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  if (!kind) return false;
  const WindowEditFlags* flags = kind->Flags(form);
  // Either flag is enough: EditMode set or Free clear. WindowEditFlags::BeingEdited needs both.
  return flags->EditMode || !flags->Free;
}

bool MakeRoomForWindow(const QString& kindName, bool reuse, QWidget*& form) {
  form = nullptr;
  static const QStringList limited = {"WP", "MEM", "SCR", "PRG"};
  WindowKind* kind = limited.contains(kindName) ? WindowKindFor(kindName) : nullptr;
  // Kinds outside the four, or not installed, need no room: true with form null.
  if (!kind) return true;
  NamedList<QWidget>& list = kind->List();
  const int limit = kind->Limit();
  // An entry whose window is gone holds no room.
  for (int i = list.Count() - 1; i >= 0; --i)
    if (!list[i].Object) list.Delete(i);

  // Walks the entries oldest first while the list is full. i stays put when an entry goes, since
  // the next one slides into its place.
  for (int i = 0; list.Count() >= limit && i < list.Count();) {
    QPointer<QWidget> window = list[i].Object;
    const QString name = list[i].Name;
    const int before = list.Count();
    // Reuse hands back the first window not being edited, and only while the count is exactly at
    // the limit.
    if (reuse && list.Count() == limit && !IsBeingEdited(window)) {
      form = window;
      break;
    }
    if (kind->ReleaseForRoom(window, name) && kind->Close(window)) {
      const int at = list.IndexOfObject(window.data());
      // The entry is deleted here only when the window's own close did not already remove it.
      if (at >= 0 && list.Count() == before) list.Delete(at);
    }
    if (list.Count() == before) ++i;
  }
  // With reuse, a full list is acceptable only if form was set; limit 1 with one idle window gives
  // form = it and true. Without reuse the list must end below the limit.
  const bool ok = reuse ? !(list.Count() > limit || (list.Count() == limit && !form)) : list.Count() < limit;
  if (!ok) ShowMessageBox(QStringLiteral("Cannot clear space for new form!"), mtError, mbOK);
  return ok;
}

void PushWindow(QWidget* form) {
  // Null forms and the window already on top are ignored, so one window never sits twice in a row.
  if (!form || (!Windows().WindowStack.isEmpty() && Windows().WindowStack.last() == form)) return;
  Windows().WindowStack.append(form);
  Windows().TopWindow = form;
}

void PopWindow() {
  if (Windows().WindowStack.isEmpty()) return;
  // A window gone from under the stack leaves an empty entry: it is not edited.
  if (QWidget* top = Windows().WindowStack.last().data())
    if (WindowKind* kind = WindowKindOf(top)) kind->Flags(top)->EditMode = false;
  Windows().WindowStack.removeLast();
  while (!Windows().WindowStack.isEmpty() && !Windows().WindowStack.last()) Windows().WindowStack.removeLast();
  if (!Windows().WindowStack.isEmpty()) {
    Windows().TopWindow = Windows().WindowStack.last();
    BringWindowForward(Windows().TopWindow);
  } else {
    Windows().TopWindow = nullptr;
    EnableAllForms();
  }
}

void ResumeAfterEditedWindowClosed(QWidget* form) {
  // The top window is popped normally; a window deeper in the stack is just removed, without
  // bringing anything forward.
  if (!Windows().WindowStack.isEmpty() && Windows().WindowStack.last() == form) PopWindow();
  else Windows().WindowStack.removeAll(form);
  EnableAllForms();
  MessageHooks().ResumeOnEscape = true;
  if (QMainWindow* main = MainWindow()) {
    // Both events are posted, not sent, so they are handled once the current event, the close, has
    // finished.
    QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  }
}

void AddToNavigationHistory(const QString& name) {
  // A name equal to the last entry is not added again, and the index always moves to the newest
  // entry.
  if (Windows().NavigationHistory.isEmpty() || Windows().NavigationHistory.last() != name) Windows().NavigationHistory.append(name);
  Windows().NavigationIndex = int(Windows().NavigationHistory.size()) - 1;
}

QString WindowFilePath(const QWidget* window) { return window ? window->windowFilePath() : QString(); }

namespace {

// The first descendant of that name, in the order findChildren lists them
// (depth first, each child before its own children), without making the list:
// a command that names a table looks on its window every time.
QObject* FindDescendant(const QObject* owner, const QString& name) {
  for (QObject* child : owner->children()) {
    const QString own = child->objectName();
    // Comparing lengths first skips most names before the case-blind comparison.
    if (own.size() == name.size() && SameText(own, name)) return child;
    if (QObject* found = FindDescendant(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

QObject* FindComponent(QObject* owner, const QString& name) {
  if (!owner || name.isEmpty()) return nullptr;
  return FindDescendant(owner, name);
}

QString MakeUniqueComponentName(const QString& base, QObject* owner) {
  // Counts up from 1 until a name is free: if Table1 exists, base "Table" gives Table2. A null
  // owner finds nothing, so it gives base + "1".
  for (int n = 1;; ++n) {
    const QString name = base + QString::number(n);
    if (!FindComponent(owner, name)) return name;
  }
}
