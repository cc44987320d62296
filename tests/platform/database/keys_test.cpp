// Indexes, key search and ranges: the order of each kind of index, exact and
// nearest search, the key buffer, ranges with open, null and prefix bounds,
// posts that land in index order, and adding and regenerating indexes.
#include "tests_dbutil.h"

namespace {

class KeysTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TIndexDefs ix;
    ix.Add("", "_RecNo", ixPrimary | ixUnique);
    ix.Add("BYNAME", "NAME", ixCaseInsensitive);
    ix.Add("BYNAMECS", "NAME", 0);
    ix.Add("BYAGEDESC", "AGE", ixDescending);
    ix.Add("BYNAMEAGE", "NAME;AGE", ixCaseInsensitive);
    MakeTable("PEOPLE.DB", {{"_RecNo", ftAutoInc, 0}, {"NAME", ftString, 30}, {"AGE", ftInteger, 0}}, ix);
    table.TableName = Path("PEOPLE.DB");
    table.Open();
    for (auto [name, age] : std::vector<std::pair<QString, int>>{
             {"bob", 40}, {"Émile", 25}, {"alice", 30}, {"Bob", 20}, {"zoë", 35}, {"émile", 50}, {"Carl", 30}}) {
      table.Append();
      table.FieldByName("NAME")->SetValue(name);
      table.FieldByName("AGE")->SetValue(age);
      table.Post();
    }
  }

  QStringList Names() {
    QStringList out;
    for (table.First(); !table.Eof(); table.Next()) out << table.FieldByName("NAME")->AsString();
    return out;
  }
  QString Name() { return table.FieldByName("NAME")->AsString(); }
  int Age() { return table.FieldByName("AGE")->AsInteger(); }

  TTable table;
};

TEST_F(KeysTest, EachIndexOrdersTheRecords) {
  struct Case {
    QString index, fields;
    QStringList names;
  } cases[] = {
      {"", "", {"bob", "Émile", "alice", "Bob", "zoë", "émile", "Carl"}},
      {"BYNAMECS", "", {"Bob", "Carl", "alice", "bob", "zoë", "Émile", "émile"}},
      // Case folded: "Bob"/"bob" and "Émile"/"émile" tie and keep their entry order.
      {"BYNAME", "", {"alice", "bob", "Bob", "Carl", "zoë", "Émile", "émile"}},
      {"BYAGEDESC", "", {"émile", "bob", "zoë", "alice", "Carl", "Émile", "Bob"}},
      {"", "AGE;NAME", {"Bob", "Émile", "Carl", "alice", "zoë", "bob", "émile"}},
  };
  for (const Case& c : cases) {
    if (c.fields.isEmpty()) table.SetIndexName(c.index);
    else table.SetIndexFieldNames(c.fields);
    EXPECT_EQ(Names(), c.names) << c.index.toStdString() << c.fields.toStdString();
  }
}

TEST_F(KeysTest, KeySearchOnCaseInsensitiveAndAccentedText) {
  table.SetIndexName("BYNAME");
  EXPECT_TRUE(table.FindKey({"ÉMILE"}));
  EXPECT_EQ(Name(), "Émile");
  EXPECT_TRUE(table.FindKey({"BOB"}));
  EXPECT_EQ(Name(), "bob");
  table.FindNearest({"c"});
  EXPECT_EQ(Name(), "Carl");
  table.FindNearest({"zz"});  // accented capitals fold to letters after "z"
  EXPECT_EQ(Name(), "Émile");
  table.FindNearest({"ÿ"});  // past the end: the last record
  EXPECT_EQ(Name(), "émile");

  table.SetIndexName("BYNAMECS");
  ASSERT_TRUE(table.FindKey({"Carl"}));
  EXPECT_FALSE(table.FindKey({"ÉMILE"}));
  EXPECT_EQ(Name(), "Carl") << "a failed search does not move";
  EXPECT_TRUE(table.FindKey({"émile"}));
  EXPECT_EQ(Age(), 50);
}

