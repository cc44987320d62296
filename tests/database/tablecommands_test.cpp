// The table commands through the interpreter: LOCK and UNLOCK FILE, emptying
// with FORMAT, LINK, VE from a table-format file, and SEARCH and the two
// record dialogs on the current data table.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "database/database.h"
#include "interpreter/objectverbfixture.h"
#include "interpreter/interpstate.h"
#include "platform/database/table.h"
#include "runtime/errorcodes.h"

namespace {

// Each test gets a fresh CUST.DB with three rows, five fields and three indexes, closed again so
// the commands under test open it themselves.
class TableCommandTest : public ObjectVerbTest {
 protected:
  void SetUp() override {
    ObjectVerbTest::SetUp();
    // The session is also reset in TearDown, so state left by one test does not reach the next.
    ResetSession();
    TTable make;
    make.TableName = Table();
    // An auto-increment field counting from 1; the emptying test checks that the count starts
    // again at 1.
    make.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
    make.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    make.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
    make.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
    make.FieldDefs.Add(QStringLiteral("NOTES"), ftMemo);
    // Primary index unnamed over _RecNo, then DEF_NAME case-insensitive and OLDIX with options 0;
    // Indexes() reads them back in this form.
    make.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
    make.IndexDefs.Add(QStringLiteral("DEF_NAME"), QStringLiteral("NAME"), ixCaseInsensitive);
    make.IndexDefs.Add(QStringLiteral("OLDIX"), QStringLiteral("CITY"), 0);
    make.CreateTable();
    make.Open();
    // Appended in this order, so record 1 is Smith, 2 is Adams and 3 is Jones; OLDIX on CITY puts
    // Jones (Bath) first.
    const char* rows[][4] = {{"Smith", "40", "Leeds", "pays late"},
                             {"Adams", "30", "York", "no notes"},
                             {"Jones", "50", "Bath", "late, always late"}};
    for (const auto& r : rows) {
      make.Append();
      make.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(r[0]));
      make.FieldByName(QStringLiteral("AGE"))->SetAsString(QString::fromLatin1(r[1]));
      make.FieldByName(QStringLiteral("CITY"))->SetAsString(QString::fromLatin1(r[2]));
      make.FieldByName(QStringLiteral("NOTES"))->SetAsString(QString::fromLatin1(r[3]));
      make.Post();
    }
    // Closed so that nothing holds the file; in the lock tests only the second TTable does.
    make.Close();
  }
  void TearDown() override {
    // SearchTest and the dialog tests install hooks that capture test locals, so they are cleared
    // before those locals go away.
    ScriptedPrompts().SetDialogHandler(nullptr);
    SearchHooks().Highlight = nullptr;
    ResetDataFiles();
    ResetSession();
  }

  QString Table() const { return Path(QStringLiteral("CUST.DB")); }
  // Null when there is no current data source or its data set is not a TTable.
  static TTable* Current() {
    TDataSorcerer* s = DataFiles().CurrentDataSource;
    return s ? qobject_cast<TTable*>(s->DataSet()) : nullptr;
  }
  // Needs a current table; it reads the field at the current record.
  static QString Field(const char* name) { return Current()->FieldByName(QString::fromLatin1(name))->AsString(); }
  // Every row's field, read through a table of its own.
  QStringList Column(const char* field) const {
    // A table of its own, so the rows come from the file, not from the current table's cursor,
    // index or master link.
    TTable t;
    t.TableName = Table();
    t.Open();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QString::fromLatin1(field))->AsString();
    return out;
  }
  // The table's indexes as "name:fields:options", in their order.
  QStringList Indexes() const {
    TTable t;
    t.TableName = Table();
    // Reads the stored index definitions without opening the table; options print as a number,
    // e.g. ":_RecNo:3".
    t.UpdateIndexDefs();
    QStringList out;
    for (const TIndexDef& d : t.IndexDefs) out << QStringLiteral("%1:%2:%3").arg(d.Name, d.Fields).arg(d.Options);
    return out;
  }
  QString LastMessage() const {
    const auto& asked = ScriptedPrompts().History();
    // The text of the latest scripted prompt, or empty if none was asked.
    return asked.empty() ? QString() : asked.back().Text;
  }
};

