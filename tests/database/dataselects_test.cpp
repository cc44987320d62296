// The open data selects: .DS files read into queries over real tables, the
// shared entries with their use counts, releasing with deferral, the limit,
// and the commands of programs on a data select.
#include "tablefixture.h"

#include <QElapsedTimer>
#include <QFile>

#include "interpreter/interpreter.h"
#include "language/language.h"
#include "platform/inifile.h"
#include "runtime/prompts.h"
#include "support/testenv.h"

namespace {

// Fixture over four people rows; each test writes .DS files into the fixture's folder and opens
// them there. Count and At read the layer's table of open selects; At takes positions from 1, and
// FindDataSelect gives 0 when no entry matches.
class DataSelectTest : public PeopleTableTest {
 protected:
  void SetUp() override {
    // Ages 20 to 50 fix the orders the tests expect: by name Ann, Bob, Cy, O'Hara; by age
    // descending Cy, O'Hara, Bob, Ann. The quote in O'Hara checks that values are bound as data
    // rather than pasted into SQL.
    MakePeople({{"Ann", "Rome", 20, ""}, {"Bob", "Oslo", 30, ""}, {"O'Hara", "Cork", 40, ""}, {"Cy", "Nice", 50, ""}});
  }

  // A data select file over the folder's tables: [Query] with the SQL lines,
  // then any further lines as they are.
  QString WriteSelect(const QString& name, const QStringList& sql, const QString& more = QString(), int tag = 2) {
    // DatabaseName is the temporary folder, so the SQL reads the fixture's PEOPLE table. The
    // default tag 2 links and opens the query; the live selects below pass 3.
    QString text = QStringLiteral("[Query]\r\nTag=%1\r\nDatabaseName=%2\r\nSQLCount=%3\r\n")
                       .arg(tag)
                       .arg(dir_.path())
                       .arg(sql.size());
    // The extra text lands inside [Query], before [QuerySQL], so callers can add [Query] keys and
    // also whole sections of their own, such as [CalcField_1] or [ModifySQL].
    text += more;
    text += QStringLiteral("\r\n[QuerySQL]\r\n");
    // Keys are numbered from 1: two lines give SQL_1 and SQL_2, matching SQLCount=2.
    for (int i = 0; i < sql.size(); ++i) text += QStringLiteral("SQL_%1=%2\r\n").arg(i + 1).arg(sql[i]);
    return WriteRaw(name, text);
  }
  // Replaces any earlier file of that name and writes the text as UTF-8. A failed open is
  // reported, but the path is still returned.
  QString WriteRaw(const QString& name, const QString& text) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return path;
  }

  // Entries in the layer's open data select table, which are shared by file name.
  static int Count() { return DataFiles().OpenDataSelectTable.Count(); }
  static const TSysDSFileInfo& At(int i) { return DataFiles().OpenDataSelectTable.At(i); }
  // The objects the layer made and still holds.
  static int OwnedObjects() { return int(DataFiles().Owner->children().size()); }
  // Needs a NAME field in the select's result.
  static QString NameOf(TDataSorcerer* s) { return s->FieldByName(QStringLiteral("NAME"))->AsString(); }
  // Walks from the first record to Eof, so it leaves the cursor past the end; callers move again
  // before reading a field.
  static QStringList Names(TDataSorcerer* s) {
    QStringList out;
    for (s->First(); !s->Eof(); s->Next()) out << NameOf(s);
    return out;
  }
  // Each line starts from reset interpreter state, so options from an earlier command do not carry
  // into the next one.
  static void Run(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
  }
  static QString Var(const QString& name) {
    const QString file = Vars().CurrentMemoryFile();
    const int row = Vars().FindVar(file, name);
    return row < 0 ? QStringLiteral("<none>") : Vars().VarValue(file, row);
  }
};

