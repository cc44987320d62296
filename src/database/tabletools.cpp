// The table tools (see tabletools.h).
#include "database/tabletools.h"
#include "runtime/errorcodes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/codec.h"
#include "runtime/folders.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

// Each TSysDBFormat constructor copies this into its Toolbar. Being a QPointer, it reads null once
// the widget it names is destroyed.
QPointer<QWidget> FormatDesignerToolbar;

namespace {

// What the viewer's memo takes; a longer section is cut there with a warning.
constexpr qsizetype MaxViewerChars = 8 * 1024 * 1024;

// True only for a non-empty line made wholly of "=", so a blank line never counts as a section
// rule.
bool IsRuleLine(const QString& line) {
  if (line.isEmpty()) return false;
  for (QChar c : line)
    if (c != u'=') return false;
  return true;
}

// The bytes come by value so trailing CR and LF can be chopped in place; a CR LF line then decodes
// the same as an LF one.
QString LineOfBytes(QByteArray bytes) {
  while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
  return codec::fromAnsi(bytes);
}

// Keeps the lines of the last section as they come, so a long log is read
// without holding all of it.
struct SectionKeeper {
  QStringList Lines;
  qsizetype Chars = 0;
  int Rules = 0;
  bool Full = false;
  // Example: "===", "A", "===", "x", "===", "B", "===", "y" keeps "===", "B", "===", "y". The
  // fifth line is the third rule, so the list is cleared and that rule stays as the new first
  // line, with the count at 1.
  void Add(const QString& line) {
    if (IsRuleLine(line) && ++Rules == 3) {
      Lines.clear();
      Chars = 0;
      Full = false;
      Rules = 1;
    }
    // Once full, lines are dropped until a later third rule starts a new section, which also
    // clears Full.
    if (Full) return;
    // The extra 1 per line is the newline the viewer puts between joined lines, so Chars tracks
    // the memo text's length.
    if (Chars + line.size() + 1 > MaxViewerChars) {
      Full = true;
      return;
    }
    Lines << line;
    Chars += line.size() + 1;
  }
};

}  // namespace

QStringList LastLogSection(const QStringList& lines) {
  SectionKeeper keeper;
  for (const QString& line : lines) keeper.Add(line);
  return keeper.Lines;
}

// Splits at LF only and lets LineOfBytes drop the CR. A final LF adds no empty line: "a\r\nb\n"
// gives "a" and "b", "a\n\nb" gives "a", "", "b", and empty bytes give no lines.
QStringList LogFileLines(const QByteArray& bytes) {
  QStringList lines;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    lines << LineOfBytes(bytes.mid(start, end - start));
    start = end + 1;
  }
  return lines;
}

TSysDBFormat::TSysDBFormat(QWidget* owner) : QWidget(owner), Toolbar(FormatDesignerToolbar) {}

void TSysDBFormat::SysDBFormat(const QString& fileName) {
  if (fileName.isEmpty()) {
    const QString folder = WithPathDelimiter(Rt().DefDataDir);
    // Tries NONAME1.DB, NONAME2.DB and so on in the data folder, taking the first whose full path
    // does not exist.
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
  // A named file is never opened here; only the error code is set, and FormatDataFile then deletes
  // the designer unseen.
  Rt().ErrorCode = QFileInfo(FullPathName(fileName)).isFile() ? ErrNotSupported : 2;
}

void TSysDBFormat::SysDBFormatSave() { ReportNotSupported(); }
void TSysDBFormat::SysDBFormatSaveAs() { ReportNotSupported(); }
void TSysDBFormat::DBFormatPrint() { ReportNotSupported(); }
void TSysDBFormat::Search(const QString&, const QString&) { ReportNotSupported(); }
void TSysDBSortForm::SysDBSortPrompt() { ReportNotSupported(); }
void TSysDBSortForm::SysDBSort(const QString&, const QString&, const QString&) { ReportNotSupported(); }
void TErrorLogDisplay::Execute() {
  const QString name = LogFileName.isEmpty() ? QStringLiteral("VO_ERROR.LOG") : LogFileName;
  QFile file(FullPathName(WithPathDelimiter(Rt().DefWpDir) + name));
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
  SectionKeeper keeper;
  while (!file.atEnd()) keeper.Add(LineOfBytes(file.readLine()));
  file.close();
  // A too-long section is still shown after this warning, cut where it filled.
  if (keeper.Full)
    ShowMessageBox(QStringLiteral("The VO_ERROR.LOG file is too long to display in this dialog box!\rIt is "
                                  "recommended that you view the file in the Velmora Vivede Word Processor"),
                   mtWarning, mbOK);

  // The dialog lives on the stack; the memo, buttons and layout are its children and go with it
  // when Execute returns.
  QDialog form(qobject_cast<QWidget*>(parent()));
  form.setObjectName(QStringLiteral("ErrorLogDisplay"));
  form.setWindowTitle(QStringLiteral("Errors"));
  auto* memo = new QPlainTextEdit(&form);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::Monospace);
  memo->setFont(courier);
  memo->setPlainText(keeper.Lines.join(u'\n'));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &form);
  connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(memo);
  layout->addWidget(buttons);
  form.resize(640, 400);
  Prompts().ExecDialog(form);
}
