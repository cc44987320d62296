// The command window's pages besides the file browser: "Settings",
// "Utilities", "Commands" and "Go", and the button rows of the input area.
//
// Most of their buttons call an item of the main window. The main window has
// only some of its handlers so far; a button whose handler is still missing
// says "Operation not supported" instead of doing nothing, and the designers
// the system does not have at all say they are under development.
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/commanddialog.h"
#include "runtime/errorcodes.h"
#include "interpreter/errorreport.h"
#include "shell/mainform.h"
#include "runtime/messagebox.h"
#include "runtime/runtime.h"

namespace {

struct MainWindowButton {
  const char* Caption;
  const char* Handler;
};

const MainWindowButton MainWindowButtonTable[] = {
    {"Show Current Status", "UserPreferenceClick"},
    {"Start Up Settings", "SysIntSettingsEnvironmentItemClick"},
    {"Keyboard Mapping", "SysIntSettingsKeyboardMappingItemClick"},
    {"Colour Mapping", "No1Click"},
    {"Printer Control Codes", "PrinterControlCodes1Click"},
    {"Character Translation", "PrinterTranslationTable1Click"},
    {"BDE Configuration", "BDEConfiguration1Click"},
    {"Select Main Toolbar", "LoadToolbar1Click"},
    {"Select Main Menu", "SelectMainMenu1Click"},
    {"Select Main Frameset", "SelectMainFrameset1Click"},
    {"Word Processor", "SysIntUtilitiesWordProcessorItemClick"},
    {"Docs", "SysIntUtilitiesWordProcessorItemClick"},
    {"Program Editor", "SysIntUtilitiesProgramItemClick"},
    {"Progs", "SysIntUtilitiesProgramItemClick"},
    {"Data Entry", "SysIntUtilitiesDatabaseItemClick"},
    {"Entry", "SysIntUtilitiesDatabaseItemClick"},
    {"Memory Editor", "SysIntUtilitiesMemoryItemClick"},
    {"Memory", "SysIntUtilitiesMemoryItemClick"},
    {"Menu Designer", "MainForm1Click"},
    {"Menus", "MainForm1Click"},
    {"Screen Designer", "ScreenDesigner1Click"},
    {"Design", "ScreenDesigner1Click"},
    {"Toolbar Designer", "Toolbar1Click"},
    {"Toolbars", "Toolbar1Click"},
    {"Data Select Editor", "DataSelectEditor1Click"},
    {"Query", "DataSelectEditor1Click"},
    {"Database Designer", "FormatDataFile1Click"},
    {"Format", "FormatDataFile1Click"},
    {"Back", "GoBack1Click"},
    {"Forward", "GoForward1Click"},
    {"Stop", "Stop1Click"},
    {"Refresh", "Reload1Click"},
    {"Connect", "Connect1Click"},
    {"Exit Sys", "SysIntFileExitSysItemClick"},
    {"Help", "HelpFinder"},
};

// The main window's designer items that open nothing in this system.
bool NothingHere(const QString& handler) {
  return handler == u"ScreenDesigner1Click" || handler == u"Toolbar1Click" || handler == u"DataSelectEditor1Click";
}

const char* const CommandWords[] = {"GET",     "STORE",  "NUDGE",    "NUDGE ;RVS", "CREATE", "DELETE",
                                    "PRINT",   "SEARCH", "CLEAR",    "FLUSH",      "EXECUTE", "QUIT",
                                    "EVALUATE", "CONTINUE", "LOCK",  "UNLOCK",     "FILL",   "HIDE",
                                    "FORMAT",  "MERGE",  "LINK",     "ENTER",      "EDIT",   "SHOW"};

}  // namespace

QString TSysIntCommandDialog::MainWindowHandlerOf(const QString& caption) {
  for (const MainWindowButton& b : MainWindowButtonTable)
    if (caption == QLatin1String(b.Caption)) return QString::fromLatin1(b.Handler);
  return QString();
}