TEST_F(DataSelectTest, OpeningTwiceSharesOneEntryAndClosingTwiceFreesIt) {
  const QString path = WriteSelect(QStringLiteral("Adults.ds"), {QStringLiteral("SELECT NAME, AGE FROM PEOPLE"),
                                                                  QStringLiteral("WHERE AGE >= 30 ORDER BY NAME")});
  // Opened without GET: one use, not held by GET, and the select becomes current.
  TDataSorcerer* s = OpenDataSelect(path, false);
  ASSERT_NE(s, nullptr) << Error();
  EXPECT_EQ(Error(), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(1).UseCount, 1);
  EXPECT_FALSE(At(1).OpenedByGet);
  EXPECT_EQ(Rt().CurrentDataSelectName, path);
  // The QPointer empties when the query object is deleted, so the later check proves the query was
  // freed and not just delisted.
  QPointer<QObject> query = At(1).Query;
  ASSERT_TRUE(query);
  EXPECT_EQ(query->objectName(), QStringLiteral("SysDSQuery1"));
  EXPECT_EQ(s->objectName(), QStringLiteral("SysDSSorc1"));
  EXPECT_EQ(qobject_cast<TQuery*>(query.data())->Tag, TagReadOnlyOpen);
  // AGE >= 30 drops Ann (20); Bob 30, Cy 50 and O'Hara 40 come back sorted by name.
  EXPECT_EQ(Names(s), (QStringList{"Bob", "Cy", "O'Hara"}));

  // Another spelling of the same file finds the same entry.
  EXPECT_EQ(OpenDataSelect(path.toUpper(), false), s);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(At(1).UseCount, 2);
  EXPECT_EQ(OwnedObjects(), 2);  // one query, one data source

  // The first close takes the count from 2 to 1 and keeps the entry. The second reaches 0, frees
  // the query and the data source, and clears the current name. A third close finds nothing and
  // returns false.
  EXPECT_TRUE(CloseDataSelect(path));
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(1).UseCount, 1);
  EXPECT_TRUE(CloseDataSelect(path));
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(query);
  EXPECT_EQ(OwnedObjects(), 0);
  EXPECT_TRUE(Rt().CurrentDataSelectName.isEmpty());
  EXPECT_FALSE(CloseDataSelect(path));
}

// A select whose query cannot open leaves no entry behind, however often it
// is tried: no use count that nobody gives back.
TEST_F(DataSelectTest, AFailedLinkLeavesNoEntryNoMatterHowOftenItIsTried) {
  const QString bad = WriteSelect(QStringLiteral("Bad.ds"), {QStringLiteral("SELECT * FROM NOSUCHTABLE")});
  const QString good = WriteSelect(QStringLiteral("Good.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE")});
  // The good select is opened first so the checks below can see that failures leave its entry, its
  // use count and the current name untouched.
  ASSERT_NE(OpenDataSelect(good, false), nullptr);
  // Five rounds in both modes make ten failed opens; any leaked use or object would show in the
  // counts checked after the loop.
  for (int attempt = 0; attempt < 5; ++attempt) {
    for (bool byGet : {false, true}) {
      // Clears the error first, so Error() reports only this attempt.
      Clear();
      EXPECT_EQ(OpenDataSelect(bad, byGet), nullptr);
      EXPECT_EQ(Error(), ErrPermissionDenied);
      EXPECT_EQ(FindDataSelect(bad), 0);
    }
  }
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(At(1).UseCount, 1);
  EXPECT_EQ(OwnedObjects(), 2);
  // The select that failed is not left current.
  EXPECT_EQ(Rt().CurrentDataSelectName, good);
}

// Every case is tried both by GET and without it, and each must leave no entry and no owned object
// behind.
TEST_F(DataSelectTest, MissingUnreadableAndSelfReferringFilesFail) {
  struct Case {
    // Label printed beside a failing expectation.
    const char* what;
    QString path;
    int error;
  } cases[] = {
      {"no file", dir_.filePath(QStringLiteral("none.ds")), ErrFileNotFound},
      {"no SQL", WriteRaw(QStringLiteral("Empty.ds"), QStringLiteral("[Query]\r\nTag=2\r\n")), ErrPermissionDenied},
      {"master not open",
       WriteSelect(QStringLiteral("Detail.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE WHERE AGE > :AGE")},
                   QStringLiteral("LinkedDSFileName=Master.ds\r\n")),
       ErrPermissionDenied},
      {"calculated field without lookup",
       WriteSelect(QStringLiteral("NoLookup.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE")},
                   QStringLiteral("CalcFieldCount=1\r\n[CalcField_1]\r\nName=X\r\n")),
       ErrPermissionDenied},
      // The lookup source it opened goes with it.
      {"bad SQL after its lookup opened",
       WriteSelect(QStringLiteral("BadWithLookup.ds"), {QStringLiteral("SELECT NAME FROM NOSUCHTABLE")},
                   QStringLiteral("CalcFieldCount=1\r\n[CalcField_1]\r\nName=X\r\nKind=1\r\nLookupDSFileName=") +
                       WriteSelect(QStringLiteral("Lookup.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE")}) +
                       QStringLiteral("\r\n")),
       ErrPermissionDenied},
      // Looks up in itself: refused, not opened without end.
      {"lookup in itself",
       WriteSelect(QStringLiteral("Self.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE")},
                   QStringLiteral("CalcFieldCount=1\r\n[CalcField_1]\r\nName=X\r\nKind=1\r\nLookupDSFileName=") +
                       dir_.filePath(QStringLiteral("Self.ds")) + QStringLiteral("\r\n")),
       ErrPermissionDenied},
  };
  // In "master not open" the linked Master.ds was never opened. In "lookup in itself" the lookup
  // path is Self.ds's own path. In the bad SQL case, Lookup.ds is written while the case list is
  // built, and Count() of 0 shows it was released again.
  for (const Case& c : cases) {
    for (bool byGet : {false, true}) {
      Clear();
      EXPECT_EQ(OpenDataSelect(c.path, byGet), nullptr) << c.what;
      EXPECT_EQ(Error(), c.error) << c.what;
      EXPECT_EQ(Count(), 0) << c.what;
      EXPECT_EQ(OwnedObjects(), 0) << c.what;
    }
  }
}

