// Values bound to a prepared statement: text is encoded into storage the
// statement keeps per position and read by SQLite in place, so each run must
// see its own values, whatever was bound before at that position.
#include <QDate>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/database/tablefile.h"

namespace {

class StatementBind : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK); }
  void TearDown() override { sqlite3_close(db_); }
  sqlite3* db_ = nullptr;
};

TEST_F(StatementBind, TextComesBackAsBoundRunAfterRun) {
  SqlStatement echo(db_, QStringLiteral("SELECT ?1, typeof(?1), length(CAST(?1 AS BLOB)), ?2"));
  struct Case {
    QVariant value;
    QVariant back;
    const char* type;
    int bytes;
  } cases[] = {
      {QStringLiteral("a much longer text than the next one"), QStringLiteral("a much longer text than the next one"), "text", 36},
      {QStringLiteral("Kéy"), QStringLiteral("Kéy"), "text", 4},
      {QString(), QStringLiteral(""), "text", 0},  // blank text stays text, not NULL
      {QStringLiteral("€ and 😀"), QStringLiteral("€ and 😀"), "text", 12},
      {QString(QChar(0xD800)) + u'x', QStringLiteral("?x"), "text", 2},  // a lone surrogate, as Qt encodes it
      {QVariant(), QVariant(), "null", 0},
      {42, qint64(42), "integer", 2},
      {QDate(2024, 2, 29), QStringLiteral("2024-02-29"), "text", 10},
      {QStringLiteral("short"), QStringLiteral("short"), "text", 5},
  };
  for (const Case& c : cases) {
    echo.Reset();
    echo.Bind(1, c.value);
    echo.Bind(2, QStringLiteral("second"));
    ASSERT_TRUE(echo.Step());
    EXPECT_EQ(echo.Column(0), c.back) << c.type;
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(echo.Handle(), 1))),
              QString::fromLatin1(c.type));
    if (c.value.isValid()) {
      EXPECT_EQ(echo.ColumnInt(2), c.bytes) << c.value.toString().toStdString();
    }
    EXPECT_EQ(echo.Column(3), QVariant(QStringLiteral("second")));
  }
}

TEST_F(StatementBind, BoundTextOutlivesTheCallersStringAndAMove) {
  SqlStatement first(db_, QStringLiteral("SELECT ?1 || ?2"));
  {
    QString a = QStringLiteral("left-");
    QString b = QStringLiteral("right");
    first.Bind(1, a);
    first.Bind(2, b);
  }  // the caller's strings are gone; the statement's copies are not
  SqlStatement moved(std::move(first));
  ASSERT_TRUE(moved.Step());
  EXPECT_EQ(moved.Column(0), QVariant(QStringLiteral("left-right")));
}

}  // namespace
