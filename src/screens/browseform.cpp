// The screen window (see browseform.h).
#include "screens/browseform.h"

#include <QFileInfo>

#include "controls/menuitem.h"
#include "shell/folders.h"
#include "shell/runtime.h"

namespace {
constexpr int OperationNotSupported = 998;
void NotSupported() { Rt().ErrorCode = OperationNotSupported; }
}  // namespace

void TSysDBBrowseForm::SysDBBrowseOpen(const QString& screenFile, const QString&, int) {
  Rt().ErrorCode = QFileInfo(FullPathName(screenFile)).isFile() ? OperationNotSupported : 2;
}

void TSysDBBrowseForm::FormActivate(QObject*) {
  Rt().CurrentWindow = this;
  Env().CurrentScreenFile = FileName;
  Env().CurrentFileName = FileName;
}

void TSysDBBrowseForm::RunVOCode(const QString&, const QString&) { NotSupported(); }

void TSysDBBrowseForm::ComponentClick(QObject* sender) {
  if (auto* item = qobject_cast<TVOMenuItem*>(sender)) RunVOCode(item->OnClickProg, item->OnClickLabel);
}

void TSysDBBrowseForm::SwapIn() { NotSupported(); }
void TSysDBBrowseForm::SwapOut() { NotSupported(); }
void TSysDBBrowseForm::ApplyTextVars() { NotSupported(); }
void TSysDBBrowseForm::ApplyConditions() { NotSupported(); }
void TSysDBBrowseForm::ApplyStyles() { NotSupported(); }
void TSysDBBrowseForm::ScaleTo(int) { NotSupported(); }
void TSysDBBrowseForm::SortOutDataLinks() { NotSupported(); }

// No screen file can be loaded yet, so a screen holds no data source to free.
void TSysDBBrowseForm::TidyUp() { DataSource = nullptr; }

void TSysDBBrowseForm::SetMenuEvents() {
  if (!UserMenu) return;
  for (TVOMenuItem* item : UserMenu->findChildren<TVOMenuItem*>()) {
    QPointer<TSysDBBrowseForm> self(this);
    item->OnClick = [self](TVOMenuItem* clicked) {
      if (self) self->ComponentClick(clicked);
    };
  }
}

void TSysDBBrowseForm::PrintForm() { NotSupported(); }

void TSysDBBrowseForm::LockFile(QChar mode) { LockWindowFile(this, lock_, FileName, mode); }

void TSysDBBrowseForm::UnlockFile() { UnlockWindowFile(this, lock_); }

void FinishOldScreenShow(TSysDBBrowseForm*) { NotSupported(); }
