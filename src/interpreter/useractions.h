// User actions: the programs that menus, toolbars, timers and data events run.
//
// An action is a pair (program, label) as the controls hold it in their event
// properties. With a label the program is loaded (relative to the folder of the
// toolbar or menu file it came from) and the label is called with a nested run
// loop; without one the program is a command line ("VOSCRIPT:..."), a protected
// program (EX) or a file to open (GE). Actions nest: a program of an action can
// pump messages, and a timer, menu or toolbar can fire again meanwhile.
// ActionCount bounds the nesting at five for RunObjectAction; EX SYS while an
// action runs leaves the close to that action's end (StateCode 99 stops every
// loop, and the action that sees it closes the main window).
//
// The main window installs what only it knows (the toolbar's file, the menu
// file, its timers, its close) in MainWindowActions.
#pragma once

#include <QString>
#include <functional>

class QObject;

constexpr int MaxNestedActions = 5;

struct MainWindowActions {
  // The file (or web address) the control that fired came from: the toolbar
  // sub-panel's file, else the main toolbar's caption.
  std::function<QString(QObject* sender)> ActionSourceName;
  // ";MENU": a menu file into the main window ("DEFAULTMENU" for the built-in
  // one); restoreBuiltIn first puts the built-in menu back. False on failure.
  std::function<bool(const QString& name, bool restoreBuiltIn)> LoadMainMenu;
  // EX SYS sets the main window's own menu back.
  std::function<void()> RestoreMainMenu;
  // ";TIMER" and ";TIMEOUT" changed the settings the timers follow.
  std::function<void(bool inactivityTimer)> TimerSettingsChanged;
  // A screen window is running actions of its own.
  std::function<bool()> ScreenActionsRunning;
  // Hides the command window while an action's program runs.
  std::function<void()> HideCommandWindow;
  // Starts a new instance of the system with an argument.
  std::function<void(const QString& argument)> StartNewInstance;
};

struct UserActionState {
  int ActionCount = 0;  // actions in progress through RunObjectAction and the user menu
  int MenuActions = 0;  // the user menu's actions in progress (its Tag)
  MainWindowActions Main;
};

UserActionState& UserActions();
// Back to no action running; the main window's hooks stay installed.
void ResetUserActions();

// Runs an action of the main window: a control, timer or data event. Sender is
// what fired (for the toolbar file it came from); may be nullptr. A sixth
// nested action gives StateCode 64 and runs nothing.
void RunObjectAction(const QString& program, const QString& label, QObject* sender);

// An item of the user menu.
struct MenuItemAction {
  QString Program, Label;
  bool NewWindow = false;  // start a new instance with the program as argument
  int Tag = 0;             // 100: the file it opens adds no navigation entry
  QString MenuFile;        // the menu file's name (base for relative names)
};
// The user-menu twin of RunObjectAction: no nesting limit, the menu's Tag
// counts its actions, the base folder is the menu file's.
void RunMenuItemAction(const MenuItemAction& item);

// EX SYS may close the system at once: no action of the main window or a
// screen is in progress.
bool MayExitAtOnce();
