// The window lists, the window kinds behind them and the window stack.
//
// The four kinds of file window (documents "WP", program editors "PRG",
// memory files "MEM", screens "SCR") each have a list in Rt(), keyed by the
// upper-case file name, oldest first, and a limit from the configuration. The
// windows add and remove their own entries. What the openers and the limits
// need of a window goes through a WindowKind; the default ones call the
// window classes of the word processor, the screens and the memory files, and
// tests install stand-ins. WindowStack/TopWindow (Env()) hold the windows
// handed to the user for editing while a program waits.
#pragma once

#include <QString>
#include <memory>

#include "shell/runtime.h"
#include "wordproc/windowflags.h"

class QObject;
class QWidget;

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
  // Memory-file windows: a variable of the file from a call parameter.
  virtual void MakeVar(QWidget* form, const QString& name, const QString& value);
  // Document windows: the evaluation cursor back to the start after a reload.
  virtual void ResetEvalCursor(QWidget* form);
  // True once the window's close has begun.
  virtual bool BeingDestroyed(QWidget* form) const;
  // Ending an edit: the window keeps what the user changed (a modified memory
  // file saves itself) and counts as unmodified.
  virtual void StoreChanges(QWidget* form);

  // Screens only.
  virtual void RunVOCode(QWidget* form, const QString& program, const QString& label);
  virtual void ValidateDataConnections(QWidget* form);
  virtual bool ActivateTables(QWidget* form);
  virtual void SortOutDataLinks(QWidget* form);
  virtual void ApplyTextVars(QWidget* form);
  virtual void ApplyConditions(QWidget* form);
  virtual void TidyUp(QWidget* form);

 private:
  QString kind_;
};

// The kind of that name ("WP", "PRG", "MEM", "SCR"); nullptr for others.
WindowKind* WindowKindFor(const QString& kind);
// The kind whose window Form is; nullptr when it is none of the four.
WindowKind* WindowKindOf(QWidget* form);
// Replaces the kind of the same name (tests install stand-ins this way).
void InstallWindowKind(std::unique_ptr<WindowKind> kind);
// The default kinds again.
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

// The component of Owner with that name (case ignored), or nullptr.
QObject* FindComponent(QObject* owner, const QString& name);
// Base followed by the first number from 1 that no component of Owner has.
QString MakeUniqueComponentName(const QString& base, QObject* owner);
