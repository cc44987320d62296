// The object kinds of the word processor: documents and programs, as the
// object verbs see them.
#include "wordproc/wordproc.h"

#include "core/errors.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "language/sysvars.h"

namespace {

template <typename Form>
Form* CurrentAs() {
  // Nullptr when there is no current window or it is of another class.
  return qobject_cast<Form*>(Windows().CurrentWindow.data());
}

class DocumentHandler final : public FileWindowHandler {
 public:
  DocumentHandler() : FileWindowHandler(okDocument) {}

  bool Get(const GetRequest& req) override {
    RunTimeState& rt = Rt();
    if (req.FileName.isEmpty()) {
      // With no file name, a new document window is made, in the background if asked.
      NewFileWindow(QStringLiteral("WP"), req.Background);
      return true;
    }
    QString full;
    if (!ResolveGetFile(req, "WP", full)) return false;
    // A failure to resolve the file returns false. A failed opener, or a current window that is
    // not a document, still returns true with nothing more done.
    if (!CallOpener(req, [&] { return OpenDocumentWindow(full); })) return true;
    auto* doc = CurrentAs<TSysWPEditForm>();
    if (!doc) return true;
    const bool webPage = doc->NotebookPage == u"WebViewer";
    if (Interp().Cmd.OptRefresh) {
      if (webPage) ReportNotSupported();  // no browser control to reload the page
      else if (doc->FastEval) doc->SysWPSetNormalEval();
      else doc->SysWPRefreshData(1);
    }
    if (!req.RecordPart.isEmpty()) {
      int n = 0;
      // A record part must be given by number, must parse through ReferenceNumber, and cannot
      // apply to a web page; otherwise StateCode is ErrInvalidArgument.
      if (!req.ByNumber || webPage || !ReferenceNumber(req.RecordPart, n)) rt.StateCode = ErrInvalidArgument;
      else doc->SysWPGetPage(n);
    } else {
      doc->MoveToBottomIfNeeded();
    }
    // The editor gets focus only with the display unlocked, in the foreground, and on its
    // "Document" page.
    if (!Interp().Cmd.DisplayLock && !req.Background && doc->NotebookPage == u"Document")
      doc->SysWPEditor->setFocus();
    return true;
  }

  void Nudge(ObjectTarget& t) override {
    // The window reads ";RVS" itself.
    if (FindOpenOfKind(t)) WithWindow(t, [](QWidget* form) { Of(form)->Nudge(); });
  }
  void Delete() override {
    if (auto* document = CurrentAs<TSysWPEditForm>()) document->DeletePage();
  }
  void Clear() override {
    if (auto* document = CurrentAs<TSysWPEditForm>()) document->ClearPage();
  }
  void Print(QWidget* window) override { Of(window)->SysWPPrint(); }
  void Search(QWidget* window, const QString& text, const QString& replacement) override {
    Of(window)->SysWPSearch(text, replacement);
  }
  // MERGE: the named file at the cursor of the current document.
  void Merge(const QString& fileName) override {
    // MERGE works only once the current document file's window is open.
    if (!OpenDocumentWindow(Rt().CurrentDocumentFile)) return;
    if (auto* document = CurrentAs<TSysWPEditForm>()) document->SysWPMerge(fileName);
  }
  bool PrepareEdit(QWidget* window, int) override {
    // Only a window whose Free flag is set can be handed over for editing; any other sets
    // ErrRecursiveEdit.
    if (Of(window)->Flags.Free) return true;
    Rt().StateCode = ErrRecursiveEdit;
    return false;
  }
  void EditHandedOver(QWidget* window) override { Of(window)->SysWPSetNormalEval(); }

  // A variable of the current document.
  void EvaluateInto(const Assignment& a) override {
    RunTimeState& rt = Rt();
    // The target is found by the upper-cased current document file in the open-documents list, not
    // by the current window.
    auto* doc = qobject_cast<TSysWPEditForm*>(Windows().OpenWPDocuments.Find(SysState().CurrentDocumentFile().toUpper()));
    if (!doc) {
      rt.StateCode = ErrFileNotFound;
      return;
    }
    // Any std::exception thrown by the write is reported as ErrSyntax.
    try {
      doc->SysWPEvalIntoText(a.Name, a.Text, a.Count, a.Object);
    } catch (const std::exception&) {
      rt.StateCode = ErrSyntax;
      return;
    }
    // The window is brought forward only after a write with no error or state code, with the
    // display unlocked and ShowWpOnEval set, and only when it is enabled and not already active.
    if (rt.ErrorCode != 0 || rt.StateCode != 0 || Interp().Cmd.DisplayLock || !rt.ShowWpOnEval) return;
    if (doc->isEnabled() && !doc->isActiveWindow()) {
      Windows().CurrentWindow = doc;
      BringWindowForward(doc);
    }
  }

  QString UntitledExtension() const override { return QStringLiteral(".VOT"); }

 protected:
  void Save(QWidget* form) override { Of(form)->SysWPSave(); }
  void StoreAs(QWidget* form, const QString& name) override { Of(form)->SysWPStore(name); }
  // An emptied text starts from the engine's page: the window's page goes back
  // into it, so that the next save writes the page every later save writes.
  void ClearAll(QWidget* form) override {
    Of(form)->SysWPClearAll();
    Of(form)->SysWPUpdateLayout();
  }
  void NameNew(QWidget* form, const QString& name) override {
    TSysWPEditForm* document = Of(form);
    document->SysWPClearAll();
    document->SysWPUpdateLayout();
    document->SysWPEditor->Modified = false;
    document->FileOnDisk = false;
    // The untitled name is kept once, and only for names whose file part begins with "NONAME".
    if (document->UntitledName.isEmpty() && ExtractFileName(name).startsWith(QLatin1String("NONAME"), Qt::CaseInsensitive))
      document->UntitledName = name;
    document->Rename(name);
    document->FormActivate(nullptr);
  }
  void BeginNewEdit(QWidget* form) override { Of(form)->SysWPSetNormalEval(); }
  void LockForm(QWidget* form, bool lock) override {
    // Locking uses mode 'E'.
    if (lock) Of(form)->LockFile(u'E');
    else Of(form)->UnlockFile();
  }

 private:
  static TSysWPEditForm* Of(QWidget* w) { return qobject_cast<TSysWPEditForm*>(w); }
};

}  // namespace

void RegisterWordProcessorObjectKinds() {
  RegisterObjectKind(okDocument, std::make_unique<DocumentHandler>());
  RegisterProgramObjectKind();
}
