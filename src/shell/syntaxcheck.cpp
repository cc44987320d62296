// The syntax check; see syntaxcheck.h.
#include "shell/syntaxcheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QPointer>

#include "controls/gauge.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/convert.h"
#include "core/errors.h"
#include "database/tabletools.h"
#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/programstate.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "runtime/errorcodes.h"
#include "runtime/folders.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "shell/messagepanel.h"
#include "wordproc/progeditform.h"

namespace {

// The log's bare file name: it is joined to the document folder for writing, and the log viewer is
// handed this name alone.
const QString LogName = QStringLiteral("SYNTAX.LOG");

// The check-only flag is on exactly while this lives, whatever raises.
struct CheckOnly {
  CheckOnly() { Ev().SyntaxCheckOnly = true; }
  ~CheckOnly() { Ev().SyntaxCheckOnly = false; }
  CheckOnly(const CheckOnly&) = delete;
  CheckOnly& operator=(const CheckOnly&) = delete;
};

// A program line as the check runs it: tabs, form feeds and carriage returns
// are blanks, the ends trimmed.
QString CleanedLine(const QString& line) {
  QString text = line;
  // Each of the three control characters becomes a blank before trimming, so "\tSAY x\r" is
  // checked and logged as "SAY x".
  for (QChar& c : text)
    if (c == u'\t' || c == u'\f' || c == u'\r') c = u' ';
  return TrimBlanks(text);
}

// The program editor showing the program (its file name equal, exactly).
TSysProgEditForm* EditorOf(const QString& programName) {
  // The search is linear, windows that are not program editors are passed over, and the first
  // exact match wins, so a name differing only in case finds no editor.
  const NamedList<QWidget>& editors = Windows().OpenProgramEditors;
  for (int i = 0; i < editors.Count(); ++i)
    if (auto* form = qobject_cast<TSysProgEditForm*>(editors[i].Object.data()))
      if (form->FileName == programName) return form;
  return nullptr;
}

void ShowReported(int code) {
  if (code == 0) return;
  // The error line is cleared before the report, so no line number from an earlier error stays in
  // ErrorInfo.
  ErrorInfo().ErrorLine = 0;
  ReportError(code, ErrorText(code), QString());
}

}  // namespace

// Kinds outside 1 to 5, 0 included, give an empty text; each text starts with a blank so it
// follows the "Command:" part of a log line directly.
QString SyntaxWarningText(int kind) {
  switch (kind) {
    case 1: return QStringLiteral(" WARNING: Redundant Operation");
    case 2: return QStringLiteral(" WARNING: Operation Changes from DOS to Windows");
    case 3: return QStringLiteral(" WARNING: Operation not Recommended in Windows");
    case 4: return QStringLiteral(" WARNING: Use of Third Party DOS shell");
    case 5: return QStringLiteral(" WARNING: Hard coded drives/paths not recommended");
    default: return QString();
  }
}

// For "A.PRG" the title "Syntax Check of A.PRG" has 21 characters, so both rules are 21 "=" signs;
// the two leading CR LF pairs part this section from earlier ones in the appended log.
QString SyntaxLogHead(const QString& programName, const QString& dateText, bool converted) {
  const QString title = QStringLiteral("Syntax Check of ") + programName;
  const QString rule(title.size(), u'=');
  QString date = dateText;
  if (converted) date += QStringLiteral("    (Converted by DAD er Aviziri Zidazu)");
  return QStringLiteral("\r\n\r\n") + rule + QStringLiteral("\r\n") + title + QStringLiteral("\r\n") + date +
         QStringLiteral("\r\n") + rule + QStringLiteral("\r\n");
}

SyntaxCheckCounts CheckProgramLines(const QStringList& lines, const std::function<void(const QString&)>& out,
                                    const std::function<void(int)>& progress) {
  RunTimeState& rt = Rt();
  SyntaxCheckCounts counts;
  CheckOnly checking;
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  for (int i = 0; i < lines.size(); ++i) {
    // The interpreter state is reset for every line, blank and comment lines included, so nothing
    // one line leaves behind reaches the next.
    ResetInterpreterState();
    // Lines counts every line, blank and comment lines too; progress receives the 1-based number,
    // while CurrentLine below is the 0-based index.
    ++counts.Lines;
    if (progress) progress(i + 1);
    Programs().CurrentLine = i;
    const QString line = CleanedLine(lines[i]);
    // Empty lines and lines opening with a single quote are counted but never executed.
    if (line.isEmpty() || line.startsWith(u'\'')) continue;
    Ev().TokenCacheIndex = -1;
    QString command = line;
    // A leading "%" cuts the text up to the next "%": "%L1% SAY x" runs " SAY x", and with no
    // closing "%" the command is empty.
    if (command.startsWith(u'%')) {
      const qsizetype close = command.indexOf(u'%', 1);
      command = close < 0 ? QString() : command.mid(close + 1);
    }
    rt.ErrorCode = 0;
    rt.StateCode = 0;
    Interp().Cmd.SyntaxWarningKind = 0;
    QString raised;
    try {
      ExecuteCommandLine(command, int(command.size()));
    } catch (const std::exception& e) {
      // One faulty line is counted; the lines after it are still checked.
      raised = QString::fromUtf8(e.what());
      if (raised.isEmpty()) raised = ErrorText(ErrIllegalCommand);
    }
    // ErrorCode takes precedence over StateCode when both are set.
    const int code = rt.ErrorCode != 0 ? rt.ErrorCode : rt.StateCode;
    const int warning = Interp().Cmd.SyntaxWarningKind;
    auto head = [&] { return QStringLiteral("Line No: ") + QString::number(i + 1) + QStringLiteral(" Command: ") + line; };
    // An exception's text takes precedence over the code's text; each line gives at most one log
    // line, and an error hides any warning on the same line.
    if (!raised.isEmpty() || code != 0) {
      ++counts.Errors;
      out(head() + QStringLiteral(" ERROR: ") + (raised.isEmpty() ? ErrorText(code) : raised));
    } else if (warning != 0) {
      ++counts.Warnings;
      out(head() + SyntaxWarningText(warning));
    }
    // Both codes are cleared after each line, so none is left for the caller when the loop ends.
    rt.ErrorCode = 0;
    rt.StateCode = 0;
  }
  // The warning kind of the last line is cleared so it does not outlive the check.
  Interp().Cmd.SyntaxWarningKind = 0;
  return counts;
}

