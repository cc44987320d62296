// Indexes and key search on the current data table: choosing the index, the
// key parts, the prefix search and its way back, key ranges, and the ";TO"
// limit of DELETE.
#include "tablefixture.h"

namespace {

using KeySearch = PeopleTableTest;

TEST_F(KeySearch, KeyDefSelectsTheDefaultIndexByEitherName) {
  Open(MakePeople({{"Cy", "Oslo", 30, ""}, {"Ann", "Rome", 20, ""}}));
  for (const char* key : {"*DEF", "*def", "NAME", "def_name"}) {
    Current()->SetIndexName(QStringLiteral("BYAGE"));
    Interp().Cmd.OptKeyIndex = QString::fromUtf8(key);
    Clear();
    EXPECT_TRUE(SelectCurrentIndex()) << key;
    EXPECT_EQ(Current()->IndexName(), QStringLiteral("DEF_NAME")) << key;
  }
  Interp().Cmd.OptKeyIndex = QStringLiteral("NOSUCH");
  EXPECT_FALSE(SelectCurrentIndex());
  EXPECT_EQ(Error(), ErrIndexNotFound);
  ASSERT_TRUE(FindIndexDef(*Current(), QStringLiteral("_recno")));
  EXPECT_EQ(FindIndexDef(*Current(), QStringLiteral("_recno"))->Fields, QStringLiteral("_RecNo"));
}

TEST_F(KeySearch, APrefixFindsTheFirstBeginningWithItAndAFailureReturnsByBookmark) {
  // Two records share the name the search starts from: the way back must land
  // on the same one, not the first of that name.
  Open(MakePeople({{"Bob", "Oslo", 30, ""}, {"Ann", "Rome", 20, ""}, {"Bob", "Nice", 40, ""},
                   {"Bea", "Oslo", 25, ""}}));
  Clear();
  GotoRecordNumber(3);
  ASSERT_EQ(Field("CITY"), QStringLiteral("Nice"));
  FindByKey(QStringLiteral("zed"), QStringLiteral("*DEF"));
  EXPECT_EQ(Error(), ErrRecordNotFound);
  EXPECT_EQ(Field("CITY"), QStringLiteral("Nice"));
  EXPECT_EQ(Current()->IndexName(), QStringLiteral("DEF_NAME"));  // the switch stays
  Clear();
  FindByKey(QStringLiteral("b"), QString());
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Bea"));
  Interp().Cmd.OptPartial = false;
  FindByKey(QStringLiteral("b"), QString());
  EXPECT_EQ(Error(), ErrRecordNotFound);  // exact without ";PARTIAL"
  EXPECT_EQ(Name(), QStringLiteral("Bea"));
}

TEST_F(KeySearch, APrefixBeyondCharacter255StillMatches) {
  // A Unicode name sorts above "text + character 255"; a real prefix bound
  // keeps it in a range and the prefix search finds it.
  Open(MakePeople({{"Ann", "Oslo", 1, ""}, {"Zoë", "Oslo", 2, ""}, {"Z\u0100ra", "Oslo", 3, ""},
                   {"Zz", "Oslo", 4, ""}}));
  Clear();
  FindByKey(QString::fromUtf8("Z\u0100"), QStringLiteral("*DEF"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QString::fromUtf8("Z\u0100ra"));
  Interp().Cmd.OptToValue = QStringLiteral("Z");
  FindByKey(QStringLiteral("Z"), QStringLiteral("*DEF"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Names(), (QStringList{QString::fromUtf8("Zoë"), QStringLiteral("Zz"), QString::fromUtf8("Z\u0100ra")}));
}

TEST_F(KeySearch, KeyPartsPairWithTheIndexFields) {
  Open(MakePeople({{"Ann", "Oslo", 30, ""}, {"Bob", "Oslo", 20, ""}, {"Cy", "Rome", 20, ""}}));
  const struct {
    const char* key;
    const char* index;
    int error;
    const char* name;
  } cases[] = {
      {"Oslo,20", "BYCITYAGE", 0, "Bob"},       // both fields exactly
      {"Rome", "BYCITYAGE", 0, "Cy"},           // one part: the first field alone
      {"Oslo,30,99", "BYCITYAGE", 0, "Ann"},    // surplus parts are ignored
      {"Oslo,99", "BYCITYAGE", 1, "Ann"},       // not found: stays
      {"20", "BYAGE", 0, "Bob"},
      {"x", "BYAGE", 33, "Bob"},                // not a number
      {"notadate", "BYBORN", 7, "Bob"},         // not a date
      {"Ann", "NOSUCH", 60, "Bob"},
  };
  for (const auto& c : cases) {
    Clear();
    FindByKey(QString::fromUtf8(c.key), QString::fromUtf8(c.index));
    EXPECT_EQ(Error(), c.error) << c.key;
    EXPECT_EQ(Name(), QString::fromUtf8(c.name)) << c.key;
  }
}

// A table opened without ";KEY" stands in its default index; the command
// keeps the key it was given (none).
TEST_F(KeySearch, ATableOpensInItsDefaultIndexWhenNoKeyIsNamed) {
  Open(MakePeople({{"Zed", "Oslo", 1, ""}, {"Ann", "Rome", 2, ""}, {"Moe", "Nice", 3, ""}}));
  EXPECT_EQ(Current()->IndexName(), QStringLiteral("DEF_NAME"));
  EXPECT_TRUE(Interp().Cmd.OptKeyIndex.isEmpty());
  EXPECT_TRUE(IsOnBlankRecord());
  Clear();
  MoveRecord();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
}

TEST_F(KeySearch, ATableOpensInTheIndexItsKeyNames) {
  const QString path = MakePeople({{"Zed", "Oslo", 9, ""}, {"Ann", "Rome", 5, ""}});
  Interp().Cmd.OptKeyIndex = QStringLiteral("BYAGE");
  Open(path);
  EXPECT_EQ(Current()->IndexName(), QStringLiteral("BYAGE"));
  Interp().Cmd.OptKeyIndex.clear();
  MoveRecord();
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
}

TEST_F(KeySearch, AKeyOnATableInRecordNumberOrderUsesTheDefaultIndex) {
  Open(MakePeople({{"Cy", "Oslo", 1, ""}, {"Ann", "Oslo", 2, ""}}));
  GotoRecordNumber(1);
  ASSERT_EQ(Current()->IndexName(), QString());
  Clear();
  FindByKey(QStringLiteral("Ann"), QString());
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Ann"));
  EXPECT_EQ(Current()->IndexName(), QStringLiteral("DEF_NAME"));
}

TEST_F(KeySearch, ARangeLimitsTheTableAndAllLiftsIt) {
  Open(MakePeople({{"Ann", "Oslo", 15, ""}, {"Bob", "Oslo", 25, ""}, {"Bea", "Oslo", 35, ""},
                   {"Cy", "Oslo", 45, ""}}));
  CommandOptions& cmd = Interp().Cmd;
  cmd.OptToValue = QStringLiteral("B");
  Clear();
  FindByKey(QStringLiteral("B"), QStringLiteral("*DEF"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Names(), (QStringList{"Bea", "Bob"}));  // every name that begins with B
  cmd.OptToValue = QStringLiteral("40");
  FindByKey(QStringLiteral(""), QStringLiteral("BYAGE"));  // an open start
  EXPECT_EQ(Names(), (QStringList{"Ann", "Bob", "Bea"}));
  cmd.OptToValue.clear();
  cmd.OptAll = true;
  FindByKey(QStringLiteral("Cy"), QStringLiteral("*DEF"));
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Cy"));
  EXPECT_EQ(Names().size(), 4);
  cmd.OptAll = false;
  cmd.OptToValue = QStringLiteral("x");
  Clear();
  FindByKey(QStringLiteral("1"), QStringLiteral("BYAGE"));
  EXPECT_EQ(Error(), ErrInvalidArgument);
  EXPECT_EQ(Names().size(), 4);  // no range was set
}

TEST_F(KeySearch, DeleteToAKeyLimitStopsPastIt) {
  Open(MakePeople({{"Ann", "Oslo", 1, ""}, {"Bob", "Oslo", 2, ""}, {"Cy", "Oslo", 3, ""},
                   {"Di", "Oslo", 4, ""}, {"Ed", "Oslo", 5, ""}}));
  Interp().Cmd.OptKeyIndex = QStringLiteral("*DEF");
  FindByKey(QStringLiteral("Bob"), QString());
  ASSERT_EQ(Error(), 0);
  Interp().Cmd.OptToValue = QStringLiteral("Cz");
  Clear();
  DeleteRecordOrFile();
  EXPECT_EQ(Error(), 0);
  EXPECT_TRUE(Interp().Cmd.OptToValue.isEmpty());
  EXPECT_EQ(Names(), (QStringList{"Ann", "Di", "Ed"}));
  // A limit that does not convert for its key deletes nothing.
  Interp().Cmd.OptKeyIndex = QStringLiteral("BYAGE");
  FindByKey(QStringLiteral("4"), QString());
  Interp().Cmd.OptToValue = QStringLiteral("four");
  Clear();
  DeleteRecordOrFile();
  EXPECT_EQ(Error(), ErrInvalidArgument);
  EXPECT_EQ(Current()->RecordCount(), 3);
}

TEST_F(KeySearch, DeleteAllRemovesTheTableItsFilesAndItsEntry) {
  const QString path = MakePeople({{"Ann", "Oslo", 1, ""}});
  QFile format(dir_.filePath(QStringLiteral("People.FOR")));
  ASSERT_TRUE(format.open(QIODevice::WriteOnly));
  format.close();
  Open(path);
  Rt().ProgramRunning = true;  // silent: no question
  Interp().Cmd.OptAll = true;
  Clear();
  DeleteRecordOrFile();
  Rt().ProgramRunning = false;
  EXPECT_EQ(Error(), 0);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(format.exists());
  EXPECT_EQ(DataFiles().OpenDataFileTable.Count(), 0);
  EXPECT_EQ(DataFiles().CurrentDataSource, nullptr);
  EXPECT_TRUE(DataFiles().Owner->findChildren<QObject*>().isEmpty());
}

}  // namespace

namespace {

TEST_F(KeySearch, ClearEmptiesTheNonKeyFieldsOfARecordOrARange) {
  Open(MakePeople({{"Ann", "Oslo", 1, ""}, {"Bob", "Rome", 2, ""}, {"Cy", "Nice", 3, ""}, {"Di", "Bonn", 4, ""}}));
  Interp().Cmd.OptKeyIndex = QStringLiteral("*DEF");
  FindByKey(QStringLiteral("Ann"), QString());
  Clear();
  ClearRecordsRange();
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(Name(), QStringLiteral("Ann"));  // the key field stays
  EXPECT_EQ(Field("CITY"), QString());
  EXPECT_EQ(Field("_RecNo"), QStringLiteral("1"));
  Current()->Next();
  EXPECT_EQ(Field("CITY"), QStringLiteral("Rome"));  // one record only
  Interp().Cmd.OptToValue = QStringLiteral("Cz");
  Clear();
  ClearRecordsRange();
  EXPECT_EQ(Error(), 0);
  EXPECT_TRUE(Interp().Cmd.OptToValue.isEmpty());
  EXPECT_EQ(Name(), QStringLiteral("Cy"));  // back on the last record inside the limit
  Current()->First();
  QStringList cities;
  while (!Current()->Eof()) {
    cities << Field("CITY");
    Current()->Next();
  }
  EXPECT_EQ(cities, (QStringList{"", "", "", "Bonn"}));
}

}  // namespace
