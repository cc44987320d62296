// Helpers of the object verbs and the file-window flow (see objectverbs.h).
#include "interpreter/objectverbs.h"

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include "core/convert.h"
#include "core/errors.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectref.h"
#include "interpreter/verbs.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/framesets.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// Names a new document or program window registers under until it is saved.
QString UntitledName(const NamedList<QWidget>& list, const QString& extension) {
  // Counts up from 1 and returns the first name not yet in the list: with NONAME1.VOT and
  // NONAME2.VOT listed, the result is NONAME3.VOT. Each entry can block at most one n, so the loop
  // ends within Count()+1 tries.
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("NONAME%1").arg(n) + extension;
    if (list.IndexOf(name) < 0) return name;
  }
}

// The word FindOpenFile searches under. Tables, frame sets, query objects and data selects have
// their own words, the window kinds use their window-list word, and okNone or okProtected give "".
QString OpenWordOfKind(int kind) {
  switch (kind) {
    case okTable: return QStringLiteral("DAT");
    case okFrameSet: return QStringLiteral("SFD");
    case okObject: return QStringLiteral("OBJ");
    case okDataSelect: return QStringLiteral("DS");
    default: return WindowWordOfKind(kind);
  }
}

// CloseResumes is cleared before the close starts. A form without a window kind is closed by Qt's
// close() directly.
void CloseWindow(QWidget* form) {
  if (WindowEditFlags* flags = WindowFlags(form)) flags->CloseResumes = false;
  if (WindowKind* kind = WindowKindOf(form)) kind->Close(form);
  else form->close();
}

// The call parameters are assigned in the memory file that is current once
// the flushed one is gone.
void AssignCallParameters() {
  // All parameters go to the evaluator as one string joined by colons: {"A=1","B=2"} becomes
  // "A=1:B=2". An empty list evaluates nothing.
  const QStringList& parameters = Rt().CallParameters;
  if (parameters.isEmpty()) return;
  VerbEvaluate(parameters.join(u':'));
}

}  // namespace

bool StatusSet() { return Rt().ErrorCode != 0 || Rt().StateCode != 0; }

bool FailState(int code) {
  Rt().StateCode = code;
  return false;
}

QString WindowWordOfKind(int kind) {
  switch (kind) {
    case okDocument: return QStringLiteral("WP");
    case okProgram: return QStringLiteral("PRG");
    case okMemory: return QStringLiteral("MEM");
    case okScreen: return QStringLiteral("SCR");
    default: return QString();
  }
}

bool OpenWindowOfKind(int kind, const QString& name) {
  switch (kind) {
    case okDocument: return OpenDocumentWindow(name);
    case okProgram: return OpenProgramWindow(name);
    case okMemory: return OpenMemoryWindow(name);
    case okScreen: return OpenScreenWindow(name);
    default: return false;
  }
}

WindowEditFlags* WindowFlags(QWidget* form) {
  WindowKind* kind = WindowKindOf(form);
  return kind ? kind->Flags(form) : nullptr;
}

// Resolved makes the lookup happen once per target, since FileName is replaced by the full name
// that was found. Store and Flush can then call this again without searching a second time.
bool FindOpenOfKind(ObjectTarget& t) {
  if (t.Resolved) return true;
  QString full, word = OpenWordOfKind(t.Kind);
  FindOpenFile(t.FileName, full, word);
  if (full.isEmpty()) return FailState(ErrFileNotFound);
  t.FileName = full;
  t.Resolved = true;
  return true;
}

// The background flag is set before every open. The result is whatever window the opener made
// current, not a window looked up by name.
QWidget* OpenWindowInBackgroundRule(int kind, const QString& fileName) {
  Windows().OpenInBackground = OpeningInBackground();
  if (!OpenWindowOfKind(kind, fileName)) return nullptr;
  return Windows().CurrentWindow.data();
}

