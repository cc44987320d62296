// TSysIntMainForm: the main window. It owns the system's windows and its
// environment fields live in Env() (runtime.h), so that the rest of the system
// and the tests reach them without a window.
//
// Its life: creation runs StartUp and LoadPreferences behind the splash; the
// first show restores the placement, the zoom and the histories and frees the
// splash; the first activation hands over to the command window's start-up
// script; the close writes the window state to the registry store and releases
// the owned windows; destruction removes the private working folder and the
// tray icon.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "shell/preferences.h"
#include "shell/environment.h"

class QLabel;
class QMdiArea;
class QMenuBar;
class QAction;
class TMenuPanel;
class TVOMenuItem;
class TVOToolbar;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QSlider;
class QSystemTrayIcon;
class QTimer;
class TAboutBox;
class InstanceLock;

class TSysIntMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TSysIntMainForm(QWidget* parent = nullptr);
  ~TSysIntMainForm() override;

  // The event handlers, in the order of the window's life.
  void FormCreate();
  void FormShow();
  void FormActivate();
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  // The system menu's exit: closes the main window (state saved) and ends the
  // application even while other top-level windows are shown.
  void SysIntFileExitSysItemClick();
  // The command prompt (also Escape while a program waits): ends the editing
  // of the window on top of the window stack, then resumes the waiting program
  // or gives the user the command window.
  void SysIntUtilitiesCommandPromptItemClick();
  // Go > Address Bar and the status line's command button: the command window
  // in front, in its address-bar mode.
  void AddressBar1Click();
  void CommandButClick();

  void RestoreMainWindowPlacement();
  void NewZoomBarChangedValue(int value);
  ScreenInfo CurrentScreen() const;
  // The state FormClose writes.
  WindowState CurrentWindowState() const;
  bool StartupSucceeded() const { return startupOk_; }

  // Go > Stop: every web transfer of the main window's components is aborted
  // and every embedded web page stops loading; failures are ignored. A running
  // program is not stopped here (Escape, or closing the main window, does that).
  void Stop1Click();
  // The Window menu: arranging and choosing the windows of the document area.
  void SysIntWindowCascadeItemClick();
  void SysIntWindowTileItemClick();  // horizontally: the windows one above the other
  void SysIntWindowTileVerticalItemClick();
  void SysIntWindowArrangeIconsItemClick();
  void SysIntWindowMinimizeItemClick();
  void NextWindow1Click();
  void PreviousWindow1Click();

  // ---- The built-in main menu and its state (mainmenu.cpp) ----
  // Enables the items for the window that became active (any form, the main
  // window itself included) and records its file as CurrentFileName.
  void UpdateMenuItems(QWidget* form);
  void UpdateProgramPanels() {}
  // The File menu opens: the items follow the active child window.
  void FileItemClick();
  // Shows ReportedError, when set, with its text and no context.
  void ErrorShow();
  // The active child window is a file window being edited (held by EDIT or
  // not idle).
  bool IsCurrentlyEditing() const;
  // An item of the menu by its name; nullptr when there is none.
  QAction* MenuItem(const QString& name) const;
  // The item's subsystem is still to come: ErrorCode 998, shown.
  void NotAvailableClick();
  void NewWPClick();
  void NewPROGClick();
  void NewMemFile1Click();
  void OpenWPClick();
  void OpenScreenClick();
  void OpenDatabaseClick();
  void OpenPROGClick();
  void OpenMemFile1Click();
  void SysIntFileCloseItemClick();
  void CloseAll1Click();
  void SysIntFileSaveItemClick();
  void SysIntFileSaveAsItemClick();
  void SysIntFilePrintItemClick();
  void ExecuteCurrentProgramClick();
  // File > Current Program > Edit: the current program in the program editor.
  void EditCurrentProgram1Click();
  // Settings > Database Names: still under development.
  void DatabaseNames1Click();
  void SysIntFileShelltoOSItemClick();
  void SysIntUtilitiesWordProcessorItemClick();
  void SysIntUtilitiesProgramItemClick();
  void SysIntUtilitiesMemoryItemClick();
  void AboutClick();
  void Restore1Click();
  // The syntax check of the current program (the program editor's Edit >
  // Check Syntax): SYNTAX.LOG gets a section, its viewer shows it.
  void SyntaxCheck1Click();
  // Utilities > Generate System Information: the system-information dialog.
  void InfoSys1Click();
  // While an outside command runs: a mouse move and a key release keep the
  // inactivity timer from running out.
  void WigglerTimer();
  QTimer* Wiggler = nullptr;
  QString CurrentFileName;

  // ---- User menus, user actions and timers (usermenu.cpp, mainactions.cpp) ----
  // Loads a menu file as the main menu; "DEFAULTMENU" puts the built-in menu
  // back. False with ErrorCode 61 (menu in use), 2 (no file) or 17 (no menu file).
  bool LoadMenuFile(const QString& name);
  void RestoreBuiltInMenu();
  void UserMenuClick(TVOMenuItem* item);
  // Finds or makes UserMenuPanel and points every user menu item at UserMenuClick.
  void SetUserMenuEvents();
  // The pull-down menu editor items: the user menu becomes one empty menu.
  void MainForm1Click();
  void SelectMainMenu1Click();
  // A control of the main window fired (the toolbar's, a menu item's).
  void ObjectClick(QObject* sender);
  // The other events of toolbar controls (toolbarevents.cpp).
  void ObjectDblClick(QObject* sender);
  void ObjectEnter(QObject* sender);
  void ObjectExit(QObject* sender);
  void ObjectKey(QObject* sender);
  void ObjectTreeChange(QObject* sender);
  void ObjectAfterChange(QObject* sender);
  void ObjectBeforeChange(QObject* sender, bool& allowChange);
  // Points the events of the controls on a toolbar's sub-panels at the
  // handlers above; a control already wired is left as it is.
  void WireToolbarEvents(TVOToolbar* toolbar);
  void UserTimerTimer();
  void SysTimeOutTimer();
  // The timers follow ";TIMER" and ";TIMEOUT".
  void ApplyTimerSettings(bool inactivityTimer);
  QPointer<TMenuPanel> UserMenuPanel;
  QPointer<QMenuBar> UserMenu;  // the loaded user menu, nullptr when none
  QMenuBar* SysIntMainMenu = nullptr;
  QMenu* UtilitiesPopup = nullptr;
  QMenu* TrayMenu = nullptr;
  QTimer* UserTimer = nullptr;

  QPointer<TAboutBox> SplashBox;
  QMdiArea* MdiArea = nullptr;        // the document area: every file window is a child window here
  QMenu* WindowMenu = nullptr;
  QPushButton* CommandBut = nullptr;  // the status line's command button
  QSlider* ZoomBar = nullptr;
  QLabel* ZoomLabel = nullptr;
  QTimer* SysTimeOut = nullptr;
  QSystemTrayIcon* TrayIcon = nullptr;  // none where the platform has no tray

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMainMenu();
  void BuildWindowMenu();
  void PlaceNewChild(QMdiSubWindow* sub);
  void InstallActionHooks();
  void ShowMenuBar(QMenuBar* bar);
  void RefreshMenuBar();
  // The menu of the active child window joins the menu bar (none: it leaves).
  void ShowChildMenu(QWidget* form);
  void ChildMenuChanged();
  void ClearUserMenuPanel();
  void OpenByPrompt(const QString& kind, const QString& dialogKind, const QString& folder,
                    const std::function<void(const QString&)>& open);
  void RunMenuCommand(const QString& line);
  void ActivateNextOrNew(const QString& kind, const QString& lock, void (TSysIntMainForm::*create)());
  QList<QAction*> builtInMenus_;  // the built-in menu's top-level items
  QPointer<QMenuBar> shownMenu_;  // the user menu shown, nullptr for the built-in one
  QPointer<QMenuBar> childMenu_;  // the active child window's own menu, merged in
  QPointer<QWidget> childMenuForm_;  // the child window it belongs to
  QObject* toolbarEvents_ = nullptr;  // the event filter of wired toolbar controls
  QAction* commandEscape_ = nullptr;
  void FillWindowMenu();
  void AdoptChild(QWidget* form);
  void ChildActivated(QMdiSubWindow* sub);
  void TileChildren(bool horizontally);
  std::unique_ptr<InstanceLock> instance_;
  bool startupOk_ = false;
  bool closed_ = false;
  bool destroyed_ = false;
};

// The one main window, or nullptr before it is made and after it is gone.
TSysIntMainForm* SysIntMainForm();

// What the first activation runs once (the command window's start-up script).
void SetFirstActivationHandler(std::function<void()> handler);
