// Fixture of the key search and data event tests: a PEOPLE table of the
// engine in a temporary folder, with the record counter first as the
// system's own tables have it, a default index on NAME and two more.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "database/database.h"
#include "interpreter/interpstate.h"
#include "platform/database/database.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"

struct Person {
  const char* Name;
  const char* City;
  int Age;
  const char* Born;  // a date as the project writes it, or ""
};

class PeopleTableTest : public testing::Test {
 protected:
  void TearDown() override {
    ResetDataFiles();
    ResetSession();
  }

  QString MakePeople(std::initializer_list<Person> people, const QString& name = QStringLiteral("People.db")) {
    TTable t;
    t.TableName = dir_.filePath(name);
    t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
    t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    t.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
    t.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
    t.FieldDefs.Add(QStringLiteral("BORN"), ftDate);
    t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
    t.IndexDefs.Add(QStringLiteral("DEF_NAME"), QStringLiteral("NAME"), ixCaseInsensitive);
    t.IndexDefs.Add(QStringLiteral("BYCITYAGE"), QStringLiteral("CITY;AGE"), 0);
    t.IndexDefs.Add(QStringLiteral("BYAGE"), QStringLiteral("AGE"), 0);
    t.IndexDefs.Add(QStringLiteral("BYBORN"), QStringLiteral("BORN"), 0);
    t.CreateTable();
    t.Open();
    for (const Person& p : people) {
      t.Append();
      t.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(p.Name));
      t.FieldByName(QStringLiteral("CITY"))->SetAsString(QString::fromUtf8(p.City));
      t.FieldByName(QStringLiteral("AGE"))->SetAsInteger(p.Age);
      if (*p.Born) t.FieldByName(QStringLiteral("BORN"))->SetAsString(QString::fromUtf8(p.Born));
      t.Post();
    }
    t.Close();
    return t.TableName;
  }

  void Open(const QString& path) {
    ASSERT_TRUE(OpenScreenForDataFile(path));
    ASSERT_NE(Current(), nullptr);
  }

  static TTable* Current() {
    TDataSorcerer* s = DataFiles().CurrentDataSource;
    return s ? qobject_cast<TTable*>(s->DataSet()) : nullptr;
  }
  static QString Field(const char* name) { return Current()->FieldByName(QString::fromUtf8(name))->AsString(); }
  static QString Name() { return Field("NAME"); }
  static int Error() { return Rt().ErrorCode; }
  static void Clear() {
    Rt().ErrorCode = 0;
    Rt().StateCode = 0;
  }
  // The names in the table's current order and range.
  static QStringList Names() {
    QStringList out;
    TTable* t = Current();
    t->First();
    while (!t->Eof()) {
      out << Name();
      t->Next();
    }
    return out;
  }

  QTemporaryDir dir_;
};
