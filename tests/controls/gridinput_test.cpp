// The self-painted data grid: its layout rules as tables of cases, its cells
// as painted (probed pixel by pixel), keys, the wheel and bad input through
// real key presses on the focused grid.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "controls/controls.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/statuscodes.h"
#include "platform/database/datasource.h"
#include "platform/database/table.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "support/testenv.h"

using namespace ControlTypes;

namespace {

// ---- Rules as tables of cases ----

TEST(GridRules, RowHeightsFollowTheLinesTheMinimumAndTheZoom) {
  struct Case {
    int Text, Lines;
    bool RowLines;
    int VoRowHeight, Zoom, Height;
  } cases[] = {
      {16, 3, true, 20, 150, 90},  // the minimum of 30 beats a line of 20: 3 x 30
      {13, 1, true, 0, 100, 17},   // 13 + line + 3
      {13, 3, true, 0, 100, 42},   // 3 x 13 + 3
      {13, 1, false, 0, 100, 16},
      {13, 2, false, 0, 100, 29},
      {13, 2, true, 10, 100, 29},  // the minimum below the line does nothing
  };
  // Each case calls the static rule directly, with no grid or font involved. In the first case a
  // VoRowHeight of 20 at zoom 150 becomes 30. A failing case reports all of its inputs.
  for (const Case& c : cases)
    EXPECT_EQ(TVODBGrid::RowHeightFor(c.Text, c.Lines, c.RowLines, c.VoRowHeight, c.Zoom), c.Height)
        << c.Text << ' ' << c.Lines << ' ' << c.RowLines << ' ' << c.VoRowHeight << ' ' << c.Zoom;
}

TEST(GridRules, OptionSetsAreStoredWithTheirRules) {
  struct Case {
    int Given, Stored;
  } cases[] = {
      {3325, 3325},
      {int(dgRowSelect | dgEditing | dgAlwaysShowEditor | dgTitles), int(dgRowSelect | dgTitles)},
      {int(dgEditing | dgAlwaysShowEditor), int(dgEditing | dgAlwaysShowEditor)},
      {int(dgPreventEdit | dgCustomize), int(dgPreventEdit | dgCustomize)},  // carried, not acted on
  };
  for (const Case& c : cases) {
    TVODBGrid grid;
    // Each case uses a new grid, so the stored set depends only on the rules applied to the given
    // options.
    grid.SetOptions(TVODBGridOptions(c.Given));
    EXPECT_EQ(int(grid.GetOptions()), c.Stored) << c.Given;
  }
}

TEST(GridRules, PicturesKeepTheirProportionsInsideTheCell) {
  struct Case {
    QRect Cell;
    int W, H;
    QRect Drawn;
  } cases[] = {
      {QRect(0, 0, 60, 20), 200, 100, QRect(11, 1, 38, 18)},
      {QRect(0, 0, 20, 60), 100, 100, QRect(1, 21, 18, 18)},  // narrowed to the cell
      {QRect(10, 10, 40, 40), 0, 100, QRect()},
  };
  // In the second case, 100 x 100 fits into 20 x 60 as 20 x 20, centred at y 20..39. One pixel
  // inside that gives (1, 21, 18, 18). A picture with a width of 0 gives an empty rectangle, so
  // nothing is drawn.
  for (const Case& c : cases) EXPECT_EQ(TVODBGridPictureRect(c.Cell, c.W, c.H), c.Drawn) << c.W << 'x' << c.H;
}

// A table PEOPLE (ID, NAME, CITY, BORN, AGE, PHOTO) under a data source.
class GridFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The state code is reset so that a code left by an earlier test cannot satisfy the bad-input
    // checks.
    Rt().StateCode = 0;
    table.TableName = dir.filePath(QStringLiteral("PEOPLE.DB"));
    table.FieldDefs.Add(QStringLiteral("ID"), ftAutoInc);
    table.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    table.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
    table.FieldDefs.Add(QStringLiteral("BORN"), ftDate);
    table.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
    table.FieldDefs.Add(QStringLiteral("PHOTO"), ftGraphic);
    table.IndexDefs.Add(QString(), QStringLiteral("ID"), ixPrimary);
    table.CreateTable();
    table.Open();
    source.SetDataSet(&table);
    grid.resize(420, 200);
  }
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) {
      table.Append();
      // Names are padded to three digits, N001 and onward, while cities are C1 and onward and ages
      // run from 21, so record i has age 20 + i.
      table.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')));
      table.FieldByName(QStringLiteral("CITY"))->SetAsString(QStringLiteral("C%1").arg(i));
      table.FieldByName(QStringLiteral("AGE"))->SetAsString(QString::number(20 + i));
      table.Post();
    }
    table.First();
  }
  void TearDown() override {
    grid.SetDataLink(nullptr);
    if (table.Active()) {
      // Some tests end with an insert or an edit still open, so it is cancelled before the table
      // closes.
      if (table.State() != dsBrowse) table.Cancel();
      table.Close();
    }
  }
  void Columns(const QStringList& fields, const QStringList& widths) {
    grid.ColumnFields = fields;
    grid.RealColumnWidths = widths;
  }
  void Show() {
    grid.SetDataLink(&source);
    grid.show();
    // The window is activated and focused so that QTest key clicks reach the grid, and
    // processEvents lets the show and focus take effect.
    grid.activateWindow();
    grid.setFocus();
    QCoreApplication::processEvents();
  }
  QString Name() { return table.FieldByName(QStringLiteral("NAME"))->AsString(); }
  QImage Shot() {
    // Pending events are handled first so the grab shows the latest paint. Pixel positions in the
    // grab are relative to the viewport.
    QCoreApplication::processEvents();
    return grid.viewport()->grab().toImage();
  }
  QTemporaryDir dir;
  TTable table;
  TDataSource source;
  TVODBGrid grid;
};

