// Memory files as bytes: the new form both ways, the text-mode and
// component-stream forms, telling them apart, the item limit and backup names;
// and the rows of a memory file with their name index.
#include <gtest/gtest.h>

#include "language/memfile.h"
#include "language/memfilegrid.h"
#include "platform/componentstream.h"

namespace {

QByteArray Bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int c : list) b.append(char(c));
  return b;
}

// A 48-byte text-mode record.
QByteArray OldRecord(const QByteArray& name, const QByteArray& value) {
  return name.leftJustified(16, ' ', true) + value.leftJustified(32, ' ', true);
}

TEST(MemFileFormat, AnEmptyFileIsTheMagicAndOneEmptyRow) {
  QByteArray bytes;
  // The grid's empty row is shown, never stored.
  ASSERT_TRUE(WriteNewMemoryFile({{}}, bytes));
  EXPECT_EQ(bytes, QByteArray("NEWVELMORAZAZAZUMEMFILE"));
  ASSERT_TRUE(WriteNewMemoryFile({{}, {"A", "1"}, {"", ""}}, bytes));
  EXPECT_EQ(ReadNewMemoryFile(bytes), (MemVarList{{"A", "1"}}));
  ASSERT_TRUE(WriteNewMemoryFile({{}}, bytes));
  EXPECT_EQ(ReadNewMemoryFile(bytes), MemVarList{{}});
  // The magic alone reads as one empty row too.
  EXPECT_EQ(ReadNewMemoryFile(NewMemoryFileMagic()), MemVarList{{}});
}

TEST(MemFileFormat, NewFormRoundTripsWithWindowsCharacters) {
  const MemVarList vars = {{"NAME", "Smith"}, {"Price", QString::fromUtf8("12 € / £3")},
                           {"EMPTY", ""},     {"", "orphan value"},
                           {"ACCENT", QString::fromUtf8("Café")}};
  QByteArray bytes;
  ASSERT_TRUE(WriteNewMemoryFile(vars, bytes));
  // Name and value of the first row: length bytes then the bytes themselves.
  EXPECT_EQ(bytes.mid(23, 11), QByteArray("\x04NAME\x05Smith"));
  // The euro sign is one Windows-1252 byte.
  EXPECT_TRUE(bytes.contains(QByteArray("12 \x80 / \xA3" "3")));
  EXPECT_EQ(ReadNewMemoryFile(bytes), vars);
}

TEST(MemFileFormat, ItemsOfTwoHundredFiftyFiveBytesFitAndLongerAreRefused) {
  QByteArray bytes("unchanged");
  const QString longest(255, u'x');
  ASSERT_TRUE(WriteNewMemoryFile({{"A", longest}}, bytes));
  EXPECT_EQ(ReadNewMemoryFile(bytes).front().Value, longest);
  bytes = "unchanged";
  EXPECT_FALSE(WriteNewMemoryFile({{"A", QString(256, u'x')}}, bytes));
  EXPECT_FALSE(WriteNewMemoryFile({{QString(256, u'n'), "v"}}, bytes));
  EXPECT_EQ(bytes, QByteArray("unchanged"));
}

TEST(MemFileFormat, CutOffItemsRunToTheEndOfTheFileAndTellTheFileIsCut) {
  const QByteArray magic = NewMemoryFileMagic();
  struct Case {
    QByteArray Tail;
    MemVarList Expected;
    bool Whole;
  } cases[] = {
      {Bytes({1, 'A', 9}) + "abc", {{"A", "abc"}}, false},             // value cut
      {Bytes({1, 'A'}), {{"A", ""}}, false},                            // value length missing
      {Bytes({1, 'A', 1, 'x', 5}) + "BC", {{"A", "x"}, {"BC", ""}}, false},  // name cut, no value
      {Bytes({1, 'A', 1, 'x'}), {{"A", "x"}}, true},                   // ends cleanly: no extra row
      {Bytes({0, 0}), {{}}, true},                                      // one empty row
      {QByteArray(), {{}}, true},                                       // no rows at all
  };
  for (const Case& c : cases) {
    bool whole = !c.Whole;
    EXPECT_EQ(ReadNewMemoryFile(magic + c.Tail, &whole), c.Expected) << c.Tail.toHex().constData();
    EXPECT_EQ(whole, c.Whole) << c.Tail.toHex().constData();
  }
  // Cut inside the header.
  for (qsizetype n : {3, 10, 19, 22}) {
    bool whole = true;
    ReadNewMemoryFile(magic.left(n), &whole);
    EXPECT_FALSE(whole) << n;
    EXPECT_TRUE(IsCutMemoryFileHead(magic.left(n).toLower())) << n;
  }
  EXPECT_FALSE(IsCutMemoryFileHead(magic));
  EXPECT_FALSE(IsCutMemoryFileHead(QByteArray("NEWS")));
  EXPECT_FALSE(IsCutMemoryFileHead(QByteArray()));
}