TEST_F(TableCommandTest, ALockAnotherUserPreventsIsRefusedAndTheTableStaysShared) {
  TTable other;  // another user has the table open
  other.TableName = Table();
  // Opened first, so the interpreter's table can only be shared.
  other.Open();
  RunInProgram(QStringLiteral("GET #1[") + Table());
  ASSERT_NE(Current(), nullptr);
  // Run outside a program, so the refusal is shown as a message.
  Run(QStringLiteral("LOCK FILE"));
  EXPECT_EQ(Error(), ErrPermissionDenied);
  EXPECT_EQ(LastMessage(),
            QStringLiteral("Cannot gain exclusive access to\r") + Rt().CurrentDataFileName + QStringLiteral("!\rFile not locked!"));
  // The refused lock leaves the table open and shared, still on its first record.
  EXPECT_FALSE(Current()->Exclusive);
  EXPECT_TRUE(Current()->Active());
  EXPECT_EQ(Field("NAME"), QStringLiteral("Smith"));

  // Counted so the refusal inside a running program can be shown to add no prompt.
  const size_t asked = ScriptedPrompts().History().size();
  RunInProgram(QStringLiteral("LOCK FILE"));
  EXPECT_EQ(Error(), ErrPermissionDenied);
  EXPECT_EQ(ScriptedPrompts().History().size(), asked) << "a running program is not stopped by the message";

  other.Close();
  RunInProgram(QStringLiteral("LOCK FILE"));
  EXPECT_EQ(Error(), 0);
  // Once the other user has gone the lock is exclusive, and a second open is refused until UNLOCK
  // FILE.
  EXPECT_TRUE(Current()->Exclusive);
  EXPECT_ANY_THROW(other.Open());
  RunInProgram(QStringLiteral("UNLOCK FILE"));
  EXPECT_EQ(Error(), 0);
  EXPECT_NO_THROW(other.Open());
}

// Under the display lock a table opens with its controls held; lifting the
// lock lets them show again. A one-command ";SHOW N" holds nothing, since no
// lifting would follow it.
TEST_F(TableCommandTest, UnderTheDisplayLockATableOpensWithItsControlsHeld) {
  // ;LOK S turns the display lock on by default; ;LOK N-S lifts it.
  Run(QStringLiteral(";LOK S"));
  ASSERT_TRUE(Interp().DisplayLockDefault);
  RunInProgram(QStringLiteral("GET #1[") + Table());
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->ControlsDisabled());
  Run(QStringLiteral(";LOK N-S"));
  EXPECT_FALSE(Current()->ControlsDisabled());
  // Drops the open table so the next GET opens it anew.
  ResetDataFiles();
  RunInProgram(QStringLiteral("GET #1[") + Table() + QStringLiteral(" ;SHOW N"));
  ASSERT_NE(Current(), nullptr);
  EXPECT_FALSE(Current()->ControlsDisabled());
}

TEST_F(TableCommandTest, WithoutACurrentTableTheFileCommandsReport2) {
  // Each file command is called through a function pointer with no table open.
  const struct {
    const char* What;
    void (*Op)();
  } cases[] = {{"lock", [] { LockDataFile(); }},
               {"unlock", [] { UnlockDataFile(); }},
               {"empty", [] { EmptyCurrentDataFile(); }},
               {"link", [] { LinkMasterDetail(QStringLiteral("CLEAR"), QString()); }}};
  for (const auto& c : cases) {
    // Cleared before each call so one case's error cannot pass for another's.
    Rt().ErrorCode = 0;
    c.Op();
    EXPECT_EQ(Error(), ErrFileNotFound) << c.What;
  }
  // None of them asks anything.
  EXPECT_TRUE(ScriptedPrompts().History().empty());
}

TEST_F(TableCommandTest, EmptyingAfterYesDeletesEveryRecordAndNumbersFromOneAgain) {
  // The answer to the scratch question that ;ASK Y raises.
  Prompts().PushResult(mrYes);
  RunInProgram(QStringLiteral("FORMAT [") + Table() + QStringLiteral(" ;ASK Y"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(LastMessage(), QStringLiteral("Scratch Original Data File: ") + Table());
  EXPECT_TRUE(Column("NAME").isEmpty());
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->Active());
  // One new record stored after emptying is numbered 1, so the auto-increment count was reset too.
  CreateRecord();
  Current()->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("New"));
  StoreRecord();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Column("_RecNo"), QStringList{QStringLiteral("1")});
}