void RunSyntaxCheck() {
  RunTimeState& rt = Rt();
  // With no current program file name, the caption of the loaded program panel is used; with
  // neither, the name is empty and nothing is checked.
  const QString program = rt.CurrentProgramFile.isEmpty() && Programs().CurrentProgram
                              ? Programs().CurrentProgram->Caption
                              : rt.CurrentProgramFile;
  const bool withWindow = MainWindow() != nullptr;
  if (program.isEmpty()) {
    if (withWindow) ShowMessageBox(QStringLiteral("No Program to Check"), mtInformation, mbOK);
    // The check-only flag is cleared on every early return, as it is after a full check.
    Ev().SyntaxCheckOnly = false;
    return;
  }

  // The check sees the text on screen, not the last saved one.
  bool silent = false;
  if (TSysProgEditForm* editor = EditorOf(program)) {
    // An editor's SilentConversion setting hides the panel, the gauge and both result displays.
    silent = editor->SilentConversion;
    editor->PanelOutOfDate = true;
    editor->UpdateProgramPanel();
  }

  const bool running = rt.ProgramRunning;
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  ResetInterpreterState();
  // The "[" verb loads the program; ProgramRunning is saved around it and ProgramStarted cleared,
  // so loading for the check leaves the running state as it was.
  VerbExecute(u'[' + program, false, false);
  rt.ProgramRunning = running;
  Interp().Cmd.ProgramStarted = false;
  TProgramPanel* loaded = Programs().CurrentProgram.data();
  if (rt.ErrorCode != 0 || rt.StateCode != 0 || !loaded) {
    // With both codes zero but no loaded panel, ErrFileNotFound is reported.
    const int code = rt.ErrorCode != 0 ? rt.ErrorCode : (rt.StateCode != 0 ? rt.StateCode : ErrFileNotFound);
    if (withWindow) ReportError(code, ErrorText(code), program);
    Ev().SyntaxCheckOnly = false;
    return;
  }
  const QStringList lines = loaded->Code;

  const QString logPath = FullPathName(WithPathDelimiter(rt.DefWpDir) + LogName);
  QFile log(logPath);
  // Append mode keeps earlier sections; when opening fails, no line is checked.
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
    rt.ErrorCode = ErrPermissionDenied;
    Ev().SyntaxCheckOnly = false;
    if (withWindow) ShowReported(rt.ErrorCode);
    return;
  }
  bool written = true;
  auto write = [&](const QString& text) {
    const QByteArray bytes = codec::toAnsi(text);
    // Once a write comes up short, written stays false for the rest of the check.
    written = written && log.write(bytes) == bytes.size();
  };

  MessagePanel panel;
  QPointer<TVOGauge> gauge;
  if (!silent && withWindow) {
    panel = ShowCentredMessagePanel(QStringLiteral("Checking Program File..."));
    if (QLabel* label = panel.Panel()) {
      gauge = new TVOGauge(label->parentWidget());
      // The gauge sits just below the panel's label, as wide as it and half its height, and its
      // maximum is the number of lines.
      gauge->setGeometry(label->x(), label->y() + label->height(), label->width(), label->height() / 2);
      gauge->SetMaximum(int(lines.size()));
      gauge->show();
    }
  }

  write(SyntaxLogHead(program, FormatDateTime(QStringLiteral("ddddd tt"), NowDays()), silent));
  const SyntaxCheckCounts counts = CheckProgramLines(
      lines, [&](const QString& line) { write(line + QStringLiteral("\r\n")); },
      [&](int n) {
        // The QPointer test skips a gauge that has already been destroyed.
        if (gauge) gauge->SetPosition(n);
      });
  write(QStringLiteral("\r\n") + QStringLiteral("%1 Lines Checked, %2 Errors, %3 Warnings")
                                     .arg(counts.Lines)
                                     .arg(counts.Errors)
                                     .arg(counts.Warnings) +
        QStringLiteral("\r\n"));
  // The flush runs even after a failed write, because it stands on the left of the "&&".
  written = log.flush() && written;
  log.close();
  delete gauge.data();
  panel = MessagePanel();
  Ev().SyntaxCheckOnly = false;
  // A failed write or flush reports ErrPermissionDenied and shows neither the viewer nor the
  // result box.
  if (!written) {
    rt.ErrorCode = ErrPermissionDenied;
    if (withWindow) ShowReported(rt.ErrorCode);
    return;
  }

  if (counts.Errors > 0 || counts.Warnings > 0) {
    if (!silent && withWindow) {
      TErrorLogDisplay viewer(MainWindow());
      viewer.LogFileName = LogName;
      viewer.Execute();
    }
    // ErrorCode is cleared after the viewer, so findings in the program are not left as an error
    // of the check itself.
    rt.ErrorCode = 0;
  } else if (!silent && withWindow) {
    ShowMessageBox(QStringLiteral("No Syntax Errors Found"), mtInformation, mbOK);
  }
}