TEST(MemFileFormat, TextModeRecordsEndAtTheEndMarkAndMapThePound) {
  QByteArray bytes = OldRecord("TOTAL", "\x9C" "12.50") + OldRecord("  NAME", "  Smith  ") +
                     OldRecord("CITY", "York") + Bytes({0x1A}) + QByteArray(47, ' ') + OldRecord("AFTER", "end");
  const MemVarList vars = LoadOldMemoryFile(bytes);
  const MemVarList expected = {{"TOTAL", QString::fromUtf8("£12.50")}, {"NAME", "Smith"}, {"CITY", "York"}};
  EXPECT_EQ(vars, expected);
  // An incomplete record ends the file too; none at all leaves one empty row.
  EXPECT_EQ(LoadOldMemoryFile(OldRecord("A", "1") + "B   "), (MemVarList{{"A", "1"}}));
  EXPECT_EQ(LoadOldMemoryFile(QByteArray()), MemVarList{{}});
}

TEST(MemFileFormat, FormsAreToldApartByTheKindTagAndTheExtension) {
  const QByteArray newHead = NewMemoryFileMagic();
  const QByteArray streamHead = Bytes({0xFF, 10, 0}) + "VELMORAZAZAZUMEMFILE";
  const QByteArray oldHead = OldRecord("NAME", "value");
  struct Case {
    QByteArray Head;
    const char* Name;
    MemFileForm Form;
  } cases[] = {
      {newHead, "A.MEM", MemFileForm::New},
      {newHead.toLower(), "a.txt", MemFileForm::New},
      {streamHead, "A.MEM", MemFileForm::ComponentStream},
      {oldHead, "A.MEM", MemFileForm::TextMode},
      {oldHead, "a.mem", MemFileForm::TextMode},
      {oldHead, "A.TXT", MemFileForm::Invalid},
      {QByteArray("NEW"), "SHORT.MEM", MemFileForm::TextMode},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectMemFileForm(c.Head, QString::fromLatin1(c.Name)), c.Form) << c.Name;
}

StreamObject ListBox(const char* name, const QStringList& items) {
  StreamObject list;
  list.ClassName = QStringLiteral("TListBox");
  list.Name = QString::fromLatin1(name);
  StreamValue strings;
  strings.Type = StreamValueType::List;
  for (const QString& item : items) strings.List.push_back(StreamValue::Str(item));
  list.Properties.push_back({QStringLiteral("Items.Strings"), strings});
  return list;
}

// The resource a memory-file window of the older kind was saved as.
QByteArray StreamFile(const QStringList& names, const QStringList& values, int gridRows) {
  StreamObject form;
  form.ClassName = QStringLiteral("TSysMemEditor");
  form.Name = QStringLiteral("SysMemEditor");
  form.Properties.push_back({QStringLiteral("Caption"), StreamValue::Str(QStringLiteral("Memory Editor"))});
  StreamObject grid;
  grid.ClassName = QStringLiteral("TStringGrid");
  grid.Name = QStringLiteral("StringGrid1");
  grid.Properties.push_back({QStringLiteral("RowCount"), StreamValue::Integer(gridRows)});
  form.Children = {grid, ListBox("ListBox1", names), ListBox("ListBox2", values)};
  return WriteComponentResource(form, QStringLiteral("VELMORAZAZAZUMEMFILE"));
}