TEST_F(TableCommandTest, EmptyingATableAnotherUserHasOpenIs30AndKeepsEveryRecord) {
  // Holding the table open makes the emptying fail with ErrPermissionDenied.
  TTable other;
  other.TableName = Table();
  other.Open();
  RunInProgram(QStringLiteral("FORMAT [") + Table());
  EXPECT_EQ(Error(), ErrPermissionDenied);
  other.Close();
  EXPECT_EQ(Column("NAME").size(), 3);
  ASSERT_NE(Current(), nullptr);
  // Afterwards the table is open again and shared, as before the FORMAT.
  EXPECT_TRUE(Current()->Active()) << "open again, as it was";
  EXPECT_FALSE(Current()->Exclusive);
}

// Adds ORDERS.DB, keyed on AGE;CITY;ITEM, so it can be the detail of CUST on AGE and CITY.
class LinkTest : public TableCommandTest {
 protected:
  void SetUp() override {
    TableCommandTest::SetUp();
    TTable make;
    make.TableName = Orders();
    make.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
    make.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
    make.FieldDefs.Add(QStringLiteral("ITEM"), ftString, 20);
    make.IndexDefs.Add(QString(), QStringLiteral("AGE;CITY;ITEM"), ixPrimary);
    make.CreateTable();
    make.Open();
    // Of these only (40, Leeds) matches Smith, CUST's first record.
    const char* rows[][3] = {{"40", "Leeds", "pen"}, {"40", "York", "cup"}, {"30", "York", "ink"}};
    for (const auto& r : rows) {
      make.Append();
      make.FieldByName(QStringLiteral("AGE"))->SetAsString(QString::fromLatin1(r[0]));
      make.FieldByName(QStringLiteral("CITY"))->SetAsString(QString::fromLatin1(r[1]));
      make.FieldByName(QStringLiteral("ITEM"))->SetAsString(QString::fromLatin1(r[2]));
      make.Post();
    }
    make.Close();
  }
  QString Orders() const { return Path(QStringLiteral("ORDERS.DB")); }
  // Walks the current table from its first record, so it moves the cursor, and lists ITEM for each
  // row the link lets through.
  static QStringList Items() {
    QStringList out;
    for (Current()->First(); !Current()->Eof(); Current()->Next()) out << Field("ITEM");
    return out;
  }
};

TEST_F(LinkTest, TwoFieldsWithACommaBecomeMasterFieldsWithASemicolon) {
  RunInProgram(QStringLiteral("GET #1[") + Table());  // Smith, 40, Leeds
  // A second GET makes ORDERS the current table, which LINK then makes the detail.
  RunInProgram(QStringLiteral("GET [") + Orders());
  // The comma-separated field list becomes the semicolon form that MasterFields holds.
  RunInProgram(QStringLiteral("LINK AGE,CITY[") + Table());
  EXPECT_EQ(Error(), 0);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->MasterFields(), QStringLiteral("AGE;CITY"));
  // Restricted to the 40/Leeds row, so only pen.
  EXPECT_EQ(Items(), QStringList{QStringLiteral("pen")});
  // LINK CLEAR empties MasterFields and all three orders show again.
  RunInProgram(QStringLiteral("LINK CLEAR"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Current()->MasterFields(), QString());
  EXPECT_EQ(Items().size(), 3);
}

TEST_F(LinkTest, ARefusedLinkIsUndoneWith16) {
  RunInProgram(QStringLiteral("GET #1[") + Table());
  RunInProgram(QStringLiteral("GET [") + Orders());
  // NOSUCH is not a field, so the link fails with ErrLabelNotFound and is taken back.
  RunInProgram(QStringLiteral("LINK NOSUCH[") + Table());
  EXPECT_EQ(Error(), ErrLabelNotFound);
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->Active());
  EXPECT_EQ(Current()->MasterSource(), nullptr);
  EXPECT_EQ(Items().size(), 3) << "the detail shows every record again";
  // The master is looked up by its file name and is still open.
  TTable* master = qobject_cast<TTable*>(GetDataFileTable(QString(), Table()));
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->Active());
}

// ---- VE ----

