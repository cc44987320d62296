// What the object verbs and the handlers of the object kinds share: the
// status helpers, finding an open file of a kind, opening the window of a
// file in GET's background rule, the screen-object commands that go through
// EXECUTE, handing a window to the user for editing, new untitled windows,
// and the one flow of the kinds whose object is a file window (documents,
// programs, memory files).
//
// The verbs name their object with an object reference (objectref.h) and
// dispatch to the kind's handler (objectkinds.h); the handlers work on windows
// through the openers (runtime/openfiles.h) and the window lists
// (runtime/windowlists.h).
#pragma once

#include <QString>
#include <functional>

#include "interpreter/objectkinds.h"

class QWidget;
class WindowKind;
struct WindowEditFlags;

// True when either status word is set.
bool StatusSet();
// Sets StateCode and returns false, so a check can end a verb in one line.
bool FailState(int code);

// The window-list word of a window kind: 1 "WP", 2 "PRG", 4 "MEM", 5 "SCR";
// "" for the kinds without a window list.
QString WindowWordOfKind(int kind);
// The opener of the kind's window (OpenDocumentWindow ... OpenScreenWindow);
// false for other kinds.
bool OpenWindowOfKind(int kind, const QString& name);
// The flags of a document, program, memory-file or screen window; nullptr for
// any other form.
WindowEditFlags* WindowFlags(QWidget* form);

// The open file a verb names, as open under the target's kind; StateCode 2
// when it is not open.
bool FindOpenOfKind(ObjectTarget& target);
// The window of a file of a window kind, opened (in the background when a
// waiting program's window is on top); nullptr when it cannot be.
QWidget* OpenWindowInBackgroundRule(int kind, const QString& fileName);
// Opens with the window-stack top kept as it was.
bool OpenKeepingTop(bool (*open)(const QString&), const QString& fileName);
// The nested-edit guard: a screen shown while another screen sits on top of
// the window stack in a nested edit must not be closed or hidden (StateCode 39).
bool NestedEditBlocks();
void HideWindow(QWidget* form);

// ---- GET's steps, which the handlers' Get follows ----
// The file of a GET: the name resolved already, or resolved now as the kind
// word; StateCode 2 (the name kept as the error description) when not found.
bool ResolveGetFile(const GetRequest& request, const char* word, QString& full);
// Runs an opener with the one-shot background flag; the flag never outlives
// the call, whether or not the opener took it.
bool CallOpener(const GetRequest& request, const std::function<bool()>& open);
void ClearReloadUnlessGiven();
// GET of an empty file name: the main menu's New command of the kind.
void NewFileWindow(const QString& kindName, bool background);
// ";FIRST", ";LAST", a locate and ";REFRESH" on a screen object.
void FirstLastRefresh(const QString& object, bool locate);

// Runs "OBJ " + verb + "[" + object through the EXECUTE verb.
void RunObjectCommand(const QString& verb, const QString& object);

// GET's background rule: no EDIT is running and the top of the window stack is
// a file window that a waiting program has handed to the user.
bool OpeningInBackground();

// A window made for a new or emptied file is shown (fitted to the main
// window's client area) unless the display lock is on, and enabled either way.
void ShowNewWindow(QWidget* form, bool displayLock);
// In the background a new window is disabled and the window that was current
// comes to the front again.
void KeepPreviousInFront(QWidget* form, QWidget* previous);
// Gives a new window its entry in the window list; it goes with the window.
void ListNewWindow(WindowKind& kind, QWidget* form, const QString& name);
// The main menu's New commands ("WP", "PRG" or "MEM"): an untitled window of
// the kind, made room for, under its NONAME name, shown unless the display
// lock is on (in the target frame when one is set), current and active; with
// the one-shot background flag it is disabled and the window that was current
// stays in front. nullptr when no window could be made.
QWidget* NewUntitledWindow(const QString& word);

// Hands a window to the user: edit mode set, free flag cleared, brought to the
// front, every other form disabled, pushed on the window stack.
void HandToUser(QWidget* form);

// The question before a file's contents go; false when the user said No. A
// program running without ";ASK" is not asked.
bool ConfirmScratch(const QString& fullName, bool documentNotOpen);

// The application's help file, which HELP sets; "" until one is named.
QString& ApplicationHelpFile();

// The kinds whose object is a file window: documents, programs and memory
// files share how STORE, FLUSH, HIDE and CREATE treat them; each says how its
// window saves, stores under a name, empties, starts a new edit and is named.
class FileWindowHandler : public ObjectKindHandler {
 public:
  explicit FileWindowHandler(int kind) : kind_(kind) {}
  void Store(ObjectTarget& target, const QString& window) override;
  void Flush(ObjectTarget& target) override;
  void Hide(ObjectTarget& target) override;
  bool Create(ObjectTarget& target) override;
  void LockFile(const ObjectTarget& target, bool lock) override;
  void UnlockAll() override;

 protected:
  int Kind() const { return kind_; }
  // Opens the window and acts on it; a window that cannot be opened, or an
  // action that raises, is 33.
  bool WithWindow(const ObjectTarget& target, void (*act)(QWidget*));
  virtual void Save(QWidget* form) = 0;
  virtual void StoreAs(QWidget* form, const QString& name) = 0;
  virtual void ClearAll(QWidget* form) = 0;
  // A window for a file that is not open, starting empty under name.
  virtual void NameNew(QWidget* form, const QString& name) = 0;
  // Edit mode of a new edit begins (after the flags, before the hand-over).
  virtual void BeginNewEdit(QWidget* form) {}
  // Locks or unlocks the window's file; the kinds without a lock say so.
  virtual void LockForm(QWidget* form, bool lock);
  // Whether a full list is cleared for a new named window first.
  virtual bool MakesRoomForNew() const { return false; }

 public:
  // The extension of an untitled window's name ("NONAME1.VOT"); "" for a
  // window that names itself when made.
  virtual QString UntitledExtension() const { return {}; }
  void NameUntitled(QWidget* form, WindowKind& kind);

 private:
  QWidget* CreateNamedWindow(const QString& name);
  int kind_;
};
