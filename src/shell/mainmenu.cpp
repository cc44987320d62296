// The built-in main menu of the main window, the "Utilities" pop-up and the
// tray menu; which items are enabled for the active window; the handlers of
// the File and Utilities items.
//
// An item whose hint names a command runs what that command runs. Items of
// subsystems that are not in the system yet all go to NotAvailableClick, so
// they answer 998 from one place; items of tools the system does not have
// say so ("still under development").
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectverbs.h"
#include "interpreter/programstate.h"
#include "interpreter/programstore.h"
#include "interpreter/runloop.h"
#include "interpreter/verbs.h"
#include "runtime/errorcodes.h"
#include "runtime/filedialogs.h"
#include "runtime/filenames.h"
#include "runtime/messagebox.h"
#include "runtime/mainwindow.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "shell/aboutbox.h"
#include "printing/utilitydialogs.h"
#include "shell/mainform.h"
#include "shell/syntaxcheck.h"

namespace {

using Handler = void (TSysIntMainForm::*)();

// A document window showing its web page: its "WebViewer" page is current.
bool ShowsWebViewer(QWidget* form) {
  // A null form or a form that never set "ShowingWebViewer" gives an invalid QVariant, so both
  // count as not showing the page; only a set property that converts to true counts.
  const QVariant v = form ? form->property("ShowingWebViewer") : QVariant();
  return v.isValid() && v.toBool();
}

// The file window of the active child window of the document area.
QWidget* ActiveForm(QMdiArea* area) {
  // Returns the widget inside the active sub-window, or nullptr when no child window of the area
  // is active.
  QMdiSubWindow* sub = area->activeSubWindow();
  return sub ? sub->widget() : nullptr;
}

}  // namespace

// ---- Building ----

