// A small sales database for the query tests: CUSTOMER (ID auto-increment,
// NAME, CITY, BALANCE) with Ann, Bob and Cid, and ORDERS (ORDERNO, CUSTID,
// AMOUNT) with two orders of Ann and one of Cid, under the alias DATA.
#pragma once

#include "tests_dbutil.h"

class SalesDataTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    Session().AddStandardAlias("DATA", dir_.path(), "PARADOX");
    MakeTable("CUSTOMER.DB", {{"ID", ftAutoInc, 0}, {"NAME", ftString, 60}, {"CITY", ftString, 20}, {"BALANCE", ftFloat, 0}});
    MakeTable("ORDERS.DB", {{"ORDERNO", ftInteger, 0}, {"CUSTID", ftInteger, 0}, {"AMOUNT", ftFloat, 0}});
    AddCustomer("Ann", "Oslo", 10);
    AddCustomer("Bob", "Rome", 20);
    AddCustomer("Cid", "Oslo", 30);
    AddOrder(1, 1, 5.5);
    AddOrder(2, 1, 7.25);
    AddOrder(3, 3, 1);
  }
  void AddCustomer(const QString& name, const QString& city, double balance) {
    TTable t;
    t.TableName = Path("CUSTOMER.DB");
    t.Open();
    t.Append();
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("CITY")->SetAsString(city);
    t.FieldByName("BALANCE")->SetAsFloat(balance);
    t.Post();
  }
  void AddOrder(int no, int customer, double amount) {
    TTable t;
    t.TableName = Path("ORDERS.DB");
    t.Open();
    t.Append();
    t.FieldByName("ORDERNO")->SetAsInteger(no);
    t.FieldByName("CUSTID")->SetAsInteger(customer);
    t.FieldByName("AMOUNT")->SetAsFloat(amount);
    t.Post();
  }
  // The values of one field over every row of a query, in order.
  static QStringList Column(TDataSet& q, const QString& field) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(field)->AsString();
    return out;
  }
  QStringList TableColumn(const QString& table, const QString& field) {
    TTable t;
    t.TableName = Path(table);
    t.Open();
    return Column(t, field);
  }
  static void Sql(TQuery& q, const QString& text) {
    q.DatabaseName = "DATA";
    q.SetSQLText(text);
  }
};
