#include "shell/mainform.h"

#include <QPointer>
#include <QStatusBar>

#include "shell/messagehooks.h"

namespace {
QPointer<TSysIntMainForm> g_mainForm;
}

TSysIntMainForm::TSysIntMainForm(QWidget* parent) : QMainWindow(parent) {
  g_mainForm = this;
  setObjectName(QStringLiteral("SysIntMainForm"));
  setWindowTitle(QStringLiteral("Velmora"));
  statusBar()->showMessage(tr("Ready"));
  resize(1024, 720);
  InstallMessageFilter();  // TrapF4 is the application's message hook from now on
}

TSysIntMainForm* SysIntMainForm() { return g_mainForm.data(); }
