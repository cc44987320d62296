// A screen's data grid on the real main window: it shows the screen's table,
// its popup menu takes the words of its VoParams and runs the programs bound
// to them, its ellipsis button runs the grid's pair; layouts come back from
// the registry when the screen names its key by an expression.
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "controls/controls.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "platform/database/datasource.h"
#include "platform/database/session.h"
#include "platform/registry.h"
#include "screens/screens.h"
#include "screenwindowtest.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

class ScreenGridTest : public ScreenWindowTest {
 protected:
  // Writes the form as a screen file of format 3.minor and opens it with the GE command, the way
  // an issued command would. It then looks the screen up among the open screens and returns null
  // if the command left none there, so callers assert before use.
  TSysDBBrowseForm* Open(const char* file, const StreamObject& form, int minor = 0) {
    Write(file, Screen(form, QString(), 3, minor));
    // The error code is checked, and the reported codes are printed on failure; the lookup below
    // runs either way.
    const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [") + QString::fromLatin1(file));
    EXPECT_EQ(out.ErrorCode, 0) << ReportedCodes();
    // Open screens are found by their upper-cased full path.
    auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens.Find(Path(file).toUpper()));
    if (screen) {
      // The window is shown, activated and exposed so that the mouse clicks in the tests reach
      // real widgets.
      screen->show();
      screen->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
    }
    return screen;
  }
  // Reads an interpreter variable as a number; the counters that GridCount programs raise are read
  // through it.
  double Num(const char* name) const { return Var(QString::fromLatin1(name)).toDouble(); }
};

// Builds a one-line program that adds one to the named variable. For example, GridCount("EDITED")
// gives VOSCRIPT:EV EDITED=EDITED+1, so each run of a bound program leaves a count.
QString GridCount(const char* name) { return QStringLiteral("VOSCRIPT:EV %1=%1+1").arg(QLatin1String(name)); }

// A screen over PEOPLE.DB with one grid on NAME, which has an ellipsis button.
StreamObject PeopleScreen(QStringList params) {
  StreamObject form = Form(QStringLiteral("People"));
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("PEOPLE.DB"), 1);
  // The single NAME column is 120 wide and has its edit button on. The grid's
  // OnEditButtonClickProg counts into ELLIPSIS, and the VoParams words come from the caller.
  form.Children.push_back(Object("TVODBGrid", QStringLiteral("Grid1"),
                                 {Int("Left", 8), Int("Top", 8), Int("Width", 300), Int("Height", 150),
                                  Text("DataSource", QStringLiteral("DataSorcerer1")), Strings("VoParams", params),
                                  Text("OnEditButtonClickProg", GridCount("ELLIPSIS")),
                                  Strings("ColumnFields", {QStringLiteral("NAME")}),
                                  Strings("RealColumnWidths", {QStringLiteral("120")}),
                                  Strings("ColumnEditButtons", {QStringLiteral("True")})}));
  return form;
}

// Collects the texts of the actions that are visible and are not separators, so a test sees the
// menu as it stands after its conditions were applied.
QStringList Shown(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) out << a->text();
  return out;
}

TEST_F(ScreenGridTest, TheGridShowsTheTableAndItsMenuAndButtonRunTheScreensPrograms) {
  MakeTable(Path("PEOPLE.DB"), {"Ann", "Bob"});
  // The counters start at zero and HIDE at "N", so the DELETE item's condition HIDE="Y" is false
  // at the first showing.
  RunIssuedCommand(QStringLiteral("EV EDITED=0:ELLIPSIS=0:HIDE=\"N\""));
  TSysDBBrowseForm* screen = Open("PEOPLE.SCR", PeopleScreen({QStringLiteral("EDIT CAPTION=Change"),
                                                              QStringLiteral("EDIT CLICK PROG=") + GridCount("EDITED"),
                                                              QStringLiteral("DELETE VISIBLE IF=HIDE=\"Y\"")}));
  ASSERT_NE(screen, nullptr);
  auto* grid = screen->findChild<TVODBGrid*>(QStringLiteral("Grid1"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->DataLink() && grid->DataLink()->DataSet()) << "the grid follows the shared table";
  // The opened table stands on a blank new record; once that goes, the grid reads the records.
  grid->DataLink()->DataSet()->Cancel();
  EXPECT_EQ(grid->GetScrollBars(), ControlTypes::ssBoth) << "a screen grid scrolls both ways";
  ASSERT_GE(grid->model()->rowCount(), 2) << "the grid shows the screen's table";
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("Ann"));

  // The right button opens the command menu with the screen's words.
  const QRect cell = grid->visualRect(grid->model()->index(1, 0));
  // Row 1 holds Bob. The same cell serves both right clicks and the ellipsis clicks below.
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
  // The grid keeps one command menu object, so the second showing below is checked on this same
  // pointer.
  QMenu* menu = grid->CommandMenu();
  ASSERT_TRUE(menu->isVisible());
  EXPECT_TRUE(Shown(menu).contains(QStringLiteral("Change")));
  EXPECT_FALSE(Shown(menu).contains(QStringLiteral("Delete"))) << "its condition is false";
  // Triggering the Edit item runs the EDIT CLICK PROG word's program. The menu is hidden and
  // events are flushed before EDITED is read.
  grid->CommandMenuItem(TVODBGrid::ciEdit)->trigger();
  menu->hide();
  QCoreApplication::processEvents();
  EXPECT_EQ(Num("EDITED"), 1) << ReportedCodes();

  // The condition is asked again at every showing.
  RunIssuedCommand(QStringLiteral("EV HIDE=\"Y\""));
  // With HIDE now "Y", the DELETE condition holds at this showing, which shows the condition is
  // evaluated again rather than remembered.
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_TRUE(Shown(menu).contains(QStringLiteral("Delete")));
  menu->hide();

  // The ellipsis of the current cell runs the grid's pair.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  // The first click makes the cell current. The second lands 4 pixels inside the cell's right
  // edge, where the current cell's ellipsis button sits.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
  QCoreApplication::processEvents();
  EXPECT_EQ(Num("ELLIPSIS"), 1) << ReportedCodes();
}

