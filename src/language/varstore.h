// The memory-variable store, as name resolution sees it.
//
// Memory variables live in memory files; one of them is current, and bare
// names are looked up there. Name resolution reaches them only through this
// small interface: find a row by name or prefix, read and write its value,
// create a variable, and make a new unnamed memory file when none is open.
// Rows are 0-based; names compare without regard to case.
//
// The store in use by default is the memory-file windows (memfilestore.h),
// which hold the variables in their grids and read and write .MEM files.
// InMemoryVariableStore keeps plain lists in memory, for programs that run the
// evaluator without windows (benchmarks) and for tests of name resolution.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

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
};

// Variables kept in memory, one list per memory file.
class InMemoryVariableStore : public VariableStore {
 public:
  QString CurrentMemoryFile() const override { return current_; }
  bool IsOpen(const QString& memoryFile) const override;
  int FindVar(const QString& memoryFile, const QString& name) const override;
  int FindVarByPrefix(const QString& memoryFile, const QString& prefix) const override;
  QString VarName(const QString& memoryFile, int row) const override;
  QString VarValue(const QString& memoryFile, int row) const override;
  void SetVarValue(const QString& memoryFile, int row, const QString& value) override;
  int MakeVar(const QString& memoryFile, const QString& name, const QString& value) override;
  QString CreateMemoryFile() override;
  void MarkModified(const QString& memoryFile) override;

  // Opens (or makes current) a memory file of that name.
  void Open(const QString& memoryFile);
  bool IsModified(const QString& memoryFile) const;

 private:
  struct Variable {
    QString Name, Value;
  };
  struct File {
    QString Name;  // upper case
    std::vector<Variable> Vars;
    bool Modified = false;
  };
  File* Find(const QString& memoryFile);
  const File* Find(const QString& memoryFile) const;

  std::vector<File> files_;
  QString current_;
};

VariableStore& Vars();
// Installs a store; nullptr puts the memory-file store back.
void SetVariableStore(std::unique_ptr<VariableStore> store);
