// FILL, SORT, LOCK and UNLOCK on data tables through the executor: values
// between a memory file and a table's current record, sorting in place and
// into another table, and the record and file locks.
#include "memfiles/memfiles.h"
#include "objectverbfixture.h"

#include "database/database.h"
#include <QApplication>

#include "language/evalstate.h"
#include "platform/database/table.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// Each test starts from a closed CUST.DB with the rows Smith/40/Leeds, Adams/30/York and
// Jones/50/Bath, and VALUES.MEM holding NAME, AGE and NOFIELD, a name that matches no field of the
// table.
class TableVerbTest : public ObjectVerbTest {
 protected:
  void SetUp() override {
    ObjectVerbTest::SetUp();
    ResetSession();
    TTable make;
    make.TableName = Path(QStringLiteral("CUST.DB"));
    make.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);  // GET #n finds records by it
    make.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    make.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
    make.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
    make.CreateTable();
    make.Open();
    // AGE is an integer field, yet it is filled from the texts "40", "30" and "50" through
    // SetAsString.
    const char* rows[][3] = {{"Smith", "40", "Leeds"}, {"Adams", "30", "York"}, {"Jones", "50", "Bath"}};
    for (const auto& r : rows) {
      make.Append();
      make.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(r[0]));
      make.FieldByName(QStringLiteral("AGE"))->SetAsString(QString::fromLatin1(r[1]));
      make.FieldByName(QStringLiteral("CITY"))->SetAsString(QString::fromLatin1(r[2]));
      make.Post();
    }
    // The table is closed so that each verb under test has to open it itself.
    make.Close();
    WriteMemoryFile(QStringLiteral("VALUES.MEM"), {{QStringLiteral("NAME"), QStringLiteral("Brown")},
                                                   {QStringLiteral("AGE"), QStringLiteral("61")},
                                                   {QStringLiteral("NOFIELD"), QStringLiteral("x")}});
  }
  void TearDown() override {
    ResetDataFiles();
    ResetSession();
  }

  QString Table() const { return Path(QStringLiteral("CUST.DB")); }
  // A table's rows as "NAME/AGE" texts, in the table's own order.
  QStringList Rows(const QString& name) const {
    TTable t;
    t.TableName = Path(name);
    t.Open();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
      out << t.FieldByName(QStringLiteral("NAME"))->AsString() + u'/' + t.FieldByName(QStringLiteral("AGE"))->AsString();
    return out;
  }
  // The current data source's dataset as a TTable, or nullptr when no source is current or its
  // dataset is no TTable.
  static TTable* Current() {
    TDataSorcerer* s = DataFiles().CurrentDataSource;
    return s ? qobject_cast<TTable*>(s->DataSet()) : nullptr;
  }
};

// GET #2 selects Adams. The memory file is made the current file name, so FILL [CUST.DB copies
// that record into it: NAME and AGE are overwritten, CITY is made as a new variable, and NOFIELD
// keeps its value.
TEST_F(TableVerbTest, FillFromATableWritesItsCurrentRecordIntoTheMemoryFile) {
  RunInProgram(QStringLiteral("GET #2[") + Table());
  ASSERT_EQ(State(), 0);
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("VALUES.MEM"))));
  Rt().CurrentFileName = Rt().CurrentMemoryFile;
  RunInProgram(QStringLiteral("FILL [") + Table());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("Adams"));
  EXPECT_EQ(Var(QStringLiteral("AGE")), QStringLiteral("30"));
  EXPECT_EQ(Var(QStringLiteral("CITY")), QStringLiteral("York")) << "a missing variable is made";
  EXPECT_EQ(Var(QStringLiteral("NOFIELD")), QStringLiteral("x"));
}

// GET #1 selects Smith. With no window current, FILL writes the memory file's values into the
// fields of the same name and leaves the record in dsEdit; only STORE posts it, so the first row
// becomes Brown/61 while the others keep their values.
TEST_F(TableVerbTest, FillIntoATableWritesTheFieldsOfTheSameNameAndStoreKeepsThem) {
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("VALUES.MEM"))));
  RunInProgram(QStringLiteral("GET #1[") + Table());
  ASSERT_EQ(State(), 0);
  Windows().CurrentWindow = nullptr;  // the table is current, as behind its screen
  RunInProgram(QStringLiteral("FILL [") + Path(QStringLiteral("VALUES.MEM")));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->State(), dsEdit);
  RunInProgram(QStringLiteral("STORE [") + Table());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Rows(QStringLiteral("CUST.DB")),
            (QStringList{QStringLiteral("Brown/61"), QStringLiteral("Adams/30"), QStringLiteral("Jones/50")}));
}