class RebuildTest : public TableCommandTest {
 protected:
  // A table-format file as the designer writes it: the layout, the marker,
  // the field lines, the marker, then two lines per index.
  void WriteFormat(const QStringList& indexLines, bool marker = true) {
    // The layout paragraph always comes first; the marker and the lines after it only when marker
    // is true.
    QStringList pars{QStringLiteral("Customer layout")};
    const QString mark = QStringLiteral("VelmoraZazazuFormatFileDatabaseFileStructure");
    if (marker) {
      // The same marker opens and closes the field line, built from fixed widths: NAME
      // right-aligned in 35 characters, then 1 in 2, 20 in 3 and 0 in 2.
      pars << mark << QStringLiteral("%1%2%3%4").arg(QStringLiteral("NAME"), 35).arg(1, 2).arg(20, 3).arg(0, 2) << mark;
      pars << indexLines;
    }
    // A minimal RTF document in which every line ends with a \par.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
    for (const QString& p : pars) rtf += p.toLatin1() + "\\par ";
    rtf += "}";
    // Written beside CUST.DB under the same base name.
    QFile f(Path(QStringLiteral("CUST.FOR")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtf);
  }
  static QStringList Index(const QString& name, const char* flags, const QString& fields) {
    // Two lines per index: the name right-aligned in 80 characters followed by its four flags,
    // then its field list.
    return {QStringLiteral("%1%2").arg(name, 80).arg(QString::fromLatin1(flags)), fields};
  }
};

TEST_F(RebuildTest, TheFormatFileListDecidesTheIndexesAndThePrimaryComesFirst) {
  // Same flags, different options: " 0 0 1 0" gives 4, " 1 1 0 0" gives 3 and " 0 0 0 1" gives 8
  // on this closed table.
  WriteFormat(Index(QStringLiteral("BYAGE"), " 0 0 1 0", QStringLiteral("AGE")) +
              Index(QString(), " 1 1 0 0", QStringLiteral("_RecNo")) +
              Index(QStringLiteral("DEF_NAME"), " 0 0 0 1", QStringLiteral("NAME;CITY")));
  RunInProgram(QStringLiteral("VE [") + Table());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  // The primary is listed first though it is second in the file, and OLDIX, absent from the list,
  // is dropped; the three rows survive.
  EXPECT_EQ(Indexes(), (QStringList{QStringLiteral(":_RecNo:3"), QStringLiteral("BYAGE:AGE:4"),
                                    QStringLiteral("DEF_NAME:NAME;CITY:8")}))
      << "OLDIX is not in the list and goes";
  EXPECT_EQ(Column("NAME").size(), 3);
}

TEST_F(RebuildTest, AnOpenTableKeepsItsPrimaryIndexAndIsOpenAgain) {
  WriteFormat(Index(QString(), " 1 1 0 0", QStringLiteral("_RecNo")) +
              Index(QStringLiteral("BYAGE"), " 0 0 0 0", QStringLiteral("AGE")));
  // VE with no file name works on the current table, here opened as #2.
  RunInProgram(QStringLiteral("GET #2[") + Table());
  RunInProgram(QStringLiteral("VE"));
  EXPECT_EQ(Error(), 0);
  // The open table's primary keeps the options 1 it was made with, not the 3 its flags gave in the
  // previous test.
  EXPECT_EQ(Indexes(), (QStringList{QStringLiteral(":_RecNo:1"), QStringLiteral("BYAGE:AGE:0")}));
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->Active());
  // The rebuilt BYAGE index is usable after the table reopens: key 50 finds Jones.
  RunInProgram(QStringLiteral("GET 50[ ;KEY BYAGE"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Field("NAME"), QStringLiteral("Jones"));
}

TEST_F(RebuildTest, WithoutAMarkerTheEngineBuildsTheStoredIndexesAgain) {
  // Taken first, so the test can show the rebuild changes no definition.
  const QStringList before = Indexes();
  WriteFormat({}, false);
  RunInProgram(QStringLiteral("VE [") + Table());
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Indexes(), before);
}

// ---- SEARCH, the find prompt and the index picker ----

struct Mark {
  // One Highlight call: field, start position and length.
  QString Field;
  int Position, Length;
};

class SearchTest : public TableCommandTest {
 protected:
  void SetUp() override {
    TableCommandTest::SetUp();
    SearchHooks().Highlight = [this](TDataSet&, const QString& field, int position, int length) {
      // Only calls with a length of zero or more are kept as marks.
      if (length >= 0) marks_.push_back({field, position, length});
    };
    // Every search test starts with CUST as the current table, on Smith.
    RunInProgram(QStringLiteral("GET #1[") + Table());
    ASSERT_NE(Current(), nullptr);
  }
  std::vector<Mark> marks_;
};

