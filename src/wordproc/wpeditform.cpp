// The document window (see wpeditform.h).
#include "wordproc/wpeditform.h"
#include "runtime/errorcodes.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "runtime/folders.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "wordproc/storetarget.h"
#include "runtime/windowlists.h"

namespace {
}  // namespace

TSysWPEditForm::TSysWPEditForm(QWidget* owner)
    : QWidget(owner), SysWPEditor(new TWPRichText(this)), SysWPEvalRTF(new TWPRichText(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SysWPEditor);
  SysWPEvalRTF->hide();  // the hidden editor that merges and evaluation load into
}

TSysWPEditForm* TSysWPEditForm::CreateAndOpen(const QString& fileName, QWidget* owner) {
  auto* form = new TSysWPEditForm(owner);
  if (!fileName.isEmpty()) form->Open(fileName);
  return form;
}

void TSysWPEditForm::Open(const QString& fileName) {
  if (!QFileInfo(FullPathName(fileName)).isFile()) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  ReportNotSupported();  // documents are read by the document engine
}

void TSysWPEditForm::FormActivate(QObject*) {
  Windows().CurrentWindow = this;
  Rt().CurrentDocumentFile = FileName;
  Rt().CurrentFileName = FileName;
}

bool TSysWPEditForm::FormCloseQuery() {
  if (!SysWPEditor->Modified) return true;
  const QString name = FileName.isEmpty() ? windowTitle() : FileName;
  int answer = Prompts().MessageBox(QStringLiteral("Confirm"),
                                    QStringLiteral("Save changes to %1?").arg(name), mtConfirmation,
                                    mbYes | mbNo | mbCancel, mbYes);
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  const int before = Rt().ErrorCode;
  Rt().ErrorCode = 0;
  SysWPSave();
  const bool saved = Rt().ErrorCode == 0;
  if (saved) Rt().ErrorCode = before;
  return saved;  // a failed save keeps the window and its text
}

void TSysWPEditForm::SysWPSave() { ReportNotSupported(); }
void TSysWPEditForm::SysWPSaveAs() { ReportNotSupported(); }

void TSysWPEditForm::SysWPStore(const QString& name) {
  if (!CheckStoreTarget(name)) return;
  ReportNotSupported();
}

void TSysWPEditForm::SysWPFilePrintItemClick1() { ReportNotSupported(); }
void TSysWPEditForm::SysWPFilePrintPreviewItemClick() { ReportNotSupported(); }
void TSysWPEditForm::SysWPPrint() { ReportNotSupported(); }
void TSysWPEditForm::SysWPGetPage(int) { ReportNotSupported(); }

void TSysWPEditForm::MoveToBottomIfNeeded() {
  if (MoveToBottom) SysWPEditor->MoveCaretToEnd();
}

void TSysWPEditForm::SysWPRefreshData(int) { ReportNotSupported(); }

// Nothing can have been evaluated into the window yet (SysWPEvalIntoText needs
// the engine), so there is no buffered text to flush: leaving is the flag.
void TSysWPEditForm::SysWPSetNormalEval() { FastEval = false; }

void TSysWPEditForm::SysWPEvalIntoText(const QString&, const QString&, int, QObject*) { ReportNotSupported(); }

void TSysWPEditForm::SysWPEvalFromText(const QString& name, int, QString& text, bool) {
  text.clear();
  QString wanted = name.toUpper();
  const bool prefix = wanted.endsWith(u'~');
  if (prefix) wanted.chop(1);
  bool known = false;
  for (const QString& v : DocumentVariables) {
    const QString u = v.toUpper();
    if (prefix ? u.startsWith(wanted) : u == wanted) known = true;
  }
  Rt().ErrorCode = known ? ErrNotSupported : ErrLabelNotFound;
}

void TSysWPEditForm::ClearPage() { ReportNotSupported(); }
void TSysWPEditForm::DeletePage() { ReportNotSupported(); }

void TSysWPEditForm::SysWPClearAll() {
  SysWPEditor->SetText(QString());
  SysWPEditor->Modified = true;
  ResetEvalCursor();
}

void TSysWPEditForm::Nudge() {
  SysWPSetNormalEval();
  // The web viewer has no browser control here: a browser failure is error 1.
  Rt().ErrorCode = NotebookPage == QStringLiteral("WebViewer") ? 1 : ErrNotSupported;
}

void TSysWPEditForm::PageUp() { ReportNotSupported(); }
void TSysWPEditForm::PageDown() { ReportNotSupported(); }
void TSysWPEditForm::LineUp() { ReportNotSupported(); }
void TSysWPEditForm::LineDown() { ReportNotSupported(); }

void TSysWPEditForm::SysWPMerge(const QString& fileName) {
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? ErrNotSupported : 2;
}

void TSysWPEditForm::SysWPSearch(const QString&, const QString&) { ReportNotSupported(); }

void TSysWPEditForm::LockFile(QChar mode) { LockWindowFile(this, lock_, FileName, mode); }

void TSysWPEditForm::UnlockFile() { UnlockWindowFile(this, lock_); }

void TSysWPEditForm::SysWPReformatItemClick() { ReportNotSupported(); }

// The placeholder editor has no pages to lay out: showing it again is the whole
// of a new layout.
void TSysWPEditForm::SysWPUpdateLayout() {
  SysWPEditor->update();
}

void ResetAllEvalCursors() {
  for (const auto& item : Windows().OpenWPDocuments)
    if (auto* form = qobject_cast<TSysWPEditForm*>(item.Object.data())) form->ResetEvalCursor();
}

void ShowZoomDialog(TSysWPEditForm* form, int zoom) {
  if (form) form->Zoom = qMax(0, zoom);
}
