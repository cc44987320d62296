// The main window's life; see mainform.h.
#include "shell/mainform.h"
#include "memfiles/memeditor.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include "runtime/mainwindow.h"
#include "platform/database/connector.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include "shell/commanddialog.h"
#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "language/evalstate.h"
#include "shell/aboutbox.h"
#include "shell/config.h"
#include "runtime/messagebox.h"
#include "runtime/messagehooks.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/startup.h"
#include "shell/waitcontrol.h"
#include "runtime/windowlists.h"
#include "interpreter/programstate.h"
#include "database/datafiles.h"
#include "language/styles.h"
#include "runtime/webfetch.h"
#include "shell/environment.h"
#include "screens/browseform.h"

namespace {
std::function<void()> g_firstActivation;
}  // namespace

void SetFirstActivationHandler(std::function<void()> handler) { g_firstActivation = std::move(handler); }

TSysIntMainForm::TSysIntMainForm(QWidget* parent) : QMainWindow(parent) {
  SetMainWindow(this);  // set before the creation handler runs
  setObjectName(QStringLiteral("SysIntMainForm"));
  // Start-up makes the command button the address button ("Address").
  CommandBut = new QPushButton(QStringLiteral("Address"), this);
  CommandBut->setObjectName(QStringLiteral("CommandBut"));
  CommandBut->setCursor(Qt::PointingHandCursor);
  CommandBut->setFlat(true);
  statusBar()->addWidget(CommandBut);
  connect(CommandBut, &QPushButton::clicked, this, &TSysIntMainForm::CommandButClick);
  ZoomLabel = new QLabel(QStringLiteral("100%"), this);
  ZoomBar = new QSlider(Qt::Horizontal, this);
  ZoomBar->setRange(10, 400);
  ZoomBar->setValue(100);
  statusBar()->addPermanentWidget(ZoomBar);
  statusBar()->addPermanentWidget(ZoomLabel);
  connect(ZoomBar, &QSlider::valueChanged, this, &TSysIntMainForm::NewZoomBarChangedValue);
  SysTimeOut = new QTimer(this);
  SysTimeOut->setSingleShot(true);
  Wiggler = new QTimer(this);
  Wiggler->setObjectName(QStringLiteral("Wiggler"));
  Wiggler->setInterval(100);
  connect(Wiggler, &QTimer::timeout, this, &TSysIntMainForm::WigglerTimer);
  // The document area: documents, programs, memory files and screens open as
  // its child windows, so they stay inside the main window and move with it.
  MdiArea = new QMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(MdiArea);
  connect(MdiArea, &QMdiArea::subWindowActivated, this, &TSysIntMainForm::ChildActivated);
  SetChildWindowAdopter([this](QWidget* form) { AdoptChild(form); });
  BuildMainMenu();
  UserTimer = new QTimer(this);
  UserTimer->setObjectName(QStringLiteral("UserTimer"));
  UserTimer->setSingleShot(true);
  connect(UserTimer, &QTimer::timeout, this, &TSysIntMainForm::UserTimerTimer);
  connect(SysTimeOut, &QTimer::timeout, this, &TSysIntMainForm::SysTimeOutTimer);
  InstallActionHooks();
  resize(1024, 720);
  FormCreate();
}

void TSysIntMainForm::BuildWindowMenu() {
  WindowMenu = SysIntMainMenu->addMenu(QStringLiteral("&Window"));
  WindowMenu->setObjectName(QStringLiteral("SysIntWindowMenu"));
  WindowMenu->setToolTip(QStringLiteral("Window related commands such as Tile and Cascade"));
  connect(WindowMenu, &QMenu::aboutToShow, this, &TSysIntMainForm::FillWindowMenu);
  FillWindowMenu();
}

