// The variable store of the running system: the memory-file windows.
//
// Name resolution (names.h) reaches memory variables through VariableStore;
// this store answers from the TSysMemEditor windows listed in
// Windows().OpenMemoryFileList, and the current memory file is
// Rt().CurrentMemoryFile. A new variable with no memory file open makes a
// hidden, unnamed window ("NONAME1.MEM"). It is the store Vars() gives unless
// another is installed.
#pragma once

#include <QPointer>
#include <QWidget>

#include "language/varstore.h"
#include "runtime/windowlists.h"
#include "runtime/runtime.h"

class TSysMemEditor;

class MemoryFileStore : public VariableStore {
 public:
  QString CurrentMemoryFile() const override;
  bool IsOpen(const QString& memoryFile) const override;
  int FindVar(const QString& memoryFile, const QString& name) const override;
  int FindVarByPrefix(const QString& memoryFile, const QString& prefix) const override;
  QString VarName(const QString& memoryFile, int row) const override;
  QString VarValue(const QString& memoryFile, int row) const override;
  void SetVarValue(const QString& memoryFile, int row, const QString& value) override;
  int MakeVar(const QString& memoryFile, const QString& name, const QString& value) override;
  QString CreateMemoryFile() override;
  void MarkModified(const QString& memoryFile) override;
  void ClearAllStartingWith(const QString& memoryFile, const QString& prefix) override;
  bool FindCurrentVar(const QString& name, VariableCell& cell, QString& value) const override;
  // Answers from the slot while the current memory file's name text, the
  // memory-file list and every grid's row places are as they were when it
  // was filled.
  bool ReadCurrentVar(const QString& name, VariableSlot& slot, QString& value) const override;

  // Makes the memory file of that name current, opening a new hidden window
  // that starts a file of that name (NewOne) when none is open.
  void Open(const QString& memoryFile);
  // The window of a memory file (any case); nullptr when it is not open.
  static TSysMemEditor* Editor(const QString& memoryFile);

 private:
  // The current memory file's window, found by the upper-case form of
  // Rt().CurrentMemoryFile, which is made again only when that name changes.
  TSysMemEditor* CurrentEditor() const;
  // Editor, answered from the current file's window when memoryFile is the
  // very text of its upper-case name.
  TSysMemEditor* EditorOf(const QString& memoryFile) const;
  mutable QString currentName_, currentUpper_;
  mutable bool currentPlainUpper_ = false;
  // The memory-file list's generation when the window was last looked up (0: look again).
  mutable quint64 listGeneration_ = 0;
  mutable QPointer<QWidget> lastWindow_;
  mutable TSysMemEditor* lastEditor_ = nullptr;
};
