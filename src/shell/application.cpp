// The program's life; see application.h.
#include "shell/application.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "runtime/prompts.h"
#include "shell/commanddialog.h"
#include "shell/commandprompt.h"
#include "interpreter/interpreterservices.h"
#include "interpreter/runloop.h"
#include "shell/config.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "wordproc/wptoolbardlg.h"

namespace {
ApplicationForms g_forms;
int g_signalPipe[2] = {-1, -1};

volatile sig_atomic_t g_signal = 0;

// A signal that the orderly end did not finish within two seconds ends the
// process, whatever state it is in (a box on screen, a long program).
void OnOverdue(int) { _exit(128 + g_signal); }

void OnTerminateSignal(int sig) {
  if (g_signal == 0) {
    g_signal = sig;
    alarm(2);
  }
  const char c = char(sig);
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[0], &c, 1);
}

// The orderly end on a signal: the running program stops at its next line, the
// boxes on screen close, and the main window saves its state and closes
// without asking. The status says a signal ended it, as a shell's would.
void EndOnSignal() {
  RequestTermination(128 + int(g_signal));
  while (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    if (QApplication::activeModalWidget() == modal) break;
  }
  if (TSysIntMainForm* main = SysIntMainForm()) main->close();
}
}  // namespace

ApplicationForms& Forms() { return g_forms; }

void CreateApplicationForms() {
  InstallInterpreterServices();
  g_forms.CreationOrder.clear();
  g_forms.MainForm = new TSysIntMainForm();
  g_forms.CreationOrder << g_forms.MainForm->objectName();
  g_forms.CommandDialog = new TSysIntCommandDialog(g_forms.MainForm);
  g_forms.CommandDialog->hide();
  // The start-up script runs once, on the main window's first activation.
  SetFirstActivationHandler([] {
    if (TSysIntCommandDialog* d = CommandDialog()) d->FormActivate();
  });
  g_forms.CreationOrder << g_forms.CommandDialog->objectName();
  // EX SYS ends the system from the message loop, after the line that asked.
  RunLoop().ExitSystem = [] {
    if (TSysIntMainForm* main = SysIntMainForm())
      QMetaObject::invokeMethod(main, [main] { main->SysIntFileExitSysItemClick(); }, Qt::QueuedConnection);
    else
      QCoreApplication::quit();
  };
  // Without a user (the offscreen platform) a program that hands a window over
  // for editing goes on at once, as if the user had pressed Escape: the window
  // keeps what it holds. Otherwise the run would wait for ever.
  RunLoop().UserWaitBegins = [] {
    if (!HeadlessRun()) return;
    std::fputs("velmora: no user to edit the window; the program goes on\n", stderr);
    if (TSysIntMainForm* main = SysIntMainForm())
      QMetaObject::invokeMethod(main, [main] { RunCommandPrompt(main); }, Qt::QueuedConnection);
  };
  g_forms.ToolbarDlg = new TWPToolbarDlg();
  g_forms.ToolbarDlg->setObjectName(QStringLiteral("WPToolbarDlg"));
  g_forms.CreationOrder << g_forms.ToolbarDlg->objectName();
}

void DestroyApplicationForms() {
  RunLoop().ExitSystem = nullptr;
  RunLoop().UserWaitBegins = nullptr;
  delete g_forms.ToolbarDlg.data();
  delete g_forms.CommandDialog.data();
  delete g_forms.MainForm.data();
}

int RunApplication() {
  QApplication::setApplicationDisplayName(ProductName + u' ' + ProductEdition);
  CreateApplicationForms();
  int code = 0;
  if (TerminationRequested()) {
    code = TerminationExitCode();
  } else {
    g_forms.MainForm->show();
    SetApplicationLoopRunning(true);
    code = QApplication::exec();
    SetApplicationLoopRunning(false);
    if (TerminationRequested()) code = TerminationExitCode();
  }
  DestroyApplicationForms();
  return code;
}

void InstallCloseOnTerminateSignal() {
  if (g_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char c = 0;
    [[maybe_unused]] ssize_t n = ::read(g_signalPipe[1], &c, 1);
    EndOnSignal();
  });
  struct sigaction overdue {};
  overdue.sa_handler = OnOverdue;
  sigemptyset(&overdue.sa_mask);
  sigaction(SIGALRM, &overdue, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnTerminateSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}