TEST_F(SearchTest, AProgramsRepeatedSearchGoesOnToTheNextMatch) {
  // Jones's notes "late, always late" hold two matches.
  GotoRecordNumber(3);  // "late, always late"
  // In a running program each SEARCH resumes after the last match instead of starting over.
  Rt().ProgramRunning = true;
  const struct {
    int Error;
    const char* Field;
    int Position;
  } steps[] = {{0, "NOTES", 1}, {0, "NOTES", 14}, {ErrNotFound, nullptr, 0}};
  for (const auto& s : steps) {
    marks_.clear();
    SearchRecords(QStringLiteral("LATE"), QString());
    EXPECT_EQ(Error(), s.Error);
    if (!s.Field) {
      EXPECT_TRUE(marks_.empty());
      continue;
    }
    ASSERT_EQ(marks_.size(), 1u);
    EXPECT_EQ(marks_[0].Field, QString::fromLatin1(s.Field));
    EXPECT_EQ(marks_[0].Position, s.Position);
    EXPECT_EQ(marks_[0].Length, 4);
  }
  Rt().ProgramRunning = false;
  // Without a range the search stayed on Jones's record.
  EXPECT_EQ(Field("NAME"), QStringLiteral("Jones")) << "without a range only the current record";
}

TEST_F(SearchTest, AllFromTheFirstRecordAndReplaceEveryMatchSilently) {
  GotoRecordNumber(2);
  Rt().ProgramRunning = true;
  for (int i = 0; i < 4; ++i) {
    // Starts from the first record only on the first pass; END as the ;TO value lets every pass
    // run to the last record.
    Interp().Cmd.OptAll = i == 0;
    Interp().Cmd.OptToValue = QStringLiteral("END");
    // Three matches, one in Smith's notes and two in Jones's, are replaced over the first passes.
    // Each inserted "late late" is skipped, so the last pass finds nothing.
    SearchRecords(QStringLiteral("late"), QStringLiteral("late late"));
  }
  Rt().ProgramRunning = false;
  EXPECT_EQ(Column("NOTES"), (QStringList{QStringLiteral("pays late late"), QStringLiteral("no notes"),
                                          QStringLiteral("late late, always late late")}))
      << "each replacement is passed over, nothing after it";
  EXPECT_EQ(Error(), ErrNotFound) << "the last search found nothing more";
}

TEST_F(SearchTest, ReplacingInAReadOnlyTableIs25WithItsWarning) {
  // Reopened read-only, so a replacement cannot be stored.
  Current()->Close();
  Current()->ReadOnly = true;
  Current()->Open();
  // Scripted answers in the order the three prompts below are asked.
  Prompts().PushResult(mrYes);  // replace?
  Prompts().PushResult(mrOk);   // the warning
  Prompts().PushResult(mrNo);   // continue?
  SearchRecords(QStringLiteral("Smith"), QStringLiteral("Smyth"));
  ASSERT_GE(ScriptedPrompts().History().size(), 3u);
  const auto& asked = ScriptedPrompts().History();
  EXPECT_EQ(asked[0].Text, QStringLiteral("Match found in field NAME\rReplace?"));
  EXPECT_EQ(asked[1].Text, QStringLiteral("Cannot perform replace!\r(Data file is read-only)"));
  EXPECT_EQ(asked[2].Text, QStringLiteral("Continue?"));
  EXPECT_EQ(Error(), ErrReadOnlyFile);
  // Smith is still stored as it was.
  EXPECT_EQ(Column("NAME")[0], QStringLiteral("Smith"));
}

TEST_F(SearchTest, AToValueThatIsNoKeyIsWarnedAboutAndNothingIsSearched) {
  // Makes _RecNo the current key, then clears the option so only the ;TO value is left.
  Interp().Cmd.OptKeyIndex = QStringLiteral("_RecNo");
  ASSERT_TRUE(SelectCurrentIndex());
  Interp().Cmd.OptKeyIndex.clear();
  // "abc" cannot be a value of the numeric _RecNo key, so the search is refused before it starts.
  Interp().Cmd.OptToValue = QStringLiteral("abc");
  SearchRecords(QStringLiteral("Smith"), QString());
  EXPECT_EQ(Error(), ErrInvalidArgument);
  EXPECT_EQ(LastMessage(), QStringLiteral("Search not performed!\r\";TO\" value incompatible with key!"));
  EXPECT_TRUE(marks_.empty());
}

