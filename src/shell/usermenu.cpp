// User menus of the main window; see usermenu.h.
#include "shell/usermenu.h"

#include <QAction>
#include <QMenu>

#include "controls/menuitem.h"
#include "core/errors.h"
#include "interpreter/interpstate.h"
#include "interpreter/useractions.h"
#include "platform/componentstream.h"
#include "runtime/errorcodes.h"
#include "runtime/filedialogs.h"
#include "runtime/fileresolve.h"
#include "runtime/messagehooks.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "shell/mainform.h"

namespace {

bool IsItemClass(const QString& c) {
  return c.compare(u"TVOMenuItem", Qt::CaseInsensitive) == 0 || c.compare(u"TMenuItem", Qt::CaseInsensitive) == 0;
}
bool IsMainMenuClass(const QString& c) { return c.compare(u"TMainMenu", Qt::CaseInsensitive) == 0; }

[[noreturn]] void Damaged(const QString& what) { throw EReadError(QStringLiteral("Invalid menu file: ") + what); }

QString TextOf(const StreamObject& o, const char* name) {
  const StreamProperty* p = o.Find(QString::fromLatin1(name));
  return p && p->Value.IsString() ? p->Value.Text : QString();
}
qint64 IntOf(const StreamObject& o, const char* name, qint64 fallback) {
  const StreamProperty* p = o.Find(QString::fromLatin1(name));
  return p && p->Value.IsInteger() ? p->Value.Int : fallback;
}
bool BoolOf(const StreamObject& o, const char* name, bool fallback) {
  const StreamProperty* p = o.Find(QString::fromLatin1(name));
  if (!p) return fallback;
  if (p->Value.Type == StreamValueType::True) return true;
  if (p->Value.Type == StreamValueType::False) return false;
  return fallback;
}

// One item and, when it has items of its own, its sub-menu.
void AddItem(const StreamObject& o, QWidget* container, QObject* owner, int depth) {
  if (depth > 32) Damaged(QStringLiteral("menus nested too deep"));
  const QString caption = TextOf(o, "Caption");
  if (caption == u"-") {
    if (auto* menu = qobject_cast<QMenu*>(container)) menu->addSeparator();
    return;
  }
  auto* item = new TVOMenuItem(owner);
  item->setObjectName(o.Name);
  item->setText(caption);
  item->setStatusTip(TextOf(o, "Hint"));
  item->setShortcut(ShortCutToKeySequence(int(IntOf(o, "ShortCut", 0))));
  item->setEnabled(BoolOf(o, "Enabled", true));
  item->setVisible(BoolOf(o, "Visible", true));
  if (BoolOf(o, "Checked", false)) {
    item->setCheckable(true);
    item->setChecked(true);
  }
  item->OnClickProg = TextOf(o, "OnClickProg");
  item->OnClickLabel = TextOf(o, "OnClickLabel");
  item->NewWindow = BoolOf(o, "NewWindow", false);
  item->Tag = int(IntOf(o, "Tag", 0));
  bool hasItems = false;
  for (const StreamObject& c : o.Children) hasItems = hasItems || IsItemClass(c.ClassName);
  if (hasItems) {
    auto* sub = new QMenu(caption, container);
    sub->setObjectName(o.Name + QStringLiteral("Menu"));
    for (const StreamObject& c : o.Children) {
      if (!IsItemClass(c.ClassName)) Damaged(c.ClassName);
      AddItem(c, sub, item, depth + 1);
    }
    item->setMenu(sub);
  }
  container->addAction(item);
}

TMainMenu* BuildMainMenu(const StreamObject& o, TMenuPanel* panel) {
  auto* menu = new TMainMenu(panel);
  menu->setObjectName(o.Name);
  menu->setProperty("Tag", 0);
  for (const StreamObject& c : o.Children) {
    if (!IsItemClass(c.ClassName)) Damaged(c.ClassName);
    AddItem(c, menu, menu, 1);
  }
  return menu;
}

}  // namespace