void TSysIntCommandDialog::RunMainWindowItem(const QString& handler) {
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  if (handler == u"SysIntFileExitSysItemClick") {
    if (TSysIntMainForm* main = SysIntMainForm()) return main->SysIntFileExitSysItemClick();
  } else if (handler == u"Stop1Click") {
    if (TSysIntMainForm* main = SysIntMainForm()) return main->Stop1Click();
  } else if (NothingHere(handler)) {
    return ShowUnderDevelopment();
  }
  // The handler is not in the main window yet, the help finder has no help
  // system to open here, and without a main window there is nothing to exit.
  ReportNotSupported();
  rt.ReportedError = rt.ErrorCode;
  ErrorInfo().ErrorLine = 0;
  ReportError(rt.ErrorCode, ErrorText(rt.ErrorCode), QString());
}

QWidget* TSysIntCommandDialog::MainWindowButtons(QWidget* parent, const QStringList& captions, int columns) {
  auto* panel = new QWidget(parent);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(4);
  for (int i = 0; i < captions.size(); ++i) {
    auto* b = new QPushButton(captions[i], panel);
    b->setObjectName(QString(captions[i]).remove(u' ') + QStringLiteral("Button"));
    grid->addWidget(b, i / columns, i % columns);
    connect(b, &QPushButton::clicked, this, [b] { RunMainWindowItem(MainWindowHandlerOf(b->text())); });
  }
  return panel;
}

void TSysIntCommandDialog::BuildCommandPages() {
  auto page = [this](const QString& caption, const QStringList& buttons, int columns) {
    auto* w = new QWidget(CommandControl);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(MainWindowButtons(w, buttons, columns));
    layout->addStretch(1);
    CommandControl->addTab(w, caption);
    return w;
  };
  page(QStringLiteral("Settings"),
       {"Show Current Status", "Start Up Settings", "Keyboard Mapping", "Colour Mapping", "Printer Control Codes",
        "Character Translation", "BDE Configuration", "Select Main Toolbar", "Select Main Menu",
        "Select Main Frameset"},
       2);
  page(QStringLiteral("Utilities"),
       {"Word Processor", "Program Editor", "Data Entry", "Memory Editor", "Menu Designer", "Screen Designer",
        "Toolbar Designer", "Data Select Editor", "Database Designer"},
       3);

  auto* commands = new QWidget(CommandControl);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  int i = 0;
  for (const char* word : CommandWords) {
    auto* b = new QPushButton(QString::fromLatin1(word), commands);
    b->setObjectName(QStringLiteral("Button%1").arg(26 + i));
    grid->addWidget(b, i / 6, i % 6);
    connect(b, &QPushButton::clicked, this, [this, b] { Button26Click(b->text()); });
    ++i;
  }
  ExecuteCommand = new QCheckBox(QStringLiteral("Execute Command when clicked"), commands);
  ExecuteCommand->setObjectName(QStringLiteral("ExecuteCommand"));
  auto* commandsLayout = new QVBoxLayout(commands);
  commandsLayout->addLayout(grid);
  commandsLayout->addWidget(ExecuteCommand);
  commandsLayout->addStretch(1);
  CommandControl->addTab(commands, QStringLiteral("Commands"));

  page(QStringLiteral("Go"), {"Back", "Forward", "Stop", "Refresh", "Connect"}, 5);
}

void TSysIntCommandDialog::Button26Click(const QString& caption) {
  PutCommand(caption + u' ');
  if (ExecuteCommand->isChecked()) {
    Button1Click();
  } else if (isVisible() && isEnabled()) {
    QWidget* input = VisibleInput();
    input->setFocus();
  }
}

void TSysIntCommandDialog::CommandControlChange() {
  // The "Connect" button would read "HangUp" while a dial-up connection is up.
  // Dial-up connections are not available here, so none is ever up and the
  // caption stays "Connect".
}