void TSysIntMainForm::BuildMainMenu() {
  // The built-in menu is the QMainWindow's own menu bar. MdiArea must already exist when this
  // runs, since the document area's pop-up is wired to it further down.
  SysIntMainMenu = menuBar();
  SysIntMainMenu->setObjectName(QStringLiteral("SysIntMainMenu"));

  // A null or empty name or hint leaves the action unnamed or without a status tip. A null handler
  // routes the item to NotAvailableClick: "Screen" under New passes nullptr, so choosing it
  // reports through that one handler.
  auto item = [this](QMenu* menu, const char* caption, const char* name, const char* hint, Handler handler) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    if (name && *name) a->setObjectName(QString::fromLatin1(name));
    if (hint && *hint) a->setStatusTip(QString::fromUtf8(hint));
    connect(a, &QAction::triggered, this, handler ? handler : &TSysIntMainForm::NotAvailableClick);
    return a;
  };
  // An item of a tool this system does not have says so, never nothing.
  auto none = [this](QMenu* menu, const char* caption, const char* name) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    if (name && *name) a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [] { ShowUnderDevelopment(); });
    return a;
  };
  // The pull-down menu editor only resets the user menu; the editor itself is
  // such a tool.
  auto menuEditor = [this](QMenu* menu, const char* caption, const char* name) {
    // Unlike item, the name is set without a check, so every caller passes one.
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    // The user menu is reset before the notice is shown, so the notice appears with the menu
    // already emptied.
    connect(a, &QAction::triggered, this, [this] {
      MainForm1Click();
      ShowUnderDevelopment();
    });
    return a;
  };
  // The hint goes on the sub-menu's own action, so the status line shows it while the pointer
  // rests on the sub-menu's entry.
  auto sub = [](QMenu* menu, const char* caption, const char* name, const char* hint = nullptr) {
    QMenu* m = menu->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromLatin1(name));
    if (hint) m->menuAction()->setStatusTip(QString::fromUtf8(hint));
    return m;
  };
  // Each call appends to the bar, so the order of the top calls below is the order of the menus in
  // the bar.
  auto top = [this](const char* caption, const char* name, const char* hint = nullptr) {
    QMenu* m = SysIntMainMenu->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromLatin1(name));
    if (hint) m->menuAction()->setStatusTip(QString::fromUtf8(hint));
    return m;
  };
  using M = TSysIntMainForm;

  QMenu* file = top("&File", "FileItem", "File related commands");
  // The File items' enabled states are worked out again each time the File menu opens, through
  // FileItemClick, rather than kept up to date all the time.
  connect(file, &QMenu::aboutToShow, this, &M::FileItemClick);
  QMenu* fnew = sub(file, "&New", "FileNewItem", "Create a new file. Command: CREATE [@filename]");
  item(fnew, "&Screen", "Screen1", "Create a new screen file. Command: FO [.SCR]", nullptr);
  item(fnew, "&Program", "SysIntFileNewProgram1", "Create a new program. Command: CR [.PRG]", &M::NewPROGClick);
  item(fnew, "Database &Table", "SysIntFileNewDatabase1", "Create a new database table. Command: FO [.DB] ", nullptr);
  item(fnew, "&Document", "SysIntFileNewDocument1", "Create a new document. Command: CR [.VOT]", &M::NewWPClick);
  item(fnew, "&Memory", "SysIntFileNewMemory1", "Create a new memory file. Command: CR [.MEM]", &M::NewMemFile1Click);
  QMenu* fopen = sub(file, "&Open", "FileOpenItem", "Open an existing file. Command: GET [@filename]");
  item(fopen, "Screen...", "Screen3", "Open a Document. Command: GET [@FILENAME]", &M::OpenScreenClick);
  item(fopen, "Program...", "SysIntFileOpenProgram1", "Open a Program for Editing. Command: GET [@FILENAME]",
       &M::OpenPROGClick);
  item(fopen, "Database Table...", "SysIntFileOpenDatabase1", "Open a Database Table. Command: GET [@FILENAME]",
       &M::OpenDatabaseClick);
  item(fopen, "Document...", "SysIntFileOpenDocument1", "Open a Document. Command: GET [@FILENAME]", &M::OpenWPClick);
  item(fopen, "Memory...", "SysIntFileOpenMemory1", "Open a Memory File. Command: GET [@FILENAME]",
       &M::OpenMemFile1Click);
  QMenu* format = sub(file, "Format Existing", "FormatExistingItem");
  item(format, "Screen...", "FormatExistingScreen1", "Format an existing screen. Command: FO [@FILENAME]", nullptr);
  item(format, "Data Table...", "FormatExistingDataFile1", "Format an existing data table. Command: FO [@FILENAME]",
       nullptr);
  // Close goes to a handler that neither clears nor shows errors, unlike Close All below.
  item(file, "&Close", "SysIntFileCloseItem", "Close the current file. Command: FLUSH", &M::SysIntFileCloseItemClick);
  item(file, "Close All", "CloseAll1", nullptr, &M::CloseAll1Click);
  item(file, "&Save", "SysIntMainFormSave", "Save changes to existing file to disk. Command: STORE",
       &M::SysIntFileSaveItemClick);
  item(file, "Save &As...", "SysIntFileSaveAsItem",
       "Save the current file with a different name. Command: STORE [@filename]", &M::SysIntFileSaveAsItemClick);
  // Publish has no handler, so it answers through NotAvailableClick, though UpdateMenuItems still
  // enables and disables it by name.
  item(file, "&Publish", "Publish1", nullptr, nullptr);
  item(file, "Lock", "Lock1", "Lock the current file, to ensure other users cannot access it. Command: LOCK FILE",
       nullptr);
  file->addSeparator();
  QMenu* current = sub(file, "Current Program", "CurrentProgramItem");
  item(current, "&Execute", "ExecuteCurrentProgram1",
       "Execute a sequence of commands in the current program. Command: EXECUTE", &M::ExecuteCurrentProgramClick);
  item(current, "Edit", "EditCurrentProgram1", nullptr, &M::EditCurrentProgram1Click);
  file->addSeparator();
  item(file, "&Print...", "SysIntFilePrintItem", "Print the current file. Command: PRINT", &M::SysIntFilePrintItemClick);
  item(file, "Print Preview", "PrintPreview1", nullptr, nullptr);
  item(file, "&Print S&etup...", "PrintSetup1", "Setup the printer to be used. Command: EV X=PRISETUP()", nullptr);
  item(file, "Shell to &OS", "SysIntFileShelltoOSItem", "Open a window to the operating system. Command EX DOS",
       &M::SysIntFileShelltoOSItemClick);
  item(file, "E&xit System", "SysIntFileExitSysItem", "Exit and Close Velmora Vivede. Command: EX SYS",
       &M::SysIntFileExitSysItemClick);
  // Escape's own item: the key reaches it through the message hook, so the
  // menu does not show it.
  item(file, "Escape handler", "Escapehandler1", nullptr, &M::SysIntUtilitiesCommandPromptItemClick)->setVisible(false);

  QMenu* settings = top("&Settings", "SettingsItem");
  item(settings, "&User Preferences...", "UserPreferences1", "Show the current status of Velmora Vivede. Command SHOW",
       nullptr);
  item(settings, "Startup Configuration", "SysIntSettingsEnvironmentItem", "Edit the Startup Settings", nullptr);
  item(settings, "Current Environment", "CurrentEnvironment1", nullptr, nullptr);
  QMenu* textSize = sub(settings, "Text Size", "TextSizeItem");
  item(textSize, "Make Bigger", "MakeBigger1", nullptr, nullptr);
  item(textSize, "Make Smaller", "MakeSmaller1", nullptr, nullptr);
  item(textSize, "Auto", "AutoSize1", nullptr, nullptr);
  item(settings, "Full Screen", "FullScreen1", nullptr, nullptr);
  settings->addSeparator();
  QMenu* colours = sub(settings, "&Colour Mapping", "ColourMappingItem");
  item(colours, "Normal...", "NormalColours1", nullptr, nullptr);
  item(colours, "DOS...", "DOSColours1", nullptr, nullptr);
  item(settings, "&Keyboard Mapping...", "KeyboardMapping1", nullptr, nullptr);
  // This item's handler only shows the under-development notice.
  item(settings, "&Database Names", "DatabaseNames1", nullptr, &M::DatabaseNames1Click);
  item(settings, "&Printer Control Codes...", "PrinterControlCodes1", nullptr, nullptr);
  item(settings, "&Character Translation Table...", "PrinterTranslationTable1", nullptr, nullptr);
  settings->addSeparator();
  item(settings, "BD&E Configuration...", "BDEConfiguration1", nullptr, nullptr);
  settings->addSeparator();
  item(settings, "Select Main &Toolbar", "SelectMainToolbar1",
       "Load a tool bar file (.TBR) as the main toolbar. Command: ;TBAR @filename", nullptr);
  item(settings, "Select &Main Menu", "SelectMainMenu1",
       "Load a menu file (.MNU) as the main menu. Command: ;MENU @filename", &M::SelectMainMenu1Click);
  item(settings, "Select Main &Frameset", "SelectMainFrameset1",
       "Load a frame set file (.SFD) as the main frame set. Command: GET  [@filename]", nullptr);

  QMenu* utilities = top("&Utilities", "UtilitiesItem");
  item(utilities, "&Word Processor", "SysIntUtilitiesWordProcessorItem", nullptr,
       &M::SysIntUtilitiesWordProcessorItemClick);
  item(utilities, "&Program Editor", "SysIntUtilitiesProgramItem", nullptr, &M::SysIntUtilitiesProgramItemClick);
  item(utilities, "&Database Screens", "SysIntUtilitiesDatabaseItem", nullptr, nullptr);
  item(utilities, "&Memory Editor", "SysIntUtilitiesMemoryItem", nullptr, &M::SysIntUtilitiesMemoryItemClick);
  // A tool the system does not have: the item shows the under-development notice instead of
  // answering 998.
  none(utilities, "&Screen Designer", "ScreenDesigner1");
  item(utilities, "&Command Prompt", "SysIntUtilitiesCommandPromptItem", nullptr,
       &M::SysIntUtilitiesCommandPromptItemClick);
  utilities->addSeparator();
  none(utilities, "Data Select Editor...", "DataSelectEditor1");
  // The pull-down menu editor item empties the user menu first and then shows the notice.
  menuEditor(utilities, "&Pull Down Menu Editor...", "MainForm1");
  none(utilities, "&Toolbar Editor...", "ToolbarEditor1");
  utilities->addSeparator();
  item(utilities, "&Generate System Information...", "GenerateSystemInfo1", nullptr, &M::InfoSys1Click);
  item(utilities, "S&ort Data Tables...", "Sort1", nullptr, nullptr);
  utilities->addSeparator();
  item(utilities, "&Publish Files...", "PublishFiles1", nullptr, nullptr);
  none(utilities, "Database &Redirection Wizard...", "RedirectionWizard1");
  none(utilities, "DOS to Windows Conversion Wizard...", "ConversionWizard1");
  none(utilities, "Batch Processing..", "BatchProcessing1");

  QMenu* go = top("&Go", "GoItem");
  item(go, "&Stop", "Stop1", "Stop the Current Download. Command: EV X=STOP()", &M::Stop1Click);
  item(go, "&Forward", "Forward1", "Command EV X=Next()", nullptr);
  item(go, "&Back", "Back1", "Command: EV X=Back()", nullptr);
  item(go, "&Navigated Files", "NavigatedFiles1", nullptr, nullptr);
  item(go, "&Reload/Refresh", "Reload1", "Reload the current file from disk. Command: GET [@CURRFILE] ;REL Y", nullptr);
  item(go, "&Address Bar", "AddressBar1", nullptr, &M::AddressBar1Click);
  go->addSeparator();
  item(go, "&Connect...", "Connect1", "Establish a Connection to a Remote Dialup Service. Command: EV X=DIAL()",
       nullptr);
  item(go, "&Work Offline", "WorkOffline1", nullptr, nullptr);
  item(go, "Turn On Navigation", "TurnOnNavigation1", "Command: ;NAV Y/N", nullptr);

  QMenu* favorites = top("F&avorites", "FavoritesItem");
  item(favorites, "Add to Favorites", "AddToFavorites1", nullptr, nullptr);
  item(favorites, "Organise Favorites", "OrganiseFavorites1", nullptr, nullptr);
  favorites->addSeparator();
  item(favorites, "Installed Applications", "InstalledApplications1", nullptr, nullptr);
  item(favorites, "My Development Projects", "MyDevelopmentProjects1", nullptr, nullptr);
  none(favorites, "Code Library and Templates", "CodeLibrary1");

  QMenu* channels = top("&Channels", "ChannelsItem");
  item(channels, "Add/Remove Channels", "AddRemoveChannels1", nullptr, nullptr);
  channels->addSeparator();
  item(channels, "Program Exchange Portal", "ProgramExchangePortal1", nullptr, nullptr);

  // Called after Channels and before Help is added, so any menu it adds to the bar sits between
  // them. It also runs before the snapshot of top-level items below.
  BuildWindowMenu();

  QMenu* help = top("&Help", "HelpItem", "Help topics");
  item(help, "Contents", "Contents1", nullptr, nullptr);
  help->addSeparator();
  item(help, "Online Tutorials", "OnlineTutorials1", nullptr, nullptr);
  item(help, "Online Reference", "OnlineReference1", nullptr, nullptr);
  help->addSeparator();
  item(help, "Service and Support", "ServiceAndSupport1", nullptr, nullptr);
  item(help, "Check for Updates", "CheckForUpdates1", nullptr, nullptr);
  help->addSeparator();
  item(help, "&About...", "About1", nullptr, &M::AboutClick);

  // The pop-up of the document area.
  UtilitiesPopup = new QMenu(QStringLiteral("Utilities"), this);
  // The pop-up's items carry their own "Popup…" names, so enabling an item by name through
  // MenuItem reaches the main bar's copy first.
  UtilitiesPopup->setObjectName(QStringLiteral("UtilitiesPopup"));
  item(UtilitiesPopup, "&Command Prompt", "PopupCommandPrompt", nullptr, &M::SysIntUtilitiesCommandPromptItemClick);
  item(UtilitiesPopup, "&Word Processor", "PopupWordProcessor", nullptr, &M::SysIntUtilitiesWordProcessorItemClick);
  item(UtilitiesPopup, "&Program Editor", "PopupProgramEditor", nullptr, &M::SysIntUtilitiesProgramItemClick);
  item(UtilitiesPopup, "&Database Screens", "PopupDatabaseScreens", nullptr, nullptr);
  item(UtilitiesPopup, "&Memory Editor", "PopupMemoryEditor", nullptr, &M::SysIntUtilitiesMemoryItemClick);
  none(UtilitiesPopup, "&Screen Designer", "PopupScreenDesigner");
  UtilitiesPopup->addSeparator();
  menuEditor(UtilitiesPopup, "Pull Down Menu Editor...", "PopupMenuEditor");
  none(UtilitiesPopup, "Toolbar Editor...", "PopupToolbarEditor");
  // With the custom policy, a right-click on the document area emits a position in MdiArea's
  // coordinates; it is mapped to global coordinates for popup.
  MdiArea->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(MdiArea, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { UtilitiesPopup->popup(MdiArea->mapToGlobal(at)); });

  // The bar's top-level actions as they stand once every top menu is built: File through Help,
  // plus anything BuildWindowMenu added.
  builtInMenus_ = SysIntMainMenu->actions();

  // The tray menu is made here with Restore and a separator; it is not part of the bar or of
  // builtInMenus_.
  TrayMenu = new QMenu(this);
  TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
  item(TrayMenu, "Restore", "Restore1", nullptr, &M::Restore1Click);
  TrayMenu->addSeparator();
}

