// The program editor (see progeditform.h).
#include "wordproc/progeditform.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "shell/folders.h"
#include "shell/runtime.h"
#include "wordproc/storetarget.h"

QPointer<QWidget> ProgramEditorToolbar;

namespace {
constexpr int OperationNotSupported = 998;
void NotSupported() { Rt().ErrorCode = OperationNotSupported; }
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
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? OperationNotSupported : 2;
}

void TSysProgEditForm::FormActivate(QObject*) {
  Rt().CurrentWindow = this;
  Env().CurrentProgramFile = FileName;
  Env().CurrentFileName = FileName;
}

void TSysProgEditForm::SysWPSaveAs() { NotSupported(); }

void TSysProgEditForm::SysWPStore(const QString& name) {
  if (!CheckStoreTarget(name)) return;
  NotSupported();
}

void TSysProgEditForm::SysProgFilePrintItemClick1() { NotSupported(); }
void TSysProgEditForm::SysWPFilePrintPreviewItemClick() { NotSupported(); }
void TSysProgEditForm::SysProgPrint() { NotSupported(); }
void TSysProgEditForm::SysWPGetPage(int) { NotSupported(); }

void TSysProgEditForm::UpdateEditor() {
  setEnabled(true);
  Editor->show();
  Editor->MoveCaretToEnd();
  Editor->setFocus();
  update();
}

void TSysProgEditForm::UpdateProgramPanel() { NotSupported(); }
void TSysProgEditForm::ClearPage() { NotSupported(); }
void TSysProgEditForm::DeletePage() { NotSupported(); }

void TSysProgEditForm::ClearAll() {
  Editor->SetText(QString());
  Editor->Modified = true;
  Modified = true;
}

void TSysProgEditForm::Nudge() { NotSupported(); }

void TSysProgEditForm::SysWPMerge(const QString& fileName) {
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? OperationNotSupported : 2;
}

void TSysProgEditForm::SysWPSearch(const QString&, const QString&) { NotSupported(); }

void TSysProgEditForm::LockFile(QChar mode) { LockWindowFile(this, lock_, FileName, mode); }

void TSysProgEditForm::UnlockFile() { UnlockWindowFile(this, lock_); }