QKeySequence ShortCutToKeySequence(int code) {
  const int vk = code & 0xFF;
  if (vk == 0) return {};
  static const int others[] = {Qt::Key_Backspace, Qt::Key_Tab,    Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
                               Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,  Qt::Key_Home,   Qt::Key_Left,
                               Qt::Key_Up,        Qt::Key_Right,  Qt::Key_Down,   Qt::Key_Insert, Qt::Key_Delete};
  int key = 0;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) key = vk;
  else if (vk >= 112 && vk <= 135) key = Qt::Key_F1 + (vk - 112);
  else
    for (int k : others)
      if (VirtualKeyCode(k) == vk) key = k;
  if (key == 0) return {};
  int modifiers = 0;
  if (code & 0x2000) modifiers |= Qt::SHIFT;
  if (code & 0x4000) modifiers |= Qt::CTRL;
  if (code & 0x8000) modifiers |= Qt::ALT;
  return QKeySequence(key | modifiers);
}

TMainMenu* ReadMenuFile(const QByteArray& bytes, TMenuPanel* panel) {
  qsizetype pos = 0;
  StreamResourceHeader header;
  const StreamObject root = ReadComponentResource(bytes, pos, &header);
  // The 22nd character of the resource name says a main menu stands alone.
  const bool menuAlone = header.Name.size() > 21 && header.Name[21] == u'2';
  TMainMenu* last = nullptr;
  if (menuAlone) {
    if (!IsMainMenuClass(root.ClassName)) Damaged(root.ClassName);
    return BuildMainMenu(root, panel);
  }
  if (root.ClassName.compare(u"TMenuPanel", Qt::CaseInsensitive) != 0) Damaged(root.ClassName);
  for (const StreamObject& c : root.Children)
    if (IsMainMenuClass(c.ClassName)) last = BuildMainMenu(c, panel);
  return last;
}

// ---- The main window's side ----

// The main window keeps one menu bar; a user menu lends it its top-level items
// (its own bar stays hidden on the panel), and the built-in items come back.
void TSysIntMainForm::ShowMenuBar(QMenuBar* bar) {
  const bool user = bar && bar != SysIntMainMenu;
  shownMenu_ = user ? bar : nullptr;
  if (commandEscape_) commandEscape_->setEnabled(user);
  RefreshMenuBar();
}

// The menu bar shows the main menu (the user's or the built-in one) and, while
// a child window with a menu of its own is active, that menu's items: before
// the Window menu when the main menu has it, else after the main menu's items.
void TSysIntMainForm::RefreshMenuBar() {
  const QList<QAction*> base = shownMenu_ ? shownMenu_->actions() : builtInMenus_;
  QList<QAction*> wanted = base;
  const QList<QAction*> child = childMenu_ ? childMenu_->actions() : QList<QAction*>();
  qsizetype at = WindowMenu ? wanted.indexOf(WindowMenu->menuAction()) : -1;
  if (at < 0) at = wanted.size();
  QAction* before = at < wanted.size() ? wanted[at] : nullptr;
  for (QAction* a : child) wanted.insert(at++, a);
  const QList<QAction*> now = SysIntMainMenu->actions();
  if (now == wanted) return;
  // Switching between child windows changes only the child's items: they
  // alone leave and join, so the bar lays out its other items once.
  QList<QAction*> nowBase;
  for (QAction* a : now)
    if (base.contains(a)) nowBase << a;
  if (nowBase == base) {
    for (QAction* a : now)
      if (!wanted.contains(a)) SysIntMainMenu->removeAction(a);
    if (SysIntMainMenu->actions() != wanted) {
      for (QAction* a : child) SysIntMainMenu->removeAction(a);
      SysIntMainMenu->insertActions(before, child);
    }
    if (SysIntMainMenu->actions() == wanted) return;
  }
  for (QAction* a : SysIntMainMenu->actions()) SysIntMainMenu->removeAction(a);
  SysIntMainMenu->addActions(wanted);
}

void TSysIntMainForm::RestoreBuiltInMenu() { ShowMenuBar(SysIntMainMenu); }