QAction* TSysIntMainForm::MenuItem(const QString& name) const {
  // The bar, the Utilities pop-up and the tray menu are searched in that order through
  // findChildren, which also reaches the actions of nested sub-menus. The first match wins, so a
  // name in the bar hides the same name in a later menu.
  for (QWidget* menu : {static_cast<QWidget*>(SysIntMainMenu), static_cast<QWidget*>(UtilitiesPopup),
                        static_cast<QWidget*>(TrayMenu)})
    if (menu)
      for (QAction* a : menu->findChildren<QAction*>(name)) return a;
  // The Window menu is searched last and only among its own direct actions.
  if (WindowMenu)
    for (QAction* a : WindowMenu->actions())
      if (a->objectName() == name) return a;
  return nullptr;
}

// ---- Menu state ----

void TSysIntMainForm::UpdateMenuItems(QWidget* form) {
  // Painting is held off during the enable changes and turned back on at the end. No path returns
  // in between, so updates are always re-enabled.
  setUpdatesEnabled(false);
  const bool children = !MdiArea->subWindowList().isEmpty();
  // A name with no item is skipped without error.
  auto enable = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* n : names)
      if (QAction* a = MenuItem(QString::fromLatin1(n))) a->setEnabled(on);
  };
  // Close and Close All are on when the area has any child or a current window is recorded,
  // whatever its kind.
  enable({"SysIntFileCloseItem", "CloseAll1"}, children || !Windows().CurrentWindow.isNull());
  FillWindowMenu();
  // Cleared first, so a form of another kind, or no kind at all (the main window itself), leaves
  // the name empty.
  CurrentFileName.clear();
  WindowKind* kind = form ? WindowKindOf(form) : nullptr;
  const QString word = kind ? kind->Kind() : QString();
  // WP and PRG both enable Print. A WP window showing its web page disables Save and Print Preview
  // and leaves Save As and Publish in their previous states; otherwise all four are enabled.
  if (word == u"WP" || word == u"PRG") {
    enable({"SysIntFilePrintItem"}, true);
    if (word == u"WP" && ShowsWebViewer(form)) {
      enable({"SysIntMainFormSave", "PrintPreview1"}, false);
    } else {
      enable({"SysIntMainFormSave", "SysIntFileSaveAsItem", "Publish1", "PrintPreview1"}, true);
    }
    CurrentFileName = kind->FileName(form);
  } else if (word == u"MEM") {
    enable({"SysIntMainFormSave", "SysIntFileSaveAsItem", "Publish1"}, true);
    CurrentFileName = kind->FileName(form);
  } else if (word == u"SCR") {
    enable({"SysIntMainFormSave", "SysIntFileSaveAsItem", "Publish1", "PrintPreview1"}, false);
    enable({"SysIntFilePrintItem"}, true);
    CurrentFileName = kind->FileName(form);
  }
  setUpdatesEnabled(true);
}

