// The screen window (see browseform.h).
#include "screens/browseform.h"
#include "runtime/errorcodes.h"

#include <QFileInfo>

#include "controls/menuitem.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "language/styles.h"

namespace {
}  // namespace

void TSysDBBrowseForm::SysDBBrowseOpen(const QString& screenFile, const QString&, int) {
  Rt().ErrorCode = QFileInfo(FullPathName(screenFile)).isFile() ? ErrNotSupported : 2;
}

void TSysDBBrowseForm::FormActivate(QObject*) {
  Windows().CurrentWindow = this;
  Rt().CurrentScreenFile = FileName;
  Rt().CurrentFileName = FileName;
}

void TSysDBBrowseForm::RunVOCode(const QString&, const QString&) { ReportNotSupported(); }

void TSysDBBrowseForm::ComponentClick(QObject* sender) {
  if (auto* item = qobject_cast<TVOMenuItem*>(sender)) RunVOCode(item->OnClickProg, item->OnClickLabel);
}

void TSysDBBrowseForm::SwapIn() { ReportNotSupported(); }
void TSysDBBrowseForm::SwapOut() { ReportNotSupported(); }
void TSysDBBrowseForm::ApplyTextVars() { ReportNotSupported(); }
void TSysDBBrowseForm::ApplyConditions() { ReportNotSupported(); }
void TSysDBBrowseForm::ApplyStyles() { ReportNotSupported(); }
void TSysDBBrowseForm::ScaleTo(int) { ReportNotSupported(); }
void TSysDBBrowseForm::SortOutDataLinks() { ReportNotSupported(); }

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

void TSysDBBrowseForm::PrintForm() { ReportNotSupported(); }

void TSysDBBrowseForm::LockFile(QChar mode) { LockWindowFile(this, lock_, FileName, mode); }

void TSysDBBrowseForm::UnlockFile() { UnlockWindowFile(this, lock_); }

void FinishOldScreenShow(TSysDBBrowseForm*) { ReportNotSupported(); }