// The MDI commands, enabled when there are child windows, then the child
// windows themselves, the active one checked.
void TSysIntMainForm::FillWindowMenu() {
  WindowMenu->clear();
  const QList<QMdiSubWindow*> children = MdiArea->subWindowList();
  auto item = [&](const char* text, const char* hint, void (TSysIntMainForm::*handler)()) {
    QAction* a = WindowMenu->addAction(QString::fromLatin1(text), this, handler);
    a->setStatusTip(QString::fromLatin1(hint));
    a->setEnabled(!children.isEmpty());
    return a;
  };
  item("&Cascade", "Arrange windows to overlap", &TSysIntMainForm::SysIntWindowCascadeItemClick);
  item("&Tile Horizontally", "Arrange windows without overlap", &TSysIntMainForm::SysIntWindowTileItemClick);
  item("Tile &Vertical", "Arrange windows side by side", &TSysIntMainForm::SysIntWindowTileVerticalItemClick);
  item("&Arrange Icons", "Arrange window icons at bottom of main window",
       &TSysIntMainForm::SysIntWindowArrangeIconsItemClick);
  item("&Minimize All", "Minimize all windows", &TSysIntMainForm::SysIntWindowMinimizeItemClick);
  item("Next Window", "", &TSysIntMainForm::NextWindow1Click)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
  item("Previous Window", "", &TSysIntMainForm::PreviousWindow1Click);
  static const char* const names[] = {"SysIntWindowCascadeItem", "SysIntWindowTileItem", "SysIntWindowTileVerticalItem",
                                      "SysIntWindowArrangeIconsItem", "SysIntWindowMinimizeItem", "NextWindow1",
                                      "PreviousWindow1"};
  for (int i = 0; i < 7; ++i) WindowMenu->actions().at(i)->setObjectName(QString::fromLatin1(names[i]));
  int n = 0;
  for (QMdiSubWindow* sub : children) {
    if (!sub->isVisible()) continue;
    if (n == 0) WindowMenu->addSeparator();
    ++n;
    QAction* a = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()));
    a->setCheckable(true);
    a->setChecked(sub == MdiArea->activeSubWindow());
    connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
      if (!sub) return;
      if (sub->isMinimized()) sub->showNormal();  // the chosen window comes back
      MdiArea->setActiveSubWindow(sub);
    });
  }
}

// A file window joins the document area at a size that shows its content,
// within the area.
void TSysIntMainForm::AdoptChild(QWidget* form) {
  if (qobject_cast<QMdiSubWindow*>(form->parentWidget())) return;
  const bool hidden = form->isHidden();
  const QSize wanted = form->size().expandedTo(form->sizeHint());
  QMdiSubWindow* sub = MdiArea->addSubWindow(form);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  // The child window goes with its file window.
  connect(form, &QObject::destroyed, sub, &QObject::deleteLater);
  const QSize area = MdiArea->viewport()->size();
  QSize size = wanted.expandedTo(QSize(480, 320));
  if (area.width() > 100 && area.height() > 100)
    size = size.expandedTo(QSize(area.width() * 3 / 4, area.height() * 3 / 5)).boundedTo(area);
  sub->resize(size);
  sub->installEventFilter(this);
  if (hidden) sub->hide();
}

// A child window appears at the cascade position below the visible windows,
// within the area, whatever the area's size was when it was made.
void TSysIntMainForm::PlaceNewChild(QMdiSubWindow* sub) {
  const QSize area = MdiArea->viewport()->size();
  if (area.width() < 100 || area.height() < 100) return;
  int shown = 0;
  for (QMdiSubWindow* other : MdiArea->subWindowList())
    if (other != sub && other->isVisible() && !other->isMinimized()) ++shown;
  const int step = qMax(16, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
  const QSize size = sub->size().boundedTo(area);
  int offset = shown * step;
  if (offset + size.width() > area.width() || offset + size.height() > area.height()) offset = 0;
  sub->setGeometry(QRect(QPoint(offset, offset), size));
}

void TSysIntMainForm::ChildActivated(QMdiSubWindow* sub) {
  QWidget* form = sub ? sub->widget() : nullptr;
  // The application losing the focus leaves the child window current: its menu stays.
  QMdiSubWindow* current = sub ? sub : MdiArea->currentSubWindow();
  ShowChildMenu(current && current->isVisible() ? current->widget() : nullptr);
  if (!form || !sub->isVisible()) return;
  if (WindowKind* kind = WindowKindOf(form)) kind->Activate(form);
  Windows().CurrentWindow = form;
  UpdateMenuItems(form);
}

// A screen window lends its menu while it is the active child window, and
// says when its menu changes (a load, a menu file, its own table linked).
void TSysIntMainForm::ShowChildMenu(QWidget* form) {
  auto* screen = qobject_cast<TSysDBBrowseForm*>(form);
  if (screen) connect(screen, &TSysDBBrowseForm::FormMenuChanged, this, &TSysIntMainForm::ChildMenuChanged, Qt::UniqueConnection);
  if (form && form != childMenuForm_) form->installEventFilter(this);
  childMenuForm_ = form;
  childMenu_ = screen && !screen->Closing && !screen->isHidden() ? screen->FormMenu.data() : nullptr;
  RefreshMenuBar();
}

// A child window that closes or hides takes its menu with it at once.
bool TSysIntMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && event->type() == QEvent::Show &&
                                                         !sub->property("Placed").toBool()) {
    sub->setProperty("Placed", true);
    if (!sub->isMinimized() && !sub->isMaximized()) PlaceNewChild(sub);
  }
  if (watched == childMenuForm_ && (event->type() == QEvent::Hide || event->type() == QEvent::Show))
    ShowChildMenu(childMenuForm_);
  return QMainWindow::eventFilter(watched, event);
}