TEST_F(KeysTest, KeySearchOnDescendingIndex) {
  table.SetIndexName("BYAGEDESC");
  EXPECT_TRUE(table.FindKey({30}));
  EXPECT_EQ(Name(), "alice");
  table.FindNearest({33});  // descending: the first at or below 33
  EXPECT_EQ(Age(), 30);
  EXPECT_FALSE(table.FindKey({31}));
}

TEST_F(KeysTest, KeyBufferWithKeyFieldCount) {
  table.SetIndexName("BYNAMEAGE");
  table.SetKey();
  EXPECT_EQ(table.State(), dsSetKey);
  table.FieldByName("NAME")->SetValue("BOB");
  table.FieldByName("AGE")->SetValue(40);
  EXPECT_TRUE(table.GotoKey());
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(Name(), "bob");
  EXPECT_EQ(Age(), 40);

  table.EditKey();
  table.FieldByName("AGE")->SetValue(99);
  EXPECT_FALSE(table.GotoKey());
  table.SetKeyFieldCount(1);  // the name alone
  EXPECT_TRUE(table.GotoKey());
  EXPECT_EQ(Age(), 20) << "the first \"bob\" in (name, age) order";
  // Three values on a two-field index: the third is ignored.
  EXPECT_TRUE(table.FindKey({"émile", 25, "extra"}));
  EXPECT_EQ(Name(), "Émile");
}

// The key buffer is handed to the record buffer while it is edited, not
// copied: a cancel, a close in the middle and a kept edit each leave it right.
TEST_F(KeysTest, KeyBufferAfterCancelCloseAndKeep) {
  table.SetIndexName("BYNAMEAGE");
  const QString shown = Name();
  table.SetKey();
  table.FieldByName("NAME")->SetValue("carl");
  table.FieldByName("AGE")->SetValue(30);
  table.Post();  // kept
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(Name(), shown) << "the record shown comes back";

  table.EditKey();
  EXPECT_EQ(table.FieldByName("NAME")->AsString(), "carl") << "an edit shows the kept key";
  table.FieldByName("NAME")->SetValue("zoë");
  table.Cancel();
  EXPECT_TRUE(table.GotoKey()) << "a cancelled edit leaves the kept key";
  EXPECT_EQ(Name(), "Carl");

  table.SetKey();
  table.FieldByName("NAME")->SetValue("alice");
  table.Cancel();
  table.EditKey();
  EXPECT_TRUE(table.FieldByName("NAME")->IsNull()) << "a cancelled SetKey leaves a blank key";
  EXPECT_EQ(table.FieldByName("AGE")->IsNull(), true);
  table.Cancel();

  // Closed while a key is edited: the buffer is as a cancel leaves it.
  table.SetKey();
  table.FieldByName("NAME")->SetValue("bob");
  table.Post();
  table.EditKey();
  table.FieldByName("NAME")->SetValue("zoë");
  table.Close();
  table.Open();
  table.SetIndexName("BYNAMEAGE");
  table.EditKey();
  EXPECT_EQ(table.FieldByName("NAME")->AsString(), "bob");
  table.Cancel();

  table.SetRangeStart();
  table.FieldByName("NAME")->SetValue("b");
  table.SetRangeEnd();  // ends the start's edit, kept
  table.FieldByName("NAME")->SetValue("c");
  table.ApplyRange();
  EXPECT_EQ(Names(), (QStringList{"Bob", "bob"}));
  table.EditRangeEnd();
  table.FieldByName("NAME")->SetValue("zzz");
  table.Cancel();
  table.ApplyRange();
  EXPECT_EQ(Names(), (QStringList{"Bob", "bob"})) << "a cancelled range edit keeps the range's end";
}

