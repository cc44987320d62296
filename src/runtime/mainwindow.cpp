// The main window as the lower layers see it; see mainwindow.h.
#include "runtime/mainwindow.h"

#include <QMainWindow>
#include <QPointer>

namespace {
QPointer<QMainWindow> g_main;
}  // namespace

QMainWindow* MainWindow() { return g_main.data(); }
void SetMainWindow(QMainWindow* window) { g_main = window; }