void TSysIntMainForm::ChildMenuChanged() {
  QMdiSubWindow* sub = MdiArea->currentSubWindow();
  if (sub && sub->widget() == sender()) ShowChildMenu(sub->widget());
}

void TSysIntMainForm::Stop1Click() {
  // The components that transfer (HTTP clients) answer "Abort()", the embedded
  // web pages "Stop()"; from the last made to the first.
  const QList<QObject*> components = findChildren<QObject*>();
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    QObject* c = *it;
    for (const char* method : {"Abort()", "Stop()"})
      if (c->metaObject()->indexOfMethod(method) >= 0)
        QMetaObject::invokeMethod(c, QByteArray(method).chopped(2).constData());
  }
}

// Each window one title bar lower and to the right of the one before, keeping
// its size as far as the area allows.
void TSysIntMainForm::SysIntWindowCascadeItemClick() {
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && !sub->isMinimized()) shown << sub;
  const QSize area = MdiArea->viewport()->size();
  int offset = 0;
  for (QMdiSubWindow* sub : shown) {
    if (sub->isMaximized()) sub->showNormal();
    const int step = qMax(16, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    if (offset + 100 > area.width() || offset + 100 > area.height()) offset = 0;
    const QSize size = sub->size().boundedTo(QSize(area.width() - offset, area.height() - offset));
    sub->setGeometry(QRect(QPoint(offset, offset), size));
    sub->raise();
    offset += step;
  }
}
void TSysIntMainForm::SysIntWindowTileItemClick() { TileChildren(true); }
void TSysIntMainForm::SysIntWindowTileVerticalItemClick() { TileChildren(false); }

// Horizontally: full-width windows one above the other; vertically: full-height
// windows side by side.
void TSysIntMainForm::TileChildren(bool horizontally) {
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : MdiArea->subWindowList())
    if (sub->isVisible() && !sub->isMinimized()) shown << sub;
  if (shown.isEmpty()) return;
  const QSize area = MdiArea->viewport()->size();
  const int n = int(shown.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* sub = shown[i];
    sub->showNormal();
    if (horizontally) sub->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
    else sub->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
  }
}

void TSysIntMainForm::SysIntWindowArrangeIconsItemClick() {
  // Minimised child windows in a row along the bottom of the area.
  int x = 0;
  const int bottom = MdiArea->viewport()->height();
  for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
    if (!sub->isMinimized() || !sub->isVisible()) continue;
    sub->move(x, bottom - sub->height());
    x += sub->width();
  }
}

void TSysIntMainForm::SysIntWindowMinimizeItemClick() {
  for (QMdiSubWindow* sub : MdiArea->subWindowList())
    if (sub->windowFlags() & Qt::WindowSystemMenuHint) sub->showMinimized();
}

void TSysIntMainForm::NextWindow1Click() { MdiArea->activateNextSubWindow(); }
void TSysIntMainForm::PreviousWindow1Click() { MdiArea->activatePreviousSubWindow(); }

