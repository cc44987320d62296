// Named controls on file windows and the screen-wide calls (see
// windowobjects.h).
#include "screens/windowobjects.h"
#include "core/convert.h"

#include <QList>
#include <QMenuBar>
#include <QWidget>

#include "controls/menuitem.h"
#include "controls/toolbar.h"
#include "screens/browseform.h"
#include "screens/objectprops.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include <QMainWindow>
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "language/styles.h"

namespace {


// The file windows, last created first, as the window lists hold them (the
// main window shows them inside its document area, not as its own children).
QList<QWidget*> FileWindows() {
  QList<QWidget*> windows;
  for (NamedList<QWidget>* list : {&Windows().OpenWPDocuments, &Windows().OpenProgramEditors, &Windows().OpenMemoryFileList, &Windows().OpenScreens})
    for (const auto& item : *list)
      if (item.Object) windows.prepend(item.Object.data());
  return windows;
}

QWidget* WindowOfFile(const QList<QWidget*>& windows, const QString& fileName) {
  for (QWidget* w : windows)
    if (SameFileName(fileName, WindowKindOf(w)->FileName(w))) return w;
  return nullptr;
}

// The control of that name directly on one of the sub-panels.
QObject* OnSubPanels(const QList<TVOToolSubPanel*>& panels, const QString& name) {
  for (TVOToolSubPanel* panel : panels)
    for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (SameText(control->objectName(), name)) return control;
  return nullptr;
}

QList<TVOToolSubPanel*> AllSubPanels(QObject* owner) {
  QList<TVOToolSubPanel*> panels;
  for (TVOToolbar* bar : owner->findChildren<TVOToolbar*>()) panels += bar->SubPanels();
  return panels;
}

QObject* OnWindow(QWidget* window, QString name) {
  if (auto* screen = qobject_cast<TSysDBBrowseForm*>(window)) screen->SwapIn();
  if (name.endsWith(QLatin1String(".OBJ"), Qt::CaseInsensitive)) name.chop(4);
  // The window's own components first: a tool bar's control of the same name does not hide them.
  if (auto* control = qobject_cast<QWidget*>(FindOwnComponent(window, name))) return control;
  for (TMenuPanel* panel : window->findChildren<TMenuPanel*>())
    if (QObject* item = FindComponent(panel, name)) return item;
  return OnSubPanels(AllSubPanels(window), name);
}

}  // namespace

QObject* FindObjectOnWindow(const QString& fileName, const QString& objectName) {
  RunTimeState& rt = Rt();
  if (fileName.isEmpty() || objectName.isEmpty()) {
    rt.ErrorCode = ErrFileNotFound;
    return nullptr;
  }
  rt.ErrorCode = 0;
  const QList<QWidget*> windows = FileWindows();
  QWidget* window = WindowOfFile(windows, fileName);
  QObject* found = window ? OnWindow(window, objectName) : nullptr;
  if (!window) {
    if (QMainWindow* main = MainWindow()) {
      if (auto* bar = main->findChild<TVOToolbar*>(QStringLiteral("MainToolbar"))) {
        QList<TVOToolSubPanel*> panels;
        for (TVOToolSubPanel* panel : bar->SubPanels())
          if (!panel->FileName.isEmpty() && SameFileName(fileName, panel->FileName)) panels << panel;
        found = OnSubPanels(panels, objectName);
      }
      // The user menu panel's caption names the menu file it was loaded from.
      auto* menus = main->findChild<TMenuPanel*>(QStringLiteral("UserMenuPanel"));
      if (!found && menus && menus->Menu && !menus->windowTitle().isEmpty() &&
          SameFileName(fileName, menus->windowTitle()))
        found = FindComponent(menus->Menu, objectName);
    }
  }
  if (!found) found = WindowOfFile(windows, objectName);
  if (!found) rt.ErrorCode = window ? ErrLabelNotFound : ErrFileNotFound;
  return found;
}

void SwapOutScreens() {
  const NamedList<QWidget>& screens = Windows().OpenScreens;
  for (int i = screens.Count() - 1; i >= 0; --i)
    if (auto* screen = qobject_cast<TSysDBBrowseForm*>(screens[i].Object.data())) screen->SwapOut();
}

void ZoomAllScreens(int percent) {
  for (const auto& item : Windows().OpenScreens)
    if (auto* screen = qobject_cast<TSysDBBrowseForm*>(item.Object.data())) screen->ScaleTo(percent);
}

void ReapplyScreenStyles() {
  for (const auto& item : Windows().OpenScreens)
    if (auto* screen = qobject_cast<TSysDBBrowseForm*>(item.Object.data())) screen->ApplyStyles();
}
