// The table tools (see tabletools.h).
#include "database/tabletools.h"
#include "runtime/errorcodes.h"

#include <QFileInfo>

#include "runtime/folders.h"
#include "runtime/runtime.h"

QPointer<QWidget> FormatDesignerToolbar;

namespace {
}  // namespace

TSysDBFormat::TSysDBFormat(QWidget* owner) : QWidget(owner), Toolbar(FormatDesignerToolbar) {}

void TSysDBFormat::SysDBFormat(const QString& fileName) {
  if (fileName.isEmpty()) {
    const QString folder = WithPathDelimiter(Rt().DefDataDir);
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
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? ErrNotSupported : 2;
}

void TSysDBFormat::SysDBFormatSave() { ReportNotSupported(); }
void TSysDBFormat::SysDBFormatSaveAs() { ReportNotSupported(); }
void TSysDBFormat::DBFormatPrint() { ReportNotSupported(); }
void TSysDBFormat::Search(const QString&, const QString&) { ReportNotSupported(); }
void TSysDBSortForm::SysDBSortPrompt() { ReportNotSupported(); }
void TSysDBSortForm::SysDBSort(const QString&, const QString&, const QString&) { ReportNotSupported(); }
void TErrorLogDisplay::Execute() { ReportNotSupported(); }
