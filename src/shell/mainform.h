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

 private:
  void BuildWindowMenu();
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