// With an active child, the menu follows it and it becomes the current window. With none, the main
// window itself is passed, so CurrentFileName ends up empty, and the recorded current window
// decides the rest.
void TSysIntMainForm::FileItemClick() {
  QWidget* active = ActiveForm(MdiArea);
  UpdateMenuItems(active ? active : this);
  // Looked up before the early return but only used on the path without an active child, so with a
  // child Lock keeps its state.
  QAction* lock = MenuItem(QStringLiteral("Lock1"));
  if (active) {
    Windows().CurrentWindow = active;
    return;
  }
  QWidget* current = Windows().CurrentWindow;
  WindowKind* kind = current ? WindowKindOf(current) : nullptr;
  // With no current window, or one whose kind reports it is being destroyed, every file item is
  // switched off, overriding what UpdateMenuItems enabled for Close.
  if (!current || (kind && kind->BeingDestroyed(current)))
    for (const char* n : {"SysIntFileCloseItem", "CloseAll1", "SysIntMainFormSave", "SysIntFileSaveAsItem",
                          "Publish1", "SysIntFilePrintItem", "PrintPreview1"})
      if (QAction* a = MenuItem(QString::fromLatin1(n))) a->setEnabled(false);
  if (lock) lock->setEnabled(current != nullptr);
}

// False when no child is active or the child's form has no registered window kind; otherwise
// IsBeingEdited decides.
bool TSysIntMainForm::IsCurrentlyEditing() const {
  QMdiSubWindow* sub = MdiArea->activeSubWindow();
  QWidget* form = sub ? sub->widget() : nullptr;
  return form && WindowKindOf(form) && IsBeingEdited(form);
}

