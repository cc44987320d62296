// The command window: input modes, running typed lines, histories, and the
// start-up script. The file browser's commands are built by OpenCommandFor.
#include "interpreter/commanddialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "interpreter/errorcodes.h"
#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/runloop.h"
#include "interpreter/verbs.h"
#include "shell/messagebox.h"
#include "shell/prompts.h"
#include "shell/runtime.h"

namespace {

// The single registered dialog, set by the constructor and cleared by that same dialog's
// destructor.
TSysIntCommandDialog* g_dialog = nullptr;

// A nonzero error code or state code counts as failure.
bool Failed() { return Rt().ErrorCode != 0 || Rt().StateCode != 0; }

}  // namespace

TSysIntCommandDialog* CommandDialog() { return g_dialog; }

QString StartupScriptOf(const QStringList& arguments) {
  // Only arguments 1 and 2 are checked, with a case-insensitive prefix; what follows the 9
  // characters is the script, so "voscript:run.prx" gives "run.prx".
  for (int i = 1; i <= 2 && i < arguments.size(); ++i)
    if (arguments[i].left(9).toUpper() == u"VOSCRIPT:") return arguments[i].mid(9);
  return QString();
}

QString QuotedCommandName(const QString& name) {
  // Quotes inside a name would end the argument early; they cannot be part of
  // a file name the browser shows, so they are dropped.
  QString clean = name;
  clean.remove(u'"');
  clean.remove(u'\'');
  return u'"' + clean + u'"';
}

// The suffix is compared case-insensitively: "a.mnu" gives ;MENU "a.mnu", TBR and INI map
// likewise, and any other file gives GET ["name"].
QString OpenCommandFor(const QString& name) {
  const QString ext = QFileInfo(name).suffix().toUpper();
  const QString quoted = QuotedCommandName(name);
  if (ext == u"MNU") return QStringLiteral(";MENU ") + quoted;
  if (ext == u"TBR") return QStringLiteral(";TBAR ") + quoted;
  if (ext == u"INI") return QStringLiteral(";INI ") + quoted;
  return QStringLiteral("GET [") + quoted + u']';
}

