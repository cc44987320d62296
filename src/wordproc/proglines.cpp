// Program files (see progfile.h): the label rule of the editor, the loaded
// program it builds, and writing a program file.
#include "wordproc/progfile.h"

#include "interpreter/programstate.h"
#include "platform/safefile.h"
#include "runtime/runtime.h"

namespace {
std::function<bool()>& NeedTwoTabsSource() {
  static std::function<bool()> source;
  return source;
}
}  // namespace

void SetNeedTwoTabsSource(std::function<bool()> source) { NeedTwoTabsSource() = std::move(source); }
bool NeedTwoTabsInPrograms() { return NeedTwoTabsSource() && NeedTwoTabsSource()(); }

QString ProgramLabelSeparator() {
  return NeedTwoTabsInPrograms() ? QStringLiteral("\t\t") : QStringLiteral("\t");
}

QString ProgramLineLabel(const QString& line, const QString& separator) {
  const qsizetype p = line.indexOf(separator);
  QString label = p < 0 ? line : line.left(p);
  label.remove(u' ');
  return label.toUpper();
}

QString ProgramLineCommand(const QString& line, const QString& separator) {
  const qsizetype p = line.indexOf(separator);
  return p < 0 ? QString() : line.mid(p + separator.size());
}

void BuildProgramPanel(TProgramPanel& panel, const QStringList& lines, const QString& separator) {
  panel.Code.clear();
  panel.Labels.clear();
  panel.LabelLines.clear();
  panel.Code.reserve(lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString label = ProgramLineLabel(lines[i], separator);
    if (!label.isEmpty()) {
      panel.Labels << label;
      panel.LabelLines << QString::number(i);
    }
    panel.Code << ProgramLineCommand(lines[i], separator);
  }
}

bool WriteProgramFile(const QString& path, const QStringList& lines) {
  if (WriteFileAtomically(path, ProgramFileBytes(lines)) != SafeWriteResult::Ok) {
    Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  return true;
}
