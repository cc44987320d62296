// Master-detail links and table operations: a detail table that follows its
// master as it scrolls, emptying, copying, renaming and deleting tables, and
// the engine's error object.
#include <QFile>

#include "tests_dbutil.h"

namespace {

// Three orders (IDs 1, 2 and 3) and five items: ink and box under order 1, pen, cup and jar under
// order 2, and none under order 3. ITEMS.DB carries the BYORDER index that the detail links below
// need.
class LinksTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    MakeTable("ORDERS.DB", {{"ID", ftInteger, 0}, {"CUSTOMER", ftString, 20}});
    TIndexDefs ix;
    ix.Add("BYORDER", "ORDERID;ITEM", 0);
    MakeTable("ITEMS.DB", {{"_RecNo", ftAutoInc, 0}, {"ORDERID", ftInteger, 0}, {"ITEM", ftString, 20}}, ix);
    Fill("ORDERS.DB", {{1, "ann"}, {2, "ben"}, {3, "cy"}});
    // The leading invalid QVariant leaves _RecNo unset, so the auto-increment field numbers the
    // items 1 to 5 in the order they are listed.
    Fill("ITEMS.DB", {{QVariant(), 2, "pen"}, {QVariant(), 1, "ink"}, {QVariant(), 2, "cup"}, {QVariant(), 1, "box"},
                      {QVariant(), 2, "jar"}});
  }

  // Appends each row through its own table object and matches values to fields by position. An
  // invalid QVariant skips its field, which keeps whatever the engine gives it, such as the next
  // auto-increment value.
  void Fill(const QString& name, const std::vector<QVariantList>& rows) {
    TTable t;
    t.TableName = Path(name);
    t.Open();
    for (const QVariantList& row : rows) {
      t.Append();
      for (int i = 0; i < row.size(); ++i)
        if (row[i].isValid()) t.Fields(i)->SetValue(row[i]);
      t.Post();
    }
  }

  // Reads one field from every record, first to last, then goes back to the record that was
  // current through a bookmark. The caller's position survives, which matters for a detail whose
  // master must not move. An empty bookmark is not followed.
  static QStringList Column(TDataSet& t, const QString& field) {
    QStringList out;
    TBookmark at = t.GetBookmark();
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(field)->AsString();
    if (!at.isEmpty()) t.GotoBookmark(at);
    return out;
  }
};

TEST_F(LinksTest, DetailFollowsItsMaster) {
  TTable orders, items;
  orders.TableName = Path("ORDERS.DB");
  items.TableName = Path("ITEMS.DB");
  TDataSource source;
  source.SetDataSet(&orders);
  orders.Open();
  // BYORDER starts with ORDERID, which the master's ID is matched against. Its second field, ITEM,
  // orders the items within one order.
  items.SetIndexName("BYORDER");
  items.SetMasterSource(&source);
  items.SetMasterFields("ID");
  items.Open();
  // Order 1 holds ink and box, and BYORDER puts box first.
  EXPECT_EQ(Column(items, "ITEM"), (QStringList{"box", "ink"}));
  orders.Next();
  EXPECT_EQ(Column(items, "ITEM"), (QStringList{"cup", "jar", "pen"}));
  orders.Next();
  // Order 3 has no items yet.
  EXPECT_TRUE(items.IsEmpty());
  // A detail record appended under the master is in the range at once.
  items.Append();
  items.FieldByName("ORDERID")->SetValue(3);
  items.FieldByName("ITEM")->SetValue("lid");
  items.Post();
  // Moving off order 3 and back onto it builds the detail range again, and the new item shows.
  orders.First();
  orders.Last();
  EXPECT_EQ(Column(items, "ITEM"), (QStringList{"lid"}));
  // Removing the link shows every record again.
  items.SetMasterSource(nullptr);
  // The five fixture items plus lid.
  EXPECT_EQ(items.RecordCount(), 6);
}

TEST_F(LinksTest, RecordAppendedToADetailTakesItsMastersLinkValues) {
  TTable orders, items;
  orders.TableName = Path("ORDERS.DB");
  items.TableName = Path("ITEMS.DB");
  TDataSource source;
  source.SetDataSet(&orders);
  orders.Open();
  // The detail opens on order 2, so the items it appends take ORDERID 2.
  orders.Next();  // order 2
  items.SetIndexName("BYORDER");
  items.SetMasterSource(&source);
  items.SetMasterFields("ID");
  items.Open();
  items.Append();
  EXPECT_EQ(items.FieldByName("ORDERID")->AsInteger(), 2) << "the link value is there before the post";
  items.FieldByName("ITEM")->SetValue("mug");
  items.Post();
  // Mug sorts between jar and pen, and the record just posted stays current.
  EXPECT_EQ(Column(items, "ITEM"), (QStringList{"cup", "jar", "mug", "pen"}));
  EXPECT_EQ(items.FieldByName("ITEM")->AsString(), "mug");
  // Insert takes the link value as Append does: ORDERID is never set here.
  items.Insert();
  items.FieldByName("ITEM")->SetValue("aaa");
  items.Post();
  // Stepping to order 3 and back builds the range again from the file.
  orders.Next();
  orders.Prior();
  EXPECT_EQ(Column(items, "ITEM"), (QStringList{"aaa", "cup", "jar", "mug", "pen"})) << "kept with its master";
  // Without a master record there is nothing to take.
  items.SetMasterSource(nullptr);
  items.Append();
  EXPECT_TRUE(items.FieldByName("ORDERID")->IsNull());
  items.Cancel();
}

