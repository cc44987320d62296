// The data grid: columns from its lists over a real table, rows that follow
// the data set both ways, the ellipsis button, the command menu and its
// separators, the options, and layouts kept in the registry. Input goes
// through real mouse and key events on the grid.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "controls/controls.h"
#include "platform/componentclasses.h"
#include "platform/componentstream.h"
#include "platform/database/datasource.h"
#include "platform/database/table.h"
#include "platform/registry.h"

using namespace ControlTypes;

namespace {

// A table PEOPLE (NAME, CITY, ID) of three records, open, under a data source.
class GridTest : public testing::Test {
 protected:
  // Each test builds a fresh PEOPLE table in its own temporary folder. Ann, Bob and Cid are
  // appended in that order, so they are records 1, 2 and 3.
  void SetUp() override {
    table.TableName = dir.filePath(QStringLiteral("PEOPLE.DB"));
    table.FieldDefs.Add(QStringLiteral("ID"), ftAutoInc);
    table.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    table.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
    table.IndexDefs.Add(QString(), QStringLiteral("ID"), ixPrimary);
    table.CreateTable();
    table.Open();
    for (auto [name, city] : {std::pair{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cid", "Lima"}}) {
      table.Append();
      table.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
      table.FieldByName(QStringLiteral("CITY"))->SetAsString(QString::fromLatin1(city));
      table.Post();
    }
    // The table goes back to record 1, the position the tests start from and the one the first
    // test expects reading to leave unchanged.
    table.First();
    source.SetDataSet(&table);
    grid.resize(400, 200);
  }
  // The grid is unlinked before the table closes, so it is no longer following a data set that is
  // shutting down.
  void TearDown() override {
    grid.SetDataLink(nullptr);
    table.Close();
  }
  // NAME, the hidden ID and CITY, CITY with an edit button.
  void Configure() {
    // The lists are parallel by position, so index 1 of each one belongs to the %%%-prefixed ID
    // entry.
    grid.ColumnFields = {QStringLiteral("NAME"), QStringLiteral("%%%ID"), QStringLiteral("CITY")};
    grid.RealColumnWidths = {QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("70")};
    grid.ColumnTitles = {QStringLiteral("Name"), QStringLiteral("Id"), QStringLiteral("City")};
    grid.ColumnEditButtons = {QString(), QString(), QStringLiteral("True")};
  }
  // This gives the centre of a cell in viewport coordinates, which is where the mouse events are
  // delivered.
  QPoint CellCentre(int row, int column) {
    return grid.visualRect(grid.model()->index(row, column)).center();
  }
  QTemporaryDir dir;
  TTable table;
  TDataSource source;
  TVODBGrid grid;
};

TEST_F(GridTest, ConfiguredColumnsShowTheirFieldsTitlesAndWidths) {
  Configure();
  grid.SetDataLink(&source);
  // Because ID has no column, CITY becomes model column 1 and takes the third width, 70, as the
  // following checks confirm.
  ASSERT_EQ(grid.model()->columnCount(), 2) << "the hidden ID has no column";
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("City"));
  EXPECT_EQ(grid.columnWidth(0), 50);
  EXPECT_EQ(grid.columnWidth(1), 70);
  ASSERT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QStringLiteral("Rome"));
  EXPECT_EQ(table.RecNo(), 1) << "reading the rows leaves the table where it stood";

