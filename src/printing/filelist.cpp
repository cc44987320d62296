// The file browser lists (see filelist.h).
#include "printing/filelist.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "runtime/folders.h"
#include "runtime/runtime.h"

void TNewDirectoryListBox::UpdateList() {
  clear();
  QDir dir(FullPathName(Directory));
  if (dir.exists()) {
    if (!dir.isRoot()) addItem(QStringLiteral(".."));
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) addItem(name);
  }
  if (OnChange) OnChange(this);
}

void TNewDirectoryListBox::OpenCurrent() {
  QListWidgetItem* item = currentItem();
  if (!item) return;
  Directory = QDir::cleanPath(QDir(FullPathName(Directory)).filePath(item->text()));
  UpdateList();
}

void TFileList::SetMask(const QString& mask) {
  patterns_.clear();
  for (const QString& part : mask.split(QRegularExpression(QStringLiteral("[;,]")))) {
    const QString p = part.trimmed();
    if (!p.isEmpty()) patterns_ << p;
  }
  if (patterns_.isEmpty()) patterns_ << QStringLiteral("*");
  Refresh();
}

void TFileList::SetDirectory(const QString& folders) {
  folders_.clear();
  for (const QString& part : folders.split(u';')) {
    const QString f = part.trimmed();
    if (!f.isEmpty()) folders_ << f;
  }
  Refresh();
}

void TFileList::SetViewStyle(ViewStyle style) {
  style_ = style;
  setViewMode(style == vsIcon ? QListView::IconMode : QListView::ListMode);
}

QString TFileList::SelectedFileName() const {
  QListWidgetItem* item = currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFileList::Refresh() {
  clear();
  for (const QString& folder : folders_) {
    QDir dir(FullPathName(folder));
    const QFileInfoList files = dir.entryInfoList(patterns_, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
      auto* item = new QListWidgetItem(file.fileName(), this);
      item->setData(Qt::UserRole, file.absoluteFilePath());
    }
  }
}

void TNewDriveComboBox::SetDrive(QChar) { Rt().ErrorCode = ErrNotSupported; }