TEST_F(SearchTest, FindOnAKeyGoesToTheRecordOrSaysItIsNotThere) {
  // The cursor carries over between cases: after Adams is found by number, the failed Paris lookup
  // and the empty value both leave it on Adams.
  const struct {
    const char* Index;
    const char* Value;
    const char* Name;
    const char* Message;
  } cases[] = {{"DEF_NAME", "jon", "Jones", nullptr},
               {"_RecNo", "2", "Adams", nullptr},
               {"OLDIX", "Paris", "Adams", "Record not found!"},
               {"DEF_NAME", "", "Adams", nullptr}};  // no value: nothing happens
  for (const auto& c : cases) {
    QStringList listed;
    // Cleared so back() is this case's last prompt.
    ScriptedPrompts().ClearHistory();
    // The handler records the listed indexes, picks the case's index and value, and accepts.
    ScriptedPrompts().SetDialogHandler([&](QDialog& dialog) {
      auto* index = dialog.findChild<QComboBox*>(QStringLiteral("IndexName"));
      for (int i = 0; i < index->count(); ++i) listed << index->itemText(i);
      index->setCurrentText(QString::fromLatin1(c.Index));
      dialog.findChild<QLineEdit*>(QStringLiteral("ValueString"))->setText(QString::fromLatin1(c.Value));
      return int(QDialog::Accepted);
    });
    Run(QStringLiteral("EV X=FIND()"));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("_RecNo"), QStringLiteral("DEF_NAME"), QStringLiteral("OLDIX"),
                                   QStringLiteral("Search all fields")}));
    EXPECT_EQ(Field("NAME"), QString::fromLatin1(c.Name)) << c.Index << " " << c.Value;
    const auto& asked = ScriptedPrompts().History();
    ASSERT_FALSE(asked.empty());
    // Without an error message, the last entry recorded carries the text Find Record.
    EXPECT_EQ(asked.back().Text, QString::fromLatin1(c.Message ? c.Message : "Find Record"));
  }
}

TEST_F(SearchTest, FindInAllFieldsStartsAtTheFirstRecordAndAsksToGoOn) {
  // Starts on record 3, but the all-fields search begins at the first record and stops at Adams
  // (York).
  GotoRecordNumber(3);
  ScriptedPrompts().SetDialogHandler([](QDialog& dialog) {
    dialog.findChild<QComboBox*>(QStringLiteral("IndexName"))->setCurrentText(QStringLiteral("Search all fields"));
    dialog.findChild<QLineEdit*>(QStringLiteral("ValueString"))->setText(QStringLiteral("york"));
    return int(QDialog::Accepted);
  });
  // Answers No to the Continue? that follows the match.
  Prompts().PushResult(mrNo);
  Run(QStringLiteral("EV X=FIND()"));
  EXPECT_EQ(Field("NAME"), QStringLiteral("Adams"));
  ASSERT_EQ(marks_.size(), 1u);
  EXPECT_EQ(marks_[0].Field, QStringLiteral("CITY"));
  EXPECT_EQ(LastMessage(), QStringLiteral("Match found in field CITY\rContinue?"));
  // The all-records option is cleared again after the search.
  EXPECT_FALSE(Interp().Cmd.OptAll);
}

TEST_F(SearchTest, OrderByPutsTheTableInTheChosenIndexAndCancelLeavesIt) {
  // Cancelled first, so the table keeps its unnamed primary index; then accepted, so it switches
  // to OLDIX. The key option is left empty either way.
  for (const bool ok : {false, true}) {
    ScriptedPrompts().SetDialogHandler([&](QDialog& dialog) {
      dialog.findChild<QComboBox*>(QStringLiteral("IndexName"))->setCurrentText(QStringLiteral("OLDIX"));
      return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    PickIndexDialog();
    EXPECT_EQ(Current()->IndexName(), ok ? QStringLiteral("OLDIX") : QString());
    EXPECT_TRUE(Interp().Cmd.OptKeyIndex.isEmpty());
  }
  Current()->First();
  // In OLDIX order the first record is Bath.
  EXPECT_EQ(Field("CITY"), QStringLiteral("Bath"));
}

TEST_F(SearchTest, WithoutACurrentTableTheDialogsCloseAsCancelled) {
  // With no current table neither dialog is shown; each closes as if cancelled.
  ResetDataFiles();
  bool shown = false;
  ScriptedPrompts().SetDialogHandler([&](QDialog&) {
    shown = true;
    return int(QDialog::Accepted);
  });
  PickIndexDialog();
  FindRecordDialog();
  EXPECT_FALSE(shown);
}

}  // namespace