TEST_F(KeysTest, RangesWithOpenNullAndPrefixBounds) {
  table.SetIndexFieldNames("AGE");
  table.SetRange({QVariant()}, {30});  // open start
  EXPECT_EQ(table.RecordCount(), 4) << Names().join(",").toStdString();
  table.SetRange({30}, {QVariant()});  // open end
  EXPECT_EQ(table.RecordCount(), 5);
  table.SetRange({QVariant()}, {QVariant()});  // a null range holds every record
  EXPECT_EQ(table.RecordCount(), 7);
  table.CancelRange();
  EXPECT_EQ(table.RecordCount(), 7);

  table.SetIndexName("BYNAME");
  table.RangeEndPrefix = true;
  table.SetRange({"b"}, {"B"});
  EXPECT_EQ(Names(), (QStringList{"bob", "Bob"}));
  table.SetRange({"a"}, {"É"});
  EXPECT_EQ(Names(), (QStringList{"alice", "bob", "Bob", "Carl", "zoë", "Émile", "émile"}));
  table.RangeEndPrefix = false;
  table.SetRange({"a"}, {"bob"});
  EXPECT_EQ(Names(), (QStringList{"alice", "bob", "Bob"}));
  // Without the prefix bound "bo" ends before "bob".
  table.SetRange({"a"}, {"bo"});
  EXPECT_EQ(Names(), (QStringList{"alice"}));

  // A range on two fields with an open second start field.
  table.SetIndexName("BYNAMEAGE");
  table.SetRange({"bob", QVariant()}, {"bob", 30});
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(Age(), 20);
}

TEST_F(KeysTest, PostsLandInIndexOrder) {
  table.SetIndexName("BYNAME");
  table.Append();
  table.FieldByName("NAME")->SetValue("Dora");
  table.FieldByName("AGE")->SetValue(1);
  table.Post();
  EXPECT_EQ(Name(), "Dora");
  EXPECT_EQ(table.RecNo(), 5);
  // A changed key moves the record.
  ASSERT_TRUE(table.FindKey({"alice"}));
  table.Edit();
  table.FieldByName("NAME")->SetValue("Yvonne");
  table.Post();
  EXPECT_EQ(Name(), "Yvonne");
  EXPECT_EQ(table.RecNo(), 5);
  EXPECT_EQ(Names(), (QStringList{"bob", "Bob", "Carl", "Dora", "Yvonne", "zoë", "Émile", "émile"}));
}

TEST_F(KeysTest, UnknownIndexIsRefusedAndTheOrderStays) {
  table.SetIndexName("BYNAME");
  try {
    table.SetIndexName("NOSUCH");
    FAIL() << "no error";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), dbcode::IndexNotFound);
  }
  EXPECT_EQ(table.IndexName(), "BYNAME");
  EXPECT_EQ(Names().first(), "alice");
  EXPECT_THROW(table.SetIndexFieldNames("NOSUCHFIELD"), EDatabaseError);
}

TEST_F(KeysTest, UniqueIndexRefusesADuplicateKey) {
  table.Close();
  table.AddIndex("UNAME", "NAME", ixUnique);  // the names differ at least in case
  table.Open();
  table.SetIndexName("UNAME");
  table.Append();
  table.FieldByName("NAME")->SetValue("Carl");
  try {
    table.Post();
    FAIL() << "no error";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), dbcode::KeyViolation);
  }
  table.Cancel();
  EXPECT_EQ(table.RecordCount(), 7);
}

TEST_F(KeysTest, AddIndexNeedsExclusiveUseAndRegenerateKeepsOrder) {
  EXPECT_THROW(table.AddIndex("BYAGE", "AGE", 0), EDBEngineError) << "shared open";
  table.Close();
  table.Exclusive = true;
  table.Open();
  table.AddIndex("BYAGE", "AGE", 0);
  table.SetIndexName("BYAGE");
  EXPECT_EQ(Names().first(), "Bob");
  table.RegenerateIndexes();
  table.Close();
  table.Exclusive = false;
  table.UpdateIndexDefs();
  ASSERT_NE(table.IndexDefs.Find("BYAGE"), nullptr);
  table.Open();
  EXPECT_EQ(table.IndexName(), "BYAGE");
  EXPECT_EQ(Names().last(), "émile");
  table.Close();
  EXPECT_THROW(table.AddIndex("BAD", "NOSUCH", 0), EDatabaseError);
  table.UpdateIndexDefs();
  EXPECT_EQ(table.IndexDefs.Find("BAD"), nullptr);
}

}  // namespace
