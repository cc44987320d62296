// TExecFile; see execfile.h.
#include "runtime/execfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <memory>
#include <vector>
#include <sys/resource.h>

namespace {

// Programs whose wait a quit ended: they run on, and go when they end.
std::vector<QProcess*>& LeftRunning() {
  static std::vector<QProcess*> list;
  return list;
}

// Holds back a quit of the application while the launcher waits and ends the
// wait; the quit is asked again once the wait is over, so that the application
// shuts down as usual, from its own loop.
class QuitWatch : public QObject {
 public:
  explicit QuitWatch(QEventLoop& loop) : loop_(loop) {}
  bool Asked = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
      Asked = true;
      loop_.quit();
      return true;
    }
    return false;
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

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
  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  process->setArguments(arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  if (Priority == 1) process->setChildProcessModifier([] { ::setpriority(PRIO_PROCESS, 0, 19); });
  if (!Wait) {
    qint64 pid = 0;
    return process->startDetached(&pid);
  }
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start();
  if (!process->waitForStarted(-1)) return false;
  waiting_ = true;
  bool quitAsked = false;
  if (WaitStyle == 0 && QCoreApplication::instance()) {
    // Messages keep flowing while the program runs. A quit ends the wait and
    // is asked again from the application's loop, which closes as it always
    // does (the save questions included); the program is left to run.
    QEventLoop loop;
    QuitWatch watch(loop);
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QCoreApplication::instance()->installEventFilter(&watch);
    if (process->state() != QProcess::NotRunning) loop.exec();
    QCoreApplication::instance()->removeEventFilter(&watch);
    quitAsked = watch.Asked && process->state() != QProcess::NotRunning;
    if (watch.Asked) QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    else QCoreApplication::processEvents();
  } else {
    process->waitForFinished(-1);
  }
  waiting_ = false;
  if (quitAsked) {
    exitCode_ = 0;
    QProcess* running = process.release();
    LeftRunning().push_back(running);
    QObject::connect(running, &QProcess::finished, running, [running] {
      std::erase(LeftRunning(), running);
      running->deleteLater();
    });
    return true;
  }
  exitCode_ = process->exitCode();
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
