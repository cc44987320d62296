// The command window: input modes, running typed lines, histories, the
// input's popup menu and keys, the start-up script, and the quoting that
// carries file names into commands. Its pages live in commandfiles.cpp (the
// file browser) and commandpages.cpp (settings, utilities, commands, go).
#include "shell/commanddialog.h"
#include "shell/config.h"

#include <QDir>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "shell/commandbrowser.h"
#include "runtime/errorcodes.h"
#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/runloop.h"
#include "interpreter/verbs.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/environment.h"
#include "runtime/messagehooks.h"

namespace {

TSysIntCommandDialog* g_dialog = nullptr;

bool Failed() { return Rt().ErrorCode != 0 || Rt().StateCode != 0; }

}  // namespace

TSysIntCommandDialog* CommandDialog() { return g_dialog; }

QString StartupScriptOf(const QStringList& arguments) {
  for (int i = 1; i <= 2 && i < arguments.size(); ++i)
    if (arguments[i].left(9).toUpper() == u"VOSCRIPT:") return arguments[i].mid(9);
  return QString();
}

namespace {

// A text literal ends at the first quote of its kind met outside square
// brackets, so a piece whose brackets leave one open would run on.
bool ClosesCleanly(const QString& piece) {
  int depth = 0;
  for (QChar c : piece) {
    if (c == u'[') ++depth;
    else if (c == u']') --depth;
  }
  return depth <= 0;
}

// The name as text literals joined by "+". Each literal is closed by a quote
// it does not hold; a ";" that the executor would read as ";ASK" or ";REM" even
// inside quotes ends its literal; with bracketsApart every "[" is written as an
// expression of its own. Null when a piece would not close.
QString LiteralExpression(const QString& name, bool bracketsApart) {
  QStringList pieces;
  QString chunk;
  bool hasDouble = false, hasSingle = false;
  bool ok = true;
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    if (!ClosesCleanly(chunk)) ok = false;
    const QChar q = hasDouble ? u'\'' : u'"';
    pieces << q + chunk + q;
    chunk.clear();
    hasDouble = hasSingle = false;
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (bracketsApart && c == u'[') {
      flush();
      pieces << QStringLiteral("LEFT(\"[]\",1)");
      continue;
    }
    if ((c == u'"' && hasSingle) || (c == u'\'' && hasDouble)) flush();
    chunk += c;
    hasDouble = hasDouble || c == u'"';
    hasSingle = hasSingle || c == u'\'';
    if (c == u';') {
      const QString word = name.mid(i, 4).toUpper();
      if (word == u";ASK" || word == u";REM") flush();
    }
  }
  flush();
  if (!ok) return QString();
  return pieces.isEmpty() ? QStringLiteral("\"\"") : pieces.join(u'+');
}

}  // namespace

QString QuotedCommandName(const QString& name) {
  // Control characters do not survive the cleaning of a command line.
  for (QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QString();
  const QString plain = LiteralExpression(name, false);
  return plain.isNull() ? LiteralExpression(name, true) : plain;
}

QString OpenCommandFor(const QString& name) {
  const QString ext = QFileInfo(name).suffix().toUpper();
  const QString quoted = QuotedCommandName(name);
  if (quoted.isEmpty()) return QString();
  if (ext == u"MNU") return QStringLiteral(";MENU ") + quoted;
  if (ext == u"TBR") return QStringLiteral(";TBAR ") + quoted;
  if (ext == u"INI") return QStringLiteral(";INI ") + quoted;
  return QStringLiteral("GET [") + quoted + u']';
}

// Owned by the main window, it is a tool window of its own that stays above it,
// so that a click in the main window cannot bury it.
TSysIntCommandDialog::TSysIntCommandDialog(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("SysIntCommandDialog"));
  BuildInputArea();
  CommandControl = new QTabWidget(this);
  CommandControl->setObjectName(QStringLiteral("CommandControl"));
  auto* files = new QWidget(CommandControl);
  BuildFileBrowser(files);
  CommandControl->addTab(files, QStringLiteral("Files"));
  BuildCommandPages();
  connect(CommandControl, &QTabWidget::currentChanged, this, [this] { CommandControlChange(); });

  CommandDivider = new QSplitter(Qt::Vertical, this);
  CommandDivider->setObjectName(QStringLiteral("CommandDivider"));
  CommandDivider->setChildrenCollapsible(false);
  CommandDivider->addWidget(CommandPanel);
  CommandDivider->addWidget(CommandControl);
  CommandDivider->setStretchFactor(1, 1);
  const int panelHeight = Env().CommandPanelHeight > 0 ? Env().CommandPanelHeight : 110;
  CommandDivider->setSizes({panelHeight, 380});
  connect(CommandDivider, &QSplitter::splitterMoved, this,
          [this](int top, int) { Env().CommandPanelHeight = top; });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(CommandDivider);
  resize(780, 560);

  SingleCommand1Click();
  {
    // Showing the first page's folder must not move the process's folder.
    const QString cwd = QDir::currentPath();
    PageControl1Change();
    QDir::setCurrent(cwd);
  }
  g_dialog = this;
  RunLoopState& loop = RunLoop();
  loop.ShowCommandWindow = [this](bool failed) { ShowAtEndOfRun(failed); };
  loop.TraceOutput = [this](const QString& text) {
    show();
    WPRichText1->MoveCaretToEnd();
    WPRichText1->InsertText(text);
  };
}

