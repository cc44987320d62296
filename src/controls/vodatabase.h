// TVODatabase: a database component of the control set that registers itself
// in TVODatabaseList while it exists, and keeps the settings of its temporary
// ODBC data source (port, connector generation, driver file and name, option
// value, server host). Connecting belongs to the database engine.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TVODatabase : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
 public:
  explicit TVODatabase(QObject* session = nullptr);
  ~TVODatabase() override;

  QString DatabaseName;
  bool Temporary = false;  // made by the engine for a data source of its own
  QString MySQLPort;
  int ODBCVersion = 0;
  bool Flag = false;
  QStringList Params;
  QString DriverFile, ODBCDriverName, OptionValue, ServerHost;

  void SetMySQLPort(const QString& port) { MySQLPort = port; }
  void SetODBCVersion(int generation) { ODBCVersion = generation; }
};

class TVODatabaseList {
 public:
  // The first database in list order whose DatabaseName equals name, case
  // ignored; one without a name counts only when it is temporary.
  static TVODatabase* FindDatabase(const QString& name);
  static int Count() { return int(List().size()); }

 private:
  friend class TVODatabase;
  static QList<TVODatabase*>& List();
};