bool OpenKeepingTop(bool (*open)(const QString&), const QString& fileName) {
  // The top is held in a QPointer, so if the opener destroys that window, the restored top is null
  // rather than dangling.
  QPointer<QWidget> top = Windows().TopWindow;
  const bool opened = open(fileName);
  Windows().TopWindow = top;
  return opened;
}

// Blocks only when the current window is a screen that is in edit mode or not free, and that
// window is not the stack's top. It then sets StateCode and returns true.
bool NestedEditBlocks() {
  QWidget* current = Windows().CurrentWindow.data();
  WindowKind* kind = WindowKindOf(current);
  if (!kind || kind->Kind() != QLatin1String("SCR")) return false;
  const WindowEditFlags* flags = kind->Flags(current);
  if (!(flags->EditMode || !flags->Free)) return false;
  if (current == Windows().TopWindow.data()) return false;
  return !FailState(ErrNestedEdit);
}

void HideWindow(QWidget* form) {
  form->hide();
  if (WindowEditFlags* flags = WindowFlags(form)) flags->Hidden = true;
}

void RunObjectCommand(const QString& verb, const QString& object) {
  VerbExecute(QStringLiteral("OBJ ") + verb + u'[' + object, false, false);
}

bool OpeningInBackground() {
  // The window EDIT opens is the one to edit, never a background one.
  if (Interp().EditVerbActive) return false;
  QWidget* top = Windows().TopWindow.data();
  WindowKind* kind = WindowKindOf(top);
  // A top window that is being destroyed is not asked for its flags and never forces the
  // background.
  if (!kind || kind->BeingDestroyed(top)) return false;
  return !kind->Flags(top)->Free;
}

void HandToUser(QWidget* form) {
  // Flags are set first, then the form is enabled, raised, made the only enabled form and pushed,
  // so the stack's top is the window just handed over.
  if (WindowEditFlags* flags = WindowFlags(form)) {
    flags->EditMode = true;
    flags->Free = false;
  }
  form->setEnabled(true);
  BringWindowForward(form);
  DisableOtherForms(form);
  PushWindow(form);
}

void ShowNewWindow(QWidget* form, bool displayLock) {
  // Under the display lock the window is neither fitted nor shown, and its Hidden flag is left as
  // it was.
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
    // A previous window is shown again only if it is enabled and not marked hidden, but it is
    // brought forward in either case.
    if (previous->isEnabled() && !IsWindowHidden(previous)) previous->show();
    BringWindowForward(previous);
  }
}

void ListNewWindow(WindowKind& kind, QWidget* form, const QString& name) {
  // Keys are stored in upper case, so the entry is matched by its upper-case name.
  const QString key = name.toUpper();
  kind.List().Add(key, form);
  // These windows do not keep their own entry yet, so it goes with the window.
  // A widget announces its end before its guards are cleared: the entry is
  // matched by the pointer, which is compared only.
  QObject::connect(form, &QObject::destroyed, [key, word = kind.Kind()](QObject* gone) {
    // The kind is looked up again at destruction time, so a kind that no longer exists is skipped.
    // The loop runs backwards so Delete does not shift entries not yet visited. Entries whose
    // pointer is already null also go.
    WindowKind* owner = WindowKindFor(word);
    if (!owner) return;
    NamedList<QWidget>& list = owner->List();
    for (int i = list.Count() - 1; i >= 0; --i)
      if (list[i].Name == key && (list[i].Object.isNull() || list[i].Object.data() == gone)) list.Delete(i);
  });
}

