// TSysMemEditor: the window of one open memory file.
//
// Every open memory file is one of these windows, registered under its
// upper-case display name in Windows().OpenMemoryFileList; one of them is the
// current memory file (Rt().CurrentMemoryFile), where bare names are looked
// up and assignments create their variables. The window stays hidden until the
// user asks for it; while hidden its grid is not refreshed, so programs that
// set thousands of variables pay nothing for the view.
//
// The variables live in a MemGrid (memfilegrid.h); the window's StringGrid1
// is a table view over it with a narrow fixed column, "Variables" and "Value".
// Opening reads any of the three file forms (memfile.h); saving writes the new
// form through a temporary file renamed over the old one, after the optional
// time-stamped backup, so a failed save never loses the last good copy.
// Operations report through ErrorCode and StateCode.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "language/memfilegrid.h"
#include "runtime/filelock.h"
#include "runtime/windowflags.h"
#include "runtime/windowlists.h"
#include "runtime/runtime.h"

class QTableView;
class MemGridModel;

class TSysMemEditor : public QWidget {
  Q_OBJECT
 public:
  // FormCreate: an unnamed file "NONAME%d.MEM" (the smallest free number),
  // registered, current, and filled from the pending call parameters.
  explicit TSysMemEditor(QWidget* owner = nullptr);
  ~TSysMemEditor() override;

  QString DefaultName;
  bool Closing = false;
  bool OldFormat = false;
  QString FileName;
  QString DisplayName;
  QString ToolbarFileName;
  bool Named = false;
  WindowEditFlags Flags;
  bool Modified = true;
  // The user changed the grid since the last save (asked about on close).
  bool UserChanged = false;
  // Closed by a program or the system: nothing is asked.
  bool SystemClose = false;
  int SearchPosition = 1;
  // The grid's current cell: a variable row (0-based) and column 1 (name) or 2 (value).
  int CurrentRow = 0;
  int CurrentCol = 1;

  const MemGrid& Grid() const { return grid_; }
  QTableView* StringGrid1() const { return view_; }
  bool Locked() const { return lock_.Locked(); }

  void SysMemEditorOpen(const QString& fileName);
  void NewOne(const QString& name);
  void SetMemVars();
  // Sets a variable (the first row of that name, any case, else a new row);
  // returns its row.
  int MakeVar(const QString& name, const QString& value);
  void SetVarValue(int row, const QString& value);
  void GetVarFromMem(const QString& name);
  void SysMemClearAll();
  void ClearAllStartingWith(const QString& prefix);
  void Delete();
  void Clear();
  void MemStore(const QString& name);
  void SaveMEM();
  // Whether the window may close: a window the user changed asks "Save changes
  // to %s?" (Yes saves, No drops the changes, Cancel keeps it open).
  bool CloseQuery();
  // Ends an edit open in a cell, keeping what was typed.
  void CommitCellEdit();
  void SaveMEMAs();
  void LockFile(QChar mode);
  void UnlockFile();
  void PrintForm();
  void Search(const QString& text, const QString& replacement);

  // Grid keys (StringGrid1KeyDown): Insert adds an empty row at the current
  // row, Delete removes it, unless Shift alone is held.
  void StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The grid's own edits come here (a cell of row r, column 1 or 2).
  void SetCell(int row, int col, const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetCaption();
  bool AllVariablesFit();
  bool WriteTo(const QString& fileName);
  void Rename(const QString& name);
  void Register(const QString& name);
  void Unregister();
  void GridChanged();
  void ShowCurrentCell();
  void ShowChangedRows();
  bool SearchNextInGrid(const QString& upperText);
  void ReplaceAtSearchPosition(int matchLength, const QString& replacement);

  MemGrid grid_;
  MemGridModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  FileLock lock_;
  QString lockCaption_;
  bool viewStale_ = false;
  // Rows a program changed since the grid was last told; -1 when none.
  int changedFirst_ = -1, changedLast_ = -1;
};

// The window made current last; nullptr when none.
TSysMemEditor* CurrentMemoryEditor();
// The open memory-file window of that display name (any case); nullptr when none.
TSysMemEditor* FindMemoryEditor(const QString& displayName);
// A new hidden memory-file window, owned by the main window when there is one.
TSysMemEditor* CreateMemoryEditor();
// Frees every memory-file window at once, without the closing protocol (tests
// and the reset of the language state).
void DestroyAllMemoryEditors();