TSysIntMainForm::~TSysIntMainForm() {
  FormDestroy();
  // The area's children close after this part of the window is gone; their last
  // activation signal must not reach it.
  if (MdiArea) disconnect(MdiArea, nullptr, this, nullptr);
}

ScreenInfo TSysIntMainForm::CurrentScreen() const {
  ScreenInfo info;
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    info.Width = s->size().width();
    info.Height = s->size().height();
    info.PixelsPerInch = qRound(s->logicalDotsPerInch());
  }
  return info;
}

void TSysIntMainForm::FormCreate() {
  RunTimeEnvironment& e = Env();
  instance_ = std::make_unique<InstanceLock>();
  e.FirstInstance = instance_->FirstInstance();
  if (e.FirstInstance) {
    SplashBox = new TAboutBox();
    QPointer<TWait> wait = SplashBox->MakeSplash();
    SetStartupStatusDisplay([wait](const QString& text) {
      if (!wait) return;
      wait->SetInfoCaption(text);
      if (!text.isEmpty()) wait->SetCaption(QStringLiteral("15"));
    });
    e.FirstInstance = false;
  }
  Programs().ReleaseCallStack();
  InitEvalStack();
  Rt().CommandButtonIsAddress = true;
  // The message hook and what the main window lends it.
  InstallMessageFilter();
  HookActions().RestartInactivityTimer = [this] {
    if (SysTimeOut->interval() > 0 && SysTimeOut->isActive()) SysTimeOut->start();
  };
  HookActions().CommandPrompt = [this] { SysIntUtilitiesCommandPromptItemClick(); };
  HookActions().IsMainWindowInput = [this](QObject* receiver) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && widget->window() == this;
  };
  HookActions().CommandWindowActive = [] {
    TSysIntCommandDialog* d = CommandDialog();
    return d && d->isActiveWindow();
  };
  e.KioskZoomWindowsOS = false;

  startupOk_ = StartUp();
  if (!startupOk_) return;  // the box was shown; the loop ends at once
  LoadPreferences(CurrentScreen());
  ZoomBar->blockSignals(true);
  ZoomBar->setValue(100);
  ZoomBar->blockSignals(false);
  setWindowTitle(Config().ApplicationTitle);
  for (TFrameSet& f : Windows().FrameSetTable) f.Name.clear();
  e.FirstActivation = true;
  e.FirstShowDone = false;
  // The random generator needs no seeding: the global one is seeded by the system.
  if (Interp().Kept.SysTimeOutInterval > 0) SysTimeOut->setInterval(Interp().Kept.SysTimeOutInterval);

  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    TrayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    TrayIcon->setToolTip(Config().ApplicationTitle.left(63));
    TrayIcon->setContextMenu(TrayMenu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r != QSystemTrayIcon::Context) return;  // the right button restores
      showNormal();
      raise();
      activateWindow();
    });
  }
  Rt().TrayIconShown = false;

  if (Config().FullScreenMode) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint;
    if (Config().KioskMode) flags |= Qt::WindowTitleHint;
    setWindowFlags(flags);
  }
}

void TSysIntMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!Env().FirstShowDone) FormShow();
}

