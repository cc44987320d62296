// What the engine reads from SQL text: parameters, table names, plain
// single-table selects.
#include <gtest/gtest.h>

#include "platform/database/sqltext.h"

namespace {

TEST(SqlTextTest, ParametersAreFoundOutsideStringsAndComments) {
  struct Case {
    const char* sql;
    QStringList names;
    const char* bindable;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :A AND B = :b OR A = :a", {"A", "b"}, "SELECT * FROM T WHERE A = ?1 AND B = ?2 OR A = ?1"},
      {"SELECT ':x', \":y\", [:z] FROM T -- :w\n/* :v */ WHERE c = :C_1", {"C_1"},
       "SELECT ':x', \":y\", [:z] FROM T -- :w\n/* :v */ WHERE c = ?1"},
      {"SELECT 'it''s :not' FROM T WHERE t = :T", {"T"}, "SELECT 'it''s :not' FROM T WHERE t = ?1"},
      {"SELECT CAST(x AS TEXT)::int FROM T", {}, "SELECT CAST(x AS TEXT)::int FROM T"},
      {"SELECT 1 FROM T WHERE a=:1", {}, "SELECT 1 FROM T WHERE a=:1"},
  };
  for (const Case& c : cases) {
    // BindableSql turns each :name into ?n, where n is the 1-based position of that name in the
    // list. In the first case A maps to ?1 and b to ?2.
    EXPECT_EQ(SqlParamNames(c.sql), c.names) << c.sql;
    EXPECT_EQ(BindableSql(c.sql, c.names), QString(c.bindable)) << c.sql;
  }
}

// Names are taken from the table places after FROM, JOIN, INTO and UPDATE, subqueries included.
// Quotes and brackets are stripped and aliases such as a and b are dropped. "FROM C" inside a
// string literal is ignored, and a qualified name like main.T yields no name at all.
TEST(SqlTextTest, TableNamesAreTheNamesInTablePlaces) {
  struct Case {
    const char* sql;
    QStringList tables;
  };
  const Case cases[] = {
      {"SELECT * FROM CUSTOMER", {"CUSTOMER"}},
      {"SELECT a.X FROM \"ORDERS.DB\" a, Items b, [Stock] WHERE a.X = b.X", {"ORDERS.DB", "Items", "Stock"}},
      {"SELECT * FROM A JOIN B ON A.x = B.x LEFT JOIN C USING (y)", {"A", "B", "C"}},
      {"SELECT * FROM A WHERE x IN (SELECT x FROM B WHERE y = 'FROM C')", {"A", "B"}},
      {"INSERT INTO T (a, b) SELECT a, b FROM S", {"T", "S"}},
      {"UPDATE T SET a = (SELECT max(a) FROM U), b = 2", {"T", "U"}},
      {"DELETE FROM T WHERE a = 1", {"T"}},
      {"SELECT f(a, b), c FROM T ORDER BY a, b", {"T"}},
      {"SELECT * FROM main.T", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SqlTableNames(c.sql), c.tables) << c.sql;
}

// A select is live only when it reads one table and has no DISTINCT, GROUP BY, aggregate, second
// table, join or UNION. Subqueries in WHERE do not count against it. Reference is the alias when
// one is given, whether with or without AS, and otherwise the table name.
TEST(SqlTextTest, PlainSingleTableSelectsCanBeLive) {
  struct Case {
    const char* sql;
    bool live;
    const char* table;
    const char* reference;
  };
  const Case cases[] = {
      {"SELECT * FROM CUSTOMER WHERE NAME = :N ORDER BY NAME", true, "CUSTOMER", "CUSTOMER"},
      {"select c.NAME, c.BALANCE * 2 AS B from CUSTOMER as c", true, "CUSTOMER", "c"},
      {"SELECT ALL * FROM \"CUST.DB\" c WHERE c.ID IN (SELECT CUSTID FROM ORDERS, ITEMS)", true, "CUST.DB", "c"},
      {"SELECT DISTINCT CITY FROM CUSTOMER", false, "", ""},
      {"SELECT CITY, COUNT(*) FROM CUSTOMER GROUP BY CITY", false, "", ""},
      {"SELECT MAX(BALANCE) FROM CUSTOMER", false, "", ""},
      {"SELECT * FROM A, B", false, "", ""},
      {"SELECT * FROM A JOIN B ON A.x = B.x", false, "", ""},
      {"SELECT * FROM A UNION SELECT * FROM B", false, "", ""},
      {"UPDATE A SET x = 1", false, "", ""},
  };
  for (const Case& c : cases) {
    SqlSingleTable one = AnalyseSingleTableSelect(c.sql);
    EXPECT_EQ(one.Live, c.live) << c.sql;
    // Table and Reference are checked only for live cases, since the non-live ones expect empty
    // strings.
    if (!c.live) continue;
    EXPECT_EQ(one.Table, QString(c.table)) << c.sql;
    EXPECT_EQ(one.Reference, QString(c.reference)) << c.sql;
  }
  SqlSingleTable one = AnalyseSingleTableSelect("SELECT ALL NAME FROM T");
  // SelectEnd is the offset just past SELECT and any ALL. For this text it is 10, the end of
  // "SELECT ALL".
  EXPECT_EQ(QString("SELECT ALL NAME FROM T").left(one.SelectEnd), "SELECT ALL");
  // Leading space and comments are skipped and a WITH clause counts as a select. An INSERT that
  // contains a SELECT does not.
  EXPECT_TRUE(SqlIsSelect("  -- note\n select 1"));
  EXPECT_TRUE(SqlIsSelect("WITH x AS (SELECT 1) SELECT * FROM x"));
  EXPECT_FALSE(SqlIsSelect("INSERT INTO T SELECT * FROM S"));
}

}  // namespace