TEST_F(GridFixture, TheListsMakeTheColumns) {
  Fill(2);
  struct Case {
    const char* What;
    std::function<void(TVODBGrid&)> Set;
    QStringList Columns;  // field names of the columns laid out
    int Hidden, FixedCols;
    std::function<void(TVODBGrid&)> Check;
  } cases[] = {
      {"a hidden entry has no column and counts for the frozen ones",
       [](TVODBGrid& g) {
         g.ColumnFields = {"NAME", "%%%ID", "CITY"};
         g.RealColumnWidths = {"50", "30", "70"};
         g.FixedColsRequired = 2;
       },
       {"NAME", "CITY"}, 1, 2, nullptr},
      {"the frozen columns are capped by the columns there are",
       [](TVODBGrid& g) {
         g.ColumnFields = {"NAME"};
         g.RealColumnWidths = {"50"};
         g.FixedColsRequired = 3;
       },
       {"NAME"}, 0, 1, nullptr},
      {"a line-count entry >=2 shows from two lines on; =>2 never",
       [](TVODBGrid& g) {
         g.ColumnFields = {"NAME", "CITY", "AGE"};
         g.RealColumnWidths = {"50", "50", "50"};
         // For AGE, "=>2" is not the comparison ">=", so even with two lines per row that column
         // is not laid out.
         g.ColumnFieldLines = {"", ">=2", "=>2"};
         g.SetLinesPerRow(2);
       },
       {"NAME", "CITY"}, 0, 1, nullptr},
      {"lower-case true is read-only; True edits; a width that is no number takes the default",
       [](TVODBGrid& g) {
         g.ColumnFields = {"NAME", "CITY"};
         // "x7" is not a number, so NAME gets the default width of 64. Lower-case "true" makes a
         // column read-only, while "True" does not.
         g.RealColumnWidths = {"x7", "50"};
         g.ColumnEnabled = {"true", "True"};
       },
       {"NAME", "CITY"}, 0, 1,
       [](TVODBGrid& g) {
         EXPECT_TRUE(g.Columns()[0].ReadOnly);
         EXPECT_FALSE(g.Columns()[1].ReadOnly);
         EXPECT_EQ(g.columnWidth(0), 64);
       }},
      {"widths in characters become pixels at the zoom, and the list empties",
       [](TVODBGrid& g) {
         g.ColumnFields = {"NAME"};
         // A width of 10 characters is converted to pixels and zoomed. For example, a '0' that is
         // 7 pixels wide stores 74, and at zoom 150 the column shows 111 wide.
         g.ColumnWidths = {"10"};
         g.RealColumnWidths.clear();
         g.GridZoom = 150;
       },
       {"NAME"}, 0, 1,
       [](TVODBGrid& g) {
         const int zero = g.fontMetrics().horizontalAdvance(u'0');
         EXPECT_EQ(g.RealColumnWidths, QStringList{QString::number(10 * zero + 4)});
         EXPECT_TRUE(g.ColumnWidths.isEmpty());
         EXPECT_EQ(g.columnWidth(0), (10 * zero + 4) * 150 / 100);
       }},
      {"a line count that is no number: every line count shows the field",
       [](TVODBGrid& g) {
         g.ColumnFields = {"NAME", "CITY"};
         g.RealColumnWidths = {"50", "50"};
         g.ColumnFieldLines = {"", "<=x"};
       },
       {"NAME"}, 0, 1, nullptr},
  };
  // Each case builds its own grid on the shared source and unlinks it at the end, so no layout
  // leaks into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TVODBGrid g;
    c.Set(g);
    g.SetDataLink(&source);
    QStringList laid;
    for (const TVOGridColumn& col : g.Columns()) laid << col.FieldName;
    EXPECT_EQ(laid, c.Columns);
    EXPECT_EQ(g.HiddenFieldCount(), c.Hidden);
    EXPECT_EQ(g.FixedCols(), c.FixedCols);
    if (c.Check) c.Check(g);
    g.SetDataLink(nullptr);
  }
}