TEST(MemFileFormat, ComponentStreamFormReadsTheNamesAndValuesOfItsLists) {
  const QByteArray bytes = StreamFile({"", "NAME", "City"}, {"", "Smith", QString::fromUtf8("Zürich")}, 3);
  EXPECT_EQ(DetectMemFileForm(bytes, QStringLiteral("A.MEM")), MemFileForm::ComponentStream);
  MemVarList vars;
  ASSERT_TRUE(ReadComponentMemoryFile(bytes, vars));
  EXPECT_EQ(vars, (MemVarList{{"NAME", "Smith"}, {"City", QString::fromUtf8("Zürich")}}));
  // The grid's row count bounds the rows; a grid of the header alone reads as one empty row.
  ASSERT_TRUE(ReadComponentMemoryFile(StreamFile({"", "A", "B"}, {"", "1", "2"}, 2), vars));
  EXPECT_EQ(vars, (MemVarList{{"A", "1"}}));
  ASSERT_TRUE(ReadComponentMemoryFile(StreamFile({""}, {""}, 1), vars));
  EXPECT_EQ(vars, MemVarList{{}});
}

TEST(MemFileFormat, DamagedComponentStreamsAreRefused) {
  const QByteArray good = StreamFile({"", "NAME"}, {"", "Smith"}, 2);
  MemVarList vars{{"KEPT", "1"}};
  for (qsizetype cut : {qsizetype(10), good.size() / 2, good.size() - 1})
    EXPECT_FALSE(ReadComponentMemoryFile(good.left(cut), vars)) << cut;
  EXPECT_FALSE(ReadComponentMemoryFile(Bytes({0xFF, 10, 0}) + "VELMORAZAZAZUMEM", vars));
  EXPECT_EQ(vars, (MemVarList{{"KEPT", "1"}}));
}

TEST(MemFileFormat, BackupNamesCarryDateAndTimeWithMinutes) {
  const QDateTime at(QDate(2018, 12, 10), QTime(14, 5, 9));
  EXPECT_EQ(MemBackupName(QStringLiteral("C:\\DATA\\CUSTOMER.MEM"), at), QStringLiteral("CUSTOMER-D2018-12-10T14-05-09.MEM"));
  EXPECT_EQ(MemBackupName(QStringLiteral("/tmp/a.b/notes.mem"), at), QStringLiteral("notes-D2018-12-10T14-05-09.mem"));
  EXPECT_EQ(MemBackupName(QStringLiteral("PLAIN"), QDateTime(QDate(2001, 2, 3), QTime(4, 59, 0))),
            QStringLiteral("PLAIN-D2001-02-03T04-59-00"));
}

TEST(MemGridRows, FindsTheFirstRowOfANameInAnyCaseAndKeepsTheNewSpelling) {
  MemGrid g;
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.Find(QString()), -1);
  g.Assign({{"Name", "1"}, {"other", "2"}, {"NAME", "3"}});
  EXPECT_EQ(g.Find(QStringLiteral("name")), 0);
  EXPECT_EQ(g.MakeVar(QStringLiteral("NAME"), QStringLiteral("x")), 0);
  EXPECT_EQ(g.Row(0).Name, QStringLiteral("NAME"));
  EXPECT_EQ(g.Row(0).Value, QStringLiteral("x"));
  EXPECT_EQ(g.MakeVar(QStringLiteral("New"), QStringLiteral("n")), 3);
  EXPECT_EQ(g.Find(QStringLiteral("NEW")), 3);
  EXPECT_EQ(g.FindPrefix(QStringLiteral("OT")), 1);
  // The index follows moves, renames and removals.
  g.MoveRow(3, 0);
  EXPECT_EQ(g.Find(QStringLiteral("new")), 0);
  g.SetName(0, QStringLiteral("Renamed"));
  EXPECT_EQ(g.Find(QStringLiteral("new")), -1);
  EXPECT_EQ(g.Find(QStringLiteral("RENAMED")), 0);
  g.RemoveRows(0, 1);
  // The first NAME went with the removed rows; the later one is found now.
  EXPECT_EQ(g.Find(QStringLiteral("name")), 1);
  EXPECT_EQ(g.Row(1).Value, QStringLiteral("3"));
}