QWidget* NewUntitledWindow(const QString& word) {
  const CommandOptions& cmd = Interp().Cmd;
  // The background flag is read and cleared before any early return, so it affects only this one
  // window.
  const bool background = Windows().OpenInBackground;
  Windows().OpenInBackground = false;
  WindowKind* kind = WindowKindFor(word);
  auto* handler = dynamic_cast<FileWindowHandler*>(&HandlerFor(KindFromWord(word)));
  QWidget* room = nullptr;
  if (!kind || !handler) {
    ReportNotSupported();
    return nullptr;
  }
  if (!MakeRoomForWindow(word, false, room)) return nullptr;
  QPointer<QWidget> previous = Windows().CurrentWindow;
  QWidget* form = kind->Create(MainWindow());
  if (!form) return nullptr;
  AdoptChildWindow(form);
  handler->NameUntitled(form, *kind);
  if (WindowEditFlags* flags = kind->Flags(form)) flags->Hidden = cmd.DisplayLock;
  // The command's ";INTO" frame wins over the kept target frame. A frame named NOFRAME means no
  // placement.
  const QString frame = !cmd.OptIntoFrame.isEmpty() ? cmd.OptIntoFrame : Interp().Kept.OptTargetFrame;
  if (!frame.isEmpty() && !SameText(frame, QStringLiteral("NOFRAME"))) PlaceInFrame(frame, form);
  if (cmd.DisplayLock) form->hide();
  else ShowNewWindow(form, false);
  // The form is enabled here even in the background. KeepPreviousInFront then disables it, while
  // the new form still becomes CurrentWindow.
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

bool ConfirmScratch(const QString& fullName, bool documentNotOpen) {
  const QString& ask = Interp().Cmd.OptAsk;
  // A running program without ";ASK" is never asked. An ASK text other than "Y" becomes the
  // question itself, so ASK "Y" or no ASK gives "Scratch Original File " plus the name.
  if (Rt().ProgramRunning && ask.isEmpty()) return true;
  const QString question = !ask.isEmpty() && ask.compare(QStringLiteral("Y"), Qt::CaseInsensitive) != 0
                               ? ask
                               : QStringLiteral("Scratch Original File ") + fullName;
  return ShowMessageBox(question, documentNotOpen ? mtInformation : mtWarning, mbYes | mbNo) == mrYes;
}

QString& ApplicationHelpFile() {
  // One function-local string, made on first use and shared by every caller.
  static QString file;
  return file;
}

// ---- The file-window flow ----

void FileWindowHandler::NameUntitled(QWidget* form, WindowKind& kind) {
  // An empty extension leaves naming to the window itself.
  const QString extension = UntitledExtension();
  if (!extension.isEmpty()) NameNew(form, UntitledName(kind.List(), extension));
}

bool FileWindowHandler::WithWindow(const ObjectTarget& t, void (*act)(QWidget*)) {
  try {
    QWidget* form = OpenWindowInBackgroundRule(t.Kind, t.FileName);
    // An opener that fails and an opener that throws Exception end the same way, with StateCode 33
    // and false.
    if (!form) return FailState(ErrInvalidArgument);
    act(form);
    return true;
  } catch (const Exception&) {
    return FailState(ErrInvalidArgument);
  }
}

// The window is saved in place when it holds the file named; otherwise it (or,
// when it cannot be opened, the current window of the kind) is stored under
// the name.
void FileWindowHandler::Store(ObjectTarget& t, const QString& named) {
  QString window = named;
  // An empty name means the target's own file, which must already be open.
  if (window.isEmpty()) {
    if (!FindOpenOfKind(t)) return;
    window = t.FileName;
  }
  RunTimeState& rt = Rt();
  try {
    QWidget* form = OpenWindowInBackgroundRule(t.Kind, window);
    // Names are compared case-insensitively through toUpper. When the window holds the target
    // file, a plain save is enough.
    if (form && window.toUpper() == t.FileName.toUpper()) {
      Save(form);
      return;
    }
    if (!form) {
      const QString current = CurrentFileOfKind(t.Kind);
      if (!current.isEmpty()) form = OpenWindowInBackgroundRule(t.Kind, current);
    }
    if (!form) {
      FailState(ErrInvalidArgument);
      return;
    }
    // Both status words are cleared before StoreAs, so a status left by the opens just before does
    // not remain once a window was found.
    rt.ErrorCode = 0;
    rt.StateCode = 0;
    StoreAs(form, t.FileName);
  } catch (const Exception&) {
    FailState(ErrInvalidArgument);
  }
}

void FileWindowHandler::Flush(ObjectTarget& t) {
  if (!FindOpenOfKind(t) || !WithWindow(t, CloseWindow)) return;
  // Call parameters are assigned only after the memory window has actually been closed.
  if (t.Kind == okMemory) AssignCallParameters();
}

void FileWindowHandler::Hide(ObjectTarget& t) {
  if (FindOpenOfKind(t)) WithWindow(t, HideWindow);
}

QWidget* FileWindowHandler::CreateNamedWindow(const QString& name) {
  const QString word = WindowWordOfKind(kind_);
  WindowKind* kind = WindowKindFor(word);
  if (!kind) return nullptr;
  QWidget* room = nullptr;
  if (MakesRoomForNew() && !MakeRoomForWindow(word, false, room)) return nullptr;
  QWidget* form = kind->Create(MainWindow());
  if (!form) return nullptr;
  // The form stays hidden while it is adopted and named; ShowNewWindow then decides by the display
  // lock.
  form->hide();
  AdoptChildWindow(form);
  NameNew(form, name);
  ShowNewWindow(form, Interp().Cmd.DisplayLock);
  Windows().CurrentWindow = form;
  return form;
}

// The open window emptied, or a new window for a file that is not open;
// false when nothing was handed over.
bool FileWindowHandler::Create(ObjectTarget& t) {
  const QString word = WindowWordOfKind(kind_);
  // An open file is emptied in its own window after confirmation. Otherwise the name is resolved
  // and, if it names an existing file, the user is asked before a fresh window takes the resolved
  // name, or the name as given when nothing was found.
  QString full, openWord = word;
  FindOpenFile(t.FileName, full, openWord);
  QWidget* form = nullptr;
  if (!full.isEmpty()) {
    if (!OpenWindowOfKind(kind_, full)) return FailState(ErrInvalidArgument);
    form = Windows().CurrentWindow.data();
    if (!form) return FailState(ErrInvalidArgument);
    if (!ConfirmScratch(full, false)) return false;
    try {
      ClearAll(form);
    } catch (const Exception&) {
      return FailState(ErrInvalidArgument);
    }
  } else {
    QString found, foundWord = word;
    ResolveFileName(t.FileName, found, foundWord);
    // A resolve failure keeps the ErrorCode it set.
    if (Rt().ErrorCode != 0) return false;
    if (!found.isEmpty() && !ConfirmScratch(found, kind_ == okDocument)) return false;
    form = CreateNamedWindow(found.isEmpty() ? t.FileName : found);
    // A status already set by making room or by creation is kept; otherwise the failure is
    // reported as 33.
    if (!form) return StatusSet() ? false : FailState(ErrInvalidArgument);
  }
  // NewEdit is set before BeginNewEdit runs and before HandToUser disables the other forms.
  if (WindowEditFlags* flags = WindowFlags(form)) flags->NewEdit = true;
  BeginNewEdit(form);
  HandToUser(form);
  return true;
}

void FileWindowHandler::LockForm(QWidget*, bool) { ReportNotSupported(); }

// A window that cannot be opened, or a lock that raises, is 33.
void FileWindowHandler::LockFile(const ObjectTarget& t, bool lock) {
  try {
    QWidget* form = OpenWindowInBackgroundRule(t.Kind, t.FileName);
    if (!form) {
      FailState(ErrInvalidArgument);
      return;
    }
    LockForm(form, lock);
  } catch (const Exception&) {
    FailState(ErrInvalidArgument);
  }
}

// From the last window to the first, as the windows were opened.
void FileWindowHandler::UnlockAll() {
  WindowKind* kind = WindowKindFor(WindowWordOfKind(kind_));
  if (!kind) return;
  NamedList<QWidget>& list = kind->List();
  for (int i = list.Count() - 1; i >= 0; --i) {
    // Entries whose window is gone are skipped. An exception from one window's unlock is swallowed
    // so the remaining windows are still unlocked.
    QWidget* form = list[i].Object.data();
    if (!form) continue;
    try {
      LockForm(form, false);
    } catch (const Exception&) {
    }
  }
}