// Opened by GET, the entry is held with a use count of 0 and marked OpenedByGet.
TEST_F(DataSelectTest, ByGetTheEntryIsHeldWithoutAUseUntilFlushed) {
  const QString path = WriteSelect(QStringLiteral("All.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE ORDER BY NAME")});
  TDataSorcerer* s = OpenDataSelect(path, true);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(1).UseCount, 0);
  EXPECT_TRUE(At(1).OpenedByGet);
  EXPECT_TRUE(s->Active());  // tag 2 in the file links and opens it
  // A close that reaches zero does not free what GET holds.
  ASSERT_NE(OpenDataSelect(path, false), nullptr);
  EXPECT_TRUE(CloseDataSelect(path));
  EXPECT_EQ(Count(), 1);
  // Deactivating a used entry closes its query; an unused one goes.
  ASSERT_NE(OpenDataSelect(path, false), nullptr);
  EXPECT_TRUE(DeactivateDataSelect(path));
  ASSERT_EQ(Count(), 1);
  EXPECT_FALSE(s->Active());
  EXPECT_EQ(OpenDataSelect(path, true), s);  // opened again
  EXPECT_TRUE(s->Active());
  // Back at 0 uses, deactivating removes the entry and both of its objects.
  EXPECT_TRUE(CloseDataSelect(path));
  EXPECT_TRUE(DeactivateDataSelect(path));
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(OwnedObjects(), 0);
}

// The detail takes its parameters from the master's current record as bound
// values: a quote in the value is data, not SQL.
TEST_F(DataSelectTest, ADetailFollowsItsMasterAndDefersTheMastersRelease) {
  // Sorted by age descending, the master's first record is Cy (50), then O'Hara (40).
  const QString master = WriteSelect(QStringLiteral("Master.ds"),
                                     {QStringLiteral("SELECT NAME AS WHO FROM PEOPLE ORDER BY AGE DESC")});
  const QString detail = WriteSelect(QStringLiteral("Detail.ds"),
                                     {QStringLiteral("SELECT NAME, CITY FROM PEOPLE WHERE NAME = :WHO")},
                                     QStringLiteral("LinkedDSFileName=Master.ds\r\n"));
  TDataSorcerer* m = OpenDataSelect(master, false);
  ASSERT_NE(m, nullptr);
  // The detail names its master as "Master.ds"; the open master is found by that name, and the
  // file's parameter :WHO is taken from the master's WHO column.
  TDataSorcerer* d = OpenDataSelect(detail, false);
  ASSERT_NE(d, nullptr) << Error();
  EXPECT_EQ(Names(d), QStringList{"Cy"});
  // Moving the master alone is enough for the detail to follow it. O'Hara's quote reaches the
  // query as a bound value and still matches the row in Cork.
  m->Next();  // O'Hara
  EXPECT_EQ(Names(d), QStringList{"O'Hara"});
  EXPECT_EQ(d->FieldByName(QStringLiteral("CITY"))->AsString(), QStringLiteral("Cork"));

  QPointer<TDataSorcerer> masterRef = m;
  // The master's use count reaches 0, but the detail still depends on it, so its release is
  // deferred and both entries remain.
  EXPECT_TRUE(CloseDataSelect(master));
  ASSERT_EQ(Count(), 2);  // the detail still needs it
  EXPECT_TRUE(At(FindDataSelect(master)).ReleaseDeferred);
  EXPECT_TRUE(masterRef);
  // Closing the detail removes the detail's entry. The master goes only when
  // FreeDeferredDataSelects runs.
  EXPECT_TRUE(CloseDataSelect(detail));
  EXPECT_EQ(Count(), 1);
  FreeDeferredDataSelects();
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(masterRef);
  EXPECT_EQ(OwnedObjects(), 0);
}

