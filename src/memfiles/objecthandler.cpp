// The object kind of memory files, as the object verbs see it.
#include "memfiles/memfiles.h"

#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// The current window when it is a memory file's, else the current memory file's.
TSysMemEditor* CurrentMemoryWindow() {
  // A memory-file window that is itself current wins; otherwise the current memory file's window
  // is used. Delete and Clear below do nothing when this gives nullptr.
  if (auto* editor = qobject_cast<TSysMemEditor*>(Windows().CurrentWindow.data())) return editor;
  return CurrentMemoryEditor();
}

class MemoryHandler final : public FileWindowHandler {
 public:
  MemoryHandler() : FileWindowHandler(okMemory) {}

  bool Get(const GetRequest& req) override {
    // With no file name, a new untitled window of the MEM kind is made, in the background when the
    // request asks for it. No file is resolved or opened, and the verb always succeeds.
    if (req.FileName.isEmpty()) {
      NewFileWindow(QStringLiteral("MEM"), req.Background);
      return true;
    }
    QString full;
    // The file name is resolved under the MEM kind into full. A failure there, or in opening the
    // window, ends the verb with false before any record part is looked at.
    if (!ResolveGetFile(req, "MEM", full)) return false;
    if (!CallOpener(req, [&] { return OpenMemoryWindow(full); })) return false;
    // A record part names a variable to fetch into the window that opening made current. The
    // qobject_cast limits this to a memory window; any other current window skips the fetch.
    if (req.RecordPart.isEmpty()) return true;
    if (auto* memory = qobject_cast<TSysMemEditor*>(Windows().CurrentWindow.data()))
      memory->GetVarFromMem(req.RecordPart);
    return true;
  }
  void Delete() override {
    if (TSysMemEditor* editor = CurrentMemoryWindow()) editor->Delete();
  }
  void Clear() override {
    if (TSysMemEditor* editor = CurrentMemoryWindow()) editor->Clear();
  }
  void Print(QWidget* window) override { Of(window)->PrintForm(); }
  // Rows with an empty name are no variables.
  void ReadTransfer(QWidget* window, TransferList& list) override {
    // Every grid row is visited, but only rows with a name reach the transfer list. The list keeps
    // grid order.
    const MemGrid& grid = Of(window)->Grid();
    for (int row = 0; row < grid.RowCount(); ++row)
      if (!grid.Row(row).Name.isEmpty()) list.Add(grid.Row(row).Name, grid.Row(row).Value);
  }
  void WriteTransfer(QWidget* window, const TransferList& list) override {
    TSysMemEditor* editor = Of(window);
    // Names and Values are paired by index, and each pair goes through MakeVar on the target
    // window.
    for (int i = 0; i < list.Names.size(); ++i) editor->MakeVar(list.Names[i], list.Values[i]);
  }
  void Search(QWidget* window, const QString& text, const QString& replacement) override {
    Of(window)->Search(text, replacement);
  }
  bool PrepareEdit(QWidget* window, int) override {
    // Editing may begin only while the window's Free flag is set. A refusal is reported through
    // Rt().StateCode as ErrRecursiveEdit, and the caller sees false.
    if (Of(window)->Flags.Free) return true;
    Rt().StateCode = ErrRecursiveEdit;
    return false;
  }

 protected:
  void Save(QWidget* form) override { Of(form)->SaveMEM(); }
  void StoreAs(QWidget* form, const QString& name) override { Of(form)->MemStore(name); }
  void ClearAll(QWidget* form) override { Of(form)->SysMemClearAll(); }
  // A memory-file window names and registers itself when made.
  void NameNew(QWidget* form, const QString& name) override { Of(form)->NewOne(name); }
  void LockForm(QWidget* form, bool lock) override {
    // Locking passes the 'E' mode to LockFile; unlocking takes no mode.
    if (lock) Of(form)->LockFile(u'E');
    else Of(form)->UnlockFile();
  }

 private:
  static TSysMemEditor* Of(QWidget* w) { return qobject_cast<TSysMemEditor*>(w); }
};

}  // namespace

// One handler is made here, and the registry owns it through the unique_ptr.
void RegisterMemoryFileObjectKind() { RegisterObjectKind(okMemory, std::make_unique<MemoryHandler>()); }
