// Data sources that share one data set: an apprentice named like a sorcerer
// and naming its window is linked to it, follows its renames and is unlinked
// when it goes; the data set's properties are forwarded by kind.
#include <QWidget>

#include "database/database.h"
#include "core/errors.h"
#include "platform/database/database.h"
#include "tablefixture.h"

namespace {

class SorcererTest : public PeopleTableTest {
 protected:
  void SetUp() override {
    Open(MakePeople({{"Ann", "Oslo", 30, ""}, {"Bob", "Rome", 40, ""}, {"Cy", "Nice", 50, ""}}));
    // A QPointer, so a test can see it turn null once the data source is freed.
    shared_ = DataFiles().CurrentDataSource;
    // Every test goes through shared_, so setup stops here if opening produced no current data
    // source.
    ASSERT_NE(shared_, nullptr);
  }
  // A data source of a screen window, as its file would give it.
  TDataSorcerer* Apprentice(QWidget& window, const QString& name) {
    // The window is the parent, so the apprentice goes with the QWidget on the test's stack; the
    // raw pointer returned is not owned by the caller.
    auto* a = new TDataSorcerer(&window);
    a->setObjectName(name);
    // The handlers are attached before SorcererForm is set on the last step, so the linking that
    // the tests expect to see in events_ is recorded, as "<name> linked to <window name>" or
    // "<name> unlinked".
    a->OnLinked = [this, a](TDataSorcerer* s) { events_ << a->objectName() + QStringLiteral(" linked to ") + s->WindowName(); };
    a->OnUnLinked = [this, a](TDataSorcerer*) { events_ << a->objectName() + QStringLiteral(" unlinked"); };
    a->setProperty("SorcererForm", QStringLiteral("SysIntMainForm"));
    return a;
  }
  QPointer<TDataSorcerer> shared_;
  // Link and unlink events in the order the handlers fired.
  QStringList events_;
};

TEST_F(SorcererTest, TwoWindowsNamedLikeTheOpenDataFileShareItsRecordPointer) {
  QWidget one, two;
  // A lowercased copy of the sorcerer's name still links, as the trailing comment says.
  TDataSorcerer* a = Apprentice(one, shared_->objectName().toLower());  // names compare without case
  TDataSorcerer* b = Apprentice(two, shared_->objectName());
  // Linking makes the pair: the window's source becomes an Apprentice and the open file's source
  // reports Sorcerer.
  EXPECT_EQ(a->Ability(), int(::Apprentice));
  EXPECT_EQ(shared_->Ability(), int(::Sorcerer));
  EXPECT_EQ(shared_->WindowName(), QStringLiteral("SysIntMainForm"));
  // ASSERT rather than EXPECT, since the navigation below only means something if all three share
  // one data set.
  ASSERT_EQ(a->DataSet(), shared_->DataSet());
  ASSERT_EQ(b->DataSet(), shared_->DataSet());
  EXPECT_EQ(a->LinkedSorcerer(), shared_);
  // Both apprentices are listed on the sorcerer, one per linked window.
  EXPECT_EQ(shared_->ApprenticeForms().size(), 2);
  EXPECT_EQ(events_, (QStringList{a->objectName() + QStringLiteral(" linked to SysIntMainForm"),
                                  b->objectName() + QStringLiteral(" linked to SysIntMainForm")}));
  // With three rows, First then Next leaves the shared record pointer on the second row, so b
  // reads Bob without moving itself.
  a->First();
  a->Next();
  EXPECT_EQ(b->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Bob"));
  // An apprentice also forwards the shared set's kind.
  EXPECT_EQ(a->property("DataSetType").toInt(), dtTable);
}

TEST_F(SorcererTest, AnApprenticeFoundFirstIsCollectedWhenItsSorcererAppears) {
  QWidget window;
  // No data source of this name exists yet, so the apprentice starts without a data set and waits.
  TDataSorcerer* early = Apprentice(window, QStringLiteral("SysDBSorc2"));
  EXPECT_EQ(early->DataSet(), nullptr);
  // Opening a second file gives its source the name asserted below; the waiting apprentice is then
  // collected and shares that source's data set.
  PeopleTableTest::Open(MakePeople({{"Dee", "Oslo", 1, ""}}, QStringLiteral("Other.db")));
  ASSERT_EQ(DataFiles().CurrentDataSource->objectName(), QStringLiteral("SysDBSorc2"));
  EXPECT_EQ(early->DataSet(), DataFiles().CurrentDataSource->DataSet());
  early->First();
  EXPECT_EQ(early->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Dee"));
}

TEST_F(SorcererTest, RenamingTheSorcererRenamesItsApprenticesAndTheyStayLinked) {
  QWidget window;
  TDataSorcerer* a = Apprentice(window, shared_->objectName());
  // Drops the link event so the checks below see only what the renaming causes.
  events_.clear();
  shared_->setObjectName(QStringLiteral("Renamed"));
  EXPECT_EQ(a->objectName(), QStringLiteral("Renamed"));
  EXPECT_EQ(a->LinkedSorcerer(), shared_);
  EXPECT_EQ(a->DataSet(), shared_->DataSet());
  // Following a rename is silent: no unlink and no relink event.
  EXPECT_TRUE(events_.isEmpty());
  // An apprentice that takes another name, or another window, lets go.
  a->setObjectName(QStringLiteral("Mine"));
  EXPECT_EQ(a->LinkedSorcerer(), nullptr);
  EXPECT_EQ(a->DataSet(), nullptr);
  EXPECT_EQ(events_, QStringList{QStringLiteral("Mine unlinked")});
  // Taking another name both unlinks the apprentice and removes it from the sorcerer's list.
  EXPECT_TRUE(shared_->ApprenticeForms().isEmpty());
}

TEST_F(SorcererTest, FreeingTheSorcererUnlinksItsApprentices) {
  QWidget window;
  TDataSorcerer* a = Apprentice(window, shared_->objectName());
  // Kept so the expected event can be built.
  const QString name = a->objectName();
  events_.clear();
  // Freeing the data files deletes the sorcerer; the QPointer going null shows it, and its
  // apprentice gets one unlink event.
  ResetDataFiles();
  EXPECT_EQ(shared_, nullptr);
  EXPECT_EQ(a->LinkedSorcerer(), nullptr);
  EXPECT_EQ(a->DataSet(), nullptr);
  EXPECT_EQ(events_, QStringList{name + QStringLiteral(" unlinked")});
  EXPECT_THROW(a->First(), EDatabaseError);
  // The message is checked only if Next throws.
  try {
    a->Next();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Only available for a Valid DataSet."));
  }
}

TEST_F(SorcererTest, ASorcererGivenAnotherWindowsDataSetTurnsApprenticeAndLetsGo) {
  QWidget window;
  TDataSorcerer* a = Apprentice(window, shared_->objectName());
  TTable foreign;
  // A data set that is not of the sorcerer's own window demotes it to Apprentice, and the
  // apprentice it had is released.
  shared_->SetDataSet(&foreign);
  EXPECT_EQ(shared_->Ability(), int(::Apprentice));
  EXPECT_EQ(a->DataSet(), nullptr);
  EXPECT_EQ(a->LinkedSorcerer(), nullptr);
}

TEST_F(SorcererTest, PropertiesAreForwardedOnlyToADataSetOfTheirKind) {
  // Reads go through the data source to the table that the fixture opened.
  EXPECT_EQ(shared_->property("TableName").toString(), Current()->TableName);
  EXPECT_TRUE(shared_->property("Active").toBool());
  shared_->setProperty("IndexName", QStringLiteral("BYAGE"));
  EXPECT_EQ(Current()->IndexName(), QStringLiteral("BYAGE"));
  // SQL belongs to queries only: on a table it reads empty and a write to it is dropped.
  EXPECT_TRUE(shared_->property("SQL").toStringList().isEmpty()) << "a table has no SQL";
  shared_->setProperty("SQL", QStringList{QStringLiteral("SELECT 1")});
  EXPECT_TRUE(shared_->property("SQL").toStringList().isEmpty());

  TQuery query;
  // Unnamed and without a window, so this source stands on its own and is not linked to anything.
  TDataSorcerer onQuery;
  onQuery.SetDataSet(&query);
  EXPECT_EQ(onQuery.property("DataSetType").toInt(), dtQuery);
  onQuery.setProperty("TableName", QStringLiteral("X.DB"));
  // TableName is table-only, so on a query the write is dropped and the read is empty.
  EXPECT_EQ(onQuery.property("TableName").toString(), QString());
  onQuery.setProperty("SQL", QStringList{QStringLiteral("SELECT * FROM T")});
  EXPECT_EQ(query.SQL(), QStringList{QStringLiteral("SELECT * FROM T")});
  // Emptying is refused on a query.
  EXPECT_THROW(onQuery.EmptyTable(), EDatabaseError);

  // Query-only settings reach the query and read empty on the table.
  onQuery.setProperty("CachedUpdates", true);
  onQuery.setProperty("UpdateMode", int(upWhereKeyOnly));
  onQuery.setProperty("SessionName", QStringLiteral("S1"));
  EXPECT_TRUE(query.CachedUpdates());
  EXPECT_EQ(query.UpdateMode, upWhereKeyOnly);
  EXPECT_EQ(query.SessionName, QStringLiteral("S1"));
  // 99 is outside the update mode range, so the earlier upWhereKeyOnly stays.
  onQuery.setProperty("UpdateMode", 99);  // out of range: ignored
  EXPECT_EQ(query.UpdateMode, upWhereKeyOnly);
  // The same query-only settings on the table are dropped, and reading them gives false, 0 and an
  // empty string.
  shared_->setProperty("CachedUpdates", true);
  shared_->setProperty("UpdateMode", int(upWhereKeyOnly));
  EXPECT_FALSE(shared_->property("CachedUpdates").toBool());
  EXPECT_EQ(shared_->property("UpdateMode").toInt(), 0);
  EXPECT_EQ(shared_->property("SessionName").toString(), QString());

  // Table-only settings the other way round; settings of every data set on both.
  onQuery.setProperty("TableType", int(ttDBase));
  // TableType does not reach a query and reads 0.
  EXPECT_EQ(onQuery.property("TableType").toInt(), 0);
  shared_->setProperty("FilterOptions", 1);
  // FilterOptions and AutoCalcFields belong to every data set and reach either kind.
  EXPECT_EQ(Current()->FilterOptions(), 1);
  onQuery.setProperty("AutoCalcFields", false);
  EXPECT_FALSE(query.AutoCalcFields);

  // A query's parameters are its own; a table hands out an empty list that
  // keeps nothing one caller put there.
  query.SetSQL({QStringLiteral("SELECT * FROM T WHERE A = :A")});
  // Params hands out the query's own list, the same object.
  EXPECT_EQ(&onQuery.Params(), &query.Params);
  // A table's list is thrown away after each call, so the Rebuild does not show in the next Count.
  shared_->Params().Rebuild({QStringLiteral("X")});
  EXPECT_EQ(shared_->Params().Count(), 0);
}

}  // namespace