// "old" cannot go into the integer AGE field. The state code stays 0 while the error code is
// ErrInvalidFieldValue, the message names the value and the field, and NAME still receives Green.
TEST_F(TableVerbTest, AValueAFieldRefusesIsListedAndTheOthersAreWritten) {
  WriteMemoryFile(QStringLiteral("BAD.MEM"), {{QStringLiteral("AGE"), QStringLiteral("old")},
                                              {QStringLiteral("NAME"), QStringLiteral("Green")}});
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("BAD.MEM"))));
  RunInProgram(QStringLiteral("GET #1[") + Table());
  Windows().CurrentWindow = nullptr;
  RunInProgram(QStringLiteral("FILL [") + Path(QStringLiteral("BAD.MEM")));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), ErrInvalidFieldValue);
  EXPECT_EQ(ErrorInfo().LastErrorDescription, QStringLiteral("old is not valid for field AGE"));
  EXPECT_EQ(ErrorInfo().ErrorDetailLines, QStringList{QStringLiteral("old is not valid for field AGE")});
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Green"));
}

TEST_F(TableVerbTest, SortInPlaceAndIntoATarget) {
  struct Case {
    QString Line;
    QString Table;  // where the sorted rows land
    QStringList Rows;
  };
  const QStringList byName{QStringLiteral("Adams/30"), QStringLiteral("Jones/50"), QStringLiteral("Smith/40")};
  const Case cases[] = {
      {QStringLiteral("SORT NAME[%1='SORTED.DB'"), QStringLiteral("SORTED.DB"), byName},
      {QStringLiteral("SORT AGE[%1='BYAGE.DB' ;RVS"), QStringLiteral("BYAGE.DB"),
       {QStringLiteral("Jones/50"), QStringLiteral("Smith/40"), QStringLiteral("Adams/30")}},
      {QStringLiteral("SORT NAME[%1"), QStringLiteral("CUST.DB"), byName},
  };
  for (const Case& c : cases) {
    RunInProgram(c.Line.arg(Table()));
    EXPECT_EQ(State(), 0) << c.Line.toStdString();
    EXPECT_EQ(Error(), 0) << c.Line.toStdString();
    EXPECT_EQ(Rows(c.Table), c.Rows) << c.Line.toStdString();
  }
  // After the sorts, neither the temporary table ZZSORTZZ.DB is left behind nor is the open source
  // left closed.
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("ZZSORTZZ.DB")))) << "the work table goes";
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->Active()) << "the open table is opened again";
}

// NOPE is no field of CUST.DB, so the sort fails with ErrLabelNotFound and the table keeps its
// insertion order.
TEST_F(TableVerbTest, SortOnAFieldTheTableLacksIs16AndWritesNothing) {
  RunInProgram(QStringLiteral("SORT NAME,NOPE[") + Table());
  EXPECT_EQ(Error(), ErrLabelNotFound);
  EXPECT_EQ(Rows(QStringLiteral("CUST.DB")),
            (QStringList{QStringLiteral("Smith/40"), QStringLiteral("Adams/30"), QStringLiteral("Jones/50")}));
}

// A second TTable holds OUT.DB exclusively, so the sort into it gives the error code
// ErrPermissionDenied while the state code stays 0. The target keeps its single field, the source
// keeps its rows and is open again.
TEST_F(TableVerbTest, ASortTheEngineRefusesIs30AndLeavesBothTablesAsTheyWere) {
  TTable holder;  // another user holds the target exclusively
  holder.TableName = Path(QStringLiteral("OUT.DB"));
  holder.FieldDefs.Add(QStringLiteral("X"), ftString, 5);
  holder.CreateTable();
  holder.Exclusive = true;
  holder.Open();
  RunInProgram(QStringLiteral("GET #1[") + Table());
  ASSERT_EQ(State(), 0);
  RunInProgram(QStringLiteral("SORT NAME[%1='OUT.DB'").arg(Table()));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), ErrPermissionDenied);
  EXPECT_EQ(holder.FieldCount(), 1) << "the target keeps its own structure";
  holder.Close();
  EXPECT_EQ(Rows(QStringLiteral("CUST.DB")),
            (QStringList{QStringLiteral("Smith/40"), QStringLiteral("Adams/30"), QStringLiteral("Jones/50")}));
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->Active()) << "the source is open again";
}

