// ReportError; see errorreport.h.
#include "interpreter/errorreport.h"

#include "interpreter/runloop.h"
#include "runtime/prompts.h"

#include <QDesktopServices>
#include <QUrl>

#include "runtime/errorcodes.h"
#include "interpreter/errordialog.h"
#include "runtime/fileresolve.h"
#include "runtime/folders.h"
#include "runtime/messagehooks.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

QString g_server = QStringLiteral("https://www.velmora.example/");
std::function<void(const QString&)> g_opener;

QString UpdateFolder() { return WithPathDelimiter(g_server) + QStringLiteral("velmora office browser/"); }

}  // namespace

QString WithProgramExtension(const QString& context) {
  qsizetype nameStart = 0;
  for (qsizetype i = 0; i < context.size(); ++i)
    if (IsPathDelimiter(context[i]) || context[i] == u':') nameStart = i + 1;
  const qsizetype dot = context.lastIndexOf(u'.');
  return (dot >= nameStart ? context.left(dot) : context) + QStringLiteral(".PRG");
}

QString ComposeErrorReport(int code, const QString& message, const QString& context) {
  if (code == ErrQuit)
    return context.isEmpty() ? message : message + u' ' + WithProgramExtension(context);
  const int line = ErrorInfo().ErrorLine;
  if (line == -1) return message + QStringLiteral(" On Screen: ") + context;
  if (line != 0)
    return message + QStringLiteral(" On Line: ") + QString::number(line) + QStringLiteral(" In Program: ") +
           WithProgramExtension(context);
  return message;
}

QString UpdateOfferText() {
  return QStringLiteral("Your Velmora Vivede Rezivud is Out of Date! Please get our newest version before "
                        "continuing. Visit our site at: ") +
         UpdateFolder() + QStringLiteral(". Would you like to Check For Updates now?");
}

QString UpdatePageAddress() { return UpdateFolder() + QStringLiteral("checkupdates.htm"); }

void ReportError(int code, const QString& given, const QString& context) {
  // Only the shutdown signal is silent: a 99 left in ErrorCode by a failed
  // transfer is a failure like any other.
  if (code == ErrShuttingDown && Rt().StateCode == ErrShuttingDown) return;
  // "File Not Found" says which file.
  QString message = given;
  if (code == ErrFileNotFound && message == ErrorMessage(code) && !LastUnresolvedName().isEmpty())
    message += QStringLiteral(": ") + LastUnresolvedName();
  MessageHooks().Active = MessageHandler::None;
  if (code == ErrQuit) {
    Prompts().MessageBox(QStringLiteral("Information"), ComposeErrorReport(code, message, context), mtInformation,
                         mbOK, 0);
  } else if (code == ErrNewerVersion) {
    if (Prompts().MessageBox(QStringLiteral("Confirm"), UpdateOfferText(), mtConfirmation, mbYes | mbNo, 0) ==
        mrYes) {
      if (g_opener) g_opener(UpdatePageAddress());
      else QDesktopServices::openUrl(QUrl(UpdatePageAddress()));
    }
  } else if (HeadlessRun()) {
    // No user will read the dialog: the report goes to standard error and the
    // system ends with a failure status, so that a script learns of it.
    // The details a user would open in the dialog follow the report.
    QString report = QStringLiteral("Error: ") + ComposeErrorReport(code, message, context);
    for (const QString& item : ErrorDetailItems())
      if (!item.trimmed().isEmpty() && item != message) report += u'\n' + item;
    WriteToStandardError(report);
    StopProgram();
    Rt().StateCode = ErrShuttingDown;
    RequestTermination(1);
  } else {
    ShowErrorDialog(ComposeErrorReport(code, message, context));
  }
  // The report ends a program's mouse and input lock.
  MessageHookState& hooks = MessageHooks();
  hooks.MouseLock = false;
  hooks.InputLockOn = false;
  hooks.Active = MessageHandler::TrapF4;
}

QString UpdateServer() { return g_server; }
void SetUpdateServer(const QString& address) { g_server = address; }
void SetWebPageOpener(std::function<void(const QString&)> opener) { g_opener = std::move(opener); }
