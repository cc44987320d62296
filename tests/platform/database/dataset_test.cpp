// The cursor's events and their order, data sources and controls, bookmarks,
// filters, locate, and calculated and lookup fields.
#include "tests_dbutil.h"

namespace {

// Fixture: PEOPLE.DB with four records chosen so that case matters ("Smith" against "smithers",
// "Paris" against "paris") and one CITY is empty, which the filter and locate cases below expect
// to read as null.
class DataSetTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    MakeTable("PEOPLE.DB", {{"_RecNo", ftAutoInc, 0}, {"NAME", ftString, 30}, {"CITY", ftString, 30},
                            {"AGE", ftInteger, 0}});
    t_.TableName = Path("PEOPLE.DB");
    // The object name starts the table's error messages, as the bookmark and closed-table tests
    // check.
    t_.setObjectName("People");
    t_.Open();
    Add("Smith", "Paris", 30);
    Add("smithers", "London", 45);
    Add("Jones", "paris", 22);
    Add("Brown", "", 60);
    // Several tests start from here and expect Smith, record 1, age 30.
    t_.First();
  }

  void Add(const QString& name, const QString& city, int age) {
    t_.Append();
    t_.FieldByName("NAME")->SetAsString(name);
    t_.FieldByName("CITY")->SetAsString(city);
    t_.FieldByName("AGE")->SetAsInteger(age);
    t_.Post();
  }

  // Leaves the cursor at Eof, so a test that needs a position after calling it must move there
  // again.
  QStringList Names() {
    QStringList names;
    for (t_.First(); !t_.Eof(); t_.Next()) names << t_.FieldByName("NAME")->AsString();
    return names;
  }

  // Records every event of the table as its name.
  void LogEvents() {
    // The outer lambda fixes the name; the handler it returns appends that name on each firing.
    auto log = [this](const char* name) { return [this, name](TDataSet*) { events_ << name; }; };
    t_.BeforeOpen = log("BeforeOpen");
    t_.AfterOpen = log("AfterOpen");
    t_.BeforeClose = log("BeforeClose");
    t_.AfterClose = log("AfterClose");
    t_.BeforeInsert = log("BeforeInsert");
    t_.AfterInsert = log("AfterInsert");
    t_.BeforeEdit = log("BeforeEdit");
    t_.AfterEdit = log("AfterEdit");
    t_.BeforePost = log("BeforePost");
    t_.AfterPost = log("AfterPost");
    t_.BeforeCancel = log("BeforeCancel");
    t_.AfterCancel = log("AfterCancel");
    t_.BeforeDelete = log("BeforeDelete");
    t_.AfterDelete = log("AfterDelete");
    t_.BeforeScroll = log("BeforeScroll");
    t_.AfterScroll = log("AfterScroll");
    t_.OnNewRecord = log("OnNewRecord");
  }
  // Clearing on each take means every step is compared only with the events it caused itself.
  QStringList TakeEvents() {
    QStringList out = events_;
    events_.clear();
    return out;
  }

  QStringList events_;
  TTable t_;
};