// ---- Running a menu's operation ----

void TSysIntMainForm::ErrorShow() {
  RunTimeState& rt = Rt();
  // Zero means nothing to report, so the menu handlers can call this unconditionally.
  if (rt.ReportedError == 0) return;
  // The line is reset so the report is not tied to a program line; the empty string is the absent
  // context.
  ErrorInfo().ErrorLine = 0;
  ReportError(rt.ReportedError, ErrorText(rt.ReportedError), QString());
}

namespace {
// ErrorCode takes precedence over StateCode. For example, ErrorCode 0 and StateCode 5 give 5; both
// 0 give 0, and ErrorShow then shows nothing.
void TakeReportedError() {
  RunTimeState& rt = Rt();
  rt.ReportedError = rt.ErrorCode != 0 ? rt.ErrorCode : rt.StateCode;
}
// Run at the start of a menu operation, so a code left over from earlier work is not reported as
// this operation's error.
void ClearForMenu() {
  ResetInterpreterState();
  Rt().ErrorCode = 0;
  Rt().StateCode = 0;
  Rt().ReportedError = 0;
}
}  // namespace

// ReportNotSupported sets the code (998), which is then taken and shown like any other operation's
// error.
void TSysIntMainForm::NotAvailableClick() {
  ClearForMenu();
  ReportNotSupported();
  TakeReportedError();
  ErrorShow();
}

