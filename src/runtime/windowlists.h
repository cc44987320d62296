// The window lists, the window kinds behind them and the window stack.
//
// The four kinds of file window (documents "WP", program editors "PRG",
// memory files "MEM", screens "SCR") each have a list in Windows(), keyed by
// the upper-case file name, oldest first, and a limit from the configuration. The
// windows add and remove their own entries. What the openers and the limits
// need of a window goes through a WindowKind; the default ones call the
// window classes of the word processor, the screens and the memory files, and
// tests install stand-ins. WindowStack/TopWindow hold the windows handed to
// the user for editing while a program waits.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/windowflags.h"

class QObject;

// A number no list change has had before: a list's generation tells a keeper
// of a look-up whether the list may have changed since.
inline quint64 NextNamedListGeneration() {
  static quint64 last = 0;
  return ++last;
}

// An ordered list of names with an object each, after the string lists with
// objects that the window lists and the program store are. Names are stored as
// given; the window lists give upper-case names.
template <typename T>
class NamedList {
 public:
  struct Item {
    QString Name;
    QPointer<T> Object;
  };
  int Count() const { return int(items_.size()); }
  int IndexOf(const QString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].Name == name) return int(i);
    return -1;
  }
  T* Find(const QString& name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : items_[size_t(i)].Object.data();
  }
  int IndexOfObject(const T* object) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].Object == object) return int(i);
    return -1;
  }
  void Add(const QString& name, T* object) {
    items_.push_back({name, object});
    Touch();
  }
  void Delete(int index) {
    items_.erase(items_.begin() + index);
    Touch();
  }
  void Clear() {
    items_.clear();
    Touch();
  }
  const Item& operator[](int index) const { return items_[size_t(index)]; }
  Item& operator[](int index) {
    Touch();
    return items_[size_t(index)];
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // Changes whenever an item is added, removed or handed out for a change.
  quint64 Generation() const { return generation_; }

 private:
  void Touch() { generation_ = NextNamedListGeneration(); }
  std::vector<Item> items_;
  quint64 generation_ = NextNamedListGeneration();
};

// A frame set: up to 20 frames and 20 dividers, placed under the main tool bar.
struct TFrameInfo {
  QString Name;
  int Top = 0, Left = 0, Height = 0, Width = 0;
  QPointer<QWidget> Window;
};
struct TFrameSet {
  QString Name;
  QString FileName;
  std::array<TFrameInfo, 20> Frames;
  std::array<QPointer<QWidget>, 20> Dividers;
};
constexpr int FrameSetCount = 10;

// The window lists: the open file windows of each kind with their limits, the
// current window, the frame sets, the window stack and the navigation history.
struct WindowListState {
  QPointer<QWidget> CurrentWindow;
  NamedList<QWidget> OpenWPDocuments;
  NamedList<QWidget> OpenProgramEditors;
  NamedList<QWidget> OpenMemoryFileList;
  NamedList<QWidget> OpenScreens;
  int WPMaxFiles = 1, PrgMaxFiles = 100, MemMaxFiles = 1, ScrMaxFiles = 100;  // window limits
  bool OpenInBackground = false;  // one-shot: the next opener does not activate
  std::array<TFrameSet, FrameSetCount> FrameSetTable;
  QList<QPointer<QWidget>> WindowStack;  // windows handed to the user, last on top
  QPointer<QWidget> TopWindow;
  QStringList NavigationHistory;  // opened names, oldest first
  int NavigationIndex = -1;
  bool NavigatingHistory = false;
};

namespace windowlists_detail {
extern WindowListState* g_windows;
WindowListState& Create();
}  // namespace windowlists_detail
inline WindowListState& Windows() {
  return windowlists_detail::g_windows ? *windowlists_detail::g_windows : windowlists_detail::Create();
}


class WindowKind {
 public:
  explicit WindowKind(QString kind) : kind_(std::move(kind)) {}
  virtual ~WindowKind() = default;

  const QString& Kind() const { return kind_; }
  NamedList<QWidget>& List() const;
  int Limit() const;
  // The environment field that holds the current file of the kind.
  QString& CurrentFile() const;

