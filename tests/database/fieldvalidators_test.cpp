// The checks of date, time and logical fields: what programs write into them
// through EVALUATE, what reaches the table, and the status a bad value leaves.
#include <QFile>
#include <QTemporaryDir>

#include "database/database.h"
#include "interpreter/runlooptestsupport.h"
#include "platform/database/database.h"

namespace {

class FieldCheckTest : public RunLoopTest {
 protected:
  void SetUp() override {
    RunLoopTest::SetUp();
    Interp().TraceOn = false;
    ASSERT_TRUE(dir_.isValid());
    TTable t;
    t.TableName = Table();
    t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
    t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    t.FieldDefs.Add(QStringLiteral("DAY"), ftDate);
    t.FieldDefs.Add(QStringLiteral("STAMP"), ftDateTime);
    t.FieldDefs.Add(QStringLiteral("AT"), ftTime);
    t.FieldDefs.Add(QStringLiteral("PAID"), ftBoolean);
    t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
    t.CreateTable();
  }
  void TearDown() override {
    ResetDataFiles();
    ResetSession();
    RunLoopTest::TearDown();
  }

  QString Table() const { return dir_.filePath(QStringLiteral("EVENTS.DB")); }
  // Runs a program that opens the table, writes a name and the given
  // assignment into the blank new record and stores it.
  void RunAssignment(const QString& assignment) {
    // A loaded program is kept: each text gets a name of its own.
    const QString name = QStringLiteral("WRITE%1").arg(++programs_);
    Program(name, {QStringLiteral("\tGET [") + Table(), QStringLiteral("\tEV NAME='row'"),
                                      QStringLiteral("\tEV ") + assignment, QStringLiteral("\tSTORE [") + Table(),
                                      QStringLiteral("\tQUIT")});
    ScriptedPrompts().ClearHistory();
    Issue(QStringLiteral("EX [") + name + QStringLiteral(".PRG"));
  }
  // The stored rows' field, as text, read through a table of its own.
  QStringList Stored(const char* field) const {
    TTable t;
    t.TableName = Table();
    t.Open();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QString::fromLatin1(field))->AsString();
    return out;
  }

  QTemporaryDir dir_;
  int programs_ = 0;
};

TEST_F(FieldCheckTest, GoodValuesAreStoredAsTheFieldsType) {
  const struct {
    const char* Assignment;
    const char* Field;
    const char* Stored;
  } cases[] = {
      {"DAY='4/3/2019'", "DAY", "4/3/2019"},
      {"STAMP='4/3/2019 10:30:00'", "STAMP", "4/3/2019 10:30:00 AM"},
      {"AT='10:30'", "AT", "10:30:00 AM"},
      {"PAID='Yes'", "PAID", "True"},
      {"PAID='y'", "PAID", "True"},
      {"PAID='t'", "PAID", "True"},
      {"PAID='f'", "PAID", "False"},
      {"PAID='TRUE'", "PAID", "True"},
      {"PAID='N'", "PAID", "False"},
      {"PAID='false'", "PAID", "False"},
      {"PAID='maybe'", "PAID", ""},  // any other word leaves it empty
      {"DAY=''", "DAY", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Assignment);
    RunAssignment(QString::fromLatin1(c.Assignment));
    EXPECT_EQ(Reports(), 0) << LastReport().toStdString();
    const QStringList stored = Stored(c.Field);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.last(), QString::fromLatin1(c.Stored));
    ResetDataFiles();
  }
}

TEST_F(FieldCheckTest, ABadDateOrTimeStopsTheProgramWithInvalidDateAndStoresNothing) {
  for (const char* assignment : {"DAY='2/31/2018'", "STAMP='not a date'", "AT='25:61'"}) {
    SCOPED_TRACE(assignment);
    RunAssignment(QString::fromLatin1(assignment));
    ASSERT_EQ(Reports(), 1);
    EXPECT_TRUE(LastReport().contains(QStringLiteral("Invalid Date"))) << LastReport().toStdString();
    EXPECT_TRUE(Stored("NAME").isEmpty());
    ResetDataFiles();
  }
}

TEST_F(FieldCheckTest, ABadDateLeavesTheFieldAsItWas) {
  ASSERT_TRUE(OpenScreenForDataFile(Table()));
  TDataSet* ds = DataFiles().CurrentDataSource->DataSet();
  TField* day = ds->FieldByName(QStringLiteral("DAY"));
  RunLoop().CurrentLineText = QStringLiteral("EV DAY=...");
  day->SetText(QStringLiteral("4/3/2019"));
  EXPECT_EQ(Rt().StateCode, 0);
  day->SetText(QStringLiteral("2/31/2018"));
  EXPECT_EQ(Rt().StateCode, ErrInvalidDate);
  EXPECT_EQ(day->AsString(), QStringLiteral("4/3/2019"));
  // Outside a command the conversion error reaches the caller (a control
  // shows it).
  Rt().StateCode = 0;
  RunLoop().CurrentLineText.clear();
  EXPECT_THROW(day->SetText(QStringLiteral("2/31/2018")), EConvertError);
  EXPECT_EQ(Rt().StateCode, 0);
}

// Fields are made again on every open: a reopened table still checks them.
TEST_F(FieldCheckTest, TheChecksHoldAfterTheTableIsOpenedAgain) {
  ASSERT_TRUE(OpenScreenForDataFile(Table()));
  auto* t = qobject_cast<TTable*>(DataFiles().CurrentDataSource->DataSet());
  ASSERT_TRUE(ReopenTable(*t, true));
  ASSERT_TRUE(ReopenTable(*t, false));
  t->Append();
  RunLoop().CurrentLineText = QStringLiteral("EV PAID=...");
  t->FieldByName(QStringLiteral("PAID"))->SetText(QStringLiteral("Y"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_TRUE(t->FieldByName(QStringLiteral("PAID"))->AsBoolean());
}

}  // namespace