  // Lists of different lengths: every field of the table, as it comes.
  grid.RealColumnWidths.removeLast();
  // With two widths against three fields, the lists no longer match. The grid then shows every
  // table field in table order and titles each column by its field name, so column 1 is NAME,
  // after ID.
  grid.LayoutChanged();
  EXPECT_EQ(grid.model()->columnCount(), 3);
  EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
}

TEST_F(GridTest, ClickingARowMovesTheTableAndTheTableMovesTheGrid) {
  grid.SetDataLink(&source);
  grid.show();
  // Rows are zero-based and records one-based, so a click on row 2 makes record 3, Cid, current.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(2, 1));
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_EQ(table.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Cid"));
  table.First();
  EXPECT_EQ(grid.currentIndex().row(), 0);
  // A record changed elsewhere shows at once.
  table.Edit();
  // Without Configure the columns are ID, NAME and CITY, so the renamed NAME shows in column 1 of
  // row 0.
  table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Amy"));
  table.Post();
  EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Amy"));
}

// With all three fields shown, column 2 is CITY, and row 1 is Bob's record, record 2.
TEST_F(GridTest, TypingIntoACellStoresItUnlessTheGridIsReadOnly) {
  grid.SetDataLink(&source);
  grid.show();
  const QModelIndex city = grid.model()->index(1, 2);
  grid.setCurrentIndex(city);
  grid.edit(city);
  // The cell editor is a QLineEdit that is a child of the viewport, which is where the test looks
  // for it.
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the cell opens its editor";
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Pisa"));
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor commits once its key is handled
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(table.FieldByName(QStringLiteral("CITY"))->AsString(), QStringLiteral("Pisa"));
  // Browse state shows that the grid posted the record and did not leave the edit open.
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(grid.model()->index(1, 2).data().toString(), QStringLiteral("Pisa"));

  grid.SetReadOnly(true);
  const QModelIndex other = grid.model()->index(2, 2);
  grid.setCurrentIndex(other);
  grid.edit(other);
  // A closed editor may still exist as a hidden child, so the check is only that no line edit is
  // visible.
  for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
    EXPECT_FALSE(e->isVisible()) << "a read-only grid opens no editor";
}

TEST_F(GridTest, TheEllipsisButtonOfTheCurrentCellSignalsItsClick) {
  Configure();
  grid.SetDataLink(&source);
  grid.show();
  QSignalSpy clicks(&grid, &TVODBGrid::EditButtonClicked);
  // The button sits at the right edge of the current CITY cell, so the clicks that should hit it
  // land 4 pixels inside that edge.
  const QRect city = grid.visualRect(grid.model()->index(0, 1));
  // The first click makes the cell current; only then does it hold a button.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(city.right() - 4, city.center().y()));
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(city.right() - 4, city.center().y()));
  EXPECT_EQ(clicks.count(), 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(city.left() + 4, city.center().y()));
  EXPECT_EQ(clicks.count(), 1) << "the rest of the cell is no button";
  // Ctrl+Return acts like a click on the current cell's button.
  QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks.count(), 2);
  // The NAME column has no button.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
  // The click before this one made NAME current. This click lands where a button would be, and it
  // raises no signal, and neither does Ctrl+Return.
  const QRect name = grid.visualRect(grid.model()->index(0, 0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(name.right() - 4, name.center().y()));
  QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(clicks.count(), 2);
}

// Only visible actions are listed, and separators appear as "-", so the lists compare the menu as
// the user sees it.
QStringList Shown(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

TEST_F(GridTest, ARightClickOpensTheCommandMenuForTheGridsState) {
  grid.SetDataLink(&source);
  grid.show();
  // A right click on row 1 would mean record 2 if it moved the table, but record 1 stays current.
  QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(1, 1));
  QMenu* menu = grid.CommandMenu();
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(table.RecNo(), 1) << "a right click does not move the record";
  EXPECT_EQ(Shown(menu), QStringList({"New", "Edit", "Delete", "-", "Save changes", "Discard changes", "Refresh"}));
  EXPECT_FALSE(grid.CommandMenuItem(TVODBGrid::ciSave)->isEnabled()) << "nothing is being edited";
  menu->hide();

  // Read-only and no programs: nothing that changes records.
  grid.SetReadOnly(true);
  // UpdateMenuState is called after each change so the open menu follows the new options and
  // read-only state.
  grid.SetOptions(grid.GetOptions() | dgExport | dgSaveLayout);
  grid.UpdateMenuState();
  EXPECT_EQ(Shown(menu), QStringList({"Export", "-", "Refresh", "-", "Save layout", "Restore layout"}));

  // A program bound to Delete shows it whatever the options say.
  grid.VoParams = QStringList{QStringLiteral("DELETE CLICK PROG=RECS"), QStringLiteral("DELETE CLICK LABEL=DROP"),
                              QStringLiteral("EDIT CAPTION=Change")};
  // BindCommandItems reads VoParams. A Delete entry with a program keeps Delete visible and
  // enabled even with dgPreventDelete on a read-only grid, and EDIT CAPTION renames the Edit item.
  grid.BindCommandItems();
  grid.SetOptions(grid.GetOptions() | dgPreventDelete);
  grid.UpdateMenuState();
  EXPECT_TRUE(grid.CommandMenuItem(TVODBGrid::ciDelete)->isVisible());
  EXPECT_TRUE(grid.CommandMenuItem(TVODBGrid::ciDelete)->isEnabled());
  EXPECT_EQ(grid.CommandMenuItem(TVODBGrid::ciEdit)->text(), QStringLiteral("Change"));

  // In insert state the record commands wait and saving is offered.
  grid.SetReadOnly(false);
  // Append puts the table in insert state. The Cancel at the end returns it to browse before
  // TearDown closes it.
  table.Append();
  grid.UpdateMenuState();
  EXPECT_FALSE(grid.CommandMenuItem(TVODBGrid::ciEdit)->isEnabled());
  EXPECT_TRUE(grid.CommandMenuItem(TVODBGrid::ciSave)->isEnabled());
  table.Cancel();
}

TEST_F(GridTest, TheCommandsDoTheirOwnWorkWithoutAProgram) {
  grid.SetDataLink(&source);
  // Confirmation is switched off so that triggering Delete removes the record with no prompt in
  // between.
  grid.SetOptions(grid.GetOptions() & ~TVODBGridOptions(dgConfirmDelete));
  table.SetRecNo(2);
  grid.CommandMenuItem(TVODBGrid::ciDelete)->trigger();
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(grid.model()->rowCount(), 2);
  grid.CommandMenuItem(TVODBGrid::ciNew)->trigger();
  EXPECT_EQ(table.State(), dsInsert);
  grid.CommandMenuItem(TVODBGrid::ciDiscard)->trigger();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.RecordCount(), 2);
}

