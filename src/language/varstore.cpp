// The memory-variable store seam; see varstore.h.
#include "language/varstore.h"

#include "runtime/errorcodes.h"
#include "runtime/runtime.h"

namespace {

// No memory file is open and none can be made: the memory-file feature is not
// installed.
class NoVariableStore final : public VariableStore {
 public:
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

std::unique_ptr<VariableStore> g_store;
std::function<std::unique_ptr<VariableStore>()> g_factory;

std::unique_ptr<VariableStore> MadeStore() {
  if (g_factory) return g_factory();
  return std::make_unique<NoVariableStore>();
}

}  // namespace

bool VariableStore::FindCurrentVar(const QString& name, VariableCell& cell, QString& value) const {
  const QString file = CurrentMemoryFile();
  if (file.isEmpty()) return false;
  const int row = FindVar(file, name);
  if (row < 0) return false;
  cell = {file.toUpper(), row};
  value = VarValue(file, row);
  return true;
}

VariableStore& Vars() {
  if (!g_store) g_store = MadeStore();
  return *g_store;
}

void SetVariableStore(std::unique_ptr<VariableStore> store) { g_store = store ? std::move(store) : MadeStore(); }

void SetVariableStoreFactory(std::function<std::unique_ptr<VariableStore>()> factory) {
  g_factory = std::move(factory);
  g_store.reset();
}
