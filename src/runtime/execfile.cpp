// TExecFile; see execfile.h.
#include "runtime/execfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <sys/resource.h>

TExecFile::TExecFile(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("SysExecFile")); }

bool TExecFile::Fail(int error) {
  lastError_ = error;
  if (OnFail) OnFail();
  return false;
}

bool TExecFile::Start(const QString& program, const QStringList& arguments) {
  if (program.isEmpty() || (QStandardPaths::findExecutable(program).isEmpty() &&
                                !(QFileInfo(program).isExecutable() && QFileInfo(program).isFile())))
    return false;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  if (Priority == 1) process.setChildProcessModifier([] { ::setpriority(PRIO_PROCESS, 0, 19); });
  if (!Wait) {
    qint64 pid = 0;
    return process.startDetached(&pid);
  }
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  if (!process.waitForStarted(-1)) return false;
  waiting_ = true;
  if (WaitStyle == 0) {
    // Messages keep flowing while the program runs; a quit ends the wait too.
    while (process.state() != QProcess::NotRunning) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      if (!process.waitForFinished(20) && QCoreApplication::closingDown()) break;
    }
    QCoreApplication::processEvents();
  } else {
    process.waitForFinished(-1);
  }
  exitCode_ = process.exitCode();
  waiting_ = false;
  return true;
}

bool TExecFile::Execute() {
  lastError_ = 0;
  QStringList words = QProcess::splitCommand(commandLine_);
  const QStringList params = QProcess::splitCommand(parameters_);
  if (words.isEmpty()) return Fail(ENOENT);
  const QString program = words.takeFirst();
  if (Start(program, words + params)) return true;
  if (Associate) {
    // The desktop's handler for the file stands in for the associated program;
    // it takes the file alone.
    const QFileInfo file(program);
    if (file.exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) return true;
  }
  return Fail(ENOENT);
}