TEST_F(DataSelectTest, ALookupSourceIsOpenedWithItsUserAndDeferredOnClose) {
  // TOWN takes CITY from Cities.ds where the looked-up WHO equals this row's NAME; CalcFieldSize
  // gives it 20 characters.
  const QString cities = WriteSelect(QStringLiteral("Cities.ds"), {QStringLiteral("SELECT NAME AS WHO, CITY FROM PEOPLE")});
  const QString people = WriteSelect(
      QStringLiteral("People.ds"), {QStringLiteral("SELECT NAME, AGE FROM PEOPLE ORDER BY NAME")},
      QStringLiteral("CalcFieldCount=1\r\n[CalcField_1]\r\nName=TOWN\r\nKind=1\r\nLookupDSFileName=%1\r\n"
                     "LookupKeyFields=WHO\r\nLookupResultField=CITY\r\nKeyFields=NAME\r\nCalcFieldSize=20\r\n")
          .arg(cities));
  // Opening People.ds opens Cities.ds as well, which makes two entries.
  TDataSorcerer* p = OpenDataSelect(people, false);
  ASSERT_NE(p, nullptr) << Error();
  ASSERT_EQ(Count(), 2);
  TDataSorcerer* c = GetDataSelectSorcerer(cities);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(p->VOCalcFields.size(), 1u);
  EXPECT_EQ(p->VOCalcFields[0].Kind, ckLookup);
  EXPECT_EQ(p->VOCalcFields[0].LookupSource, c);
  EXPECT_TRUE(c->Active());
  // Rows are sorted by name: Ann looks up Rome, and Bob, the next row, looks up Oslo.
  p->First();
  EXPECT_EQ(NameOf(p), QStringLiteral("Ann"));
  EXPECT_EQ(p->FieldByName(QStringLiteral("AGE"))->AsInteger(), 20);
  ASSERT_NE(p->FieldByName(QStringLiteral("TOWN")), nullptr);
  EXPECT_EQ(p->FieldByName(QStringLiteral("TOWN"))->AsString(), QStringLiteral("Rome"));
  p->Next();
  EXPECT_EQ(p->FieldByName(QStringLiteral("TOWN"))->AsString(), QStringLiteral("Oslo"));

  // Cities.ds is still used by People.ds's lookup, so its release is deferred like a master's.
  EXPECT_TRUE(CloseDataSelect(cities));
  EXPECT_EQ(Count(), 2);
  EXPECT_TRUE(At(FindDataSelect(cities)).ReleaseDeferred);
  EXPECT_TRUE(CloseDataSelect(people));
  FreeDeferredDataSelects();
  EXPECT_EQ(Count(), 0);
}

// The table is filled to its capacity of 2340 with bare entries that have no query, so
// OwnedObjects stays 0 and any object left by the refused open would show.
TEST_F(DataSelectTest, The2341stSelectIsRefusedAndLeavesNothing) {
  const QString path = WriteSelect(QStringLiteral("One.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE")});
  auto& table = DataFiles().OpenDataSelectTable;
  ASSERT_EQ(table.Capacity(), 2340);
  for (int i = 0; i < table.Capacity(); ++i) {
    TSysDSFileInfo e;
    e.FileName = QStringLiteral("X%1.DS").arg(i);
    table.Add(e);
  }
  Clear();
  // The open is refused with ErrPermissionDenied, the count stays at 2340, and the user is shown
  // "Too many data files open!".
  EXPECT_EQ(OpenDataSelect(path, false), nullptr);
  EXPECT_EQ(Error(), ErrPermissionDenied);
  EXPECT_EQ(table.Count(), 2340);
  EXPECT_EQ(OwnedObjects(), 0);
  const auto& asked = ScriptedPrompts().History();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().Text, QStringLiteral("Too many data files open!"));
}