// Leading, trailing and repeated separators are hidden. The second case shows that an item with
// empty text leaves a single entry between A and B.
TEST(GridMenu, SeparatorsAreTidied) {
  struct Case {
    QStringList Items;
    QStringList Shown;
  } cases[] = {
      {{"-", "A", "-", "-", "B", "-"}, {"A", "-", "B"}},
      {{"A", "", "-", "B"}, {"A", "-", "B"}},
      {{"-", "-"}, {}},
      {{"A", "-", "B", "-", "C"}, {"A", "-", "B", "-", "C"}},
  };
  for (const Case& c : cases) {
    // Each case gets a new owner and menu, so no actions carry over between cases.
    QWidget owner;
    TVODBGridPopupMenu menu(&owner);
    for (const QString& text : c.Items) {
      QAction* a = menu.addAction(text);
      if (text == u"-") a->setSeparator(true);
    }
    menu.TidySeparators();
    EXPECT_EQ(Shown(&menu), c.Shown) << c.Items.join(u' ').toStdString();
  }
}

TEST(GridOptions, OptionsAndReadOnlyDecideWhatTheUserMayDo) {
  TVODBGrid grid;
  // 3325 is the option set of a new grid, and the other option tests start from it.
  EXPECT_EQ(int(grid.GetOptions()), 3325);
  // dgRowSelect and dgEditing are not stored together, so adding the whole-row selection drops
  // editing.
  grid.SetOptions(grid.GetOptions() | dgRowSelect);
  EXPECT_FALSE(grid.GetOptions() & dgEditing) << "a whole-row selection edits nothing";
  // Options that hold only dgEditing leave dgTitles out. isVisibleTo is used because the grid
  // itself is never shown.
  grid.SetOptions(TVODBGridOptions(dgEditing));
  EXPECT_FALSE(grid.horizontalHeader()->isVisibleTo(&grid)) << "no titles";
  EXPECT_EQ(grid.GetScrollBars(), ControlTypes::ssHorizontal) << "a new grid scrolls sideways only";
  grid.SetScrollBars(ControlTypes::ssNone);
  EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Whether a key opens the editor: editing on, a whole-row selection, a read-only grid.
TEST_F(GridTest, OptionsAndReadOnlyDecideWhetherTheEditorOpens) {
  grid.SetDataLink(&source);
  grid.show();
  grid.setFocus();
  struct Case {
    TVODBGridOptions Options;
    bool ReadOnly;
    bool Opens;
  } cases[] = {
      {TVODBGridOptions(3325), false, true},
      {TVODBGridOptions(3325) | dgRowSelect, false, false},
      {TVODBGridOptions(3325), true, false},
      {TVODBGridOptions(3325) & ~TVODBGridOptions(dgEditing), false, false},
  };
  // Escape goes to the editor when one opened and to the grid otherwise, so each case starts with
  // no editor open.
  for (const Case& c : cases) {
    grid.SetOptions(c.Options);
    grid.SetReadOnly(c.ReadOnly);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(grid.Editor() != nullptr, c.Opens) << int(c.Options) << ' ' << c.ReadOnly;
    QTest::keyClick(grid.Editor() ? static_cast<QWidget*>(grid.Editor()) : &grid, Qt::Key_Escape);
  }
}

// ---- Layouts ----

QString ScreenSize() {
  // Width and line-count keys end with the primary screen's size, for example
  // Line1Widths1920x1080, so each screen size keeps its own widths.
  const QSize s = QGuiApplication::primaryScreen()->geometry().size();
  return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

class GridLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    // Put and Get below use the same path, extended by a version folder, as in
    // Software\Test\Grids\1.1\People.
    grid.RegistryKey = QStringLiteral("Software\\Test\\Grids");
    grid.RegistrySection = QStringLiteral("People");
    grid.ColumnFields = {QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("CITY")};
    grid.RealColumnWidths = {QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("70")};
    grid.ColumnTitles = {QStringLiteral("Name"), QStringLiteral("Id"), QStringLiteral("City")};
  }
  void Put(const QString& version, const QString& name, const QString& value) {
    Registry reg;
    // The true argument creates the key when it is missing, so a test can seed a layout in an
    // empty registry.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Test\\Grids\\") + version + QStringLiteral("\\People"), true));
    reg.WriteString(name, value);
  }
  QString Get(const QString& version, const QString& name) {
    Registry reg;
    if (!reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Test\\Grids\\") + version + QStringLiteral("\\People"))) return QStringLiteral("<none>");
    return reg.ReadString(name);
  }
  TVODBGrid grid;
};

TEST_F(GridLayoutTest, ARestoredOrderMovesEveryListAndTakesTheWidths) {
  // CITY and NAME move to the front in the saved order, and ID follows. The titles move with their
  // fields. The listed fields take the saved widths 90 and 40, while ID keeps 30.
  Put(QStringLiteral("1.1"), QStringLiteral("Line1Fields"), QStringLiteral("CITY,NAME"));
  Put(QStringLiteral("1.1"), QStringLiteral("Line1Widths") + ScreenSize(), QStringLiteral("90,40"));
  EXPECT_TRUE(grid.RestoreLayout(true));
  EXPECT_EQ(grid.ColumnFields, QStringList({"CITY", "NAME", "ID"}));
  EXPECT_EQ(grid.ColumnTitles, QStringList({"City", "Name", "Id"}));
  EXPECT_EQ(grid.RealColumnWidths, QStringList({"90", "40", "30"}));
  EXPECT_EQ(grid.ColumnVisibleIF.size(), 3) << "the condition lists are padded to the fields";
  EXPECT_EQ(Get(QStringLiteral("1.1"), QStringLiteral("LinesPerRow") + ScreenSize()), QStringLiteral("1"));
}

TEST_F(GridLayoutTest, AnOlderMinorVersionIsReadAndWrittenBackUnderTheCurrentOne) {
  // Layout 3.2 finds nothing under 3.2, reads the layout saved under 3, and then writes it back
  // under 3.2.
  grid.LayoutVersion = 3;
  grid.LayoutVersionMinor = 2;
  Put(QStringLiteral("3"), QStringLiteral("Fields"), QStringLiteral("ID,CITY"));
  EXPECT_TRUE(grid.RestoreLayout(false));
  EXPECT_EQ(grid.ColumnFields, QStringList({"ID", "CITY", "NAME"}));
  // No widths for this screen size: the current widths, taken by position in
  // the saved field list.
  EXPECT_EQ(grid.RealColumnWidths, QStringList({"50", "30", "50"}));
  EXPECT_EQ(Get(QStringLiteral("3.2"), QStringLiteral("Line1Fields")), QStringLiteral("ID,CITY,NAME"));
  EXPECT_TRUE(grid.GetOptions() & dgSaveLayout) << "a saved layout marks the grid";
}

TEST_F(GridLayoutTest, NoSectionOrNoSavedLayoutRestoresNothing) {
  // Nothing has been saved under this section, so restoring reports false.
  EXPECT_FALSE(grid.RestoreLayout(true));
  grid.RegistrySection.clear();
  // With an empty section, saving leaves nothing that a later restore could find, and the fields
  // keep their order.
  grid.SaveLayout(true);
  EXPECT_FALSE(grid.RestoreLayout(true));
  EXPECT_EQ(grid.ColumnFields, QStringList({"NAME", "ID", "CITY"}));
}

TEST_F(GridLayoutTest, FieldsWithQuotesAndBlanksTravelAsCommaText) {
  grid.ColumnFields = {QStringLiteral("FIRST NAME"), QStringLiteral("A,B"), QStringLiteral("SAY \"HI\"")};
  grid.SaveLayout(false);
  // Fields with blanks, commas or quotes are quoted, and the quotes inside them are doubled.
  EXPECT_EQ(Get(QStringLiteral("1.1"), QStringLiteral("Line1Fields")),
            QStringLiteral("\"FIRST NAME\",\"A,B\",\"SAY \"\"HI\"\"\""));
  // The fields are reversed before the restore, so the saved order must come back from the
  // registry.
  grid.ColumnFields = {QStringLiteral("SAY \"HI\""), QStringLiteral("A,B"), QStringLiteral("FIRST NAME")};
  EXPECT_TRUE(grid.RestoreLayout(false));
  EXPECT_EQ(grid.ColumnFields, QStringList({"FIRST NAME", "A,B", "SAY \"HI\""}));
}

// ---- Controls read without bounds, labels that size to their text ----

TEST(ControlBounds, AControlWithoutBoundsStartsAtTheSizeOfItsKind) {
  struct Case {
    const char* Class;
    QSize Size;
  } cases[] = {{"TVOButton", {75, 25}}, {"TVOEdit", {121, 21}}, {"TVODBGrid", {320, 120}}, {"TVOPanel", {185, 41}}};
  // Each case reads a TForm with one child that has no bounds, and checks the size the child
  // starts at for its class.
  for (const Case& c : cases) {
    StreamObject form;
    form.ClassName = QStringLiteral("TForm");
    StreamObject child;
    child.ClassName = QString::fromLatin1(c.Class);
    child.Name = QStringLiteral("C");
    form.Children.push_back(child);
    QWidget root;
    ReadComponent(form, &root);
    auto* w = root.findChild<QWidget*>(QStringLiteral("C"));
    ASSERT_NE(w, nullptr) << c.Class;
    EXPECT_EQ(w->size(), c.Size) << c.Class;
  }
}

TEST(ControlBounds, ALabelWithAutoSizeFitsItsCaption) {
  QWidget form;
  auto* label = new TVOLabel(&form);
  // AutoSize is on by default, so setting the caption replaces these bounds with the text's own
  // size, while x stays at 100.
  label->setGeometry(100, 10, 300, 40);
  label->setProperty("Caption", QStringLiteral("Total"));
  const QFontMetrics fm(label->font());
  EXPECT_EQ(label->width(), fm.horizontalAdvance(QStringLiteral("Total")));
  EXPECT_EQ(label->height(), fm.height());
  EXPECT_EQ(label->x(), 100);

  // Right-aligned, it grows to the left.
  label->SetAlignment(ControlTypes::taRightJustify);
  // The right edge is recorded before the longer caption, so the check shows that the label grows
  // to the left.
  const int right = label->x() + label->width();
  label->setProperty("Caption", QStringLiteral("Grand total"));
  EXPECT_EQ(label->x() + label->width(), right);

  // Without AutoSize the bounds stay.
  label->setProperty("AutoSize", false);
  // Once AutoSize is off, the bounds are set again, and a new caption must leave them as they are.
  label->setGeometry(100, 10, 300, 40);
  label->setProperty("Caption", QStringLiteral("Sum"));
  EXPECT_EQ(label->geometry(), QRect(100, 10, 300, 40));
}

}  // namespace
