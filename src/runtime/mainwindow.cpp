// The main window as the lower layers see it; see mainwindow.h.
#include "runtime/mainwindow.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
// A guarded pointer: it becomes null when the main window is destroyed.
QPointer<QMainWindow> g_main;
std::function<void(QWidget*)> g_adopter;
}  // namespace

QMainWindow* MainWindow() { return g_main.data(); }
void SetMainWindow(QMainWindow* window) {
  g_main = window;
  // Clearing the main window drops the adopter too, so a new main window must install its own.
  if (!window) g_adopter = nullptr;
}

void AdoptChildWindow(QWidget* form) {
  if (form && g_main && g_adopter) g_adopter(form);
}
void SetChildWindowAdopter(std::function<void(QWidget*)> adopter) { g_adopter = std::move(adopter); }

QWidget* WindowFrame(QWidget* form) {
  if (!form) return nullptr;
  // Only a direct QMdiSubWindow parent counts as the frame.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
  return form;
}

void BringWindowForward(QWidget* form) {
  if (!form) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
    // The child window is shown only when the form would be visible in it. It is made active only
    // when it is visible and the form is enabled.
    if (!sub->isVisible() && form->isVisibleTo(sub)) sub->show();
    sub->raise();
    if (QMdiArea* area = sub->mdiArea(); area && sub->isVisible() && form->isEnabled()) area->setActiveSubWindow(sub);
    return;
  }
  form->raise();
}