// LOCK RECORD puts the current record into dsEdit and UNLOCK RECORD returns it to dsBrowse. In the
// steps, unlocking with no lock gives ErrNoLockPresent, a repeated LOCK FILE stays exclusive, and
// UNLOCK ALL also releases the file lock. The table is active after every step.
TEST_F(TableVerbTest, LockAndUnlockTheRecordAndTheFile) {
  RunInProgram(QStringLiteral("GET #1[") + Table());
  ASSERT_EQ(State(), 0);
  ASSERT_NE(Current(), nullptr);
  RunInProgram(QStringLiteral("LOCK RECORD"));
  EXPECT_EQ(Current()->State(), dsEdit);
  RunInProgram(QStringLiteral("UNLOCK RECORD"));
  EXPECT_EQ(Current()->State(), dsBrowse);

  struct Step {
    const char* Line;
    int ErrorCode;
    bool Exclusive;
  };
  const Step steps[] = {
      {"UNLOCK FILE", ErrNoLockPresent, false},
      {"LOCK FILE", 0, true},
      {"LOCK FILE", 0, true},  // the second lock changes nothing
      {"UNLOCK FILE", 0, false},
      {"LOCK FILE", 0, true},
      {"UNLOCK ALL", 0, false},
  };
  for (const Step& s : steps) {
    RunInProgram(QString::fromLatin1(s.Line));
    EXPECT_EQ(State(), 0) << s.Line;
    EXPECT_EQ(Error(), s.ErrorCode) << s.Line;
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->Exclusive, s.Exclusive) << s.Line;
    EXPECT_TRUE(Current()->Active()) << s.Line;
  }
}

// While the file lock holds, opening the same table through another TTable throws; after UNLOCK
// FILE the same open succeeds.
TEST_F(TableVerbTest, ALockedTableKeepsOtherOpensOut) {
  RunInProgram(QStringLiteral("GET #1[") + Table());
  RunInProgram(QStringLiteral("LOCK FILE"));
  ASSERT_EQ(Error(), 0);
  TTable other;
  other.TableName = Table();
  EXPECT_ANY_THROW(other.Open());
  RunInProgram(QStringLiteral("UNLOCK FILE"));
  EXPECT_NO_THROW(other.Open());
}

// With ;ASK Y and the scripted answer No, the prompt shows the table's path and the three rows
// stay. The second FORMAT has no ;ASK and empties the table, which is then open again and not
// exclusive.
TEST_F(TableVerbTest, FormatFromAProgramEmptiesTheTableAfterAskingWhenAsked) {
  Prompts().PushResult(mrNo);
  RunInProgram(QStringLiteral("FORMAT [") + Table() + QStringLiteral(" ;ASK Y"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Rows(QStringLiteral("CUST.DB")).size(), 3) << "No keeps the rows";
  ASSERT_FALSE(Prompts().History().empty());
  EXPECT_EQ(Prompts().History().back().Text, QStringLiteral("Scratch Original Data File: ") + Table());

  RunInProgram(QStringLiteral("FORMAT [") + Table());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_TRUE(Rows(QStringLiteral("CUST.DB")).isEmpty());
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->Active()) << "the emptied table is open again";
  EXPECT_FALSE(Current()->Exclusive);
}

// Screens and menus fail through the error code ErrNotSupported with the state code 0, while both
// memory-file lines fail through the state code ErrInvalidFormat. CUST.DB is left with its three
// rows in every case.
TEST_F(TableVerbTest, FormatCodes) {
  WriteMemoryFile(QStringLiteral("M.MEM"), {{QStringLiteral("A"), QStringLiteral("1")}});
  struct Case {
    QString Line;
    int StateCode;
    int ErrorCode;
  };
  const Case cases[] = {
      {QStringLiteral("FORMAT [.SCR]"), 0, ErrNotSupported},  // the designers come later
      {QStringLiteral("FORMAT [.MNU]"), 0, ErrNotSupported},
      {QStringLiteral("FORMAT [") + Path(QStringLiteral("M.MEM")), ErrInvalidFormat, 0},
      {QStringLiteral("FORMAT [.MEM"), ErrInvalidFormat, 0},  // the kind decides first
  };
  for (const Case& c : cases) {
    RunInProgram(c.Line);
    EXPECT_EQ(State(), c.StateCode) << c.Line.toStdString();
    EXPECT_EQ(Error(), c.ErrorCode) << c.Line.toStdString();
  }
  EXPECT_EQ(Rows(QStringLiteral("CUST.DB")).size(), 3);
}

