// The program editor (see progeditform.h).
#include "wordproc/progeditform.h"
#include "runtime/errorcodes.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "runtime/folders.h"
#include "runtime/runtime.h"
#include "wordproc/storetarget.h"
#include "runtime/windowlists.h"

QPointer<QWidget> ProgramEditorToolbar;

namespace {
}  // namespace

TSysProgEditForm::TSysProgEditForm(QWidget* owner)
    : QWidget(owner), Editor(new TWPRichText(this)), Toolbar(ProgramEditorToolbar) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Editor);
}

TSysProgEditForm* TSysProgEditForm::CreateandOpen(const QString& fileName, QWidget* owner) {
  auto* form = new TSysProgEditForm(owner);
  if (!fileName.isEmpty()) form->Open(fileName);
  return form;
}

void TSysProgEditForm::Open(const QString& fileName) {
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? ErrNotSupported : 2;
}

void TSysProgEditForm::FormActivate(QObject*) {
  Windows().CurrentWindow = this;
  Rt().CurrentProgramFile = FileName;
  Rt().CurrentFileName = FileName;
}

void TSysProgEditForm::SysWPSaveAs() { ReportNotSupported(); }

void TSysProgEditForm::SysWPStore(const QString& name) {
  if (!CheckStoreTarget(name)) return;
  ReportNotSupported();
}

void TSysProgEditForm::SysProgFilePrintItemClick1() { ReportNotSupported(); }
void TSysProgEditForm::SysWPFilePrintPreviewItemClick() { ReportNotSupported(); }
void TSysProgEditForm::SysProgPrint() { ReportNotSupported(); }
void TSysProgEditForm::SysWPGetPage(int) { ReportNotSupported(); }

void TSysProgEditForm::UpdateEditor() {
  setEnabled(true);
  Editor->show();
  Editor->MoveCaretToEnd();
  Editor->setFocus();
  update();
}

void TSysProgEditForm::UpdateProgramPanel() { ReportNotSupported(); }
void TSysProgEditForm::ClearPage() { ReportNotSupported(); }
void TSysProgEditForm::DeletePage() { ReportNotSupported(); }

void TSysProgEditForm::ClearAll() {
  Editor->SetText(QString());
  Editor->Modified = true;
  Modified = true;
}

void TSysProgEditForm::Nudge() { ReportNotSupported(); }

void TSysProgEditForm::SysWPMerge(const QString& fileName) {
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? ErrNotSupported : 2;
}

void TSysProgEditForm::SysWPSearch(const QString&, const QString&) { ReportNotSupported(); }

void TSysProgEditForm::LockFile(QChar mode) { LockWindowFile(this, lock_, FileName, mode); }

void TSysProgEditForm::UnlockFile() { UnlockWindowFile(this, lock_); }
