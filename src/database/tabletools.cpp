// The table tools (see tabletools.h).
#include "database/tabletools.h"

#include <QFileInfo>

#include "shell/folders.h"
#include "shell/runtime.h"

QPointer<QWidget> FormatDesignerToolbar;

namespace {
constexpr int OperationNotSupported = 998;
void NotSupported() { Rt().ErrorCode = OperationNotSupported; }
}  // namespace

TSysDBFormat::TSysDBFormat(QWidget* owner) : QWidget(owner), Toolbar(FormatDesignerToolbar) {}

void TSysDBFormat::SysDBFormat(const QString& fileName) {
  if (fileName.isEmpty()) {
    const QString folder = WithPathDelimiter(Env().DefDataDir);
    for (int n = 1;; ++n) {
      const QString name = folder + QStringLiteral("NONAME%1.DB").arg(n);
      if (!QFileInfo::exists(FullPathName(name))) {
        FileName = name;
        break;
      }
    }
    setWindowTitle(QStringLiteral("Format Data File - ") + FileName);
    return;
  }
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? OperationNotSupported : 2;
}

void TSysDBFormat::SysDBFormatSave() { NotSupported(); }
void TSysDBFormat::SysDBFormatSaveAs() { NotSupported(); }
void TSysDBFormat::DBFormatPrint() { NotSupported(); }
void TSysDBFormat::Search(const QString&, const QString&) { NotSupported(); }
void TSysDBSortForm::SysDBSortPrompt() { NotSupported(); }
void TSysDBSortForm::SysDBSort(const QString&, const QString&, const QString&) { NotSupported(); }
void TErrorLogDisplay::Execute() { NotSupported(); }
