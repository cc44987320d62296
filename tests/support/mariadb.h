// A MariaDB server on loopback for the tests that need an SQL server.
//
// The first test that asks starts one for its program: a data folder made by
// mariadb-install-db in a temporary folder, mariadbd on a free port of
// 127.0.0.1 and a socket in that folder, a database and a user for the tests,
// and an odbc.ini (named by ODBCINI) with the data source DataSource(). No root
// rights are needed; the server ends when the program ends (a watcher ends it
// too when the program dies). A server that cannot be started is a failure
// with the reason, never a silent pass.
#pragma once

#include <QString>

class LoopbackMariaDb {
 public:
  // The program's server, started on first use.
  static LoopbackMariaDb& Get();

  bool Ready() const { return ready_; }
  // Why the server could not be started.
  const QString& Failure() const { return failure_; }

  // The ODBC data source and login of the tests' database.
  static QString DataSource() { return QStringLiteral("VELMORA_TEST"); }
  static QString Database() { return QStringLiteral("velmora_test"); }
  static QString User() { return QStringLiteral("velmora"); }
  static QString Password() { return QStringLiteral("s3cret;x"); }
  int Port() const { return port_; }
  // The odbc.ini the data source is in, and the driver it names.
  const QString& OdbcIni() const { return odbcIni_; }
  const QString& Driver() const { return driver_; }

  // Runs SQL as the server's administrator (over the socket); false with the
  // client's output in failure when it fails.
  bool Admin(const QString& sql, QString* output = nullptr) const;

  ~LoopbackMariaDb();

 private:
  LoopbackMariaDb();
  bool Start();

  bool ready_ = false;
  QString failure_;
  QString folder_, socket_, odbcIni_, driver_;
  int port_ = 0;
  qint64 serverPid_ = 0;
};

// In a test: fails it with the reason when the server is not there.
#define REQUIRE_MARIADB()                                                                   \
  do {                                                                                      \
    if (!LoopbackMariaDb::Get().Ready())                                                    \
      FAIL() << "the loopback MariaDB server could not be started: "                        \
             << LoopbackMariaDb::Get().Failure().toStdString();                             \
  } while (0)