TEST_F(DataSetTest, EventsFireInTheClassLibraryOrder) {
  LogEvents();
  struct Step {
    const char* what;
    std::function<void(TTable&)> action;
    QStringList expected;
  };
  const Step steps[] = {
      {"close", [](TTable& t) { t.Close(); }, {"BeforeClose", "AfterClose"}},
      {"open", [](TTable& t) { t.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
      {"next", [](TTable& t) { t.Next(); }, {"BeforeScroll", "AfterScroll"}},
      {"edit", [](TTable& t) { t.Edit(); }, {"BeforeEdit", "AfterEdit"}},
      {"cancel edit", [](TTable& t) { t.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
      {"append", [](TTable& t) { t.Append(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
      {"cancel insert", [](TTable& t) { t.Cancel(); },
       {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}},
      {"edit", [](TTable& t) { t.Edit(); }, {"BeforeEdit", "AfterEdit"}},
      {"change and move", [](TTable& t) { t.FieldByName("AGE")->SetAsInteger(99); t.Next(); },
       {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
      {"edit unchanged and move", [](TTable& t) { t.Edit(); t.Prior(); },
       {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
      {"delete", [](TTable& t) { t.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
      {"next at the end", [](TTable& t) { t.Last(); t.Next(); }, {"BeforeScroll", "AfterScroll"}},
      {"close", [](TTable& t) { t.Close(); }, {"BeforeClose", "AfterClose"}},
      {"open", [](TTable& t) { t.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
  };
  // Each step's events are taken right after it runs, so a missing or extra event is reported
  // against that step's name.
  for (const Step& step : steps) {
    step.action(t_);
    EXPECT_EQ(TakeEvents(), step.expected) << step.what;
  }
  // Cancelling the append left the cursor on the last record, Brown; the
  // change was posted there, and Prior from Brown went to Jones, deleted.
  EXPECT_EQ(Names(), QStringList({"Smith", "smithers", "Brown"}));
  t_.Last();
  EXPECT_EQ(t_.FieldByName("AGE")->AsInteger(), 99);
  // Throws away the scroll events from Last, so the block below starts from an empty log.
  TakeEvents();
  {
    TTable other;
    other.TableName = t_.TableName;
    other.Open();
    // The handler is set only after Open, so its silence can come only from the close done by
    // destruction.
    other.AfterClose = [this](TDataSet*) { events_ << "AfterClose"; };
  }
  EXPECT_TRUE(TakeEvents().isEmpty()) << "destroying an open table closes it silently";
}

// The handler refuses a negative AGE; the post fails, but the edit and the -1 stay in place until
// Cancel, which restores Smith's 30.
TEST_F(DataSetTest, AFailingBeforePostKeepsTheEdit) {
  t_.BeforePost = [](TDataSet* ds) {
    if (ds->FieldByName("AGE")->AsInteger() < 0) throw EDatabaseError("negative age");
  };
  t_.Edit();
  t_.FieldByName("AGE")->SetAsInteger(-1);
  EXPECT_THROW(t_.Post(), EDatabaseError);
  EXPECT_EQ(t_.State(), dsEdit);
  EXPECT_THROW(t_.Next(), EDatabaseError) << "moving posts, and the post fails again";
  // The failed post on Next also stops the move.
  EXPECT_EQ(t_.RecNo(), 1);
  t_.Cancel();
  EXPECT_EQ(t_.FieldByName("AGE")->AsInteger(), 30);
}

// The source reports a state change when the edit starts, data when the edit starts, the named
// field when CITY changes, then a state change and data after the post.
TEST_F(DataSetTest, DataSourcesFollowStateAndDataUnlessDisabled) {
  TDataSource source;
  QStringList seen;
  source.OnStateChange = [&](TDataSource* s) { seen << QString("state %1").arg(int(s->State())); };
  source.OnDataChange = [&](TDataSource*, TField* f) { seen << (f ? "field " + f->FieldName : "data"); };
  source.SetDataSet(&t_);
  EXPECT_EQ(source.State(), dsBrowse);
  seen.clear();

  source.Edit();  // AutoEdit
  t_.FieldByName("CITY")->SetAsString("Rome");
  t_.Post();
  EXPECT_EQ(seen, QStringList({"state 2", "data", "field CITY", "state 1", "data"}));

  seen.clear();
  // Disabling nests: two disables need two enables, and nothing reaches the source until the last
  // one.
  t_.DisableControls();
  t_.DisableControls();
  EXPECT_TRUE(t_.ControlsDisabled());
  t_.Next();
  t_.Edit();
  t_.EnableControls();
  EXPECT_TRUE(seen.isEmpty());
  t_.EnableControls();
  EXPECT_FALSE(t_.ControlsDisabled());
  // The Next and the Edit made while disabled reach the source as one state change and one data
  // notice, not one per action.
  EXPECT_EQ(seen, QStringList({"state 2", "data"}));
  t_.Cancel();

  // With AutoEdit off, the source's Edit leaves the table browsing; disabling the source makes it
  // report inactive while the table stays open.
  source.AutoEdit = false;
  source.Edit();
  EXPECT_EQ(t_.State(), dsBrowse);
  source.SetEnabled(false);
  EXPECT_EQ(source.State(), dsInactive);
}

// The bookmark names smithers, the second record; deleting it makes the bookmark invalid, and
// going to it throws an engine error with the table's name as prefix.
TEST_F(DataSetTest, BookmarksSurviveMovesAndNameDeletedRecords) {
  t_.Next();
  TBookmark mark = t_.GetBookmark();
  t_.Last();
  EXPECT_TRUE(t_.BookmarkValid(mark));
  t_.GotoBookmark(mark);
  EXPECT_EQ(t_.FieldByName("NAME")->AsString(), "smithers");
  t_.Delete();
  EXPECT_FALSE(t_.BookmarkValid(mark));
  try {
    t_.GotoBookmark(mark);
    FAIL();
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.Message(), "People: Record/key deleted.");
  }
  // A bookmark that was never issued is only reported as invalid; it does not throw.
  EXPECT_FALSE(t_.BookmarkValid(TBookmark("junk")));
}

// A trailing '*' in a quoted value compares as a prefix unless foNoPartialCompare is set; case
// options decide whether "Paris" matches "paris"; a doubled quote inside a string parses without
// error.
TEST_F(DataSetTest, FilterExpressionsAndOptions) {
  struct Case {
    const char* filter;
    int options;
    QStringList expected;
  } cases[] = {
      {"CITY = 'Paris'", 0, {"Smith"}},
      {"CITY = 'Paris'", foCaseInsensitive, {"Smith", "Jones"}},
      {"NAME = 'Smith*'", 0, {"Smith"}},
      {"NAME = 'Smith*'", foCaseInsensitive, {"Smith", "smithers"}},
      {"NAME = 'Smith*'", foNoPartialCompare, {}},
      {"AGE >= 30 AND NOT (CITY = 'London')", 0, {"Smith", "Brown"}},
      {"AGE < 25 OR [CITY] IS NULL", 0, {"Jones", "Brown"}},
      {"CITY <> NULL", 0, {"Smith", "smithers", "Jones"}},
      {"NAME = 'O''Neil'", 0, {}},
  };
  for (const Case& c : cases) {
    t_.SetFilterOptions(c.options);
    t_.SetFilter(c.filter);
    t_.SetFiltered(true);
    EXPECT_EQ(Names(), c.expected) << c.filter << " " << c.options;
    // RecordCount counts only the records that pass the filter.
    EXPECT_EQ(t_.RecordCount(), c.expected.size());
    // Turning the filter off after each case lets every case start from all four records.
    t_.SetFiltered(false);
  }
  EXPECT_EQ(Names().size(), 4);
  // A malformed expression is refused when it is set, before filtering is turned on.
  EXPECT_THROW(t_.SetFilter("AGE >"), EDatabaseError);
  EXPECT_THROW(t_.SetFilter("NAME = 'open"), EDatabaseError);
}

// The event alone keeps ages above 25; once an expression is set, a record must pass both, so
// Jones ("paris", 22) and smithers (London) drop out.
TEST_F(DataSetTest, FilterRecordEventWorksWithTheExpression) {
  t_.OnFilterRecord = [](TDataSet* ds, bool& accept) {
    EXPECT_EQ(ds->State(), dsFilter);
    accept = ds->FieldByName("AGE")->AsInteger() > 25;
  };
  t_.SetFiltered(true);
  EXPECT_EQ(Names(), QStringList({"Smith", "smithers", "Brown"}));
  t_.SetFilter("CITY = 'Paris'");
  EXPECT_EQ(Names(), QStringList({"Smith"}));
  t_.Close();
  t_.Open();
  EXPECT_EQ(Names(), QStringList({"Smith"})) << "the filter applies from the open";
  t_.SetFiltered(false);
  EXPECT_EQ(Names().size(), 4);
}

// Each case starts on Brown, the last record, so a failed locate must leave the cursor on Brown.
TEST_F(DataSetTest, LocateWithCaseAndPartialOptions) {
  struct Case {
    const char* fields;
    QVariantList values;
    int options;
    const char* expected;  // nullptr: not found
  } cases[] = {
      {"NAME", {"Jones"}, 0, "Jones"},
      {"name", {"jones"}, 0, nullptr},
      {"NAME", {"jones"}, loCaseInsensitive, "Jones"},
      {"NAME", {"smith"}, loPartialKey, "smithers"},
      {"NAME", {"SMITH"}, loPartialKey | loCaseInsensitive, "Smith"},
      {"CITY;AGE", {"paris", 22}, 0, "Jones"},
      {"CITY;AGE", {"Paris", "22"}, loCaseInsensitive, "Jones"},
      {"AGE", {"60"}, 0, "Brown"},
      {"CITY", {QVariant()}, 0, "Brown"},
      {"AGE", {61}, 0, nullptr},
  };
  for (const Case& c : cases) {
    t_.Last();
    bool found = t_.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.expected != nullptr) << c.fields << " " << c.options;
    EXPECT_EQ(t_.FieldByName("NAME")->AsString(), c.expected ? c.expected : "Brown") << "not found: no move";
  }
  EXPECT_THROW(t_.Locate("NOPE", {1}), EDatabaseError);
}

// With AGE > 40 only smithers and Brown remain, so Smith is not found, and smithers is record 1 of
// the filtered set.
TEST_F(DataSetTest, LocateKeepsToTheFilteredRecords) {
  t_.SetFilter("AGE > 40");
  t_.SetFiltered(true);
  EXPECT_FALSE(t_.Locate("NAME", {"Smith"}));
  EXPECT_TRUE(t_.Locate("CITY", {"London"}));
  EXPECT_EQ(t_.RecNo(), 1);
}

// Fields added while closed are used in place of the default fields, so _RecNo is left out: three
// data fields plus one calculated and one lookup make five.
TEST_F(DataSetTest, CalculatedAndLookupFields) {
  MakeTable("CITIES.DB", {{"CITY", ftString, 30}, {"COUNTRY", ftString, 30}});
  TTable cities;
  cities.TableName = Path("CITIES.DB");
  cities.Open();
  // Paris is added before London; First puts the lookup table on record 1, which is checked later
  // to show that lookups leave it there.
  for (auto [city, country] : {std::pair{"Paris", "France"}, std::pair{"London", "England"}}) {
    cities.Append();
    cities.FieldByName("CITY")->SetAsString(city);
    cities.FieldByName("COUNTRY")->SetAsString(country);
    cities.Post();
  }
  cities.First();

  t_.Close();
  for (const TFieldDef& def : std::vector<TFieldDef>{{"NAME", ftString, 30, false, {}, 0}, {"CITY", ftString, 30, false, {}, 0},
                                                    {"AGE", ftInteger, 0, false, {}, 0}}) {
    TField* f = CreateFieldOfType(&t_, def.DataType);
    f->FieldName = def.Name;
    f->Size = def.Size;
    t_.AddField(f);
  }
  TField* older = t_.AddField(new TIntegerField(&t_));
  older->FieldName = "OLDER";
  older->FieldKind = fkCalculated;
  TField* country = t_.AddField(new TStringField(&t_));
  country->FieldName = "COUNTRY";
  country->FieldKind = fkLookup;
  country->LookupDataSet = &cities;
  country->KeyFields = "CITY";
  country->LookupKeyFields = "CITY";
  country->LookupResultField = "COUNTRY";
  int calcs = 0;
  // Runs in the calc state and sets OLDER from AGE, so Smith's 30 gives 40 and an edited AGE of 1
  // gives 11 at once.
  t_.OnCalcFields = [&](TDataSet* ds) {
    ++calcs;
    EXPECT_EQ(ds->State(), dsCalcFields);
    ds->FieldByName("OLDER")->SetAsInteger(ds->FieldByName("AGE")->AsInteger() + 10);
  };
  t_.Open();
  EXPECT_FALSE(t_.DefaultFields());
  EXPECT_EQ(t_.FieldCount(), 5);
  EXPECT_GT(calcs, 0);
  EXPECT_EQ(t_.FieldByName("OLDER")->AsInteger(), 40);
  EXPECT_EQ(t_.FieldByName("COUNTRY")->AsString(), "France");
  t_.Next();
  EXPECT_EQ(t_.FieldByName("COUNTRY")->AsString(), "England");
  EXPECT_EQ(cities.RecNo(), 1) << "a lookup does not move the lookup table";
  t_.Next();
  // The lookup compares CITY case-sensitively, so Jones's "paris" finds no country.
  EXPECT_TRUE(t_.FieldByName("COUNTRY")->IsNull()) << "no city 'paris' in lower case";
  t_.Edit();
  t_.FieldByName("AGE")->SetAsInteger(1);
  EXPECT_EQ(t_.FieldByName("OLDER")->AsInteger(), 11) << "recalculated on change";
  t_.Post();
  EXPECT_THROW(t_.FieldByName("OLDER")->SetAsInteger(5), EDatabaseError) << "not while browsing";
  t_.Close();
  EXPECT_EQ(t_.FieldCount(), 5) << "persistent fields stay";
}

// Moving on a closed table throws with the table's name as prefix, as do Append and RecordCount;
// RecNo returns -1 and GetBookmark returns an empty bookmark instead of throwing.
TEST_F(DataSetTest, ClosedDataSetsRefuse) {
  t_.Close();
  try {
    t_.Next();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "People: Cannot perform this operation on a closed dataset");
  }
  EXPECT_THROW(t_.Append(), EDatabaseError);
  EXPECT_THROW(t_.RecordCount(), EDatabaseError);
  EXPECT_EQ(t_.RecNo(), -1);
  EXPECT_TRUE(t_.GetBookmark().isEmpty());
}

// Edit on a table with no records switches to insert, and posting adds one record whose field A
// stays null.
TEST_F(DataSetTest, EditOfAnEmptyTableInserts) {
  MakeTable("EMPTY.DB", {{"A", ftInteger, 0}});
  TTable e;
  e.TableName = Path("EMPTY.DB");
  e.Open();
  e.Edit();
  EXPECT_EQ(e.State(), dsInsert);
  e.Post();
  EXPECT_EQ(e.RecordCount(), 1);
  EXPECT_TRUE(e.FieldByName("A")->IsNull());
}

}  // namespace