TEST(MemGridRows, RemovingEveryRowLeavesOneEmptyRow) {
  MemGrid g;
  g.Assign({{"TMP1", "a"}, {"tmp2", "b"}, {"KEEP", "c"}, {"TMPX", "d"}});
  EXPECT_EQ(g.ClearAllStartingWith(QStringLiteral("Tmp")), 3);
  EXPECT_EQ(g.Rows(), (MemVarList{{"KEEP", "c"}}));
  EXPECT_EQ(g.ClearAllStartingWith(QStringLiteral("NONE")), 0);
  g.RemoveRows(0, 0);
  EXPECT_EQ(g.Rows(), MemVarList{{}});
  g.InsertRow(0);
  EXPECT_EQ(g.RowCount(), 2);
}

TEST(MemGridRows, TheSameNameTextLooksUpAgainAfterRowsChange) {
  MemGrid g;
  g.Assign({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  // One text held and looked up again and again, as a parsed expression does.
  const QString b = QString::fromLatin1("b");
  EXPECT_EQ(g.Find(b), 1);
  EXPECT_EQ(g.Find(b), 1);
  g.InsertRow(0);
  EXPECT_EQ(g.Find(b), 2);
  g.MoveRow(2, 0);
  EXPECT_EQ(g.Find(b), 0);
  g.SetName(0, QStringLiteral("X"));
  EXPECT_EQ(g.Find(b), -1);
  EXPECT_EQ(g.MakeVar(QStringLiteral("B"), QStringLiteral("4")), 4);
  EXPECT_EQ(g.Find(b), 4);
  g.RemoveRows(0, 1);
  EXPECT_EQ(g.Find(b), 2);
  g.ClearAllStartingWith(QStringLiteral("B"));
  EXPECT_EQ(g.Find(b), -1);
  g.Assign({{"b", "5"}});
  EXPECT_EQ(g.Find(b), 0);
}

TEST(MemGridRows, RenamesAndNewRowsKeepEveryLookUpAsAScanOfTheRowsFindsIt) {
  // Random edits of a grid with repeated names, each followed by a look-up of
  // every name, through texts held across the edits (as compiled expressions
  // hold them) and through fresh ones, against a plain scan of the rows.
  const QStringList pool = {"A", "b", "Ab", "AB", "c1", "", "\u00c4x", "\u00e4X"};
  std::vector<QString> held;
  for (const QString& n : pool) held.push_back(n.toUpper());
  auto scan = [](const MemGrid& g, const QString& name) {
    if (name.isEmpty()) return -1;
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.Row(r).Name.toCaseFolded() == name.toCaseFolded()) return r;
    return -1;
  };
  MemGrid g;
  quint32 seed = 12345;
  auto next = [&seed](int bound) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % quint32(bound));
  };
  for (int step = 0; step < 3000; ++step) {
    const QString name = pool[next(int(pool.size()))];
    const int row = next(g.RowCount());
    const quint64 layout = MemGridLayoutStamp();
    switch (next(8)) {
      case 0: case 1: g.MakeVar(name, QString::number(step)); break;
      case 2: g.Append(name, QString::number(step)); break;
      case 3: case 4: {
        const QString before = g.Row(row).Name;
        g.SetName(row, name);
        // A new spelling of the same name moves no look-up.
        if (!before.isEmpty() && before != name && before.toCaseFolded() == name.toCaseFolded()) {
          EXPECT_EQ(MemGridLayoutStamp(), layout) << step;
        }
        break;
      }
      case 5: g.MoveRow(row, next(g.RowCount())); break;
      case 6: if (g.RowCount() < 40) g.InsertRow(row); break;
      case 7: if (next(4) == 0) g.RemoveRows(row, row + next(3)); break;
    }
    for (qsizetype k = 0; k < pool.size(); ++k) {
      ASSERT_EQ(g.Find(held[size_t(k)]), scan(g, held[size_t(k)])) << "step " << step << " held " << qPrintable(held[size_t(k)]);
      const QString fresh(pool[k].constData(), pool[k].size());
      ASSERT_EQ(g.Find(fresh), scan(g, fresh)) << "step " << step << " fresh " << qPrintable(fresh);
    }
  }
}

}  // namespace
