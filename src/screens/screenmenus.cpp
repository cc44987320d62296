// The menus of a screen window, and the menu file and toolbar file a screen
// names (see browseform.h).
//
// The window's menu (its own screen menu, else the Record menu when it shows
// a data file of its own) is only held here: the main window shows it in its
// menu bar while the window is the active child, and is told when it changes.
//
// The menu file and toolbar file are loaded after the screen itself; the
// loader drops their errors, so a screen whose menu or toolbar file is missing
// or damaged still opens.
#include <QMainWindow>
#include <QMenu>

#include "controls/controls.h"
#include "core/statuscodes.h"
#include "database/recorddialogs.h"
#include "database/records.h"
#include "interpreter/errorreport.h"
#include "interpreter/interpstate.h"
#include "platform/componentclasses.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "language/styles.h"
#include "screens/browseform.h"
#include "screens/screenstyles.h"

namespace {

ScreenMenuFileReader& MenuReader() {
  static ScreenMenuFileReader reader;
  return reader;
}

// One Record menu command on the current data file. The ";KEY" index is
// emptied first unless the command chooses by index itself; moves and the
// find start and end with clear status words; what failed is shown.
void RecordCommand(void (*command)(), bool keepKeyIndex, bool clearStatus) {
  RunTimeState& rt = Rt();
  rt.ReportedError = 0;
  if (!keepKeyIndex) Interp().Cmd.OptKeyIndex.clear();
  if (clearStatus) rt.ErrorCode = rt.StateCode = 0;
  command();
  rt.ReportedError = rt.ErrorCode != 0 ? rt.ErrorCode : rt.StateCode;
  if (clearStatus) rt.ErrorCode = rt.StateCode = 0;
  if (rt.ReportedError == 0) return;
  ErrorInfo().ErrorLine = -1;
  ReportError(rt.ReportedError, ErrorText(rt.ReportedError), MenuOptionContext);
}

void PreviousRecord() {
  Interp().Cmd.OptReverse = true;
  MoveRecord();
  Interp().Cmd.OptReverse = false;
}

ToolbarEventWirer& ToolbarWirer() {
  static ToolbarEventWirer wirer;
  return wirer;
}

}  // namespace

void SetScreenMenuFileReader(ScreenMenuFileReader reader) { MenuReader() = std::move(reader); }
void SetToolbarEventWirer(ToolbarEventWirer wirer) { ToolbarWirer() = std::move(wirer); }

TVOToolbar* MainToolbar() {
  QMainWindow* main = MainWindow();
  return main ? main->findChild<TVOToolbar*>(QStringLiteral("MainToolbar")) : nullptr;
}

bool TSysDBBrowseForm::LoadMenuFile(const QString& name) {
  RunTimeState& rt = Rt();
  if (UserMenuActions > 0) {
    rt.ErrorCode = ErrMenuWithinMenu;
    return false;
  }
  QString full;
  QByteArray bytes;
  if (!ReadMenuFileBytes(name, bytes, full)) return false;
  if (!MenuReader()) {
    ReportNotSupported();
    return false;
  }
  TMenuPanel* panel = nullptr;
  for (QObject* c : Components())
    if ((panel = qobject_cast<TMenuPanel*>(c))) break;
  if (!panel) {
    panel = new TMenuPanel(this);
    panel->setObjectName(MakeUniqueComponentName(QStringLiteral("MenuPanel"), this));
    panel->hide();
  }
  QMenuBar* menu = MenuReader()(bytes, panel);  // a damaged file raises to the caller
  if (!menu || menu->actions().isEmpty()) {
    delete menu;
    return false;
  }
  menu->hide();
  if (panel->Menu && panel->Menu != menu) delete panel->Menu.data();
  panel->Menu = menu;
  UserMenu = menu;
  SetMenuEvents();
  SetFormMenu(menu);
  return true;
}