// Mends: a short list neither stops a move half-way nor falls out of step.
TEST_F(GridFixture, MovingAndOrderingColumnsKeepsEveryListInStep) {
  grid.ColumnFields = {"NAME", "ID", "CITY"};
  grid.ColumnTitles = {"Name", "Id"};  // one short
  grid.RealColumnWidths = {"50", "30", "70"};
  // The short title list is padded with "" before the move. {"Name", "Id", ""} with index 2 moved
  // to 0 gives {"", "Name", "Id"}.
  grid.MoveColumn(2, 0);
  EXPECT_EQ(grid.ColumnFields, QStringList({"CITY", "NAME", "ID"}));
  EXPECT_EQ(grid.ColumnTitles, QStringList({"", "Name", "Id"}));
  EXPECT_EQ(grid.RealColumnWidths, QStringList({"70", "50", "30"}));

  grid.ColumnFields = {"NAME", "ID", "CITY"};
  grid.ColumnTitles = {"Name", "Id", "City"};
  grid.RealColumnWidths = {"50", "30"};
  // Only positions 0 and 2 hold listed fields, and they are refilled as CITY then NAME, while ID
  // stays at 1. The padded widths {"50", "30", ""} follow to {"", "30", "50"}.
  grid.SetColumnOrder(QStringLiteral("CITY,NAME"));
  EXPECT_EQ(grid.ColumnFields, QStringList({"CITY", "ID", "NAME"}));
  EXPECT_EQ(grid.ColumnTitles, QStringList({"City", "Id", "Name"}));
  EXPECT_EQ(grid.RealColumnWidths, QStringList({"", "30", "50"}));
}

// ---- Painting, probed ----

QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