// The section and key names use other letter cases ("[query]", "TAG", "SqlCount") and are still
// read. TAG=0x3 is read as 3, RequestLive=7 as true, the missing SQL_2 as an empty line, and the
// 3000-character SQL_3 is cut to MaxDataSelectValue.
TEST_F(DataSelectTest, TheFileIsReadWithItsDefaultsAndBounds) {
  const QString path = WriteRaw(
      QStringLiteral("Read.ds"),
      QStringLiteral("[query]\r\nTAG=0x3\r\nSqlCount=3\r\nUpdateMode=3\r\nRequestLive=7\r\nAsSelect=1\r\n"
                     "CalcFieldCount=2\r\nUpdateObject=1\r\n"
                     "[QuerySQL]\r\nSQL_1=SELECT\r\nSQL_3=%1\r\n"
                     "[ModifySQL]\r\nModifySQLCount=1\r\nModifySQL_1=UPDATE PEOPLE SET AGE=:AGE\r\n"
                     "[DataSource]\r\nOnStateChangedProg=S.PRG\r\n"
                     "[CalcField_1]\r\nName=A\r\nKind=1\r\nCalcFieldDataType=2\r\n[CalcField_2]\r\nName=B\r\n")
          .arg(QString(3000, u'x')));
  DataSelectFile f;
  ASSERT_TRUE(ReadDataSelectFile(path, f));
  EXPECT_EQ(f.Tag, 3);
  EXPECT_TRUE(f.RequestLive);
  EXPECT_TRUE(f.AsSelect);
  EXPECT_EQ(f.UpdateMode, 3);
  ASSERT_EQ(f.SQL.size(), 3);
  EXPECT_EQ(f.SQL[0], QStringLiteral("SELECT"));
  EXPECT_EQ(f.SQL[1], QString());  // a missing line is empty
  EXPECT_EQ(f.SQL[2].size(), MaxDataSelectValue);
  EXPECT_EQ(f.Update.ModifySQL, QStringList{"UPDATE PEOPLE SET AGE=:AGE"});
  EXPECT_TRUE(f.Update.InsertSQL.isEmpty());
  EXPECT_EQ(f.OnStateChangedProg, QStringLiteral("S.PRG"));
  ASSERT_EQ(f.CalcFields.size(), 2u);
  EXPECT_EQ(f.CalcFields[0].Kind, 1);
  EXPECT_EQ(f.CalcFields[0].CalcFieldDataType, 2);
  EXPECT_EQ(f.CalcFields[1].Kind, 0);

  // Counts from the file are bounded, and cheap past the last line it holds.
  WriteRaw(QStringLiteral("Huge.ds"),
           QStringLiteral("[Query]\r\nSQLCount=2000000000\r\nCalcFieldCount=2000000000\r\n[QuerySQL]\r\nSQL_1=SELECT 1\r\n"));
  // Counts of two billion are capped at MaxDataSelectLines and MaxDataSelectCalcFields. The
  // 20-second bound shows the reader does not step through every missing line up to the stated
  // count.
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(ReadDataSelectFile(dir_.filePath(QStringLiteral("Huge.ds")), f));
  EXPECT_EQ(f.SQL.size(), MaxDataSelectLines);
  EXPECT_EQ(f.CalcFields.size(), size_t(MaxDataSelectCalcFields));
  EXPECT_LT(timer.elapsed(), 20000);
}

// Known modes 3 and 2 map to upWhereKeyOnly and upWhereChanged. The unknown 7 leaves the query at
// upWhereAll.
TEST_F(DataSelectTest, TheQueryTakesTheUpdateModeOnlyWhenItIsKnown) {
  for (auto [mode, expected] : {std::pair{3, upWhereKeyOnly}, {2, upWhereChanged}, {7, upWhereAll}}) {
    const QString path = WriteSelect(QStringLiteral("Mode%1.ds").arg(mode), {QStringLiteral("SELECT NAME FROM PEOPLE")},
                                     QStringLiteral("UpdateMode=%1\r\n").arg(mode));
    TDataSelectQuery q;
    ASSERT_TRUE(LoadDataSelectQuery(path, &q));
    EXPECT_EQ(q.UpdateMode, expected) << mode;
    EXPECT_EQ(q.DSFileName, path);
  }
}

// With the trace on, each open appends one line to SqlLog containing " SELECT time:" and ending in
// "ms"; a rerun appends a second.
TEST_F(DataSelectTest, WithTheSqlTraceOnEachOpenLogsItsTime) {
  Interp().TraceSql = true;
  const QString path = WriteSelect(QStringLiteral("T.ds"), {QStringLiteral("SELECT NAME FROM PEOPLE")});
  ASSERT_NE(OpenDataSelect(path, false), nullptr);
  ASSERT_EQ(Interp().SqlLog.size(), 1);
  EXPECT_TRUE(Interp().SqlLog[0].contains(QStringLiteral(" SELECT time:")));
  EXPECT_TRUE(Interp().SqlLog[0].endsWith(QStringLiteral("ms")));
  ASSERT_TRUE(RerunDataSelect(path));
  EXPECT_EQ(Interp().SqlLog.size(), 2);
}