// A command line run as the menu item's operation; a program it starts runs
// in the run loop.
void TSysIntMainForm::RunMenuCommand(const QString& line) {
  // A clean run that started a program hands over to RunProgramLoop and returns without ErrorShow;
  // reporting is then left to the loop. Any error, or no program started, is shown here.
  ClearForMenu();
  ExecuteCommandLine(line, int(line.size()));
  if (Rt().ErrorCode == 0 && Rt().StateCode == 0 && Interp().Cmd.ProgramStarted) {
    RunProgramLoop();
    return;
  }
  TakeReportedError();
  ErrorShow();
}

// Each New item follows the same pattern: clear, make an untitled window of its kind, then show
// whatever code that left.
void TSysIntMainForm::NewWPClick() {
  ClearForMenu();
  NewUntitledWindow(QStringLiteral("WP"));
  TakeReportedError();
  ErrorShow();
}

void TSysIntMainForm::NewPROGClick() {
  ClearForMenu();
  NewUntitledWindow(QStringLiteral("PRG"));
  TakeReportedError();
  ErrorShow();
}

void TSysIntMainForm::NewMemFile1Click() {
  ClearForMenu();
  NewUntitledWindow(QStringLiteral("MEM"));
  TakeReportedError();
  ErrorShow();
}

// When MakeRoomForWindow refuses, the handler returns before any error is taken, so nothing is
// shown. A cancelled dialog skips open but still shows any code already set.
void TSysIntMainForm::OpenByPrompt(const QString& kind, const QString& dialogKind, const QString& folder,
                                   const std::function<void(const QString&)>& open) {
  ClearForMenu();
  QWidget* room = nullptr;
  if (!MakeRoomForWindow(kind, true, room)) return;
  TVOFileDialogParams params;
  // The dialog's extension can differ from the window kind: the WP item passes "TXT".
  params.DefaultExt = dialogKind;
  params.InitialDir = folder;
  if (ShowOpenDialog(params, this)) open(params.FileName);
  TakeReportedError();
  ErrorShow();
}

// The chosen name goes to GET as a file reference, never through the command
// line's parser, so a name with ";" or quotes in it stays one name.
void TSysIntMainForm::OpenWPClick() {
  OpenByPrompt(QStringLiteral("WP"), QStringLiteral("TXT"), Rt().DefWpDir, [](const QString& name) {
    int kind = 0;
    VerbGet(kind, u'[' + name);
  });
}

void TSysIntMainForm::OpenScreenClick() {
  OpenByPrompt(QStringLiteral("SCR"), QStringLiteral("SCR"), Rt().DefScreenDir, [](const QString& name) {
    int kind = 0;
    VerbGet(kind, u'[' + name);
  });
}

void TSysIntMainForm::OpenDatabaseClick() {
  OpenByPrompt(QStringLiteral("DB"), QStringLiteral("DB"), Rt().DefDataDir, [](const QString& name) {
    int kind = 0;
    VerbGet(kind, u'[' + name);
  });
}

void TSysIntMainForm::OpenPROGClick() {
  OpenByPrompt(QStringLiteral("PRG"), QStringLiteral("PRG"), Rt().DefProgramDir, [](const QString& name) {
    int kind = 0;
    VerbGet(kind, u'[' + name);
  });
}

void TSysIntMainForm::OpenMemFile1Click() {
  // Memory files bypass GET and open straight through OpenMemoryWindow.
  OpenByPrompt(QStringLiteral("MEM"), QStringLiteral("MEM"), Rt().DefMemDir,
               [](const QString& name) { OpenMemoryWindow(name); });
}

