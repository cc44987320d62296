// The object kind of programs, as the object verbs see them: GET, CREATE,
// STORE, DELETE, CLEAR, SEARCH and PRINT on a program editor window.
#include "wordproc/wordproc.h"

#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "runtime/errorcodes.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

TSysProgEditForm* CurrentProgramEditor() {
  return qobject_cast<TSysProgEditForm*>(Windows().CurrentWindow.data());
}

class ProgramHandler final : public FileWindowHandler {
 public:
  ProgramHandler() : FileWindowHandler(okProgram) {}

  bool Get(const GetRequest& req) override {
    if (req.FileName.isEmpty()) {
      NewFileWindow(QStringLiteral("PRG"), req.Background);
      return true;
    }
    QString full;
    if (!ResolveGetFile(req, "PRG", full)) return false;
    if (!CallOpener(req, [&] { return OpenProgramWindow(full); })) return true;
    if (req.RecordPart.isEmpty()) return true;
    int n = 0;
    if (!req.ByNumber || !ReferenceNumber(req.RecordPart, n)) {
      Rt().StateCode = ErrInvalidArgument;
      return true;
    }
    if (auto* editor = CurrentProgramEditor()) editor->SysWPGetPage(n);
    return true;
  }

  void Nudge(ObjectTarget& t) override {
    if (FindOpenOfKind(t)) WithWindow(t, [](QWidget* form) { Of(form)->Nudge(); });
  }
  // A running program's lines are not deleted or cleared under it.
  void Delete() override {
    if (Rt().ProgramRunning) return;
    if (auto* program = CurrentProgramEditor()) program->DeletePage();
  }
  void Clear() override {
    if (Rt().ProgramRunning) return;
    if (auto* program = CurrentProgramEditor()) program->ClearPage();
  }
  void Print(QWidget* window) override { Of(window)->SysProgPrint(); }
  // MERGE: the named file at the cursor of the current program's editor.
  void Merge(const QString& fileName) override {
    if (!OpenProgramWindow(Rt().CurrentProgramFile)) return;
    if (auto* editor = CurrentProgramEditor()) editor->SysWPMerge(fileName);
  }
  void Search(QWidget* window, const QString& text, const QString& replacement) override {
    Of(window)->SysWPSearch(text, replacement);
  }

  QString UntitledExtension() const override { return QStringLiteral(".PRG"); }

 protected:
  void Save(QWidget* form) override { Of(form)->SysWPSave(); }
  void StoreAs(QWidget* form, const QString& name) override { Of(form)->SysWPStore(name); }
  void ClearAll(QWidget* form) override { Of(form)->ClearAll(); }
  // The window names itself and joins the list of program editors.
  void NameNew(QWidget* form, const QString& name) override {
    TSysProgEditForm* program = Of(form);
    program->ClearAll();
    program->CreateandOpen(name);
    program->Editor->Modified = false;
    program->FormActivate(nullptr);
  }
  void BeginNewEdit(QWidget* form) override { Of(form)->UpdateEditor(); }
  void LockForm(QWidget* form, bool lock) override {
    if (lock) Of(form)->LockFile(u'E');
    else Of(form)->UnlockFile();
  }
  bool MakesRoomForNew() const override { return true; }

 private:
  static TSysProgEditForm* Of(QWidget* w) { return qobject_cast<TSysProgEditForm*>(w); }
};

}  // namespace

void RegisterProgramObjectKind() { RegisterObjectKind(okProgram, std::make_unique<ProgramHandler>()); }
