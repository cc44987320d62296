// The memory-variable store, as name resolution sees it.
//
// Memory variables live in memory files; one of them is current, and bare
// names are looked up there. Name resolution reaches them only through this
// small interface: find a row by name or prefix, read and write its value,
// create a variable, and make a new unnamed memory file when none is open.
// Rows are 0-based; names compare without regard to case.
//
// The store is the memory-file windows (memfiles/memfilestore.h), which hold
// the variables in their grids and read and write .MEM files; the memory-file
// feature installs it. Until it does, no memory file is open and none can be
// made.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "language/evalstate.h"
#include "language/memfilegrid.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

// Where a name was last found in the current memory file, kept by whoever
// reads that name again and again (a compiled expression): the store fills it
// and answers from it while nothing it depends on has changed. Empty (Grid
// null) when nothing is kept.
struct VariableSlot {
  const MemGrid* Grid = nullptr;
  int Row = -1;
  bool* ModifiedFlag = nullptr;  // the file's modified mark, when the store has one
  quint64 Layout = 0, Files = 0;  // the store's stamps when filled
  QString CurrentName;           // the current memory file's name text then (shared)
  QString FileUpper;             // the file's upper-case name, as VariableCell holds it
};

// True while what the slot was filled from stands: the same current memory
// file name text, the same grid layout and the same open memory files. The
// store fills slots by this rule, so its callers can read a standing slot's
// row without asking the store.
inline bool SlotStands(const VariableSlot& slot) {
  const QString& current = Rt().CurrentMemoryFile;
  return slot.Grid && current.constData() == slot.CurrentName.constData() && current.size() == slot.CurrentName.size() &&
         slot.Layout == MemGridLayoutStamp() && slot.Files == Windows().OpenMemoryFileList.Generation();
}

class VariableStore {
 public:
  virtual ~VariableStore() = default;
  // Upper-case display name of the current memory file; empty when none is open.
  virtual QString CurrentMemoryFile() const = 0;
  // True when a memory file of that name (any case) is open.
  virtual bool IsOpen(const QString& memoryFile) const = 0;
  // Row of the first variable named name (any case), or -1.
  virtual int FindVar(const QString& memoryFile, const QString& name) const = 0;
  // Row of the first variable whose name begins with prefix (any case), or -1.
  virtual int FindVarByPrefix(const QString& memoryFile, const QString& prefix) const = 0;
  virtual QString VarName(const QString& memoryFile, int row) const = 0;
  virtual QString VarValue(const QString& memoryFile, int row) const = 0;
  virtual void SetVarValue(const QString& memoryFile, int row, const QString& value) = 0;
  // Sets the variable, creating it when missing; returns its row, -1 when the
  // file is not open.
  virtual int MakeVar(const QString& memoryFile, const QString& name, const QString& value) = 0;
  // Opens a new, unnamed, hidden memory file, makes it current and returns its name.
  virtual QString CreateMemoryFile() = 0;
  virtual void MarkModified(const QString& memoryFile) = 0;
  // Removes every variable whose name begins with prefix (any case).
  virtual void ClearAllStartingWith(const QString& memoryFile, const QString& prefix) = 0;

  // The variable named name (any case) in the current memory file: its cell
  // (the file's upper-case name and the row) and value; false when no memory
  // file is open or it has no such variable. The path every bare name takes
  // first, so a store may answer it without the look-ups by file name.
  virtual bool FindCurrentVar(const QString& name, VariableCell& cell, QString& value) const;
  // FindCurrentVar for a name read again and again: slot.FileUpper and
  // slot.Row give the cell. A store may keep the place in slot and answer
  // from it while it stands; this one looks the name up every time.
  virtual bool ReadCurrentVar(const QString& name, VariableSlot& slot, QString& value) const;
};

namespace varstore_detail {
extern VariableStore* g_store;
VariableStore& Create();
}  // namespace varstore_detail
inline VariableStore& Vars() { return varstore_detail::g_store ? *varstore_detail::g_store : varstore_detail::Create(); }
// Installs a store; nullptr puts back the one the factory makes.
void SetVariableStore(std::unique_ptr<VariableStore> store);
// What makes the store in use when none is installed; the memory-file feature
// sets it at start-up.
void SetVariableStoreFactory(std::function<std::unique_ptr<VariableStore>()> factory);