TSysIntCommandDialog::TSysIntCommandDialog(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("SysIntCommandDialog"));
  auto* layout = new QVBoxLayout(this);
  CommandCombo = new QComboBox(this);
  CommandCombo->setObjectName(QStringLiteral("CommandCombo"));
  CommandCombo->setEditable(true);
  // NoInsert stops Enter from adding entries; AddToHistory keeps the list instead.
  CommandCombo->setInsertPolicy(QComboBox::NoInsert);
  CommandCombo->setToolTip(
      QStringLiteral("Enter a Command then press <ENTER> to Execute. Right click for more options."));
  WPRichText1 = new TWPRichText(this);
  WPRichText1->setObjectName(QStringLiteral("WPRichText1"));
  WPRichText1->setToolTip(QStringLiteral(
      "Enter a command then press the <TAB> key or click the Execute button. Right click for more options."));
  AddressBar1 = new QComboBox(this);
  AddressBar1->setObjectName(QStringLiteral("AddressBar1"));
  AddressBar1->setEditable(true);
  AddressBar1->setInsertPolicy(QComboBox::NoInsert);
  AddressBar1->setToolTip(QStringLiteral("Enter the Address and/or File Name to load. Then press <ENTER>"));
  Button1 = new QPushButton(QStringLiteral("Execute"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setToolTip(QStringLiteral("Click Here to Execute the command"));
  Button1->setDefault(true);
  layout->addWidget(CommandCombo);
  layout->addWidget(WPRichText1);
  layout->addWidget(AddressBar1);
  layout->addWidget(Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Starts in single-command mode, which also sets the title and button text.
  SingleCommand1Click();
  g_dialog = this;
  RunLoopState& loop = RunLoop();
  // Hooks the run loop: the end of a run shows this window, and trace output is shown and appended
  // at the end of the rich text.
  loop.ShowCommandWindow = [this](bool failed) { ShowAtEndOfRun(failed); };
  loop.TraceOutput = [this](const QString& text) {
    show();
    WPRichText1->MoveCaretToEnd();
    WPRichText1->InsertText(text);
  };
}

TSysIntCommandDialog::~TSysIntCommandDialog() {
  // Only the registered dialog unhooks, so destroying another instance leaves the current
  // callbacks in place.
  if (g_dialog == this) {
    g_dialog = nullptr;
    RunLoop().ShowCommandWindow = nullptr;
    RunLoop().TraceOutput = nullptr;
  }
}

void TSysIntCommandDialog::SingleCommand1Click() {
  // Each mode shows one input widget and hides the other two; focus moves only when the window is
  // visible and enabled.
  mode_ = CommandInputMode::Single;
  CommandCombo->setVisible(true);
  WPRichText1->setVisible(false);
  AddressBar1->setVisible(false);
  setWindowTitle(QStringLiteral("Command Prompt (Single Command)"));
  Button1->setText(QStringLiteral("Execute"));
  if (isVisible() && isEnabled()) CommandCombo->setFocus();
}

void TSysIntCommandDialog::MultiCommand1Click() {
  mode_ = CommandInputMode::Multi;
  CommandCombo->setVisible(false);
  WPRichText1->setVisible(true);
  AddressBar1->setVisible(false);
  setWindowTitle(QStringLiteral("Command Prompt (Multiple Commands)"));
  Button1->setText(QStringLiteral("Execute"));
  if (isVisible() && isEnabled()) WPRichText1->setFocus();
}

void TSysIntCommandDialog::AddressBarMenuClick() {
  mode_ = CommandInputMode::Address;
  CommandCombo->setVisible(false);
  WPRichText1->setVisible(false);
  AddressBar1->setVisible(true);
  setWindowTitle(QStringLiteral("Command Prompt (Address Bar)"));
  Button1->setText(QStringLiteral("Load File"));
  if (isVisible() && isEnabled()) AddressBar1->setFocus();
}

void TSysIntCommandDialog::AddToHistory(QComboBox* box, const QString& entry) {
  // Empty entries and exact case-sensitive duplicates are skipped; new entries go on top, and the
  // oldest fall off past HistoryLimit.
  if (entry.isEmpty() || box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  box->insertItem(0, entry);
  while (box->count() > HistoryLimit) box->removeItem(box->count() - 1);
}

QStringList TSysIntCommandDialog::CommandHistory() const {
  QStringList out;
  for (int i = 0; i < CommandCombo->count(); ++i) out << CommandCombo->itemText(i);
  return out;
}

QStringList TSysIntCommandDialog::AddressHistory() const {
  QStringList out;
  for (int i = 0; i < AddressBar1->count(); ++i) out << AddressBar1->itemText(i);
  return out;
}

void TSysIntCommandDialog::SetCommandHistory(const QStringList& items) {
  CommandCombo->clear();
  // Only the first HistoryLimit items are kept.
  CommandCombo->addItems(items.mid(0, HistoryLimit));
}

void TSysIntCommandDialog::SetAddressHistory(const QStringList& items) {
  AddressBar1->clear();
  AddressBar1->addItems(items.mid(0, HistoryLimit));
}

void TSysIntCommandDialog::PutCommand(const QString& command) {
  // Address mode switches to single first. Multi mode appends the command on a new CR-separated
  // line unless the text is empty.
  if (mode_ == CommandInputMode::Address) SingleCommand1Click();
  if (mode_ == CommandInputMode::Multi) {
    WPRichText1->MoveCaretToEnd();
    WPRichText1->InsertText(WPRichText1->GetTextLen() > 0 ? u'\r' + command : command);
  } else {
    CommandCombo->setEditText(command);
  }
}

QString TSysIntCommandDialog::TypedLine(int number) const {
  switch (mode_) {
    case CommandInputMode::Multi:
      // Line numbers are 1-based; a number past the end gives an empty string, which ends the
      // batch in ExecuteTypedCommands.
      return WPRichText1->GetLines().value(number - 1);
    case CommandInputMode::Single:
      return CommandCombo->currentText();
    case CommandInputMode::Address: {
      const QString address = AddressBar1->currentText().trimmed();
      // The address becomes a command: "x.prx" gives "EX [x.prx", and anything else "GE [addr;REL
      // Y".
      if (QFileInfo(address).suffix().toUpper() == u"PRX") return QStringLiteral("EX [") + address;
      return QStringLiteral("GE [") + address + QStringLiteral(";REL Y");
    }
  }
  return QString();
}

void TSysIntCommandDialog::Button1Click() {
  QCoreApplication::processEvents();
  if (mode_ == CommandInputMode::Address) {
    FirstLine = LastLine = 1;
    ExecuteTypedCommands();
    AddToHistory(AddressBar1, AddressBar1->currentText());
  } else if (mode_ == CommandInputMode::Multi) {
    const QString text = WPRichText1->GetText();
    FirstLine = int(text.left(WPRichText1->CursorPosition()).count(u'\r')) + 1;
    WPRichText1->MoveCaretToEnd();
    LastLine = int(WPRichText1->GetLines().size());
    ExecuteTypedCommands();
  } else {
    FirstLine = LastLine = 1;
    // The command is captured before running, then added to the history and put back in the edit
    // afterwards.
    const QString command = CommandCombo->currentText();
    ExecuteTypedCommands();
    AddToHistory(CommandCombo, command);
    CommandCombo->setEditText(command);
  }
  // If a command started a program, the run loop runs now.
  if (Interp().Cmd.ProgramStarted) RunProgramLoop();
}

void TSysIntCommandDialog::ExecuteTypedCommands() {
  RunTimeState& rt = Rt();
  RunLoopState& loop = RunLoop();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  bool askAll = false;
  int ran = 0;
  for (CurrentTypedLine = FirstLine; CurrentTypedLine <= LastLine; ++CurrentTypedLine) {
    loop.CurrentLineText = CleanCommandLine(TypedLine(CurrentTypedLine));
    // An empty line ends the batch and fixes LastLine there; a running program also hides the
    // window.
    if (loop.CurrentLineText.isEmpty()) {
      LastLine = CurrentTypedLine;
      if (rt.ProgramRunning) hide();
      break;
    }
    QCoreApplication::processEvents();
    // From the second line on, multi mode asks about each line: No stops, Ignore skips it without
    // counting, All stops asking.
    if (mode_ == CommandInputMode::Multi && ran > 0 && !askAll) {
      const int answer = ShowMessageBox(QStringLiteral("Execute Command : ") + loop.CurrentLineText,
                                        mtConfirmation, mbYes | mbNo | mbIgnore | mbAll);
      if (answer == mrNo) break;
      if (answer == mrIgnore) continue;
      if (answer == mrAll) askAll = true;
    }
    ++ran;
    ResetInterpreterState();
    ExecuteCommandLine(loop.CurrentLineText, int(loop.CurrentLineText.size()));
    // State 99 ends the batch at once, before any error report.
    if (rt.StateCode == 99) break;
    rt.ReportedError = rt.StateCode != 0 ? rt.StateCode : rt.ErrorCode;
    if (Failed()) {
      // A failure with only a state code is reported under that code; error code 50 also stops the
      // program.
      if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
      ErrorInfo().ErrorLine = 0;
      ErrorInfo().LastErrorText = ErrorText(rt.ErrorCode);
      ReportError(rt.ErrorCode, ErrorInfo().LastErrorText, QString());
      if (rt.ErrorCode == 50) StopProgram();
    }
    // Once a program runs or has been started, the window hides and no further typed lines run.
    if (rt.ProgramRunning || Interp().Cmd.ProgramStarted) {
      hide();
      break;
    }
    // WaitForUser also ends the batch.
    if (Interp().Cmd.WaitForUser) break;
  }
  loop.CurrentLineText.clear();
}

void TSysIntCommandDialog::RunProgramLoop() { ::RunProgramLoop(); }

void TSysIntCommandDialog::ShowAtEndOfRun(bool failed) {
  show();
  if (failed) PutCommand(ErrorInfo().ErrorCommandLine);
}

void TSysIntCommandDialog::FormActivate() {
  RunTimeEnvironment& env = Env();
  // The start-up work runs once: never on the environment's first activation, and never after it
  // has run.
  if (env.FirstActivation || activated_) return;
  activated_ = true;
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  const QString script = StartupScriptOf(QCoreApplication::arguments());
  bool started = false;
  if (!script.isEmpty()) {
    ResetInterpreterState();
    ExecuteCommandLine(script, int(script.size()));
    // A program the script starts counts only when no failure code remains.
    started = !Failed() && (Interp().Cmd.ProgramStarted || rt.ProgramRunning);
  }
  bool exec = false;
  QString startFile;
  bool second = false;
  // The first argument is the start file unless it is an INI file, has no file name or is a
  // script. In that case the second argument is tried and marked as second.
  if (!env.CommandLineArg1.isEmpty()) {
    QFileInfo a1(env.CommandLineArg1);
    if (a1.suffix().toUpper() != u"INI" && !a1.fileName().isEmpty() &&
        !env.CommandLineArg1.toUpper().startsWith(u"VOSCRIPT:"))
      startFile = env.CommandLineArg1;
    else if (!QFileInfo(env.CommandLineArg2).fileName().isEmpty() &&
             !env.CommandLineArg2.toUpper().startsWith(u"VOSCRIPT:")) {
      startFile = env.CommandLineArg2;
      second = true;
    }
  }
  if (!startFile.isEmpty()) {
    // A PRX start file becomes StartProgram, or StartProgram2 when it came from the second
    // argument. Any other file is loaded by VerbGet, and a failure is reported and both codes
    // cleared.
    if (QFileInfo(startFile).suffix().toUpper() == u"PRX") {
      (second ? env.StartProgram2 : env.StartProgram) = startFile;
      exec = true;
    } else {
      int kind = 0;
      rt.ErrorCode = 0;
      rt.StateCode = 0;
      VerbGet(kind, u'[' + startFile);
      if (Failed()) {
        if (rt.StateCode != 0) rt.ErrorCode = rt.StateCode;
        ReportError(rt.ErrorCode, ErrorText(rt.ErrorCode), QString());
        rt.ErrorCode = 0;
        rt.StateCode = 0;
      }
    }
  }
  if (exec && !started) {
    // Start programs are tried in order; the first that runs without failure ends the search. The
    // codes are cleared afterwards either way.
    for (const QString& program : {env.StartProgram, env.StartProgram2, env.StartProgram3}) {
      if (program.isEmpty()) continue;
      rt.ErrorCode = 0;
      rt.StateCode = 0;
      ResetInterpreterState();
      VerbExecute(u'[' + program, false, false);
      if (!Failed()) {
        started = true;
        break;
      }
    }
    rt.ErrorCode = 0;
    rt.StateCode = 0;
  }
  // The run loop is entered from the message loop, not from inside activation.
  if (started) {
    env.ResumeOnEscape = true;
    // The queued call rechecks ProgramRunning, since the program may have stopped before the
    // message loop reaches it.
    QMetaObject::invokeMethod(
        this, [this] { if (Rt().ProgramRunning) RunProgramLoop(); }, Qt::QueuedConnection);
  }
}