void TSysDBBrowseForm::LoadScreenToolbar(const QString& name) {
  RunTimeState& rt = Rt();
  if (name.isEmpty()) {
    toolbar_->Clear();
  } else {
    QString full, kind = QStringLiteral("TBR");
    ResolveFileName(name, full, kind);
    if (full.isEmpty() || !FileExists(full)) {
      rt.ErrorCode = ErrFileNotFound;
      return;
    }
    toolbar_->LoadFromFile(full);  // a damaged file raises to the caller
    ToolbarFile = CacheNameToUrl(full);
    const QList<TVOToolSubPanel*> panels = toolbar_->SubPanels();
    const int error = rt.ErrorCode;
    for (qsizetype i = panels.size() - 1; i >= 0; --i) {
      panels[i]->FileName = ToolbarFile;
      ApplySubPanelStyles(panels[i]);
    }
    // Styles are a finish, not part of the load: the toolbar stands without them.
    rt.ErrorCode = error;
    if (rt.Zoom > 0) toolbar_->ScaleTo(rt.Zoom);
  }
  if (ToolbarWirer()) ToolbarWirer()(toolbar_);
  if (Windows().CurrentWindow == this)
    if (TVOToolbar* main = MainToolbar()) main->Merge(toolbar_);
}

QMenuBar* TSysDBBrowseForm::RecordMenu() {
  if (DefaultMenu) return DefaultMenu;
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("BrowseMenu1"));
  bar->hide();
  QMenu* record = bar->addMenu(QStringLiteral("&Record"));
  record->setObjectName(QStringLiteral("SysDBRecordItem"));
  struct Item {
    const char* Caption;
    const char* Name;
    QKeySequence Key;
    void (*Command)();
    bool KeepKeyIndex, ClearStatus;
  };
  const Item items[] = {
      {"&Top", "SysDBRecordTopItem", QKeySequence(Qt::CTRL | Qt::Key_PageUp), FirstRecord, false, false},
      {"&Previous", "SysDBRecordPrevItem", QKeySequence(Qt::Key_PageUp), PreviousRecord, false, true},
      {"&Next", "SysDBRecordNextItem", QKeySequence(Qt::Key_PageDown), MoveRecord, false, true},
      {"&Bottom", "SysDBRecordBottomItem", QKeySequence(Qt::CTRL | Qt::Key_PageDown), LastRecord, false, false},
      {"&Find", "SysDBRecordFindItem", QKeySequence(Qt::Key_F9), FindRecordDialog, true, true},
      {nullptr, nullptr, {}, nullptr, false, false},
      {"&Edit", "SysDBRecordEditItem", {}, EditRecord, false, false},
      {"&Create", "SysDBRecordCreateItem", {}, CreateRecord, false, false},
      {"&Store", "SysDBRecordStoreItem", {}, StoreRecord, false, false},
      {"C&ancel", "SysDBRecordCancelItem", {}, CancelRecord, false, false},
      {nullptr, nullptr, {}, nullptr, false, false},
      {"&Delete", "SysDBRecordDeleteItem", {}, DeleteRecordOrFile, false, false},
      {nullptr, nullptr, {}, nullptr, false, false},
      {"&Order By...", "Orderby1", {}, PickIndexDialog, true, false},
  };
  for (const Item& item : items) {
    if (!item.Caption) {
      record->addSeparator();
      continue;
    }
    QAction* a = record->addAction(QString::fromUtf8(item.Caption));
    a->setObjectName(QString::fromLatin1(item.Name));
    a->setShortcut(item.Key);
    connect(a, &QAction::triggered, this,
            [command = item.Command, keep = item.KeepKeyIndex, clear = item.ClearStatus] {
              RecordCommand(command, keep, clear);
            });
  }
  DefaultMenu = bar;
  return bar;
}

void TSysDBBrowseForm::SetFormMenu(QMenuBar* menu) {
  FormMenu = menu;
  emit FormMenuChanged();
}
