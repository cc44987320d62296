// The menu file and toolbar file a screen names (see browseform.h).
//
// Both are loaded after the screen itself; the loader drops their errors, so a
// screen whose menu or toolbar file is missing or damaged still opens.
#include <QMainWindow>

#include "controls/controls.h"
#include "core/statuscodes.h"
#include "platform/componentclasses.h"
#include "platform/safefile.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "language/styles.h"
#include "screens/browseform.h"

namespace {

// Menu files are a few kilobytes; a larger one is no menu file.
constexpr qint64 MaxMenuFileSize = 16LL * 1024 * 1024;

ScreenMenuFileReader& MenuReader() {
  static ScreenMenuFileReader reader;
  return reader;
}

}  // namespace

void SetScreenMenuFileReader(ScreenMenuFileReader reader) { MenuReader() = std::move(reader); }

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
  QString full, kind = QStringLiteral("MNU");
  ResolveFileName(name, full, kind);
  if (full.isEmpty()) {
    rt.ErrorCode = ErrFileNotFound;
    return false;
  }
  if (kind != u"MNU") {
    rt.ErrorCode = ErrInvalidFormat;
    return false;
  }
  QByteArray bytes;
  if (!ReadFileBounded(full, MaxMenuFileSize, bytes)) {
    rt.ErrorCode = ErrFileNotFound;
    return false;
  }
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
  if (Windows().CurrentWindow == this)
    if (TVOToolbar* main = MainToolbar()) main->Merge(toolbar_);
}
