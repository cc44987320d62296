// The MySQL connector set-up, on unixODBC: the MySQL-protocol ODBC drivers
// installed (odbcinst.ini), the user data source "VOMySQL" and the engine
// alias of that name, and the temporary data sources ";DBPARAMS" makes.
//
// Data sources are sections of the user's odbc.ini (ODBCINI, else
// ~/.odbc.ini) with their entry under "ODBC Data Sources"; the temporary ones
// are also values of the registry key TemporaryDsnKey, so that the last
// instance removes them at its end. The driver "generations" are those of
// the old connectors (2, 3, 5: "MySQL", "MySQL ODBC 3.51 Driver", "MySQL ODBC
// 5.1 Driver"); the MariaDB driver stands as the newest generation. The
// set-up uses the newest generation installed, and a generation asked for
// that is not installed is served by the newest that is.
#pragma once

#include <QString>
#include <vector>

struct MySqlDriver {
  int Generation = 0;
  QString Name;     // the driver's section in odbcinst.ini: what a data source's "Driver" names
  QString Option;   // the data source's "Option" value for the generation
};

// The installed drivers, newest generation first.
std::vector<MySqlDriver> InstalledMySqlDrivers();
// The generation the set-up found (0 when no driver is installed).
int MySqlDriverGeneration();
// The driver that serves a generation: its own when installed, else the newest.
MySqlDriver DriverForGeneration(int generation);

// The user's odbc.ini.
QString UserOdbcIni();
inline const char* const TemporaryDsnKey = "\\Software\\Velmora Vivede Software\\Velmora Vivede\\Temporary DSN";

// Finds the drivers and writes the user data source "VOMySQL" with its list
// entry. Without a driver, message gets the installation message and nothing
// is written. Always true: the engine needs no driver entries of its own.
bool PrepareMySqlConnector(QString* message = nullptr);
// The message for a generation (0: the connector must be installed).
QString ConnectorMessage(int generation);
// Defines or updates the session's alias "VOMySQL" (driver "MySQL").
void DefineMySqlAlias();

// Writes the temporary data source of a MySQL host (name: host, or
// host:port when the port is not 3306) and records it as temporary; false
// when it could not be recorded. name gets the data source's name.
bool CreateMySqlDsn(const QString& host, int generation, const QString& port, QString* name = nullptr);
// Removes every recorded temporary data source (the end of the last instance).
void RemoveTemporaryDsns();