void TSysIntMainForm::SysIntFileCloseItemClick() {
  // Acts on the recorded current window, not necessarily the active child; no window, or the main
  // window itself, does nothing.
  QWidget* form = Windows().CurrentWindow;
  if (!form || form == this) return;
  // A form of a known kind closes through its kind's Close; any other widget gets a plain close().
  if (WindowKind* kind = WindowKindOf(form)) kind->Close(form);
  else form->close();
}

// Every file window is flushed, kind by kind, until none is left; then the
// loaded programs no longer in use go.
void TSysIntMainForm::CloseAll1Click() {
  ClearForMenu();
  // DisplayLock is saved and forced on for the whole sweep, then restored to its earlier value
  // afterwards.
  const bool lock = Interp().Cmd.DisplayLock;
  Interp().Cmd.DisplayLock = true;
  // Kinds are flushed in this fixed order; a word without a registered kind is skipped.
  for (const char* word : {"WP", "PRG", "MEM", "SCR"}) {
    WindowKind* kind = WindowKindFor(QString::fromLatin1(word));
    if (!kind) continue;
    // A window that refuses to close ends the round for its kind.
    for (int left = kind->List().Count(); left > 0; --left) {
      const int before = kind->List().Count();
      QWidget* form = kind->List()[before - 1].Object;
      if (!form || !kind->Close(form)) break;
      // Windows queued for deferred deletion are destroyed now, so the list count shows the close.
      // If the count has not dropped, the round for this kind ends.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (kind->List().Count() >= before) break;
    }
  }
  Interp().Cmd.DisplayLock = lock;
  // Runs only after every kind's windows have been handled.
  PurgeLoadedPrograms();
  TakeReportedError();
  ErrorShow();
}

void TSysIntMainForm::SysIntFileSaveItemClick() {
  ClearForMenu();
  QWidget* form = Windows().CurrentWindow;
  WindowKind* kind = form ? WindowKindOf(form) : nullptr;
  // The window is activated before STORE so the verb acts on it, and it is stored under its own
  // file name. With no kind, nothing is stored.
  if (kind) {
    kind->Activate(form);
    VerbStore(u'[' + kind->FileName(form));
  }
  // Errors are shown only when STORE, or something before it, set a code.
  if (Rt().ErrorCode != 0 || Rt().StateCode != 0) {
    TakeReportedError();
    ErrorShow();
  }
}

void TSysIntMainForm::SysIntFileSaveAsItemClick() {
  ClearForMenu();
  QWidget* form = Windows().CurrentWindow;
  WindowKind* kind = form ? WindowKindOf(form) : nullptr;
  if (!kind) return;
  kind->Activate(form);
  TVOFileDialogParams params;
  const QString word = kind->Kind();
  // WP saves default to VOT and SCR to SCR; PRG and MEM use their kind word as the extension.
  params.DefaultExt = word == u"WP" ? QStringLiteral("VOT") : word == u"SCR" ? QStringLiteral("SCR") : word;
  // MEM and PRG start in their own folders; WP, SCR and any other kind start in the document
  // folder.
  params.InitialDir = word == u"MEM" ? Rt().DefMemDir : word == u"PRG" ? Rt().DefProgramDir : Rt().DefWpDir;
  params.FileName = kind->FileName(form);
  // A cancelled dialog returns without showing any code.
  if (!ShowSaveDialog(params, this)) return;
  VerbStore(u'[' + params.FileName);
  TakeReportedError();
  ErrorShow();
}

void TSysIntMainForm::SysIntFilePrintItemClick() {
  ClearForMenu();
  QWidget* form = Windows().CurrentWindow;
  // Printing goes through the window's object-kind handler. Without one nothing prints, but any
  // code is still shown.
  if (ObjectKindHandler* handler = form ? HandlerOfWindow(form) : nullptr) handler->Print(form);
  TakeReportedError();
  ErrorShow();
}

// The current program is the one last made current: a program editor's file
// (one that is only open in the editor runs too), else the loaded one.
void TSysIntMainForm::ExecuteCurrentProgramClick() {
  ClearForMenu();
  QString name = Rt().CurrentProgramFile;
  // When no program file is recorded, the caption of the current program panel is used.
  if (name.isEmpty())
    if (TProgramPanel* program = Programs().CurrentProgram.data()) name = program->Caption;
  // With neither a file name nor a current program, nothing runs and nothing is shown.
  if (name.isEmpty()) return;
  VerbExecute(u'[' + name, false, false);
  // As in RunMenuCommand, a started program continues in the run loop and errors are left to it.
  if (Rt().ErrorCode == 0 && Rt().StateCode == 0 && Interp().Cmd.ProgramStarted) {
    RunProgramLoop();
    return;
  }
  TakeReportedError();
  ErrorShow();
}

