// The word processor's window kinds: documents and program editors.
#include "wordproc/wordproc.h"

#include <QMainWindow>

#include "core/convert.h"
#include "interpreter/interpreterservices.h"
#include "interpreter/programstate.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// Closes a window that agreed to close; its entry goes when it is destroyed.
void CloseAndRelease(QWidget* form) {
  form->close();
  form->deleteLater();
}

class DocumentKind : public WindowKind {
 public:
  DocumentKind() : WindowKind(QStringLiteral("WP")) {}
  // qobject_cast gives nullptr for any other widget, so Flags and FileName answer nullptr or an
  // empty name for it. Open, Activate, Close, TidyUp and ResetEvalCursor expect a document.
  static TSysWPEditForm* Of(QWidget* w) { return qobject_cast<TSysWPEditForm*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override {
    auto* form = new TSysWPEditForm(owner);
    form->hide();
    return form;
  }
  void Open(QWidget* w, const QString& name) override { Of(w)->Open(name); }
  void Activate(QWidget* w) override { Of(w)->FormActivate(nullptr); }
  bool Close(QWidget* w) override {
    // A refusal from the window's close query leaves it open and returns false. Only a window that
    // agreed is marked CloseAgreed and closed.
    if (!Of(w)->FormCloseQuery()) return false;
    Of(w)->CloseAgreed = true;
    CloseAndRelease(w);
    return true;
  }
  // A document that could not be opened holds nothing to ask about.
  void TidyUp(QWidget* w) override { Of(w)->CloseAgreed = true; }
  void ResetEvalCursor(QWidget* w) override { Of(w)->ResetEvalCursor(); }
};

class ProgramKind : public WindowKind {
 public:
  ProgramKind() : WindowKind(QStringLiteral("PRG")) {}
  static TSysProgEditForm* Of(QWidget* w) { return qobject_cast<TSysProgEditForm*>(w); }
  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override {
    // A new editor takes the main window's word-processor tool bar.
    QMainWindow* main = MainWindow();
    // The tool bar is looked up by object name on each Create; without a main window it is
    // nullptr.
    ProgramEditorToolbar = main ? main->findChild<QWidget*>(QStringLiteral("SysWPToolBar")) : nullptr;
    auto* form = new TSysProgEditForm(owner);
    form->hide();
    return form;
  }
  void Open(QWidget* w, const QString& name) override { Of(w)->Open(name); }
  void Activate(QWidget* w) override { Of(w)->FormActivate(nullptr); }
  // The editor of the running program, or of a program on the call stack, must
  // stay while that program runs.
  bool IsModified(QWidget* w) const override { return Of(w) && Of(w)->IsModified(); }
  bool ReleaseForRoom(QWidget*, const QString& editorName) override {
    // The editor's extension is replaced by ".PRX", so "REPORT.PRG" gives "REPORT.PRX". That name
    // is compared with the caption of the current program and of call-stack levels 1 up to
    // CallDepth, below CallStackLevels.
    QString prx = editorName;
    prx.chop(ExtractFileExt(prx).size());
    prx += QStringLiteral(".PRX");
    auto matches = [&](const TProgramPanel* p) { return p && SameFileName(p->Caption, prx); };
    const ProgramState& programs = Programs();
    if (matches(programs.CurrentProgram.data())) return false;
    for (int level = 1; level <= programs.CallDepth && level < CallStackLevels; ++level)
      if (matches(programs.CallStack[size_t(level)].Program.data())) return false;
    return true;
  }
};

void InstallKinds() {
  // The page numbers go back to 0. The page sources read these globals each time they are called,
  // not once at install.
  CurrentDocPage = 0;
  CurrentPrgPage = 0;
  SetDocumentPageSource([] { return CurrentDocPage; });
  SetProgramPageSource([] { return CurrentPrgPage; });
  InstallWindowKind(std::make_unique<DocumentKind>());
  InstallWindowKind(std::make_unique<ProgramKind>());
  RegisterWordProcessorObjectKinds();
}

}  // namespace

void InstallWordProcessor() {
  // A second call does nothing; a reset of the Features layer runs only InstallKinds again.
  static bool installed = false;
  if (installed) return;
  installed = true;
  InstallKinds();
  InstallProgramEditor();
  RegisterReset(ResetLayer::Features, InstallKinds);
}