TEST_F(GridFixture, BrickRowColoursStayWithTheScreenRowsAfterScrolling) {
  Fill(40);
  Columns({"NAME", "CITY"}, {"120", "120"});
  grid.GetGridStyle()->SetRowStyle(TVODBGridStyle::gsBrick);
  Show();
  // With the indicator off, CITY starts at x 120, so x 200 is inside CITY on every row.
  grid.SetOptions(grid.GetOptions() & ~TVODBGridOptions(dgIndicator));
  auto probe = [&](int screenRow) {
    const QImage shot = Shot();
    // Each row is one pixel taller than its text height because of the row line, so the middle of
    // screen row n is at n * pitch + pitch / 2.
    const int pitch = grid.DefaultRowHeight() + 1;
    return shot.pixel(200, screenRow * pitch + pitch / 2);  // in CITY: the current cell is NAME
  };
  const QRgb odd = Rgb(223, 223, 207), even = Rgb(191, 191, 160);
  EXPECT_EQ(probe(0), odd);
  EXPECT_EQ(probe(1), even);
  // Down past the bottom scrolls the records one by one.
  const int shown = grid.VisibleRowCount();
  // Pressing Down three times past the last visible row forces the grid to scroll, after which the
  // colours must still follow screen rows and not records.
  for (int i = 0; i < shown + 3; ++i) QTest::keyClick(&grid, Qt::Key_Down);
  QCoreApplication::processEvents();
  ASSERT_GT(grid.TopRow() + table.RecNo(), shown) << "the grid scrolled";
  for (int row = 0; row < 4; ++row) EXPECT_EQ(probe(row), row % 2 == 0 ? odd : even) << "screen row " << row;
}