void TSysIntMainForm::FormShow() {
  RunTimeEnvironment& e = Env();
  if (e.FirstShowDone) return;
  e.FirstShowDone = true;
  if (startupOk_) {
    if (!e.UserMainMenu.isEmpty()) {
      bool loaded = false;
      try {
        loaded = LoadMenuFile(e.UserMainMenu);
      } catch (const std::exception&) {
        if (Rt().ErrorCode == 0) Rt().ErrorCode = ErrInvalidFormat;
      }
      if (!loaded) {
        ShowMessageBox(QStringLiteral("Cannot load menu ") + e.UserMainMenu + QStringLiteral("!\r(") +
                           ErrorText(Rt().ErrorCode) + u')',
                       mtWarning, mbOK);
        Rt().ErrorCode = 0;
      }
    }
    UpdateMenuItems(this);
    RestoreMainWindowPlacement();
    const bool zoomWasZero = Rt().Zoom == 0;
    if (Rt().Zoom == 0 && Rt().ScaleToRes == 0) Rt().Zoom = AutomaticZoom(height());
    if (zoomWasZero) {
      Rt().ScaleToRes = -1;
      Rt().ScaleAdjust = 0;
    }
    if (Rt().Zoom == 0) Rt().Zoom = 100;
    const int zoom = Rt().Zoom;
    Rt().Zoom = 0;
    ZoomBar->blockSignals(true);
    ZoomBar->setValue(zoom);
    ZoomBar->blockSignals(false);
    NewZoomBarChangedValue(ZoomBar->value());

    if (TSysIntCommandDialog* d = CommandDialog()) {
      const Histories h = LoadHistories();
      d->SetCommandHistory(h.Commands);
      d->SetAddressHistory(h.Addresses);
      d->AddressBarMenuClick();
      // Inside the screen's free area, at least as tall as its content needs.
      const ScreenInfo s = CurrentScreen();
      const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, s.Width, s.Height);
      const QSize least = d->minimumSizeHint();
      const QRect wanted(e.CommandWinLeft, e.CommandWinTop, qMax(e.CommandWinWidth, least.width()),
                         qMax(e.CommandWinHeight, least.height()));
      d->setGeometry(KeptOnScreen(wanted.translated(-free.topLeft()), free.size()).translated(free.topLeft()));
    }
    if (SysTimeOut->interval() > 0 && Interp().Kept.SysTimeOutInterval > 0) SysTimeOut->start();
  }
  ShowStartupStatus(QStringLiteral("Scripting"));
  SetStartupStatusDisplay(nullptr);
  delete SplashBox.data();
  // Without a window manager no activation ever arrives; the first show then
  // stands in for it, once the window is on the screen.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TSysIntMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TSysIntMainForm::FormActivate() {
  if (!Env().FirstActivation) return;
  Env().FirstActivation = false;
  if (startupOk_ && g_firstActivation) g_firstActivation();
}

// The windows the user changed are asked before the system ends; one that
// refuses (Cancel) keeps the whole system open.
// Documents, program editors and memory files each ask their own question,
// hidden windows included, oldest first within a kind.
bool TSysIntMainForm::FormCloseQuery() {
  if (TerminationRequested()) return true;  // a signal or a failure: nothing is asked
  std::vector<QPointer<QWidget>> windows;
  for (const NamedList<QWidget>* list :
       {&Windows().OpenWPDocuments, &Windows().OpenProgramEditors, &Windows().OpenMemoryFileList})
    for (const auto& item : *list)
      if (item.Object) windows.emplace_back(item.Object);
  bool agreed = true;
  for (const QPointer<QWidget>& form : windows) {
    if (!form) continue;  // went while an earlier question was open
    if (auto* doc = qobject_cast<TSysWPEditForm*>(form.data())) agreed = doc->FormCloseQuery();
    else if (auto* program = qobject_cast<TSysProgEditForm*>(form.data())) agreed = program->FormCloseQuery();
    else if (auto* memory = qobject_cast<TSysMemEditor*>(form.data())) agreed = memory->CloseQuery();
    if (!agreed) break;
  }
  return agreed;  // Cancel keeps everything open; each window asks again at its next close
}

WindowState TSysIntMainForm::CurrentWindowState() const {
  WindowState s;
  const RunTimeEnvironment& e = Env();
  s.CommandWinTop = e.CommandWinTop;
  s.CommandWinLeft = e.CommandWinLeft;
  s.CommandWinWidth = e.CommandWinWidth;
  s.CommandWinHeight = e.CommandWinHeight;
  s.CommandPanelHeight = e.CommandPanelHeight;
  if (TSysIntCommandDialog* d = CommandDialog()) {
    const QRect g = d->geometry();
    s.CommandWinTop = g.top();
    s.CommandWinLeft = g.left();
    s.CommandWinWidth = g.width();
    s.CommandWinHeight = g.height();
    s.CommandWinState = d->isMinimized() ? 1 : d->isMaximized() ? 2 : 0;
    s.CommandSingleEdit = d->Mode() == CommandInputMode::Single;
    s.CommandAddressBar = d->Mode() == CommandInputMode::Address;
    s.CommandHistory = d->CommandHistory();
    s.AddressHistory = d->AddressHistory();
  }
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  s.MainWinTop = g.top();
  s.MainWinLeft = g.left();
  s.MainWinWidth = g.width();
  s.MainWinHeight = g.height();
  s.MainWinState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  s.MainWinPixelsPerInch = CurrentScreen().PixelsPerInch;
  return s;
}