// FORMAT [.DB] gives no file name, so a TSysDBFormat top-level window opens on NONAME1.DB in the
// data folder; the test finds it among the top-level widgets and deletes it.
TEST_F(TableVerbTest, FormatOfANewTableOpensTheDesignerOnANewName) {
  Rt().DefDataDir = dir_.path();
  Run(QStringLiteral("FORMAT [.DB]"));
  EXPECT_EQ(Error(), 0);
  TSysDBFormat* designer = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<TSysDBFormat*>(w)) designer = d;
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(ExtractFileName(designer->FileName), QStringLiteral("NONAME1.DB"));
  delete designer;
}

// With Lok23asDisplayLok set, each ;LOK line sets whether the current table's controls are
// disabled: after 23, 30 and MS they are, after 5 and N-S they are enabled again. The last line
// runs without a check.
TEST_F(TableVerbTest, TheDisplayLockSuspendsTheControlsOfOpenTables) {
  Interp().Kept.Lok23asDisplayLok = true;
  RunInProgram(QStringLiteral("GET #1[") + Table());
  ASSERT_NE(Current(), nullptr);
  const struct {
    const char* Line;
    bool Disabled;
  } steps[] = {{";LOK 23", true}, {";LOK 30", true}, {";LOK 5", false}, {";LOK MS", true}, {";LOK N-S", false}};
  for (const auto& s : steps) {
    RunInProgram(QString::fromLatin1(s.Line));
    EXPECT_EQ(State(), 0) << s.Line;
    EXPECT_EQ(Current()->ControlsDisabled(), s.Disabled) << s.Line;
  }
  RunInProgram(QStringLiteral(";LOK N-M"));
}

// VE with no argument works on the current table, which stays active with its three rows; VE on a
// missing file gives the error code ErrFileNotFound.
TEST_F(TableVerbTest, RebuildMakesTheIndexesAgainAndKeepsTheTableOpen) {
  RunInProgram(QStringLiteral("GET #1[") + Table());
  RunInProgram(QStringLiteral("VE"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->Active());
  EXPECT_EQ(Rows(QStringLiteral("CUST.DB")).size(), 3);
  RunInProgram(QStringLiteral("VE [") + Path(QStringLiteral("NOSUCH.DB")));
  EXPECT_EQ(Error(), ErrFileNotFound);
}

// ORDERS.DB has two rows with AGE 40 and one with 30. LINK alone is a syntax error. After GET #1
// selects Smith (40) and GET makes ORDERS.DB current, LINK AGE on CUST.DB leaves two visible
// records. LINK X fails, LINK clear shows all three again, and a link to a table that is not open
// gives ErrFileNotFound.
TEST_F(TableVerbTest, LinkMakesTheCurrentTableFollowItsMaster) {
  TTable make;
  make.TableName = Path(QStringLiteral("ORDERS.DB"));
  make.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
  make.FieldDefs.Add(QStringLiteral("ITEM"), ftString, 20);
  make.IndexDefs.Add(QString(), QStringLiteral("AGE;ITEM"), ixPrimary);
  make.CreateTable();
  make.Open();
  const std::pair<int, const char*> rows[] = {{40, "pen"}, {30, "ink"}, {40, "cup"}};
  for (const auto& [age, item] : rows) {
    make.Append();
    make.FieldByName(QStringLiteral("AGE"))->SetAsInteger(age);
    make.FieldByName(QStringLiteral("ITEM"))->SetAsString(QString::fromLatin1(item));
    make.Post();
  }
  make.Close();
  const QString orders = Path(QStringLiteral("ORDERS.DB"));

  RunInProgram(QStringLiteral("LINK"));
  EXPECT_EQ(State(), ErrSyntax);
  RunInProgram(QStringLiteral("GET #1[") + Table());  // Smith, 40
  RunInProgram(QStringLiteral("GET [") + orders);
  ASSERT_EQ(State(), 0);
  RunInProgram(QStringLiteral("LINK AGE[") + Table());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->RecordCount(), 2);
  RunInProgram(QStringLiteral("LINK X"));
  EXPECT_EQ(State(), ErrFileNotFound);
  RunInProgram(QStringLiteral("LINK clear"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Current()->RecordCount(), 3);
  RunInProgram(QStringLiteral("LINK AGE[") + Path(QStringLiteral("NOTOPEN.DB")));
  EXPECT_EQ(Error(), ErrFileNotFound);
}

}  // namespace