// Without an index the master fields cannot be matched, so Open throws and the table stays closed.
TEST_F(LinksTest, LinkWithoutIndexIsRefused) {
  TTable orders, items;
  orders.TableName = Path("ORDERS.DB");
  items.TableName = Path("ITEMS.DB");
  TDataSource source;
  source.SetDataSet(&orders);
  orders.Open();
  items.SetMasterSource(&source);
  items.SetMasterFields("ID");
  EXPECT_THROW(items.Open(), EDBEngineError);
  EXPECT_FALSE(items.Active());
}

TEST_F(LinksTest, EmptiedTableNumbersFromOneAgain) {
  TTable items;
  items.TableName = Path("ITEMS.DB");
  items.EmptyTable();  // closed: takes the exclusive lock for the moment
  items.Open();
  EXPECT_TRUE(items.IsEmpty());
  items.Append();
  items.FieldByName("ITEM")->SetValue("new");
  items.Post();
  // Numbering starts again at 1, not at 6.
  EXPECT_EQ(items.FieldByName("_RecNo")->AsInteger(), 1);
  EXPECT_THROW(items.EmptyTable(), EDBEngineError) << "open shared";
  items.Close();
  // An exclusive open lets EmptyTable work on an open table.
  items.Exclusive = true;
  items.Open();
  items.EmptyTable();
  EXPECT_TRUE(items.IsEmpty());
  items.Append();
  items.Post();
  EXPECT_EQ(items.FieldByName("_RecNo")->AsInteger(), 1);
}

TEST_F(LinksTest, CopyEqualsItsSourceAndOverwritesOnlyWhenAsked) {
  TTable items;
  items.TableName = Path("ITEMS.DB");
  // Copied while closed. With false, an existing target is an error.
  items.CopyTable("COPY.DB", false);
  TTable copy;
  copy.TableName = Path("COPY.DB");
  copy.Open();
  items.Open();
  EXPECT_EQ(copy.FieldDefs, items.FieldDefs);
  EXPECT_EQ(copy.IndexDefs, items.IndexDefs);
  EXPECT_EQ(Column(copy, "ITEM"), Column(items, "ITEM"));
  EXPECT_EQ(Column(copy, "_RecNo"), Column(items, "_RecNo"));
  copy.SetIndexName("BYORDER");
  EXPECT_TRUE(copy.FindKey({2, "jar"}));
  copy.Close();

  // Both targets exist, COPY.DB from the copy above and ORDERS.DB from the fixture.
  EXPECT_THROW(items.CopyTable("COPY.DB", false), EDBEngineError);
  EXPECT_THROW(items.CopyTable("ORDERS.DB", false), EDBEngineError);
  items.Append();
  items.FieldByName("ITEM")->SetValue("more");
  items.Post();
  items.CopyTable("COPY.DB", true);  // from the open table, with its last post
  copy.Open();
  // The five copied items plus more.
  EXPECT_EQ(copy.RecordCount(), 6);
  // A target another open holds is not replaced.
  EXPECT_THROW(items.CopyTable("COPY.DB", true), EDBEngineError);
  copy.Close();
  // What is not a table of this engine is never overwritten.
  QFile other(Path("NOTES.DB"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("plain text");
  other.close();
  EXPECT_THROW(items.CopyTable("NOTES.DB", true), EDBEngineError);
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  EXPECT_EQ(other.readAll(), "plain text");
}

TEST_F(LinksTest, RenameAndDelete) {
  TTable items;
  items.TableName = Path("ITEMS.DB");
  // ORDERS.DB exists, so the rename is refused and ITEMS.DB stays.
  EXPECT_THROW(items.RenameTable("ORDERS.DB"), EDBEngineError);
  items.RenameTable("PARTS.DB");
  EXPECT_FALSE(QFile::exists(Path("ITEMS.DB")));
  // The table object follows its file to the new name.
  EXPECT_EQ(items.TableName, Path("PARTS.DB"));
  items.Open();
  EXPECT_EQ(items.RecordCount(), 5);
  EXPECT_THROW(items.DeleteTable(), EDatabaseError) << "open";
  TTable other;
  other.TableName = Path("PARTS.DB");
  items.Close();
  other.Open();
  EXPECT_THROW(items.DeleteTable(), EDBEngineError) << "another open holds it";
  other.Close();
  items.DeleteTable();
  EXPECT_FALSE(items.Exists());
}

TEST(EngineErrorTest, CodeCategoryAndMessages) {
  // The expected code, category and sub-code all come from the one dbcode constant given to the
  // constructor.
  EDBEngineError e("Record changed by another user.", dbcode::RecordChanged);
  EXPECT_EQ(e.ErrorCount(), 1);
  EXPECT_EQ(e.ErrorCode(), 0x2802);
  EXPECT_EQ(e.Category(), dbcode::LockConflictCategory);
  EXPECT_EQ(e.Errors(0).SubCode(), 2);
  EXPECT_EQ(e.Errors(0).Message, "Record changed by another user.");
  // An error built from a message alone has category 0.
  EXPECT_EQ(EDBEngineError("plain").Category(), 0);
}

}  // namespace
