// The memory-variable store seam; see varstore.h.
#include "language/varstore.h"

#include "runtime/errorcodes.h"
#include "runtime/runtime.h"

namespace {

// No memory file is open and none can be made: the memory-file feature is not
// installed.
class NoVariableStore final : public VariableStore {
 public:
  // The null store: every look-up misses (-1 or empty text), writes are dropped, and only
  // CreateMemoryFile reports anything, so FindCurrentVar and ReadCurrentVar always return false
  // through it.
  QString CurrentMemoryFile() const override { return {}; }
  bool IsOpen(const QString&) const override { return false; }
  int FindVar(const QString&, const QString&) const override { return -1; }
  int FindVarByPrefix(const QString&, const QString&) const override { return -1; }
  QString VarName(const QString&, int) const override { return {}; }
  QString VarValue(const QString&, int) const override { return {}; }
  void SetVarValue(const QString&, int, const QString&) override {}
  int MakeVar(const QString&, const QString&, const QString&) override { return -1; }
  QString CreateMemoryFile() override {
    ReportNotSupported();
    return {};
  }
  void MarkModified(const QString&) override {}
  void ClearAllStartingWith(const QString&, const QString&) override {}
};

// g_owned owns the store in use; g_factory makes one when none is installed and stays empty until
// SetVariableStoreFactory is called.
std::unique_ptr<VariableStore> g_owned;
std::function<std::unique_ptr<VariableStore>()> g_factory;

// With no factory set, the null store is made, so Vars() always has some store to answer from.
std::unique_ptr<VariableStore> MadeStore() {
  if (g_factory) return g_factory();
  return std::make_unique<NoVariableStore>();
}

}  // namespace

bool VariableStore::FindCurrentVar(const QString& name, VariableCell& cell, QString& value) const {
  // An empty current name means no memory file is open. Example: current file "vars.mem" with NAME
  // at row 3 fills cell with {"VARS.MEM", 3} and value with row 3's value.
  const QString file = CurrentMemoryFile();
  if (file.isEmpty()) return false;
  const int row = FindVar(file, name);
  if (row < 0) return false;
  cell = {file.toUpper(), row};
  value = VarValue(file, row);
  return true;
}

bool VariableStore::ReadCurrentVar(const QString& name, VariableSlot& slot, QString& value) const {
  // The slot is cleared before the look-up, so on a miss, and in this base version on a hit too,
  // Grid stays null and SlotStands reads the slot as empty.
  slot.Grid = nullptr;
  slot.ModifiedFlag = nullptr;
  VariableCell cell;
  if (!FindCurrentVar(name, cell, value)) return false;
  slot.FileUpper = std::move(cell.MemoryFile);
  slot.Row = cell.Row;
  return true;
}

namespace varstore_detail {
VariableStore* g_store = nullptr;
// Vars() comes here when no store is in use, on first use or after SetVariableStoreFactory dropped
// the store, so a factory set before the next look-up is the one that makes it.
VariableStore& Create() {
  if (!g_owned) g_owned = MadeStore();
  g_store = g_owned.get();
  return *g_store;
}
}  // namespace varstore_detail

void SetVariableStore(std::unique_ptr<VariableStore> store) {
  // The owner and the raw pointer Vars() reads are set together, so the pointer follows the store
  // now owned.
  g_owned = store ? std::move(store) : MadeStore();
  varstore_detail::g_store = g_owned.get();
}

void SetVariableStoreFactory(std::function<std::unique_ptr<VariableStore>()> factory) {
  // Dropping the store in use makes the next Vars() call build one from this factory.
  g_factory = std::move(factory);
  g_owned.reset();
  varstore_detail::g_store = nullptr;
}
