// Indexes on dBASE tables: kept in the index file beside the table, built
// from the records on every open (so another program's writes are in them),
// kept up to date by every post and delete, dropped, copied and removed with
// the table. Every .DBF is made by our own writer or byte by byte here.
#include <QFile>
#include <QFileInfo>

#include "dbfwriter.h"
#include "tests_dbutil.h"

namespace {

class DbaseIndexTest : public DatabaseTest {
 protected:
  // STOCK.DBF: text, number, logical and memo fields, five records (the
  // fourth deleted), text in the Windows code page.
  void MakeStock() {
    TTable t;
    t.TableName = Path("STOCK.DBF");
    t.FieldDefs.Add("NAME", ftString, 20);
    t.FieldDefs.Add("QTY", ftInteger);
    t.FieldDefs.Add("PAID", ftBoolean);
    t.FieldDefs.Add("NOTE", ftMemo);
    t.CreateTable();
    t.Open();
    const std::vector<std::tuple<QString, int, bool, QString>> rows{
        {"Bolt", 12, true, "steel"},
        {QString::fromUtf8("Müller"), 5, false, QString::fromUtf8("Grüße")},
        {"apple", 30, true, QString()},
        {"Gone", 7, false, "deleted"},
        {QString::fromUtf8("Éclair"), 20, false, "long note\nover two lines"},
    };
    for (const auto& [name, qty, paid, note] : rows) {
      t.Append();
      t.FieldByName("NAME")->SetValue(name);
      t.FieldByName("QTY")->SetValue(qint64(qty));
      t.FieldByName("PAID")->SetValue(paid);
      if (!note.isEmpty()) t.FieldByName("NOTE")->SetValue(note);
      t.Post();
    }
    ASSERT_TRUE(t.Locate("NAME", {"Gone"}));
    t.Delete();
    t.Close();
  }
  static QStringList Names(TTable& t) {
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName("NAME")->AsString();
    return out;
  }
  static QString Found(TTable& t, const QVariantList& key) {
    return t.FindKey(key) ? t.FieldByName("NAME")->AsString() : QStringLiteral("<none>");
  }
};

TEST_F(DbaseIndexTest, AnIndexIsKeptBesideTheTableAndOrdersAndFindsItsRecords) {
  MakeStock();
  TTable t;
  t.TableName = Path("STOCK.DBF");
  t.AddIndex("BYNAME", "NAME", ixCaseInsensitive);
  t.AddIndex("BYQTY", "QTY", 0);
  ASSERT_TRUE(QFileInfo::exists(Path("STOCK.VDX"))) << "the index file sits beside the table";
  t.UpdateIndexDefs();
  ASSERT_EQ(t.IndexDefs.Count(), 2);
  EXPECT_EQ(t.IndexDefs[0].Name, QStringLiteral("BYNAME"));
  EXPECT_EQ(t.IndexDefs[1].Options, 0);

  t.Open();
  t.SetIndexName("BYNAME");
  // Keys compare by code point after case folding: "é" sorts after "m".
  EXPECT_EQ(Names(t), (QStringList{"apple", "Bolt", QString::fromUtf8("Müller"), QString::fromUtf8("Éclair")}))
      << "the deleted record is in no index";
  EXPECT_EQ(Found(t, {QString::fromUtf8("MÜLLER")}), QString::fromUtf8("Müller"));
  t.SetIndexName("BYQTY");
  EXPECT_EQ(Names(t), (QStringList{QString::fromUtf8("Müller"), "Bolt", QString::fromUtf8("Éclair"), "apple"}));
  EXPECT_EQ(Found(t, {qint64(20)}), QString::fromUtf8("Éclair"));
  EXPECT_EQ(Found(t, {qint64(7)}), QStringLiteral("<none>"));
  t.SetRange({qint64(10)}, {qint64(25)});
  EXPECT_EQ(Names(t), (QStringList{"Bolt", QString::fromUtf8("Éclair")}));
  t.CancelRange();

  // Appends, changes and deletes through the engine keep the index.
  t.Append();
  t.FieldByName("NAME")->SetValue(QString::fromUtf8("Zoë"));
  t.FieldByName("QTY")->SetValue(qint64(99));
  t.Post();
  ASSERT_TRUE(t.FindKey({qint64(12)}));
  t.Edit();
  t.FieldByName("QTY")->SetValue(qint64(1));
  t.Post();
  ASSERT_TRUE(t.FindKey({qint64(30)}));
  t.Delete();
  EXPECT_EQ(Names(t), (QStringList{"Bolt", QString::fromUtf8("Müller"), QString::fromUtf8("Éclair"), QString::fromUtf8("Zoë")}));
  t.Close();

  // Open again: the definitions come from the index file, the keys from the records.
  TTable again;
  again.TableName = Path("STOCK.DBF");
  again.Open();
  again.SetIndexName("BYNAME");
  for (const QString& name : {QStringLiteral("Bolt"), QString::fromUtf8("Müller"), QString::fromUtf8("Éclair"),
                              QString::fromUtf8("Zoë")})
    EXPECT_EQ(Found(again, {name}), name);
  EXPECT_EQ(Found(again, {QStringLiteral("apple")}), QStringLiteral("<none>"));
  EXPECT_EQ(again.FieldByName("NOTE")->AsString(), QString()) << "Zoë has no note";
  ASSERT_TRUE(again.FindKey({QString::fromUtf8("éclair")}));
  EXPECT_EQ(again.FieldByName("NOTE")->AsString(), QStringLiteral("long note\nover two lines"));
}

TEST_F(DbaseIndexTest, AnotherProgramsWritesAreInTheIndexOnTheNextOpen) {
  MakeStock();
  TTable t;
  t.TableName = Path("STOCK.DBF");
  t.AddIndex("BYNAME", "NAME", ixCaseInsensitive);
  // Behind the engine: one record renamed in place (count and size unchanged),
  // one appended.
  ASSERT_TRUE(dbfbytes::SetField(Path("STOCK.DBF"), 1, 0, QStringLiteral("Bracket")));
  ASSERT_TRUE(dbfbytes::Append(Path("STOCK.DBF"), {QString::fromUtf8("Quïnce"), "7", "T"}));
  t.Open();
  t.SetIndexName("BYNAME");
  EXPECT_EQ(Names(t), (QStringList{"apple", "Bracket", QString::fromUtf8("Müller"), QString::fromUtf8("Quïnce"),
                                   QString::fromUtf8("Éclair")}));
  EXPECT_EQ(Found(t, {QStringLiteral("Bolt")}), QStringLiteral("<none>"));
  EXPECT_EQ(Found(t, {QString::fromUtf8("QUÏNCE")}), QString::fromUtf8("Quïnce"));
  EXPECT_EQ(t.FieldByName("QTY")->AsInteger(), 7);
}

TEST_F(DbaseIndexTest, DroppingCopyingAndDeletingCarryTheIndexFile) {
  MakeStock();
  TTable t;
  t.TableName = Path("STOCK.DBF");
  t.AddIndex("BYNAME", "NAME", ixCaseInsensitive);
  EXPECT_THROW(t.AddIndex("BYNAME", "QTY", 0), EDBEngineError) << "a name already taken";
  EXPECT_THROW(t.AddIndex("NOPE", "NOSUCHFIELD", 0), EDBEngineError);
  EXPECT_THROW(t.AddIndex("ONEPAID", "PAID", ixUnique), EDBEngineError) << "records repeat the key";
  t.UpdateIndexDefs();
  EXPECT_EQ(t.IndexDefs.Count(), 1) << "a refused index leaves the file as it was";

  t.CopyTable(QStringLiteral("COPY.DBF"), false);
  for (const char* name : {"COPY.DBF", "COPY.DBT", "COPY.VDX"}) EXPECT_TRUE(QFileInfo::exists(Path(name))) << name;
  EXPECT_THROW(t.CopyTable(QStringLiteral("COPY.DBF"), false), EDBEngineError) << "no overwrite unless asked";
  TTable copy;
  copy.TableName = Path("COPY.DBF");
  copy.Open();
  copy.SetIndexName("BYNAME");
  EXPECT_EQ(Found(copy, {QStringLiteral("bolt")}), QStringLiteral("Bolt"));
  copy.Close();

  t.DropIndexes(false);
  EXPECT_FALSE(QFileInfo::exists(Path("STOCK.VDX")));
  t.UpdateIndexDefs();
  EXPECT_EQ(t.IndexDefs.Count(), 0);
  copy.DeleteTable();
  for (const char* name : {"COPY.DBF", "COPY.DBT", "COPY.VDX"}) EXPECT_FALSE(QFileInfo::exists(Path(name))) << name;
}

TEST_F(DbaseIndexTest, ADamagedIndexFileOrALostFieldLeavesTheTableReadable) {
  MakeStock();
  TTable t;
  t.TableName = Path("STOCK.DBF");
  t.AddIndex("BYNAME", "NAME", 0);
  // A table made anew with other fields keeps only the indexes it can still build.
  TTable other;
  other.TableName = Path("OTHER.DBF");
  other.FieldDefs.Add("CODE", ftString, 5);
  other.IndexDefs.Add("BYCODE", "CODE", 0);
  other.IndexDefs.Add("BYNAME", "NAME", 0);
  EXPECT_THROW(other.CreateTable(), EDBEngineError) << "an index on a field the table lacks";
  EXPECT_FALSE(QFileInfo::exists(Path("OTHER.DBF")));
  ASSERT_TRUE(QFile::copy(Path("STOCK.VDX"), Path("OTHER.VDX")));
  other.IndexDefs.Clear();
  other.CreateTable();
  EXPECT_FALSE(QFileInfo::exists(Path("OTHER.VDX"))) << "a new table does not take a file left beside it";
  ASSERT_TRUE(QFile::copy(Path("STOCK.VDX"), Path("OTHER.VDX")));
  other.UpdateIndexDefs();
  EXPECT_EQ(other.IndexDefs.Count(), 0) << "the stray index file names a field OTHER lacks";

  ASSERT_TRUE(dbfbytes::Write(Path("STOCK.VDX"), QByteArray("not an index file at all")));
  t.Open();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.IndexDefs.Count(), 0);
}

}  // namespace