void TSysIntCommandDialog::BuildInputArea() {
  CommandPanel = new QWidget(this);
  CommandPanel->setObjectName(QStringLiteral("CommandPanel"));
  CommandCombo = new QComboBox(CommandPanel);
  CommandCombo->setObjectName(QStringLiteral("CommandCombo"));
  CommandCombo->setEditable(true);
  CommandCombo->setInsertPolicy(QComboBox::NoInsert);
  CommandCombo->setFont(QFont(QStringLiteral("Courier New"), 10));
  CommandCombo->setToolTip(
      QStringLiteral("Enter a Command then press <ENTER> to Execute. Right click for more options."));
  WPRichText1 = new TWPRichText(CommandPanel);
  WPRichText1->setObjectName(QStringLiteral("WPRichText1"));
  WPRichText1->setFont(QFont(QStringLiteral("Courier New"), 10));
  WPRichText1->setToolTip(QStringLiteral(
      "Enter a command then press the <TAB> key or click the Execute button. Right click for more options."));
  GoPanel = new QWidget(CommandPanel);
  GoPanel->setObjectName(QStringLiteral("GoPanel"));
  AddressBar1 = new QComboBox(GoPanel);
  AddressBar1->setObjectName(QStringLiteral("AddressBar1"));
  AddressBar1->setEditable(true);
  AddressBar1->setInsertPolicy(QComboBox::NoInsert);
  AddressBar1->setToolTip(QStringLiteral("Enter the Address and/or File Name to load. Then press <ENTER>"));
  auto* goLayout = new QHBoxLayout(GoPanel);
  goLayout->setContentsMargins(0, 0, 0, 0);
  goLayout->addWidget(new QLabel(QStringLiteral("Address"), GoPanel));
  goLayout->addWidget(AddressBar1, 1);
  Button1 = new QPushButton(QStringLiteral("Execute"), CommandPanel);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setToolTip(QStringLiteral("Click Here to Execute the command"));
  Button1->setDefault(true);
  Button1->setMinimumWidth(90);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Choosing an earlier address from the list loads it.
  connect(AddressBar1, &QComboBox::activated, this, [this] {
    Button1Click();
  });

  UtilPanel = MainWindowButtons(CommandPanel,
                                {"Docs", "Progs", "Memory", "Format", "Entry", "Query", "Design", "Menus",
                                 "Toolbars", "Exit Sys", "Help"},
                                11);
  UtilPanel->setObjectName(QStringLiteral("UtilPanel"));
  GoButPanel = MainWindowButtons(CommandPanel, {"Back", "Forward", "Stop", "Refresh", "Connect", "Exit Sys", "Help"}, 7);
  GoButPanel->setObjectName(QStringLiteral("GoButPanel"));

  auto* inputs = new QVBoxLayout;
  inputs->setContentsMargins(0, 0, 0, 0);
  inputs->addWidget(CommandCombo);
  inputs->addWidget(WPRichText1, 1);
  inputs->addWidget(GoPanel);
  auto* row = new QHBoxLayout;
  row->addLayout(inputs, 1);
  row->addWidget(Button1, 0, Qt::AlignTop);
  auto* panel = new QVBoxLayout(CommandPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addLayout(row, 1);
  panel->addWidget(UtilPanel);
  panel->addWidget(GoButPanel);
  panel->addStretch(0);  // takes the room the one-line inputs leave (SetInputMode)

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](const char* caption, void (TSysIntCommandDialog::*handler)()) {
    QAction* a = PopupMenu1->addAction(QString::fromLatin1(caption));
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  Cut1 = item("Cut", &TSysIntCommandDialog::Cut1Click);
  Copy1 = item("Copy", &TSysIntCommandDialog::Copy1Click);
  Paste1 = item("Paste", &TSysIntCommandDialog::Paste1Click);
  Delete1 = item("Delete", &TSysIntCommandDialog::Delete1Click);
  ClearAll1 = item("Clear All", &TSysIntCommandDialog::ClearAll1Click);
  SelectAll1 = item("Select All", &TSysIntCommandDialog::SelectAll1Click);
  PopupMenu1->addSeparator();
  SingleCommand1 = item("Single Command", &TSysIntCommandDialog::SingleCommand1Click);
  MultiCommand1 = item("Multi Command", &TSysIntCommandDialog::MultiCommand1Click);
  AddressBarMenu = item("Address Bar", &TSysIntCommandDialog::AddressBarMenuClick);
  AddressBarMenu->setCheckable(true);
  for (QWidget* input : {static_cast<QWidget*>(CommandCombo->lineEdit()), static_cast<QWidget*>(WPRichText1),
                         static_cast<QWidget*>(AddressBar1->lineEdit())}) {
    input->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(input, &QWidget::customContextMenuRequested, this, [this, input](const QPoint& at) {
      PopupMenu1Popup();
      PopupMenu1->exec(input->mapToGlobal(at));
      // The closing menu hands the focus back to the input it came from, which
      // a mode change may have hidden: the visible one takes it, so that the
      // first key typed (Enter, Alt+Enter) reaches it.
      if (isVisible() && isEnabled()) FocusInput();
    });
    input->installEventFilter(this);
  }
  // Key presses reach the focused combo box, which hands them on to its line
  // edit: the boxes themselves are watched too.
  CommandCombo->installEventFilter(this);
  AddressBar1->installEventFilter(this);
}

TSysIntCommandDialog::~TSysIntCommandDialog() {
  if (g_dialog == this) {
    g_dialog = nullptr;
    RunLoop().ShowCommandWindow = nullptr;
    RunLoop().TraceOutput = nullptr;
  }
}

void TSysIntCommandDialog::SetInputMode(CommandInputMode mode) {
  mode_ = mode;
  CommandCombo->setVisible(mode == CommandInputMode::Single);
  WPRichText1->setVisible(mode == CommandInputMode::Multi);
  GoPanel->setVisible(mode == CommandInputMode::Address);
  AddressBar1->setVisible(mode == CommandInputMode::Address);
  UtilPanel->setVisible(mode != CommandInputMode::Address);
  GoButPanel->setVisible(mode == CommandInputMode::Address);
  // The editor fills the panel; the one-line boxes stay at its top.
  if (auto* panel = qobject_cast<QVBoxLayout*>(CommandPanel->layout())) {
    panel->setStretch(0, mode == CommandInputMode::Multi ? 1 : 0);
    panel->setStretch(panel->count() - 1, mode == CommandInputMode::Multi ? 0 : 1);
  }
  static const char* const titles[] = {"Command Prompt (Single Command)", "Command Prompt (Multiple Commands)",
                                       "Command Prompt (Address Bar)"};
  setWindowTitle(QString::fromLatin1(titles[int(mode)]));
  Button1->setText(mode == CommandInputMode::Address ? QStringLiteral("Load File") : QStringLiteral("Execute"));
  if (isVisible() && isEnabled()) FocusInput();
}

// The visible input takes the focus; a box offers its text selected, so that
// what the user types replaces it instead of running on from its end.
void TSysIntCommandDialog::FocusInput() {
  QWidget* input = VisibleInput();
  input->setFocus();
  if (auto* box = qobject_cast<QComboBox*>(input); box && box->lineEdit()) box->lineEdit()->selectAll();
}

QWidget* TSysIntCommandDialog::VisibleInput() const {
  switch (mode_) {
    case CommandInputMode::Multi:
      return WPRichText1;
    case CommandInputMode::Address:
      return AddressBar1;
    case CommandInputMode::Single:
      break;
  }
  return CommandCombo;
}

void TSysIntCommandDialog::SingleCommand1Click() { SetInputMode(CommandInputMode::Single); }
void TSysIntCommandDialog::MultiCommand1Click() { SetInputMode(CommandInputMode::Multi); }
void TSysIntCommandDialog::AddressBarMenuClick() { SetInputMode(CommandInputMode::Address); }

bool TSysIntCommandDialog::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool tab = key->key() == Qt::Key_Tab;
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if ((watched == CommandCombo || watched == CommandCombo->lineEdit()) && (tab || enter)) {
    // Tab runs the command and empties the box; Enter runs it and keeps it.
    if (type == QEvent::KeyPress) {
      const QString command = CommandCombo->currentText();
      Button1Click();
      if (tab) {
        AddToHistory(CommandCombo, command);
        CommandCombo->clearEditText();
      } else {
        CommandCombo->lineEdit()->selectAll();
      }
    }
    return true;
  }
  if ((watched == AddressBar1 || watched == AddressBar1->lineEdit()) && (tab || enter)) {
    if (type == QEvent::KeyPress) Button1Click();
    return true;
  }
  if (watched == WPRichText1 && enter && (key->modifiers() & Qt::AltModifier)) {
    if (type == QEvent::KeyRelease) Button1Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TSysIntCommandDialog::PopupMenu1Popup() {
  Paste1->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  bool selection = false;
  switch (mode_) {
    case CommandInputMode::Multi:
      selection = WPRichText1->HasSelection();
      break;
    case CommandInputMode::Single:
      selection = CommandCombo->lineEdit()->hasSelectedText();
      break;
    case CommandInputMode::Address:
      selection = AddressBar1->lineEdit()->hasSelectedText();
      break;
  }
  Cut1->setEnabled(selection);
  Copy1->setEnabled(selection);
  Delete1->setEnabled(selection);
  // Both stay reachable: from the address bar there is no other way back to
  // typing commands.
  SingleCommand1->setEnabled(true);
  MultiCommand1->setEnabled(true);
  AddressBarMenu->setChecked(mode_ == CommandInputMode::Address);
}

namespace {
QLineEdit* BoxEdit(const TSysIntCommandDialog& d) {
  return (d.Mode() == CommandInputMode::Address ? d.AddressBar1 : d.CommandCombo)->lineEdit();
}
}  // namespace

void TSysIntCommandDialog::Cut1Click() {
  if (mode_ == CommandInputMode::Multi) WPRichText1->CutToClipboard();
  else BoxEdit(*this)->cut();
}

void TSysIntCommandDialog::Copy1Click() {
  if (mode_ == CommandInputMode::Multi) WPRichText1->CopyToClipboard();
  else BoxEdit(*this)->copy();
}

void TSysIntCommandDialog::Paste1Click() {
  if (mode_ == CommandInputMode::Multi) WPRichText1->PasteFromClipboard();
  else BoxEdit(*this)->paste();
}

void TSysIntCommandDialog::Delete1Click() {
  if (mode_ == CommandInputMode::Multi) {
    WPRichText1->DeleteSelection();
  } else if (BoxEdit(*this)->hasSelectedText()) {
    BoxEdit(*this)->del();
  }
}

void TSysIntCommandDialog::ClearAll1Click() {
  if (mode_ == CommandInputMode::Multi) {
    WPRichText1->SetText(QString());
  } else {
    QComboBox* box = mode_ == CommandInputMode::Address ? AddressBar1 : CommandCombo;
    box->clear();
    box->clearEditText();
  }
}

void TSysIntCommandDialog::SelectAll1Click() {
  if (mode_ == CommandInputMode::Multi) WPRichText1->SelectAll();
  else BoxEdit(*this)->selectAll();
}

void TSysIntCommandDialog::AddToHistory(QComboBox* box, const QString& entry) {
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
  CommandCombo->addItems(items.mid(0, HistoryLimit));
}

void TSysIntCommandDialog::SetAddressHistory(const QStringList& items) {
  AddressBar1->clear();
  AddressBar1->addItems(items.mid(0, HistoryLimit));
}

void TSysIntCommandDialog::PutCommand(const QString& command) {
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
      return WPRichText1->GetLines().value(number - 1);
    case CommandInputMode::Single:
      return CommandCombo->currentText();
    case CommandInputMode::Address: {
      const QString address = AddressBar1->currentText().trimmed();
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
    const QString command = CommandCombo->currentText();
    ExecuteTypedCommands();
    AddToHistory(CommandCombo, command);
    CommandCombo->setEditText(command);
  }
  if (Interp().Cmd.ProgramStarted) RunProgramLoop();
}

void TSysIntCommandDialog::ExecuteTypedCommands() {
  RunTimeState& rt = Rt();
  RunLoopState& loop = RunLoop();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  PendingTypedLine = 0;
  bool askAll = false;
  int ran = 0;
  for (CurrentTypedLine = FirstLine; CurrentTypedLine <= LastLine; ++CurrentTypedLine) {
    loop.CurrentLineText = CleanCommandLine(TypedLine(CurrentTypedLine));
    if (loop.CurrentLineText.isEmpty()) {
      LastLine = CurrentTypedLine;
      if (rt.ProgramRunning) hide();
      break;
    }
    QCoreApplication::processEvents();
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
    if (rt.StateCode == ErrShuttingDown) break;
    rt.ReportedError = rt.StateCode != 0 ? rt.StateCode : rt.ErrorCode;
    if (Failed()) {
      if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
      ErrorInfo().ErrorLine = 0;
      ErrorInfo().LastErrorText = ErrorText(rt.ErrorCode);
      ReportError(rt.ErrorCode, ErrorInfo().LastErrorText, QString());
      if (rt.ErrorCode == ErrQuit) StopProgram();
    }
    if (rt.ProgramRunning || Interp().Cmd.ProgramStarted) {
      hide();
      break;
    }
    if (Interp().Cmd.WaitForUser) {
      // The lines after this one wait for the user to finish (ResumeTypedCommands).
      PendingTypedLine = CurrentTypedLine + 1;
      loop.CurrentLineText.clear();
      return;
    }
  }
  PendingTypedLine = 0;
  loop.CurrentLineText.clear();
}

void TSysIntCommandDialog::ShowForTyping() {
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  show();
  raise();
  activateWindow();
  FocusInput();
  QCoreApplication::processEvents();
}

void TSysIntCommandDialog::ResumeTypedCommands() {
  if (PendingTypedLine <= 0 || PendingTypedLine > LastLine) return;
  FirstLine = PendingTypedLine;
  ExecuteTypedCommands();
}

void TSysIntCommandDialog::RunProgramLoop() { ::RunProgramLoop(); }

// The end of a run gives the user the command window back, in front, its input
// focused with its text selected (the failing line, after a failure).
void TSysIntCommandDialog::ShowAtEndOfRun(bool failed) {
  if (failed) PutCommand(ErrorInfo().ErrorCommandLine);
  ShowForTyping();
}

void TSysIntCommandDialog::FormActivate() {
  RunTimeEnvironment& env = Env();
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
    started = !Failed() && (Interp().Cmd.ProgramStarted || rt.ProgramRunning);
    // The script's errors are not shown to a user, but a headless run has no
    // user to type the next command: it would wait for ever without a word.
    if (Failed() && HeadlessRun()) {
      const int code = rt.StateCode != 0 ? rt.StateCode : rt.ErrorCode;
      if (ErrorInfo().LastErrorDescription.isEmpty())
        ErrorInfo().LastErrorDescription = QStringLiteral("Command Line Read:         ") + script;
      ReportError(code, ErrorText(code), QString());
      return;
    }
  }
  // The project's start program runs unless a start file says otherwise.
  bool exec = Config().ExecStartProgram;
  QString startFile;
  bool second = false;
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
    if (QFileInfo(startFile).suffix().toUpper() == u"PRX") {
      (second ? env.StartProgram2 : env.StartProgram) = startFile;
      exec = true;
    } else {
      int kind = 0;
      rt.ErrorCode = 0;
      rt.StateCode = 0;
      exec = false;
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
    Config().ExecStartProgram = false;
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
      // A start program that is missing is passed over without a word (the
      // default one need not exist); one that is there but cannot run is told.
      const int code = rt.StateCode != 0 ? rt.StateCode : rt.ErrorCode;
      if (code != ErrFileNotFound && code != 0)
        ReportError(code, ErrorText(code) + QStringLiteral(": the start program ") + program + QStringLiteral(" cannot be run"),
                    QString());
    }
    rt.ErrorCode = 0;
    rt.StateCode = 0;
  }
  // The run loop is entered from the message loop, not from inside activation.
  if (started) {
    MessageHooks().ResumeOnEscape = true;
    // The queued run stands for the Escape that resumes the program, and is
    // spent as that Escape would be: a later Escape is the user's own.
    QMetaObject::invokeMethod(
        this,
        [this] {
          MessageHooks().ResumeOnEscape = false;
          if (Rt().ProgramRunning) RunProgramLoop();
        },
        Qt::QueuedConnection);
  }
}