// Programs: GET opens and moves, names read the current select's fields,
// NUDGE moves, EX runs the query again, FLUSH lets it go.
TEST_F(DataSelectTest, AProgramOpensMovesReadsRerunsAndFlushes) {
  // ;FIRST puts the select on Ann. NUDGE then moves it to Bob, and EV reads NAME and CITY from the
  // current select, giving "Bob/Oslo".
  const QString path = WriteSelect(QStringLiteral("Town.ds"), {QStringLiteral("SELECT NAME, CITY FROM PEOPLE ORDER BY NAME")});
  Run(QStringLiteral("GET [") + path + QStringLiteral(" ;FIRST"));
  ASSERT_EQ(Error(), 0);
  ASSERT_EQ(Count(), 1);
  Run(QStringLiteral("NUDGE [") + path);
  Run(QStringLiteral("EV SECOND=NAME+'/'+CITY"));
  EXPECT_EQ(Var(QStringLiteral("SECOND")), QStringLiteral("Bob/Oslo"));
  Run(QStringLiteral("GET Cy[") + path + QStringLiteral(" ;KEY NAME"));
  Run(QStringLiteral("EV FOUND=CITY"));
  EXPECT_EQ(Var(QStringLiteral("FOUND")), QStringLiteral("Nice"));

  // New rows show after EX runs the query again.
  {
    TQuery insert;
    insert.DatabaseName = dir_.path();
    insert.SetSQLText(QStringLiteral("INSERT INTO PEOPLE (NAME, CITY, AGE) VALUES ('Abe', 'Bonn', 9)"));
    insert.ExecSQL();
  }
  // Abe is inserted through a separate query. After EX reruns the select, Abe sorts first.
  Run(QStringLiteral("EX [") + path);
  Run(QStringLiteral("GET [") + path + QStringLiteral(" ;FIRST"));
  Run(QStringLiteral("EV FIRSTNOW=NAME"));
  EXPECT_EQ(Var(QStringLiteral("FIRSTNOW")), QStringLiteral("Abe"));

  Run(QStringLiteral("FLUSH [") + path);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(OwnedObjects(), 0);
}


// A live select edits its table through the record commands of programs;
// with cached updates the changes wait for FLUSH with ";DBAPPLY Y".
TEST_F(DataSelectTest, ALiveSelectWritesItsTableFromPrograms) {
  // Direct mode writes at STORE. Cached mode writes only at FLUSH with ";DBAPPLY Y". Each mode
  // uses its own file and record: Bob (age 30) for direct, Cy (age 50) for cached.
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "direct");
    const QString name = cached ? QStringLiteral("Cached.ds") : QStringLiteral("Live.ds");
    const QString path = WriteSelect(name, {QStringLiteral("SELECT NAME, AGE FROM PEOPLE ORDER BY NAME")},
                                     QStringLiteral("RequestLive=1\r\nCachedUpdates=%1\r\n").arg(cached ? 1 : 0), 3);
    const QString who = cached ? QStringLiteral("Cy") : QStringLiteral("Bob");
    // GET's select takes cached updates from the project's DBCache flag, so the flag is set to
    // match the file.
    Rt().DBCache = cached;  // what GET's select takes from the project
    Run(QStringLiteral("GET %1[%2 ;KEY NAME").arg(who, path));
    ASSERT_EQ(Error(), 0);
    ASSERT_EQ(Rt().StateCode, 0);
    Run(QStringLiteral("EV AGE=77"));
    ASSERT_EQ(Error(), 0);
    Run(QStringLiteral("STORE [") + path);
    ASSERT_EQ(Error(), 0);
    auto ageOnDisk = [&] {
      TQuery q;
      q.DatabaseName = dir_.path();
      q.SetSQLText(QStringLiteral("SELECT AGE FROM PEOPLE WHERE NAME = :N"));
      q.ParamByName(QStringLiteral("N")).SetAsString(who);
      q.Open();
      return q.Fields(0)->AsInteger();
    };
    // In cached mode the stored 77 has not reached the disk yet, so Cy still reads 50.
    EXPECT_EQ(ageOnDisk(), cached ? 50 : 77);
    Run(QStringLiteral("FLUSH [") + path + QStringLiteral(" ;DBAPPLY Y"));
    EXPECT_EQ(Error(), 0);
    EXPECT_EQ(ageOnDisk(), 77);
    // A commit that worked keeps the select open; the next FLUSH lets it go.
    if (cached) {
      EXPECT_NE(FindDataSelect(path), 0);
      Run(QStringLiteral("FLUSH [") + path);
    }
    EXPECT_EQ(FindDataSelect(path), 0);
  }
  EXPECT_EQ(OwnedObjects(), 0);
}