  // The window's flags; nullptr when the form is no window of this kind.
  virtual WindowEditFlags* Flags(QWidget* form) const = 0;
  virtual QString FileName(QWidget* form) const = 0;
  // A new hidden window owned by Owner; nullptr with ErrorCode set when the
  // kind's window cannot be made.
  virtual QWidget* Create(QWidget* owner) = 0;
  // Loads a file into the window; failures go to the status words.
  virtual void Open(QWidget* form, const QString& fullName) = 0;
  // The window's activation handler: it becomes the current window of its kind.
  virtual void Activate(QWidget* form) = 0;
  // Asks the window to close; false when it refused.
  virtual bool Close(QWidget* form);
  // Making room for a new window of the kind: false when this window must stay
  // (a screen running actions, the editor of a running program); true readies
  // it for a close by the system.
  virtual bool ReleaseForRoom(QWidget* form, const QString& name);
  // Memory-file windows: a variable of the file from a call parameter.
  virtual void MakeVar(QWidget* form, const QString& name, const QString& value);
  // Document windows: the evaluation cursor back to the start after a reload.
  virtual void ResetEvalCursor(QWidget* form);
  // The window holds changes not saved yet.
  virtual bool IsModified(QWidget* form) const;
  // True once the window's close has begun.
  virtual bool BeingDestroyed(QWidget* form) const;
  // Ending an edit: the window keeps what the user changed (a modified memory
  // file saves itself) and counts as unmodified.
  virtual void StoreChanges(QWidget* form);

  // Screens only: the stages a screen runs after its file is loaded.
  // The step at which a new window is shown (0 or 1: at once; 2 after its data
  // links, 3 after its open program).
  virtual int ShowStage(QWidget* form) const;
  // The program and label the window runs before it opens (before) or once
  // its data is linked; false when it has none.
  virtual bool OpenAction(QWidget* form, bool before, QString& program, QString& label) const;
  // The window state once opened (a screen maximised like the child before it).
  virtual void SetOpenedState(QWidget* form, bool childWasMaximised);
  virtual void RunVOCode(QWidget* form, const QString& program, const QString& label);
  virtual void ValidateDataConnections(QWidget* form);
  virtual bool ActivateTables(QWidget* form);
  virtual void SortOutDataLinks(QWidget* form);
  virtual void ApplyTextVars(QWidget* form);
  virtual void ApplyConditions(QWidget* form);
  // Releases a window that failed to open and is about to be discarded.
  virtual void TidyUp(QWidget* form);
  // Edits nested inside the window (a screen's own edits of records).
  virtual int NestedEdits(QWidget* form) const;
  // FLUSH closes the window for good (a screen with nested edits open closes
  // once they end).
  virtual void CloseFlushed(QWidget* form);

 private:
  QString kind_;
};

// The kind of that name ("WP", "PRG", "MEM", "SCR"), as the feature folders
// install them; nullptr for others and for a kind not installed.
WindowKind* WindowKindFor(const QString& kind);
// The kind whose window Form is; nullptr when it is none of the four.
WindowKind* WindowKindOf(QWidget* form);
// Installs a kind, replacing the kind of the same name (the feature folders at
// start-up and in their resets; tests install stand-ins this way).
void InstallWindowKind(std::unique_ptr<WindowKind> kind);
// No kind installed.
void ResetWindowKinds();

// The hidden flag of a file window; false for any other form.
bool IsWindowHidden(QWidget* form);
// Being edited: its edit-in-progress flag set or its idle flag clear.
bool IsBeingEdited(QWidget* form);

// Closes windows of a limited kind ("WP", "MEM", "SCR", "PRG") until one more
// fits; with Reuse, an idle window at a full list is handed back in Form
// instead. False (after the message "Cannot clear space for new form!") when
// no room could be made.
bool MakeRoomForWindow(const QString& kind, bool reuse, QWidget*& form);

// The window stack.
void PushWindow(QWidget* form);
void PopWindow();
// A window a program waits on was closed by the user: it leaves the window
// stack and the waiting program goes on, through an Escape posted to the main
// window once the close is over.
void ResumeAfterEditedWindowClosed(QWidget* form);
// The mark a memory-file window that was current leaves on itself as it closes.
constexpr int ClosedCurrentWindowTag = 666;

void AddToNavigationHistory(const QString& name);

// The file path a window shows ("" for none).
QString WindowFilePath(const QWidget* window);

// The component of Owner with that name (case ignored), or nullptr.
QObject* FindComponent(QObject* owner, const QString& name);
// Base followed by the first number from 1 that no component of Owner has.
QString MakeUniqueComponentName(const QString& base, QObject* owner);
