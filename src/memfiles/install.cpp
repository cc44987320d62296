// The memory files' window kind, variable store and share of the reset.
#include "memfiles/memfiles.h"

#include "language/varstore.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// Fits the memory-file window to the generic window kind under the key "MEM". Flags, FileName,
// BeingDestroyed and IsModified answer null, empty or false for a widget of another class; the
// other hooks cast the widget to TSysMemEditor and use it as one.
class MemoryKind : public WindowKind {
 public:
  MemoryKind() : WindowKind(QStringLiteral("MEM")) {}
  static TSysMemEditor* Of(QWidget* w) { return qobject_cast<TSysMemEditor*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override { return new TSysMemEditor(owner); }
  void Open(QWidget* w, const QString& name) override { Of(w)->SysMemEditorOpen(name); }
  void Activate(QWidget* w) override { Of(w)->SetMemVars(); }
  void MakeVar(QWidget* w, const QString& name, const QString& value) override { Of(w)->MakeVar(name, value); }
  bool BeingDestroyed(QWidget* w) const override { return Of(w) && Of(w)->Closing; }
  bool IsModified(QWidget* w) const override { return Of(w) && Of(w)->UserChanged; }
  // A program or the system closes the window: nothing is asked.
  bool Close(QWidget* w) override {
    // SystemClose makes CloseQuery skip the save question.
    if (TSysMemEditor* editor = Of(w)) editor->SystemClose = true;
    return WindowKind::Close(w);
  }
  void StoreChanges(QWidget* w) override {
    TSysMemEditor* editor = Of(w);
    // A cell still being typed is committed first, so SaveMEM writes what is shown.
    editor->CommitCellEdit();
    if (editor->Modified) editor->SaveMEM();
    editor->Modified = false;
  }
};

void InstallKindAndStore() {
  InstallWindowKind(std::make_unique<MemoryKind>());
  RegisterMemoryFileObjectKind();
  // Setting the factory also drops any store already made, so the next Vars() call builds a
  // MemoryFileStore.
  SetVariableStoreFactory([] { return std::make_unique<MemoryFileStore>(); });
}

}  // namespace

// The static flag makes later calls do nothing. The reset handler destroys every memory window,
// drops the printer and installs the kind and factory again, which leaves no store in use until
// the next Vars() call makes a fresh one.
void InstallMemoryFiles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  InstallKindAndStore();
  RegisterReset(ResetLayer::Features, [] {
    DestroyAllMemoryEditors();
    SetMemPrinter(nullptr);
    InstallKindAndStore();
  });
}