void TSysIntMainForm::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (startupOk_) SaveWindowState(CurrentWindowState(), CurrentScreen());  // failures end the writing silently
  RemoveMessageFilter();
  if (Windows().CurrentWindow && Windows().CurrentWindow != this) Windows().CurrentWindow = nullptr;
  QCoreApplication::processEvents();
  // Every window the main window owns is released, the last first. The close
  // may come while a command of one of them runs (a program stopped by the
  // close): they go once control is back in the message loop.
  const QObjectList owned = children();
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (auto* w = qobject_cast<QWidget*>(*it); w && w->isWindow() && !w->testAttribute(Qt::WA_DeleteOnClose)) {
      w->hide();
      w->deleteLater();
    }
  RemoveMessageFilter();
}

// The status line's button brings the command window to the front in the mode
// the user chose (Go > Address Bar switches to the address bar).
void TSysIntMainForm::CommandButClick() {
  TSysIntCommandDialog* dialog = CommandDialog();
  if (!dialog) return;
  dialog->setWindowState(dialog->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  dialog->ShowForTyping();
}

void TSysIntMainForm::AddressBar1Click() {
  TSysIntCommandDialog* dialog = CommandDialog();
  if (!dialog) return;
  dialog->AddressBarMenuClick();
  dialog->ShowForTyping();
}

void TSysIntMainForm::SysIntFileExitSysItemClick() {
  if (close()) QCoreApplication::quit();
}

void TSysIntMainForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) return event->ignore();
  FormClose();
  event->accept();
  // The system ends with its main window: a running program stops at its next
  // line and the message loop ends (with the code a signal or failure asked for).
  RequestTermination(TerminationRequested() ? TerminationExitCode() : 0);
}

void TSysIntMainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  try {
    Programs().ReleaseCallStack();
    DataFiles().OpenDataFileTable.Clear();
    DataFiles().OpenDataSelectTable.Clear();
    Web().InternetFileTable.Clear();
    Styles().StyleTable.Clear();
    RemoveWorkingFolder();
  } catch (...) {
  }
  // The temporary data sources of the SQL connector are removed by the last
  // instance.
  if (instance_ && instance_->ReleaseAndCheckLast()) RemoveTemporaryDsns();
  instance_.reset();
  delete TrayIcon;
  TrayIcon = nullptr;
  SetStartupStatusDisplay(nullptr);
  delete SplashBox.data();
}

// The kept placement, within the screen's free area (without the panels of the
// desktop): a window as large as the screen is maximised, so that its title bar
// and borders stay on the screen.
void TSysIntMainForm::RestoreMainWindowPlacement() {
  const RunTimeEnvironment& e = Env();
  const QRect r = RestoredPlacement(CurrentScreen());
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect free = s ? s->availableGeometry() : QRect(QPoint(0, 0), r.size());
  const bool fills = r.width() <= 0 || r.height() <= 0 || r.width() >= free.width() || r.height() >= free.height();
  if (fills) {
    setGeometry(free);
  } else {
    const QPoint at(qBound(free.left(), r.left(), free.right() - r.width()),
                    qBound(free.top(), r.top(), free.bottom() - r.height()));
    resize(r.size());
    move(at);  // the frame's position, title bar included
  }
  if (Config().FullScreenMode || Config().KioskMode) setWindowState(Qt::WindowMaximized);
  else if (e.MainWinState == 1) setWindowState(Qt::WindowMinimized);
  else if (e.MainWinState == 2 || fills) setWindowState(Qt::WindowMaximized);
}

void TSysIntMainForm::NewZoomBarChangedValue(int value) {
  ZoomLabel->setText(QString::number(value) + u'%');
  if (value == Rt().Zoom) return;
  // The document and screen windows take the zoom from here when they open.
  Rt().Zoom = value;
}

TSysIntMainForm* SysIntMainForm() { return qobject_cast<TSysIntMainForm*>(MainWindow()); }