// The record commands work on whatever data source is current, a select's
// included: move, edit and store, create and delete.
TEST_F(DataSelectTest, RecordCommandsWorkOnASelectThatIsCurrent) {
  // Tag 3 and RequestLive=1 make this select writable through the record commands.
  const QString path = WriteSelect(QStringLiteral("Rec.ds"), {QStringLiteral("SELECT NAME, AGE FROM PEOPLE ORDER BY NAME")},
                                   QStringLiteral("RequestLive=1\r\n"), 3);
  TDataSorcerer* s = OpenDataSelect(path, false);
  ASSERT_NE(s, nullptr);
  // The select is made current by hand, so the record commands act on it.
  DataFiles().CurrentDataSource = s;
  // FirstRecord goes to Ann, and MoveRecord steps to the next record, Bob.
  FirstRecord();
  MoveRecord();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(NameOf(s), QStringLiteral("Bob"));
  EditRecord();
  s->FieldByName(QStringLiteral("AGE"))->SetAsInteger(31);
  StoreRecord();
  EXPECT_EQ(Error(), 0);
  // Dan is stored with only NAME set. The rerun reads the table again, and name order puts Dan
  // between Cy and O'Hara.
  CreateRecord();
  s->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Dan"));
  StoreRecord();
  EXPECT_EQ(Error(), 0);
  ASSERT_TRUE(RerunDataSelect(path));
  EXPECT_EQ(Names(s), (QStringList{"Ann", "Bob", "Cy", "Dan", "O'Hara"}));
  ASSERT_TRUE(s->Locate(QStringLiteral("NAME"), {QStringLiteral("Bob")}, false));
  EXPECT_EQ(s->FieldByName(QStringLiteral("AGE"))->AsInteger(), 31);
  // Moving on from the last record gives ErrEndOfFile.
  LastRecord();
  MoveRecord();
  EXPECT_EQ(Error(), ErrEndOfFile);
  // The select's release leaves no current data source behind.
  EXPECT_TRUE(CloseDataSelect(path));
  EXPECT_EQ(DataFiles().CurrentDataSource, nullptr);
}