TEST_F(GridFixture, APictureIsDrawnAtItsProportionsAndAHiddenColumnNotAtAll) {
  Fill(1);
  QImage photo(200, 100, QImage::Format_RGB32);
  // A plain red 200 x 100 image is stored as PNG in the graphic field, so its drawn area can be
  // found by its colour.
  photo.fill(QColor(255, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "PNG");
  table.Edit();
  table.FieldByName(QStringLiteral("PHOTO"))->SetAsBytes(png);
  table.Post();
  grid.ColumnFields = {"PHOTO", "CITY"};
  grid.RealColumnWidths = {"60", "80"};
  // "DEFAULT" keeps the normal cell colour for PHOTO, while CITY is painted in the blue built by
  // RGBValue.
  grid.ColumnColors = {"DEFAULT", QString::number(RGBValue(0, 0, 255))};
  grid.VoRowHeight = 20;
  Show();
  // With the indicator, lines and titles off, pixel (0, 0) of the viewport is the corner of the
  // first cell.
  grid.SetOptions(grid.GetOptions() & ~TVODBGridOptions(dgIndicator | dgColLines | dgRowLines | dgTitles));
  ASSERT_EQ(grid.DefaultRowHeight(), 20);
  QImage shot = Shot();
  // 200 x 100 in 60 x 20: 40 x 20 centred, drawn 1 inside: x 11..48, y 1..18.
  int left = 1000, right = -1, top = 1000, bottom = -1;
  // The bounding box of the red pixels inside the first cell is the rectangle the picture was
  // drawn in.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (shot.pixel(x, y) == Rgb(255, 0, 0)) left = qMin(left, x), right = qMax(right, x), top = qMin(top, y), bottom = qMax(bottom, y);
  EXPECT_EQ(QRect(QPoint(left, top), QPoint(right, bottom)), QRect(11, 1, 38, 18));
  EXPECT_EQ(shot.pixel(65, 15), Rgb(0, 0, 255)) << "the CITY column in its colour";

  grid.SetColumnVisible(1, false);
  shot = Shot();
  // Once CITY is hidden, no pixel along y 15 may still be blue.
  for (int x = 0; x < shot.width(); ++x) EXPECT_NE(shot.pixel(x, 15), Rgb(0, 0, 255)) << "x " << x;
}

TEST_F(GridFixture, SeveralFieldsShowOneBelowTheOtherWhenTheRowHasTheLines) {
  Fill(1);
  grid.ColumnFields = {"NAME"};
  grid.RealColumnWidths = {"100"};
  // The extra names are shown under the column's own field, one per line, up to the number of
  // lines per row.
  grid.ColumnFieldNames = {"CITY,NOSUCH,AGE"};
  Show();
  EXPECT_EQ(grid.CellText(0, 0), QStringLiteral("N001")) << "one line";
  grid.SetLinesPerRow(2);
  // Lines are joined with "\r\n". Two lines per row show NAME and then CITY.
  EXPECT_EQ(grid.CellText(0, 0), QStringLiteral("N001\r\nC1"));
  grid.SetLinesPerRow(4);
  EXPECT_EQ(grid.CellText(0, 0), QStringLiteral("N001\r\nC1\r\n21")) << "a name without a field is skipped";
  EXPECT_TRUE(grid.Columns()[0].WordWrap);
}

// ---- Keys and the wheel ----

TEST_F(GridFixture, TabSkipsTheFrozenColumnsAndCtrlLeftStopsBeforeThem) {
  Fill(3);
  Columns({"NAME", "CITY", "AGE", "BORN"}, {"60", "60", "60", "60"});
  grid.FixedColsRequired = 2;
  Show();
  // Ctrl+Right goes to the last column, 3. Tab from there moves to the next record, at the first
  // column after the two frozen ones.
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(grid.currentIndex().column(), 3);
  QTest::keyClick(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.currentIndex().column(), 2) << "the third data column of the next record";
  EXPECT_EQ(Name(), QStringLiteral("N002"));
  QTest::keyClick(&grid, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(grid.currentIndex().column(), 2);
  // Ctrl+Left stopped at column 2, the first unfrozen column, so Backtab from there goes back to
  // the previous record's last column.
  QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid.currentIndex().column(), 3) << "back past the frozen columns: the last column of the record before";
  EXPECT_EQ(Name(), QStringLiteral("N001"));
}

TEST_F(GridFixture, DownOnTheLastRecordAppendsUnlessCreationIsPrevented) {
  struct Case {
    TVODBGridOptions Options;
    bool Appends;
  } cases[] = {{TVODBGridOptions(3325), true}, {TVODBGridOptions(3325) | dgPreventCreate, false},
               {TVODBGridOptions(3325) & ~TVODBGridOptions(dgEditing), false}};
  Fill(2);
  Show();
  for (const Case& c : cases) {
    grid.SetOptions(c.Options);
    table.Last();
    // Only options that keep dgEditing and leave out dgPreventCreate let Down on the last record
    // start an insert.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(table.State() == dsInsert, c.Appends) << int(c.Options);
    // The new record has no typed data, so Up drops it and the count returns to 2.
    if (c.Appends) {
      EXPECT_EQ(grid.model()->rowCount(), 3) << "the new record has its row";
      // An untouched new record goes with Up.
      QTest::keyClick(&grid, Qt::Key_Up);
      EXPECT_EQ(table.State(), dsBrowse);
      EXPECT_EQ(table.RecordCount(), 2);
    }
    // Insert does nothing when creation is prevented.
    QTest::keyClick(&grid, Qt::Key_Insert);
    // In the appending case the insert cancelled by Up is started again by Insert, while in the
    // other cases the table stays in browse state.
    EXPECT_EQ(table.State() == dsInsert, c.Appends);
    if (table.State() == dsInsert) table.Cancel();
  }
}

TEST_F(GridFixture, ShiftDownSelectsAndShiftUpTakesTheLastBack) {
  Fill(6);
  grid.SetOptions(grid.GetOptions() | dgMultiSelect);
  Show();
  // The starting row plus three rows gained by Shift+Down makes 4 selected rows.
  for (int i = 0; i < 3; ++i) QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid.SelectedCount(), 4);
  QTest::keyClick(&grid, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(grid.SelectedCount(), 3);
  EXPECT_FALSE(grid.CurrentRowSelected() && Name() == QStringLiteral("N004"));
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.SelectedCount(), 0) << "a move without Shift ends the selection";
}