void TSysIntMainForm::EditCurrentProgram1Click() {
  ClearForMenu();
  // A window held by an EDIT of a program that is not running the verb now
  // stays as it is.
  const QList<QPointer<QWidget>>& stack = Windows().WindowStack;
  QWidget* top = stack.isEmpty() ? nullptr : stack.last().data();
  WindowKind* kind = top ? WindowKindOf(top) : nullptr;
  const WindowEditFlags* flags = kind ? kind->Flags(top) : nullptr;
  // Returns without opening anything while the EDIT verb is not running and the top window of the
  // stack has edit flags whose Free is false.
  if (!Interp().EditVerbActive && flags && !flags->Free) return;
  // Issued before the program window opens.
  RunIssuedCommand(QStringLiteral(";LOK N"));
  QString name = Rt().CurrentProgramFile;
  if (name.isEmpty() && Programs().CurrentProgram) name = Programs().CurrentProgram->Caption;
  // The name gets the .PRG extension through ChangeFileExt; an empty name opens nothing, but the
  // main window is still activated.
  if (!name.isEmpty()) OpenProgramWindow(ChangeFileExt(name, QStringLiteral(".PRG")));
  activateWindow();
  TakeReportedError();
  ErrorShow();
}

void TSysIntMainForm::DatabaseNames1Click() { ShowUnderDevelopment(); }

void TSysIntMainForm::SysIntFileShelltoOSItemClick() { RunMenuCommand(QStringLiteral("EX DOS")); }

// Unless a window is being edited: the lock level, then the next open window
// of the kind in list order, or a new one.
void TSysIntMainForm::ActivateNextOrNew(const QString& word, const QString& lock, Handler create) {
  // Does nothing at all, not even the lock command, while the active child is being edited.
  if (IsCurrentlyEditing()) return;
  RunIssuedCommand(QStringLiteral(";LOK ") + lock);
  WindowKind* kind = WindowKindFor(word);
  // Without a registered kind, a new window is made straight away.
  if (!kind) return (this->*create)();
  const NamedList<QWidget>& list = kind->List();
  const int count = list.Count();
  QWidget* active = ActiveForm(MdiArea);
  // The search starts just after the active window's position in the kind's list. For 3 windows
  // with the active one at index 1, it tries 2 and then 0, and the first live one is brought
  // forward. When the active window is not in the list, IndexOfObject's result decides where the
  // search starts.
  int start = active ? list.IndexOfObject(active) + 1 : 0;
  for (int i = 0; i < count; ++i) {
    QWidget* form = list[(start + i) % count].Object;
    if (!form || form == active) continue;
    BringWindowForward(form);
    kind->Activate(form);
    Windows().CurrentWindow = form;
    return;
  }
  // When the active window is the only live one of its kind, nothing new is made. An empty list,
  // or an active window of another kind, leads to a new window.
  if (active && list.IndexOfObject(active) >= 0) return;
  (this->*create)();
}

void TSysIntMainForm::SysIntUtilitiesWordProcessorItemClick() {
  ActivateNextOrNew(QStringLiteral("WP"), QStringLiteral("0"), &TSysIntMainForm::NewWPClick);
}
void TSysIntMainForm::SysIntUtilitiesProgramItemClick() {
  ActivateNextOrNew(QStringLiteral("PRG"), QStringLiteral("N"), &TSysIntMainForm::NewPROGClick);
}
void TSysIntMainForm::SysIntUtilitiesMemoryItemClick() {
  ActivateNextOrNew(QStringLiteral("MEM"), QStringLiteral("0"), &TSysIntMainForm::NewMemFile1Click);
}

void TSysIntMainForm::AboutClick() {
  // The box lives on the stack for the dialog's run, and ModalScope stays in force for as long as
  // ExecDialog runs.
  TAboutBox box(this);
  ModalScope modal;
  Prompts().ExecDialog(box);
}

void TSysIntMainForm::SyntaxCheck1Click() { RunSyntaxCheck(); }

void TSysIntMainForm::InfoSys1Click() {
  // Errors left by the system-information dialog are reported after it closes.
  ClearForMenu();
  TInfoSysDialog::Run(this);
  TakeReportedError();
  ErrorShow();
}

void TSysIntMainForm::Restore1Click() {
  // showNormal undoes a minimized or maximized state; raise and activateWindow then bring the main
  // window to the front with focus.
  showNormal();
  raise();
  activateWindow();
}
