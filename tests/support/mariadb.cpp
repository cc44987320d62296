// The loopback MariaDB server of the tests; see mariadb.h.
#include "mariadb.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <cstdlib>

namespace {

QString Which(const QString& program, const QStringList& extra = {}) {
  QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty()) found = QStandardPaths::findExecutable(program, extra);
  return found;
}

// Runs a program to its end; false with its output in out when it fails.
bool RunProgram(const QString& program, const QStringList& args, QString& out, int timeoutMs = 120000) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForStarted(10000)) {
    out = program + QStringLiteral(": ") + p.errorString();
    return false;
  }
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(2000);
    out = program + QStringLiteral(": timed out");
    return false;
  }
  out = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  const int port = probe.serverPort();
  probe.close();
  return port;
}

QString FindDriver() {
  for (const char* path : {"/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libmaodbc.so",
                           "/usr/lib64/libmaodbc.so", "/usr/lib/libmaodbc.so"})
    if (QFileInfo::exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
  return {};
}

bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace

LoopbackMariaDb& LoopbackMariaDb::Get() {
  static LoopbackMariaDb server;
  return server;
}

LoopbackMariaDb::LoopbackMariaDb() { ready_ = Start(); }

bool LoopbackMariaDb::Start() {
  const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")};
  const QString installDb = Which(QStringLiteral("mariadb-install-db"), sbin);
  const QString daemon = Which(QStringLiteral("mariadbd"), sbin);
  driver_ = FindDriver();
  if (installDb.isEmpty() || daemon.isEmpty()) {
    failure_ = QStringLiteral("mariadb-install-db or mariadbd is not installed (run scripts/install-deps)");
    return false;
  }
  if (driver_.isEmpty()) {
    failure_ = QStringLiteral("the MariaDB ODBC driver (libmaodbc.so) is not installed (run scripts/install-deps)");
    return false;
  }
  char pattern[] = "/tmp/velmora-mariadb-XXXXXX";
  if (!mkdtemp(pattern)) {
    failure_ = QStringLiteral("cannot make a temporary folder");
    return false;
  }
  folder_ = QString::fromLocal8Bit(pattern);
  socket_ = folder_ + QStringLiteral("/mysqld.sock");
  const QString data = folder_ + QStringLiteral("/data");
  QString out;
  // Servers started side by side must not share temporary tables in /tmp.
  const QString temp = folder_ + QStringLiteral("/tmp");
  QDir().mkpath(temp);
  QStringList initArgs{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                       QStringLiteral("--tmpdir=") + temp,
                       QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
                       // A fresh machine may not resolve its own host name (no hosts file):
                       // --force skips that check; the server is reached on 127.0.0.1 and
                       // its socket only.
                       QStringLiteral("--force"), QStringLiteral("--skip-name-resolve")};
  if (RunningAsRoot()) initArgs << QStringLiteral("--user=root");
  if (!RunProgram(installDb, initArgs, out)) {
    failure_ = QStringLiteral("mariadb-install-db failed: ") + out.right(2000);
    return false;
  }
  port_ = FreePort();
  if (port_ == 0) {
    failure_ = QStringLiteral("no free port on 127.0.0.1");
    return false;
  }
  QStringList serverArgs{QStringLiteral("--no-defaults"),
                         QStringLiteral("--datadir=") + data,
                         QStringLiteral("--tmpdir=") + temp,
                         QStringLiteral("--socket=") + socket_,
                         QStringLiteral("--port=%1").arg(port_),
                         QStringLiteral("--bind-address=127.0.0.1"),
                         QStringLiteral("--pid-file=") + folder_ + QStringLiteral("/mysqld.pid"),
                         QStringLiteral("--log-error=") + folder_ + QStringLiteral("/error.log"),
                         QStringLiteral("--skip-name-resolve"),
                         QStringLiteral("--skip-log-bin"),
                         QStringLiteral("--innodb-buffer-pool-size=64M"),
                         QStringLiteral("--innodb-log-file-size=32M"),
                         QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
                         QStringLiteral("--innodb-lock-wait-timeout=2")};
  if (RunningAsRoot()) serverArgs << QStringLiteral("--user=root");
  // A watcher ends the server when this program ends, however it ends.
  QString command = QStringLiteral("\"$0\" \"$@\" & s=$!; echo $s > \"%1/server.pid\"; "
                                   "while kill -0 %2 2>/dev/null && kill -0 $s 2>/dev/null; do sleep 1; done; "
                                   "kill $s 2>/dev/null; wait $s")
                        .arg(folder_)
                        .arg(getpid());
  QStringList shellArgs{QStringLiteral("-c"), command, daemon};
  shellArgs << serverArgs;
  if (!QProcess::startDetached(QStringLiteral("/bin/sh"), shellArgs)) {
    failure_ = QStringLiteral("cannot start mariadbd");
    return false;
  }
  QElapsedTimer clock;
  clock.start();
  bool up = false;
  while (clock.elapsed() < 90000) {
    if (QFileInfo::exists(socket_) && Admin(QStringLiteral("SELECT 1"))) {
      up = true;
      break;
    }
    QThread::msleep(200);
  }
  QFile pidFile(folder_ + QStringLiteral("/server.pid"));
  if (pidFile.open(QIODevice::ReadOnly)) serverPid_ = pidFile.readAll().trimmed().toLongLong();
  if (!up) {
    QFile log(folder_ + QStringLiteral("/error.log"));
    log.open(QIODevice::ReadOnly);
    failure_ = QStringLiteral("mariadbd did not answer within 90 s: ") + QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
  }
  const QString setup = QStringLiteral(
                            "CREATE DATABASE %1; CREATE USER '%2'@'127.0.0.1' IDENTIFIED BY '%3'; "
                            "GRANT ALL ON %1.* TO '%2'@'127.0.0.1';")
                            .arg(Database(), User(), Password());
  if (!Admin(setup, &out)) {
    failure_ = QStringLiteral("cannot create the test database: ") + out;
    return false;
  }
  odbcIni_ = folder_ + QStringLiteral("/odbc.ini");
  QFile ini(odbcIni_);
  if (!ini.open(QIODevice::WriteOnly)) {
    failure_ = QStringLiteral("cannot write ") + odbcIni_;
    return false;
  }
  ini.write(QStringLiteral("[ODBC Data Sources]\n%1=MariaDB\n\n[%1]\nDriver=%2\nServer=127.0.0.1\nPort=%3\n"
                           "Database=%4\nOption=3\n")
                .arg(DataSource(), driver_)
                .arg(port_)
                .arg(Database())
                .toUtf8());
  ini.close();
  qputenv("ODBCINI", odbcIni_.toLocal8Bit());
  return true;
}

bool LoopbackMariaDb::Admin(const QString& sql, QString* output) const {
  const QString client = Which(QStringLiteral("mariadb"));
  QString out;
  const bool ok = !client.isEmpty() &&
                  RunProgram(client,
                             {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket_,
                              QStringLiteral("--user=root"), QStringLiteral("--batch"), QStringLiteral("-e"), sql},
                             out, 30000);
  if (output) *output = out;
  return ok;
}

LoopbackMariaDb::~LoopbackMariaDb() {
  if (serverPid_ > 0) {
    ::kill(pid_t(serverPid_), SIGTERM);
    for (int i = 0; i < 300 && ::kill(pid_t(serverPid_), 0) == 0; ++i) usleep(100000);
    if (::kill(pid_t(serverPid_), 0) == 0) ::kill(pid_t(serverPid_), SIGKILL);
  }
  if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}
