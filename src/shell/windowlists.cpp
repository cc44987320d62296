// Window kinds, limits, the window stack and component names (see
// windowlists.h).
#include "shell/windowlists.h"
#include "core/convert.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <map>

#include "database/dataaccess.h"
#include "interpreter/errorcodes.h"
#include "language/memeditor.h"
#include "database/datasorcerer.h"
#include "platform/database/table.h"
#include "core/errors.h"
#include "screens/browseform.h"
#include "shell/filenames.h"
#include "shell/mainform.h"
#include "shell/messagebox.h"
#include "shell/modal.h"
#include "shell/prompts.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace {

// Closes a window that agreed to close; its entry goes when it is destroyed.
void CloseAndRelease(QWidget* form) {
  // close()'s answer is not checked here, since the caller has already asked the form; deleteLater
  // destroys the window once control is back in the event loop.
  form->close();
  form->deleteLater();
}

// Each kind casts to its form class through Of. Flags returning nullptr for a widget of another
// class is how WindowKindOf tells the kinds apart. A document's Close asks FormCloseQuery first,
// so a document that refuses stays open and Close returns false.
class DocumentKind : public WindowKind {
 public:
  DocumentKind() : WindowKind(QStringLiteral("WP")) {}
  static TSysWPEditForm* Of(QWidget* w) { return qobject_cast<TSysWPEditForm*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override {
    auto* form = new TSysWPEditForm(owner);
    form->hide();
    return form;
  }
  void Open(QWidget* w, const QString& name) override { Of(w)->Open(name); }
  void Activate(QWidget* w) override { Of(w)->FormActivate(nullptr); }
  bool Close(QWidget* w) override {
    if (!Of(w)->FormCloseQuery()) return false;
    CloseAndRelease(w);
    return true;
  }
  void ResetEvalCursor(QWidget* w) override { Of(w)->ResetEvalCursor(); }
};

// Program editors close through the base Close, which relies on close() reporting a refusal.
class ProgramKind : public WindowKind {
 public:
  ProgramKind() : WindowKind(QStringLiteral("PRG")) {}
  static TSysProgEditForm* Of(QWidget* w) { return qobject_cast<TSysProgEditForm*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override {
    auto* form = new TSysProgEditForm(owner);
    form->hide();
    return form;
  }
  void Open(QWidget* w, const QString& name) override { Of(w)->Open(name); }
  void Activate(QWidget* w) override { Of(w)->FormActivate(nullptr); }
};

// Memory editors are not hidden on creation, and activating one calls SetMemVars. StoreChanges
// saves only a modified editor but clears Modified either way. This is the only kind that
// overrides MakeVar.
class MemoryKind : public WindowKind {
 public:
  MemoryKind() : WindowKind(QStringLiteral("MEM")) {}
  static TSysMemEditor* Of(QWidget* w) { return qobject_cast<TSysMemEditor*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override { return new TSysMemEditor(owner); }
  void Open(QWidget* w, const QString& name) override { Of(w)->SysMemEditorOpen(name); }
  void Activate(QWidget* w) override { Of(w)->SetMemVars(); }
  void MakeVar(QWidget* w, const QString& name, const QString& value) override { Of(w)->MakeVar(name, value); }
  bool BeingDestroyed(QWidget* w) const override { return Of(w) && Of(w)->Closing; }
  void StoreChanges(QWidget* w) override {
    TSysMemEditor* editor = Of(w);
    if (editor->Modified) editor->SaveMEM();
    editor->Modified = false;
  }
};

class ScreenKind : public WindowKind {
 public:
  ScreenKind() : WindowKind(QStringLiteral("SCR")) {}
  static TSysDBBrowseForm* Of(QWidget* w) { return qobject_cast<TSysDBBrowseForm*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override {
    auto* form = new TSysDBBrowseForm(owner);
    form->hide();
    return form;
  }
  // A screen opens with an empty string and 0 as SysDBBrowseOpen's further arguments.
  void Open(QWidget* w, const QString& name) override { Of(w)->SysDBBrowseOpen(name, QString(), 0); }
  bool BeingDestroyed(QWidget* w) const override { return Of(w) && Of(w)->Closing; }
  void Activate(QWidget* w) override { Of(w)->FormActivate(nullptr); }
};

// The registry fills itself whenever it is found empty, so after ResetWindowKinds the next call
// brings back the four built-in kinds. Map order is by name: MEM, PRG, SCR, WP.
std::map<QString, std::unique_ptr<WindowKind>>& Kinds() {
  static std::map<QString, std::unique_ptr<WindowKind>> kinds;
  if (kinds.empty()) {
    kinds[QStringLiteral("WP")] = std::make_unique<DocumentKind>();
    kinds[QStringLiteral("PRG")] = std::make_unique<ProgramKind>();
    kinds[QStringLiteral("MEM")] = std::make_unique<MemoryKind>();
    kinds[QStringLiteral("SCR")] = std::make_unique<ScreenKind>();
  }
  return kinds;
}


// The editor of the running program, or of a program on the call stack, must
// stay while that program runs.
bool ProgramInUse(const QString& editorName) {
  // The editor's file name gets its extension replaced by .PRX; "PAY.PRG", for example, becomes
  // "PAY.PRX". That name is compared with the current program and with call-stack levels 1 to
  // CallDepth, stopping below CallStackLevels.
  QString prx = editorName;
  prx.chop(ExtractFileExt(prx).size());
  prx += QStringLiteral(".PRX");
  auto matches = [&](const TProgramPanel* p) { return p && SameFileName(p->Caption, prx); };
  const RunTimeState& rt = Rt();
  if (matches(rt.CurrentProgram.data())) return true;
  for (int level = 1; level <= rt.CallDepth && level < CallStackLevels; ++level)
    if (matches(rt.CallStack[size_t(level)].Program.data())) return true;
  return false;
}

}  // namespace

// Only the four built-in names have their own list. Any other kind name, including an installed
// one, falls to OpenScreens; Limit and CurrentFile fall back to the screen entries in the same
// way.
NamedList<QWidget>& WindowKind::List() const {
  RunTimeState& rt = Rt();
  if (kind_ == QLatin1String("WP")) return rt.OpenWPDocuments;
  if (kind_ == QLatin1String("PRG")) return rt.OpenProgramEditors;
  if (kind_ == QLatin1String("MEM")) return rt.OpenMemoryFileList;
  return rt.OpenScreens;
}

int WindowKind::Limit() const {
  const RunTimeState& rt = Rt();
  if (kind_ == QLatin1String("WP")) return rt.WPMaxFiles;
  if (kind_ == QLatin1String("PRG")) return rt.PrgMaxFiles;
  if (kind_ == QLatin1String("MEM")) return rt.MemMaxFiles;
  return rt.ScrMaxFiles;
}

QString& WindowKind::CurrentFile() const {
  RunTimeEnvironment& env = Env();
  if (kind_ == QLatin1String("WP")) return env.CurrentDocumentFile;
  if (kind_ == QLatin1String("PRG")) return env.CurrentProgramFile;
  if (kind_ == QLatin1String("MEM")) return env.CurrentMemoryFile;
  return env.CurrentScreenFile;
}

// A window that ignores its close event makes close() return false and is left alone.
bool WindowKind::Close(QWidget* form) {
  if (!form->close()) return false;
  form->deleteLater();
  return true;
}

void WindowKind::MakeVar(QWidget*, const QString&, const QString&) { ReportNotSupported(); }
void WindowKind::ResetEvalCursor(QWidget*) {}
bool WindowKind::BeingDestroyed(QWidget*) const { return false; }
// Documents and programs have nothing to keep until their editors track changes.
void WindowKind::StoreChanges(QWidget*) {}

// These screen stages cast to TSysDBBrowseForm and do nothing for other windows.
void WindowKind::RunVOCode(QWidget* form, const QString& program, const QString& label) {
  if (auto* s = qobject_cast<TSysDBBrowseForm*>(form)) s->RunVOCode(program, label);
}
void WindowKind::ValidateDataConnections(QWidget* form) { ::ValidateDataConnections(form); }
bool WindowKind::ActivateTables(QWidget* form) {
  // The screen's data sources marked 2 open their tables now; a table that
  // cannot open fails the stage (the opener reports 70).
  for (auto* source : form->findChildren<TDataSorcerer*>()) {
    // Only sources with Tag 2 whose data set is a TTable are opened. The first failure returns
    // false, and tables opened before it stay open.
    auto* table = qobject_cast<TTable*>(source->DataSet());
    if (source->Tag != 2 || !table) continue;
    try {
      table->Open();
    } catch (const Exception&) {
      return false;
    }
  }
  return true;
}
void WindowKind::SortOutDataLinks(QWidget* form) {
  if (auto* s = qobject_cast<TSysDBBrowseForm*>(form)) s->SortOutDataLinks();
}
void WindowKind::ApplyTextVars(QWidget* form) {
  if (auto* s = qobject_cast<TSysDBBrowseForm*>(form)) s->ApplyTextVars();
}
void WindowKind::ApplyConditions(QWidget* form) {
  if (auto* s = qobject_cast<TSysDBBrowseForm*>(form)) s->ApplyConditions();
}
void WindowKind::TidyUp(QWidget* form) {
  if (auto* s = qobject_cast<TSysDBBrowseForm*>(form)) s->TidyUp();
}

// The lookup is by exact key, giving nullptr for an unknown name.
WindowKind* WindowKindFor(const QString& kind) {
  auto& kinds = Kinds();
  auto it = kinds.find(kind);
  return it == kinds.end() ? nullptr : it->second.get();
}

// The first kind in map order whose Flags accepts the widget wins.
WindowKind* WindowKindOf(QWidget* form) {
  if (!form) return nullptr;
  for (auto& [name, kind] : Kinds())
    if (kind->Flags(form)) return kind.get();
  return nullptr;
}

// If the registry is empty, Kinds() first refills the built-ins, and an installed kind with the
// same name then replaces one of them.
void InstallWindowKind(std::unique_ptr<WindowKind> kind) {
  const QString name = kind->Kind();
  Kinds()[name] = std::move(kind);
}

void ResetWindowKinds() { Kinds().clear(); }

bool IsWindowHidden(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  return kind && kind->Flags(form)->Hidden;
}

// A window counts as being edited while it is in edit mode or no longer Free.
bool IsBeingEdited(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  if (!kind) return false;
  const WindowEditFlags* flags = kind->Flags(form);
  return flags->EditMode || !flags->Free;
}

bool MakeRoomForWindow(const QString& kindName, bool reuse, QWidget*& form) {
  form = nullptr;
  static const QStringList limited = {"WP", "MEM", "SCR", "PRG"};
  // Any other kind name, or a limited name missing after a reset, needs no room: the result is
  // true and form stays nullptr.
  WindowKind* kind = limited.contains(kindName) ? WindowKindFor(kindName) : nullptr;
  if (!kind) return true;
  NamedList<QWidget>& list = kind->List();
  const int limit = kind->Limit();
  // An entry whose window is gone holds no room.
  for (int i = list.Count() - 1; i >= 0; --i)
    if (!list[i].Object) list.Delete(i);

  // Entries are tried from the front while the list is at or over the limit. i moves on only when
  // nothing left the list, because a removal shifts the next entry into place. For example, with
  // limit 3 and 4 entries and no reuse, entries are closed until 2 remain.
  for (int i = 0; list.Count() >= limit && i < list.Count();) {
    QPointer<QWidget> window = list[i].Object;
    const QString name = list[i].Name;
    const int before = list.Count();
    // With reuse at exactly the limit, the first entry not being edited is handed back in form
    // instead of being closed.
    if (reuse && list.Count() == limit && !IsBeingEdited(window)) {
      form = window;
      break;
    }
    bool skip = false;
    // A screen with actions running is passed over. Otherwise KeepOpen and SystemClose are set
    // before the close is tried.
    if (auto* screen = qobject_cast<TSysDBBrowseForm*>(window.data())) {
      skip = screen->ActionsRunning > 0;
      if (!skip) {
        screen->KeepOpen = false;
        screen->SystemClose = true;
      }
    } else if (kindName == QLatin1String("PRG")) {
      skip = ProgramInUse(name);
    }
    // The entry is deleted here only if closing did not already take it out of the list.
    if (!skip && kind->Close(window)) {
      const int at = list.IndexOfObject(window.data());
      if (at >= 0 && list.Count() == before) list.Delete(at);
    }
    if (list.Count() == before) ++i;
  }
  // For example, with limit 3 and reuse, 3 entries pass only with a reusable form and 2 pass with
  // form nullptr. Without reuse, the list must end below the limit.
  const bool ok = reuse ? !(list.Count() > limit || (list.Count() == limit && !form)) : list.Count() < limit;
  if (!ok) ShowMessageBox(QStringLiteral("Cannot clear space for new form!"), mtError, mbOK);
  return ok;
}

void PushWindow(QWidget* form) {
  RunTimeEnvironment& env = Env();
  // Only null and an immediate repeat of the top are refused; the same window deeper in the stack
  // can be pushed again.
  if (!form || (!env.WindowStack.isEmpty() && env.WindowStack.last() == form)) return;
  env.WindowStack.append(form);
  env.TopWindow = form;
}

// The top window leaves edit mode and is removed, and entries whose windows were destroyed are
// dropped. The new top is raised; an empty stack re-enables every form.
void PopWindow() {
  RunTimeEnvironment& env = Env();
  if (env.WindowStack.isEmpty()) return;
  // A window gone from under the stack leaves an empty entry: it is not edited.
  if (QWidget* top = env.WindowStack.last().data())
    if (WindowKind* kind = WindowKindOf(top)) kind->Flags(top)->EditMode = false;
  env.WindowStack.removeLast();
  while (!env.WindowStack.isEmpty() && !env.WindowStack.last()) env.WindowStack.removeLast();
  if (!env.WindowStack.isEmpty()) {
    env.TopWindow = env.WindowStack.last();
    env.TopWindow->raise();
  } else {
    env.TopWindow = nullptr;
    EnableAllForms();
  }
}

void ResumeAfterEditedWindowClosed(QWidget* form) {
  RunTimeEnvironment& env = Env();
  // A form that is not on top is removed from wherever it sits, without PopWindow's raise or
  // clearing of edit mode.
  if (!env.WindowStack.isEmpty() && env.WindowStack.last() == form) PopWindow();
  else env.WindowStack.removeAll(form);
  EnableAllForms();
  env.ResumeOnEscape = true;
  if (TSysIntMainForm* main = SysIntMainForm()) {
    // The Escape press and release are posted, so the main window handles them later in the event
    // loop, with ResumeOnEscape already set.
    QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  }
}

void AddToNavigationHistory(const QString& name) {
  RunTimeEnvironment& env = Env();
  // Only a repeat of the last name is skipped, but the index still moves to the end. For example,
  // with [A, B] at index 0, adding B leaves the list as it is and sets the index to 1.
  if (env.NavigationHistory.isEmpty() || env.NavigationHistory.last() != name) env.NavigationHistory.append(name);
  env.NavigationIndex = int(env.NavigationHistory.size()) - 1;
}

// findChildren searches all descendants, not just direct children; the first match by SameText is
// returned.
QObject* FindComponent(QObject* owner, const QString& name) {
  if (!owner || name.isEmpty()) return nullptr;
  for (QObject* child : owner->findChildren<QObject*>())
    if (SameText(child->objectName(), name)) return child;
  return nullptr;
}

// Numbering starts at 1, so the bare base is never returned. With Button1 and Button2 taken, the
// result is Button3; a null owner always gives base + "1".
QString MakeUniqueComponentName(const QString& base, QObject* owner) {
  for (int n = 1;; ++n) {
    const QString name = base + QString::number(n);
    if (!FindComponent(owner, name)) return name;
  }
}