// A cached change that meets another writer's change asks what to do with
// the record: abort the commit, try it again, or skip it; ";ASK N" fails it
// without a question. Only a commit that wrote everything clears the cache.
TEST_F(DataSelectTest, AConflictingCachedRecordAsksAndTheAnswerDecidesTheCommit) {
  // Options are appended to the FLUSH line; Answers are pushed to the scripted prompts in order;
  // Questions is the number of prompts expected; AnnOnDisk is Ann's age after the flush.
  struct Case {
    const char* Options;
    std::vector<int> Answers;
    int Questions;
    int AnnOnDisk;
    int Error;
  };
  // Ann's age starts at 20 and is cached as 21; Cy's 51 meets the other writer's 99. Abort writes
  // neither, Ignore writes Ann's 21 and skips Cy, and Retry asks a second time before the abort.
  // ";ASK N" fails without asking.
  const Case cases[] = {
      {"", {mrAbort}, 1, 20, ErrPermissionDenied},
      {"", {mrIgnore}, 1, 21, ErrPermissionDenied},  // the other record is written, this one stays pending
      {"", {mrRetry, mrAbort}, 2, 20, ErrPermissionDenied},
      {" ;ASK N", {}, 0, 20, ErrPermissionDenied},
  };
  // Each case drops and recreates the table with Ann 20 and Cy 50, and resets the data files and
  // the session, so no cache or connection from the previous case remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Options) + " answers " + std::to_string(c.Answers.size()));
    ResetDataFiles();
    ResetSession();
    TTable old;
    old.TableName = dir_.filePath(QStringLiteral("People.db"));
    old.DeleteTable();
    MakePeople({{"Ann", "Rome", 20, ""}, {"Cy", "Nice", 50, ""}});
    const QString path = WriteSelect(QStringLiteral("Conflict.ds"), {QStringLiteral("SELECT NAME, AGE FROM PEOPLE ORDER BY NAME")},
                                     QStringLiteral("RequestLive=1\r\nCachedUpdates=1\r\n"), 3);
    Rt().DBCache = true;
    for (const char* who : {"Ann", "Cy"}) {
      Run(QStringLiteral("GET %1[%2 ;KEY NAME").arg(QString::fromLatin1(who), path));
      ASSERT_EQ(Error(), 0);
      Run(QStringLiteral("EV AGE=AGE+1"));
      Run(QStringLiteral("STORE [") + path);
      ASSERT_EQ(Error(), 0);
    }
    // Another writer changes Cy's record under the cache.
    TQuery other;
    other.DatabaseName = dir_.path();
    other.SetSQLText(QStringLiteral("UPDATE PEOPLE SET AGE = 99 WHERE NAME = 'Cy'"));
    other.ExecSQL();
    ScriptedPrompts().ClearHistory();
    for (int answer : c.Answers) ScriptedPrompts().PushResult(answer);
    Run(QStringLiteral("FLUSH [") + path + QStringLiteral(" ;DBAPPLY Y") + QString::fromLatin1(c.Options));
    EXPECT_EQ(Error(), c.Error);
    const auto& asked = ScriptedPrompts().History();
    ASSERT_EQ(int(asked.size()), c.Questions);
    for (const auto& q : asked) EXPECT_TRUE(q.Text.startsWith(QStringLiteral("Record Update Conflict\r"))) << q.Text.toStdString();
    auto ageOnDisk = [&](const char* who) {
      TQuery q;
      q.DatabaseName = dir_.path();
      q.SetSQLText(QStringLiteral("SELECT AGE FROM PEOPLE WHERE NAME = :N"));
      q.ParamByName(QStringLiteral("N")).SetAsString(QString::fromLatin1(who));
      q.Open();
      return q.Fields(0)->AsInteger();
    };
    EXPECT_EQ(ageOnDisk("Ann"), c.AnnOnDisk);
    EXPECT_EQ(ageOnDisk("Cy"), 99);
    // What did not reach the table is still waiting in the select.
    const int i = FindDataSelect(path);
    ASSERT_NE(i, 0);
    auto* q = qobject_cast<TQuery*>(At(i).Query.data());
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->UpdatesPending());
  }
}

// A select that writes through an update object lets the object's database
// go after each commit, unless the file asks to keep the connection.
TEST_F(DataSelectTest, TheUpdateObjectsDatabaseGoesAfterACommitUnlessKept) {
  // Alias UPD points at the fixture's folder. Writes go through the update object's ModifySQL,
  // which matches on :OLD_NAME, and the KeepDBConnection setting decides whether UPD stays
  // connected after the commit.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "released");
    Session().AddStandardAlias(QStringLiteral("UPD"), dir_.path(), QStringLiteral("PARADOX"));
    const QString path = WriteSelect(
        QStringLiteral("Upd%1.ds").arg(int(keep)), {QStringLiteral("SELECT NAME, AGE FROM PEOPLE ORDER BY NAME")},
        QStringLiteral("UpdateObject=1\r\n[UpdateObject]\r\nDatabaseName=UPD\r\nKeepDBConnection=%1\r\n"
                       "[ModifySQL]\r\nModifySQLCount=1\r\nModifySQL_1=UPDATE PEOPLE SET AGE = :AGE WHERE NAME = :OLD_NAME\r\n")
            .arg(int(keep)),
        2);
    // Bob is 30 before the change; the separate check query must read 31 after STORE.
    Run(QStringLiteral("GET Bob[%1 ;KEY NAME").arg(path));
    ASSERT_EQ(Error(), 0);
    Run(QStringLiteral("EV AGE=31"));
    Run(QStringLiteral("STORE [") + path);
    ASSERT_EQ(Error(), 0);
    TQuery check;
    check.DatabaseName = dir_.path();
    check.SetSQLText(QStringLiteral("SELECT AGE FROM PEOPLE WHERE NAME = 'Bob'"));
    check.Open();
    EXPECT_EQ(check.Fields(0)->AsInteger(), 31);
    TDatabase* db = Session().FindDatabase(QStringLiteral("UPD"));
    EXPECT_EQ(db && db->Connected(), keep);
    // Both resets clear the select and the alias, so the next round adds UPD again to a fresh
    // session.
    ResetDataFiles();
    ResetSession();
  }
}

}  // namespace
