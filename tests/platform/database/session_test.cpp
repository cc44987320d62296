// Sessions: aliases, databases and the table lists of standard aliases.
#include <QDir>
#include <QFile>

#include "tests_dbutil.h"

namespace {

class SessionTest : public DatabaseTest {};

// Alias names match without regard to case: "SALES", "sales" and "remote" all reach the aliases
// added as "Sales" and "Remote". GetAliasNames returns them in name order, not the order they were
// added.
TEST_F(SessionTest, AliasesAreKeptAndChangedByName) {
  TSession& s = Session();
  s.AddStandardAlias("Sales", dir_.path(), "PARADOX");
  s.AddAlias("Remote", "MySQL", {"ODBC DSN=VOMySQL", "USER NAME="});
  EXPECT_TRUE(s.IsAlias("SALES"));
  EXPECT_EQ(s.GetAliasNames(), QStringList({"Remote", "Sales"}));
  EXPECT_EQ(s.GetAliasDriverName("sales"), "STANDARD");
  // A standard alias keeps its folder as PATH= and the driver it was given as DEFAULT DRIVER=. Its
  // own driver name reads STANDARD.
  EXPECT_EQ(s.GetAliasParams("Sales"), QStringList({"PATH=" + dir_.path(), "DEFAULT DRIVER=PARADOX"}));
  // A key that matches in any case replaces the value but keeps its existing spelling and
  // position, so "USER NAME=" becomes "USER NAME=bob". A key not present is appended at the end.
  s.ModifyAlias("remote", {"user name=bob", "BLOBS TO CACHE=2048"});
  EXPECT_EQ(s.GetAliasParams("Remote"), QStringList({"ODBC DSN=VOMySQL", "USER NAME=bob", "BLOBS TO CACHE=2048"}));
  // Adding a name already in use, in any case, throws. So do deleting an alias twice and reading
  // the parameters of one that never existed.
  EXPECT_THROW(s.AddAlias("sales", "STANDARD", {}), EDBEngineError);
  s.DeleteAlias("Remote");
  EXPECT_FALSE(s.IsAlias("Remote"));
  EXPECT_THROW(s.DeleteAlias("Remote"), EDBEngineError);
  EXPECT_THROW(s.GetAliasParams("Nowhere"), EDBEngineError);
}

TEST_F(SessionTest, TablesOfAnAliasOpenByName) {
  QDir(dir_.path()).mkdir("data");
  const QString folder = dir_.filePath("data");
  Session().AddStandardAlias("SALES", folder, "");
  TTable t;
  t.DatabaseName = "sales";
  // Opening with no TDatabase component named SALES makes the table go through a temporary
  // database built on the alias folder.
  t.TableName = "Orders.DB";
  t.FieldDefs.Add("NO", ftInteger);
  t.CreateTable();
  EXPECT_TRUE(QFile::exists(folder + "/Orders.DB"));

  // The table name is matched without regard to case, so "ORDERS.db" opens the Orders.DB file
  // created just above.
  t.TableName = "ORDERS.db";
  t.Open();
  ASSERT_NE(t.Database(), nullptr);
  EXPECT_TRUE(t.Database()->Temporary);
  EXPECT_EQ(t.Database()->Directory(), folder);
  EXPECT_EQ(Session().DatabaseCount(), 1);
  t.Close();
  EXPECT_EQ(Session().DatabaseCount(), 0) << "the temporary database goes with its last table";

  // This file is not a table, so it must not appear in the listing below.
  QFile note(folder + "/readme.txt");
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.write("not a table");
  note.close();
  TTable other;
  other.DatabaseName = "SALES";
  other.TableName = "Customers.DB";
  other.FieldDefs.Add("NAME", ftString, 10);
  other.CreateTable();
  // With extensions asked for, the names keep their file spelling and are sorted. With a pattern
  // and no extensions, "o*" matches Orders in any case and the ".DB" is dropped.
  EXPECT_EQ(Session().GetTableNames("Sales", "", true), QStringList({"Customers.DB", "Orders.DB"}));
  EXPECT_EQ(Session().GetTableNames("Sales", "o*", false), QStringList({"Orders"}));
}

TEST_F(SessionTest, DatabaseComponentsAndTheirErrors) {
  TDatabase db;
  db.DatabaseName = "WORK";
  db.DriverName = "STANDARD";
  db.Params << "PATH=" + dir_.path();
  // A TDatabase with a DatabaseName is known to the session at once, in any case. OpenDatabase
  // hands back that same object, connected.
  EXPECT_EQ(Session().FindDatabase("work"), &db);
  EXPECT_EQ(Session().OpenDatabase("WORK"), &db);
  EXPECT_TRUE(db.Connected());
  EXPECT_FALSE(db.IsSQLBased());
  EXPECT_TRUE(Session().GetDatabaseNames().contains("WORK"));

  MakeTable("A.DB", {{"X", ftInteger, 0}});
  TTable t;
  t.DatabaseName = "Work";
  t.TableName = "a.db";
  t.Open();
  // The table opened through "Work" is attached to db, so closing db closes the table too.
  EXPECT_EQ(db.DataSets().size(), 1u);
  db.Close();
  EXPECT_FALSE(t.Active()) << "closing a database closes its tables";

  EXPECT_THROW(Session().OpenDatabase("NoSuchAlias"), EDBEngineError);
  Session().AddAlias("SQLDB", "MySQL", {"ODBC DSN=VOMySQL"});
  // The temporary database made for an SQL-driver alias fails to open and is removed from the
  // session, not left behind.
  EXPECT_THROW(Session().OpenDatabase("SQLDB"), EDBEngineError) << "SQL drivers are not built yet";
  EXPECT_EQ(Session().FindDatabase("SQLDB"), nullptr) << "a failed temporary database is dropped";
  // An alias whose folder does not exist fails to open.
  Session().AddStandardAlias("GONE", dir_.filePath("missing"), "");
  EXPECT_THROW(Session().OpenDatabase("GONE"), EDBEngineError);
}

TEST_F(SessionTest, APathWithBackslashesNamesTheSameFile) {
  MakeTable("B.DB", {{"X", ftInteger, 0}});
  TTable t;
  // Backslash separators and a lower-case name ("b.DB") still reach the B.DB file made just above.
  t.TableName = QString(dir_.path()).replace('/', '\\') + "\\b.DB";
  t.Open();
  EXPECT_EQ(t.FieldDefs[0].Name, "X");
}

}  // namespace