TEST_F(GridFixture, ANotchOfAnySizeMovesOneRecord) {
  Fill(10);
  Show();
  // Wheel deltas of -120, -960 and -1 each move forward exactly one record, whatever their size.
  for (int delta : {-120, -960, -1}) {
    const int before = table.RecNo();
    QWheelEvent wheel(QPointF(50, 20), grid.mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_EQ(table.RecNo(), before + 1) << delta;
  }
  QWheelEvent up(QPointF(50, 20), grid.mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, 480), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(grid.viewport(), &up);
  // Three notches down moved from record 1 to 4, and one notch up of any size goes back to 3.
  EXPECT_EQ(table.RecNo(), 3);
}

// ---- Bad input ----

TEST_F(GridFixture, ADateThatDoesNotReadOrAValueTheFieldRefusesKeepsTheField) {
  Fill(2);
  Columns({"NAME", "BORN", "AGE"}, {"60", "80", "60"});
  Show();
  struct Case {
    int Column;
    const char* Typed;
    int StateCode;
  } cases[] = {{1, "31/31/1999x", ErrInvalidDate}, {2, "many", ErrInvalidFieldValue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Rt().StateCode = 0;
    // The grid shows NAME, BORN and AGE, but the table also holds ID and CITY before BORN, so grid
    // column c is table field c + 2.
    const QString before = table.Fields(c.Column + 2)->AsString();
    grid.setCurrentIndex(grid.model()->index(0, c.Column));
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = grid.Editor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromLatin1(c.Typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Rt().StateCode, c.StateCode);
    EXPECT_EQ(table.FieldByName(grid.Columns()[size_t(c.Column)].FieldName)->AsString(), before);
    ASSERT_NE(grid.Editor(), nullptr) << "the text stays to be put right";
    EXPECT_EQ(grid.Editor()->text(), QString::fromLatin1(c.Typed));
    // The first Escape closes the editor and the second cancels the record edit, so the table is
    // back in browse state for the next case.
    QTest::keyClick(grid.Editor(), Qt::Key_Escape);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(table.State(), dsBrowse);
  }
}

TEST_F(GridFixture, ADeleteTheEngineRefusesKeepsTheRowAndShowsItsMessage) {
  Fill(3);
  Show();
  table.SetRecNo(2);
  // The data set refuses the delete by raising a database error. The grid has to keep the row and
  // pass the error's text on as a message.
  table.BeforeDelete = [](TDataSet*) { throw EDatabaseError(QStringLiteral("Record locked by another user.")); };
  ScriptedPrompts().ClearHistory();
  // The scripted answer accepts the confirmation question, so the delete reaches the engine that
  // then refuses it.
  ScriptedPrompts().PushResult(mrOk);  // "Delete record?"
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(Name(), QStringLiteral("N002"));
  EXPECT_EQ(grid.model()->rowCount(), 3);
  const auto& asked = ScriptedPrompts().History();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Delete record?"));
  EXPECT_EQ(asked[1].Text, QStringLiteral("Record locked by another user."));

  // Cancel stops it; with dgPreventDelete nothing is asked at all.
  table.BeforeDelete = nullptr;
  // This time Cancel answers the question, so the delete never reaches the table.
  ScriptedPrompts().ClearHistory();
  ScriptedPrompts().PushResult(mrCancel);
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(table.RecordCount(), 3);
  grid.SetOptions(grid.GetOptions() | dgPreventDelete);
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  // dgPreventDelete stops Ctrl+Delete before any question, so only the earlier Cancel prompt is in
  // the history.
  EXPECT_EQ(ScriptedPrompts().History().size(), 1u);
  // With both options cleared, Ctrl+Delete removes the record without asking.
  grid.SetOptions(grid.GetOptions() & ~TVODBGridOptions(dgPreventDelete | dgConfirmDelete));
  QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(table.RecordCount(), 2) << "without dgConfirmDelete no question";
}

}  // namespace
