#include "shell/mainform.h"

#include <QPointer>
#include <QStatusBar>

namespace {
QPointer<TSysIntMainForm> g_mainForm;
}

TSysIntMainForm::TSysIntMainForm(QWidget* parent) : QMainWindow(parent) {
  g_mainForm = this;
  setObjectName(QStringLiteral("SysIntMainForm"));
  setWindowTitle(QStringLiteral("Velmora"));
  statusBar()->showMessage(tr("Ready"));
  resize(1024, 720);
}

TSysIntMainForm* SysIntMainForm() { return g_mainForm.data(); }