void TSysIntMainForm::SetUserMenuEvents() {
  if (!UserMenuPanel) {
    // The panel holds the user menus as components; it is never shown.
    UserMenuPanel = new TMenuPanel(this);
    UserMenuPanel->setObjectName(QStringLiteral("UserMenuPanel"));
    UserMenuPanel->hide();
    // The user menu's hidden "Command" item: Escape opens the command prompt.
    commandEscape_ = new QAction(QStringLiteral("Command"), UserMenuPanel);
    commandEscape_->setObjectName(QStringLiteral("UserMenuCommand"));
    commandEscape_->setShortcut(QKeySequence(Qt::Key_Escape));
    commandEscape_->setShortcutContext(Qt::WindowShortcut);
    commandEscape_->setEnabled(false);
    connect(commandEscape_, &QAction::triggered, this, &TSysIntMainForm::SysIntUtilitiesCommandPromptItemClick);
    addAction(commandEscape_);
  }
  UserActions().MenuActions = 0;
  for (TVOMenuItem* item : UserMenuPanel->findChildren<TVOMenuItem*>()) {
    QPointer<TSysIntMainForm> self(this);
    item->OnClick = [self](TVOMenuItem* clicked) {
      if (self) self->UserMenuClick(clicked);
    };
  }
}

// The old menus go once control is back in the message loop: the item whose
// action loads a menu may be the one being triggered.
void TSysIntMainForm::ClearUserMenuPanel() {
  for (QObject* old : UserMenuPanel->children()) {
    if (old == commandEscape_) continue;
    if (auto* w = qobject_cast<QWidget*>(old)) w->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
}

bool TSysIntMainForm::LoadMenuFile(const QString& name) {
  RunTimeState& rt = Rt();
  if (name.trimmed().compare(u"DEFAULTMENU", Qt::CaseInsensitive) == 0) {
    UserActions().MenuActions = 0;
    RestoreBuiltInMenu();
    return true;
  }
  if (UserActions().MenuActions > 0) {
    rt.ErrorCode = ErrMenuWithinMenu;
    return false;
  }
  QString full;
  QByteArray bytes;
  if (!ReadMenuFileBytes(name, bytes, full)) return false;
  SetUserMenuEvents();
  // The built-in menu stands in while the old user menu goes.
  RestoreBuiltInMenu();
  ClearUserMenuPanel();
  UserMenu = nullptr;
  UserMenuPanel->Menu = nullptr;
  TMainMenu* menu = ReadMenuFile(bytes, UserMenuPanel);  // a damaged file raises to the caller
  if (!menu || menu->actions().isEmpty()) {
    delete menu;
    UserActions().MenuActions = 0;
    return false;
  }
  menu->hide();
  UserMenu = menu;
  UserMenuPanel->Menu = menu;
  UserMenuPanel->setWindowTitle(CacheNameToUrl(full));
  SetUserMenuEvents();
  ShowMenuBar(menu);
  return true;
}

void TSysIntMainForm::MainForm1Click() {
  SetUserMenuEvents();
  ClearUserMenuPanel();
  auto* empty = new TMainMenu(UserMenuPanel);
  empty->hide();
  UserMenuPanel->Menu = empty;
  UserMenu = nullptr;  // no main menu with items is left
  SetUserMenuEvents();
}

void TSysIntMainForm::SelectMainMenu1Click() {
  ResetInterpreterState();
  Rt().ReportedError = 0;
  TVOFileDialogParams params;
  params.DefaultExt = QStringLiteral("MNU");
  params.InitialDir = Rt().DefScreenDir;
  if (!ShowOpenDialog(params, this)) return;
  try {
    if (!LoadMenuFile(params.FileName) && Rt().ErrorCode == 0) Rt().ErrorCode = ErrInvalidFormat;
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrInvalidFormat;
  }
  Rt().ReportedError = Rt().ErrorCode;
  ErrorShow();
}

void TSysIntMainForm::UserMenuClick(TVOMenuItem* item) {
  if (!item) return;
  // Under the mouse lock a running program keeps the menu away, unless the
  // user is editing a window it handed over.
  if (Rt().ProgramRunning && Interp().Kept.MouseLock && !IsCurrentlyEditing()) return;
  MenuItemAction action;
  action.Program = item->OnClickProg;
  action.Label = item->OnClickLabel;
  action.NewWindow = item->NewWindow;
  action.Tag = item->Tag;
  if (UserMenuPanel) action.MenuFile = UserMenuPanel->windowTitle();
  RunMenuItemAction(action);
}