TEST_F(ScreenGridTest, AMenuPairRunsInPlaceOfTheItemsTextsAndConditions) {
  MakeTable(Path("PEOPLE.DB"), {"Ann"});
  RunIssuedCommand(QStringLiteral("EV POPPED=0"));
  TSysDBBrowseForm* screen = Open("PEOPLE.SCR", PeopleScreen({QStringLiteral("EDIT VISIBLE IF=1=2")}));
  ASSERT_NE(screen, nullptr);
  auto* grid = screen->findChild<TVODBGrid*>(QStringLiteral("Grid1"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->DataLink() && grid->DataLink()->DataSet());
  grid->DataLink()->DataSet()->Cancel();
  // With an OnPopUpProg set on the command menu, the showing runs that program instead of
  // evaluating the item conditions. So EDIT's false condition 1=2 does not hide it.
  grid->CommandMenu()->OnPopUpProg = GridCount("POPPED");
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(Num("POPPED"), 1) << ReportedCodes();
  EXPECT_TRUE(Shown(grid->CommandMenu()).contains(QStringLiteral("Edit"))) << "the pair ran instead of the conditions";
  grid->CommandMenu()->hide();
}

// The registry key a screen names by an expression brings its grids' layouts
// back as it loads; a plain key does not.
TEST_F(ScreenGridTest, AnExpressionKeyRestoresTheSavedLayoutAtLoad) {
  // The saved widths' value name ends with the primary screen's size, for example 1920x1080, so
  // the saved entry matches whatever display the test runs on.
  const QSize s = QGuiApplication::primaryScreen()->geometry().size();
  const QString size = QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
  // Both screens get the same saved layout under their own file names, so the two loads differ
  // only in how their key is written.
  for (const char* file : {"CUST.SCR", "PLAIN.SCR"}) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Velmora Vivede Software\\Velmora Vivede\\ORDERS\\Form LayOut\\") +
                                QString::fromLatin1(file) + QStringLiteral("\\GRID1\\1.1\\DEFAULT"),
                            true));
    // The saved layout puts CITY before NAME, with widths 90 and 40; ID is not among the saved
    // fields.
    reg.WriteString(QStringLiteral("Line1Fields"), QStringLiteral("CITY,NAME"));
    reg.WriteString(QStringLiteral("Line1Widths") + size, QStringLiteral("90,40"));
  }
  auto screenWithKey = [](const QString& key) {
    StreamObject form = Form();
    form.Children.push_back(Object(
        "TVODBGrid", QStringLiteral("GRID1"),
        {Strings("ColumnFields", {QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("CITY")}),
         Strings("RealColumnWidths", {QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("70")}),
         {QStringLiteral("Options"), [] {
            StreamValue set;
            set.Type = StreamValueType::Set;
            set.Set = {QStringLiteral("dgTitles"), QStringLiteral("dgSaveLayout")};
            return set;
          }()}}));
    // The screen's registry key travels as the text of a hidden RegistryKey component: either the
    // key itself or an expression.
    form.Children.push_back(Hidden(QStringLiteral("RegistryKey"), key));
    return form;
  };
  // The expression "ORD"+"ERS" evaluates to ORDERS, the key the layout was written under.
  TSysDBBrowseForm* screen = Open("CUST.SCR", screenWithKey(QStringLiteral("\"ORD\"+\"ERS\"")));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->RegistryKey, QStringLiteral("ORDERS"));
  auto* grid = screen->findChild<TVODBGrid*>(QStringLiteral("GRID1"));
  ASSERT_NE(grid, nullptr);
  // Saved fields come first in their saved order, and ID, which is not saved, follows with its
  // designed width. NAME,ID,CITY at 50,30,70 becomes CITY,NAME,ID at 90,40,30.
  EXPECT_EQ(grid->ColumnFields, QStringList({"CITY", "NAME", "ID"}));
  EXPECT_EQ(grid->RealColumnWidths, QStringList({"90", "40", "30"}));
  // The grid remembers DEFAULT as the section its layout came from.
  EXPECT_EQ(grid->RegistrySection, QStringLiteral("DEFAULT"));

  // The same text without quotes is a plain key, and its grid keeps the designed column order.
  TSysDBBrowseForm* plain = Open("PLAIN.SCR", screenWithKey(QStringLiteral("ORDERS")));
  ASSERT_NE(plain, nullptr);
  auto* kept = plain->findChild<TVODBGrid*>(QStringLiteral("GRID1"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->ColumnFields, QStringList({"NAME", "ID", "CITY"})) << "a plain key restores nothing at load";
}

}  // namespace
