// The screen files kept in the source tree (the demo project's screen and the
// fuzz target's seeds) are the writer's own output: each is compared with what
// the writer gives now, and VELMORA_REGENERATE_FIXTURES=1 writes them again.
// The demo screen then runs on the demo project: its button stores a visitor
// in the demo table and says so.
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "controls/controls.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "platform/database/datasource.h"
#include "runtime/framesets.h"
#include "platform/database/session.h"
#include "screens/screens.h"
#include "shell/shelltestfixture.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

// Joins the given path to the source folder named by the environment; it yields a path rooted at
// "/" if the variable is unset, which the fixture test asserts against.
QString Source(const QString& relative) { return qEnvironmentVariable("VELMORA_SOURCE_DIR") + u'/' + relative; }
// Only the exact value "1" turns regeneration on.
bool Regenerating() { return qEnvironmentVariable("VELMORA_REGENERATE_FIXTURES") == u"1"; }

// The demo's contacts screen: a caption, a label, a button running ADD of
// CONTACTS.PRG, an edit of the NAME field, the table CONTACTS.DB as the
// window's own data file. Every control has its size, as a designed screen's
// controls do: the stream gives a control its bounds. The screen names the
// style sheet CONTACTS, and its label the style TITLE, so that a style a
// user defines under those names shows on it.
QByteArray DemoScreen() {
  StreamObject form = Form(QStringLiteral("Contacts"));
  // The contacts screen's own table, opened through the data source DataSorcerer1 that the edit
  // below names.
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("CONTACTS.DB"), 1);
  form.Children.push_back(Object("TVOLabel", QStringLiteral("Intro"),
                                 {Int("Left", 8), Int("Top", 8), Int("Width", 300), Int("Height", 20),
                                  Int("Tag", 16384), Text("Caption", QStringLiteral("Visitors of the demo")),
                                  Strings("VoParams", {QStringLiteral("STYLE NAME=TITLE")})}));
  StreamObject button = Button(QStringLiteral("AddButton"), QStringLiteral("Add visitor"), QStringLiteral("CONTACTS"),
                               QStringLiteral("ADD"));
  // Button's second and third properties are replaced to move the button below the label and widen
  // it; the other properties from Button stay as they are.
  button.Properties[1] = Int("Top", 40);
  button.Properties[2] = Int("Width", 120);
  form.Children.push_back(button);
  form.Children.push_back(Object("TVODBEdit", QStringLiteral("NameField"),
                                 {Int("Left", 140), Int("Top", 40), Int("Width", 160), Int("Height", 24),
                                  Text("DataSource", QStringLiteral("DataSorcerer1")), Text("DataField", QStringLiteral("NAME"))}));
  // The hidden StyleSheet component gives the screen's style sheet name, which the demo test's
  // STYLESHEET CONTACTS line refers to.
  form.Children.push_back(Hidden(QStringLiteral("StyleSheet"), QStringLiteral("CONTACTS")));
  return Screen(form, QStringLiteral("CONTACTS.DB"), 3, 5);
}

// The demo's grid screen: the products of PRODUCTS.DB in a grid whose code
// column stays while the others scroll, in brick rows, with a second line
// per row that shows each product's note under its name.
QByteArray DemoGridScreen() {
  StreamObject form = Form(QStringLiteral("Products"));
  AddTable(form, QStringLiteral("1"), QString(), QStringLiteral("PRODUCTS.DB"), 1);
  // The grid's Options are written as a set value built by hand, since no helper here makes sets.
  StreamValue options;
  options.Type = StreamValueType::Set;
  options.Set = {QStringLiteral("dgEditing"), QStringLiteral("dgTitles"), QStringLiteral("dgIndicator"),
                 QStringLiteral("dgColumnResize"), QStringLiteral("dgColLines"), QStringLiteral("dgRowLines"),
                 QStringLiteral("dgTabs"), QStringLiteral("dgConfirmDelete"), QStringLiteral("dgCancelOnExit"),
                 QStringLiteral("dgMultiSelect"), QStringLiteral("dgRowHighLight")};
  // The column lists run in parallel, five entries each. CODE is written as not enabled, NOTE is
  // the second line under NAME, and with one fixed column required the grid test expects two fixed
  // columns: the indicator and the code.
  form.Children.push_back(Object(
      "TVODBGrid", QStringLiteral("ProductGrid"),
      {Int("Left", 8), Int("Top", 8), Int("Width", 380), Int("Height", 260),
       Text("DataSource", QStringLiteral("DataSorcerer1")),
       Strings("ColumnFields", {"CODE", "NAME", "CITY", "PRICE", "STOCK"}),
       Strings("ColumnTitles", {"Code", "Product", "Made in", "Price", "Stock"}),
       Strings("RealColumnWidths", {"60", "140", "100", "70", "60"}),
       Strings("ColumnEnabled", {"False", "True", "True", "True", "True"}),
       Strings("ColumnFieldNames", {"", "NOTE", "", "", ""}),
       Int("FixedColsRequired", 1), Int("LinesPerRow", 2), {QStringLiteral("HasScrollBars"), StreamValue::Boolean(true)},
       {QStringLiteral("Options"), options}, Ident("GridStyle.RowStyle", QStringLiteral("gsBrick"))}));
  return Screen(form, QStringLiteral("PRODUCTS.DB"));
}

// The demo's products: thirty of them, enough to scroll.
void MakeDemoProducts(const QString& path) {
  // Creates and fills a new table at path. The index on _RecNo is primary, and the table is closed
  // again at the end.
  TTable t;
  t.TableName = path;
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("CODE"), ftString, 6);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 30);
  t.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("PRICE"), ftFloat);
  t.FieldDefs.Add(QStringLiteral("STOCK"), ftInteger);
  t.FieldDefs.Add(QStringLiteral("NOTE"), ftString, 40);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.CreateTable();
  t.Open();
  const char* kinds[] = {"Teapot", "Lamp", "Chair", "Kettle", "Clock", "Mirror"};
  const char* cities[] = {"Porto", "Lyon", "Graz", "Turku", "Brno"};
  // Row 1, for example, gets CODE P001, NAME "Lamp no. 1" (kinds[1]), CITY Lyon, PRICE 12.5, STOCK
  // 7 and NOTE "in store"; the grid test reads that first name and note.
  for (int i = 1; i <= 30; ++i) {
    t.Append();
    // The number is padded to three digits with zeros, so 30 becomes P030.
    t.FieldByName(QStringLiteral("CODE"))->SetAsString(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')));
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("%1 no. %2").arg(QLatin1String(kinds[i % 6])).arg(i));
    t.FieldByName(QStringLiteral("CITY"))->SetAsString(QString::fromLatin1(cities[i % 5]));
    // Prices rise by 3 from 12.5 at row 1 to 99.5 at row 30.
    t.FieldByName(QStringLiteral("PRICE"))->SetAsString(QString::number(9.5 + i * 3));
    // Stock stays between 0 and 39; row 6 gives 42 % 40 = 2.
    t.FieldByName(QStringLiteral("STOCK"))->SetAsString(QString::number((i * 7) % 40));
    // Every third row is "back soon"; all the others are "in store".
    t.FieldByName(QStringLiteral("NOTE"))->SetAsString(i % 3 == 0 ? QStringLiteral("back soon") : QStringLiteral("in store"));
    t.Post();
  }
  t.Close();
}

// The demo's welcome screen, shown beside the contacts in the demo's frame set.
QByteArray DemoWelcomeScreen() {
  StreamObject form = Form(QStringLiteral("Welcome"));
  form.Children.push_back(Object("TVOLabel", QStringLiteral("Hello"),
                                 {Int("Left", 8), Int("Top", 8), Int("Width", 280), Int("Height", 20),
                                  Text("Caption", QStringLiteral("Welcome to the Velmora demo"))}));
  form.Children.push_back(Object("TVOLabel", QStringLiteral("Hint"),
                                 {Int("Left", 8), Int("Top", 36), Int("Width", 280), Int("Height", 40),
                                  Text("Caption", QStringLiteral("Drag the bar to the right to share the room."))}));
  return Screen(form);
}

// Seeds of the screen-file fuzz target: each version, the menu stream, the
// hidden components, a headerless stream with an old edit and memo.
std::vector<std::pair<QString, QByteArray>> Seeds() {
  // Each pair is a file name under the fuzz corpus folder and the bytes the writer gives for it.
  std::vector<std::pair<QString, QByteArray>> seeds;
  StreamObject form = Form();
  form.Children.push_back(Button(QStringLiteral("Ok"), QStringLiteral("OK"), QStringLiteral("A"), QStringLiteral("B")));
  // A button with an empty name and caption.
  form.Children.push_back(Button(QString(), QString()));
  seeds.emplace_back(QStringLiteral("v30.scr"), Screen(form));
  // The hidden seed is a copy of the plain form, with the hidden components, the event code list
  // and a table added.
  StreamObject hidden = form;
  hidden.Children.push_back(Hidden(QStringLiteral("VODummyCoordinatePanel"), QStringLiteral("5|6"), 3));
  hidden.Children.push_back(Hidden(QStringLiteral("StyleSheet"), QStringLiteral("Main")));
  hidden.Children.push_back(Hidden(QStringLiteral("ColourRememberingDummy"), QStringLiteral("REZW800H600P96F400"), -6));
  hidden.Children.push_back(Object("TVOListBox", QStringLiteral("VelmoraZazazuFormEventCodeList"),
                                   {Strings("Items", {"A", "B", "C", "D", "E", "F", "G", "H"})}));
  // The table names a file that does not exist, so this seed also covers a screen whose data file
  // is missing.
  AddTable(hidden, QStringLiteral("1"), QString(), QStringLiteral("NOSUCH.DB"), 1);
  seeds.emplace_back(QStringLiteral("v35hidden.scr"), Screen(hidden, QStringLiteral("NOSUCH.DB"), 3, 5));
  // The menu seed goes through WriteScreenFile, which takes the form and its menu together, rather
  // than through Screen.
  ScreenFileContent withMenu;
  withMenu.Form = form;
  withMenu.Form.Children.push_back(Object("TMenuPanel", QStringLiteral("MenuPanel1")));
  StreamObject menu = Object("TMainMenu", QStringLiteral("MainMenu1"));
  StreamObject file = Object("TVOMenuItem", QStringLiteral("File1"), {Text("Caption", QStringLiteral("&File"))});
  file.Children.push_back(Object("TVOMenuItem", QStringLiteral("Run1"),
                                 {Text("Caption", QStringLiteral("&Run")), Text("OnClickProg", QStringLiteral("VOSCRIPT:EV X=1"))}));
  menu.Children.push_back(file);
  withMenu.Menu = menu;
  seeds.emplace_back(QStringLiteral("menu.scr"), WriteScreenFile(withMenu));
  StreamObject old = Form();
  old.Children.push_back(Object("TVOEdit", QStringLiteral("E"), {Strings("Lines.Strings", {QStringLiteral("x")})}));
  // Written with WriteComponentResource alone, so this seed is the component stream only.
  seeds.emplace_back(QStringLiteral("headerless.scr"), WriteComponentResource(old));
  // Pages, a tree view with its pictures, texts and conditions, design metrics.
  StreamObject parts = Form();
  StreamObject pages = Object("TVOPageControl", QStringLiteral("Pages"), {Int("Width", 200), Int("Height", 100)});
  StreamObject page = Object("TTabSheet", QStringLiteral("Sheet1"),
                             {Ident("PageControl", QStringLiteral("Pages")), Text("Caption", QStringLiteral("One"))});
  page.Children.push_back(Button(QStringLiteral("OnPage"), QStringLiteral("P")));
  pages.Children.push_back(page);
  parts.Children.push_back(pages);
  parts.Children.push_back(Object("TVOTreeView", QStringLiteral("Tree"), {Strings("NodeList", {"A", "B"})}));
  StreamValue bitmap;
  bitmap.Type = StreamValueType::Binary;
  // A two-byte binary value.
  bitmap.Bytes = QByteArray("IL", 2);
  parts.Children.push_back(Object("TImageList", QStringLiteral("__TreePicTree"), {{QStringLiteral("Bitmap"), bitmap}}));
  parts.Children.push_back(Object("TVOEdit", QStringLiteral("Ed"),
                                  {Int("Tag", 16384), Strings("VoParams", {"TEXT VAR=\"A\"+\"B\"", "VISIBLE IF=;IF 1=2"})}));
  parts.Children.push_back(Hidden(QStringLiteral("ColourRememberingDummy"), QStringLiteral("REZW640H480P96F300"), -10001));
  seeds.emplace_back(QStringLiteral("parts.scr"), Screen(parts, QString(), 3, 5));
  return seeds;
}

// When regenerating, the bytes are written and nothing is compared. Otherwise the file must exist
// and match exactly. A failed ASSERT returns only from this helper, so the test goes on to the
// next file.
void CheckOrWrite(const QString& path, const QByteArray& bytes) {
  if (Regenerating()) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    return;
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(f.readAll(), bytes) << path.toStdString() << " is not what the writer gives now";
}

TEST(ScreenFixtures, TheKeptScreenFilesAreTheWritersOwn) {
  // Without the source folder, every path below would be wrong, so the test stops here.
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"));
  CheckOrWrite(Source(QStringLiteral("demo/screens/CONTACTS.SCR")), DemoScreen());
  CheckOrWrite(Source(QStringLiteral("demo/screens/PRODUCTS.SCR")), DemoGridScreen());
  CheckOrWrite(Source(QStringLiteral("demo/screens/WELCOME.SCR")), DemoWelcomeScreen());
  for (const auto& [name, bytes] : Seeds()) CheckOrWrite(Source(QStringLiteral("fuzz/corpus/screenfile/") + name), bytes);
  const QString table = Source(QStringLiteral("demo/data/CONTACTS.DB"));
  // The data tables are made only when regenerating and only if absent, so an existing table is
  // never replaced; in a normal run they must already exist.
  if (Regenerating() && !QFile::exists(table)) MakeTable(table, {"Ada Lovelace"});
  EXPECT_TRUE(QFile::exists(table));
  const QString products = Source(QStringLiteral("demo/data/PRODUCTS.DB"));
  if (Regenerating() && !QFile::exists(products)) MakeDemoProducts(products);
  EXPECT_TRUE(QFile::exists(products));
}

// Copies every file and folder, hidden ones too, with the folders handled recursively. It stops
// with false at the first copy or folder that fails.
bool CopyFolder(const QString& from, const QString& to) {
  QDir source(from);
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = to + u'/' + entry.fileName();
    if (entry.isDir() ? !CopyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) return false;
  }
  return true;
}

// The demo project copied to a temporary folder, its tables writable, and
// started in the real main window; closed again after the test.
class DemoProjectTest : public testing::Test {
 protected:
  void SetUp() override {
    // Any application forms left over are destroyed before the demo's own are created.
    DestroyApplicationForms();
    // Keeps the application alive when the test closes the demo's windows.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(CopyFolder(Source(QStringLiteral("demo")), copy.path()));
    // The copied tables are made readable and writable by the owner, since the test adds a visitor
    // to CONTACTS.DB.
    for (const QFileInfo& table : QDir(copy.filePath(QStringLiteral("data"))).entryInfoList(QDir::Files))
      QFile::setPermissions(table.filePath(), QFile::ReadOwner | QFile::WriteOwner);
    // Starts the system with the copied project's ini file as its argument.
    SetCommandLine({QStringLiteral("velmora"), copy.filePath(QStringLiteral("velmora.ini"))});
    CreateApplicationForms();
    main = Forms().MainForm;
    ASSERT_TRUE(main && main->StartupSucceeded());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  }
  void TearDown() override { CloseDemo(); }
  // Closes the system and lets go of its tables, so that they can be read.
  void CloseDemo() {
    DestroyApplicationForms();
    RemoveWorkingFolder();
    ResetDataFiles();
  }
  // The temporary folder and the copy inside it are removed when the fixture is destroyed.
  QTemporaryDir copy;
  TSysIntMainForm* main = nullptr;
};

TEST_F(DemoProjectTest, TheDemoScreensButtonAddsAVisitor) {
  const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [CONTACTS.SCR"));
  ASSERT_EQ(out.ErrorCode, 0) << out.StateCode;
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->HasDataFile);
  auto* button = screen->findChild<TVOButton*>(QStringLiteral("AddButton"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(button));
  auto* name = screen->findChild<TVODBEdit*>(QStringLiteral("NameField"));
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, QStringLiteral("Grace Hopper"));
  // Any prompt after this count came from the button's program.
  const size_t before = ScriptedPrompts().History().size();
  QTest::mouseClick(button, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_GT(ScriptedPrompts().History().size(), before);
  EXPECT_TRUE(ScriptedPrompts().History().back().Text.contains(QStringLiteral("visitor"))) 
      << ScriptedPrompts().History().back().Text.toStdString();
  // A style defined under the screen's names restyles its label on STYLEAPPLY.
  auto* intro = screen->findChild<TVOLabel*>(QStringLiteral("Intro"));
  ASSERT_NE(intro, nullptr);
  // Each line must run with state code 0. Together they define a red font for the style TITLE
  // under the sheet CONTACTS and then apply the styles.
  for (const char* line : {"EV Z=1 ;STYLESHEET CONTACTS", "EV Z=1 ;STYLENAME TITLE", "EV Z=1 ;STYLEFONTCOLOR RED",
                           "EV X=STYLEAPPLY(0)"})
    EXPECT_EQ(RunIssuedCommand(QString::fromLatin1(line)).StateCode, 0) << line;
  EXPECT_EQ(intro->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  screen->close();
  // The demo is closed before the table is read, so the table is free to be opened here.
  CloseDemo();
  TTable t;
  t.TableName = copy.filePath(QStringLiteral("data/CONTACTS.DB"));
  t.Open();
  // The table starts with the one row written when it was made, so two rows means the typed name
  // was stored.
  ASSERT_EQ(t.RecordCount(), 2) << "the visitor was stored";
  t.Last();
  EXPECT_EQ(t.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Grace Hopper"));
  t.Close();
}

TEST_F(DemoProjectTest, TheDemoGridScreenShowsTheProductsWithTheCodesFrozen) {
  const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [PRODUCTS.SCR"));
  ASSERT_EQ(out.ErrorCode, 0) << out.StateCode;
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(screen, nullptr);
  auto* grid = screen->findChild<TVODBGrid*>(QStringLiteral("ProductGrid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->DataLink() && grid->DataLink()->DataSet());
  TDataSet* table = grid->DataLink()->DataSet();
  // The grid's table may come up inserting a new row; it is cancelled so that First lands on the
  // first stored product.
  if (table->State() == dsInsert) table->Cancel();
  table->First();
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->GetGridStyle()->GetRowStyle(), TVODBGridStyle::gsBrick);
  // The required fixed column plus the indicator column gives two.
  EXPECT_EQ(grid->FixedCols(), 2) << "the indicator and the code";
  EXPECT_EQ(grid->GetScrollBars(), ControlTypes::ssBoth);
  EXPECT_GT(grid->model()->rowCount(), 5);
  // Row 0, column 1 shows the first product's name and, after a CRLF, its note.
  EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("Lamp no. 1\r\nin store")) << "the note under the name";
  EXPECT_EQ(grid->currentIndex().column(), 1) << "the frozen code is never current";
}

TEST_F(DemoProjectTest, TheDemoFrameSetShowsItsTwoScreensSideBySide) {
  const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [DEMO.SFD"));
  ASSERT_EQ(out.ErrorCode, 0) << out.StateCode;
  ASSERT_EQ(out.StateCode, 0);
  const TFrameSet* set = FindFrameSet(Rt().CurrentFrameSet);
  ASSERT_NE(set, nullptr);
  auto* welcome = qobject_cast<TSysDBBrowseForm*>(set->Frames[0].Window.data());
  auto* contacts = qobject_cast<TSysDBBrowseForm*>(set->Frames[1].Window.data());
  ASSERT_TRUE(welcome && contacts);
  EXPECT_EQ(welcome->windowTitle(), QStringLiteral("Welcome"));
  EXPECT_EQ(contacts->windowTitle(), QStringLiteral("Contacts"));
  const QRect left = welcome->parentWidget()->geometry(), right = contacts->parentWidget()->geometry();
  EXPECT_EQ(left.left(), 0);
  // The right frame starts five pixels past the left one's last column, and it ends at the right
  // edge of the MDI viewport.
  EXPECT_EQ(right.left(), left.right() + 1 + 5) << "side by side with a 5-pixel bar between";
  EXPECT_EQ(right.right() + 1, main->MdiArea->viewport()->width());
  ASSERT_TRUE(set->Dividers[0]);
  EXPECT_TRUE(set->Dividers[0]->isVisible());
  EXPECT_EQ(Interp().Kept.OptTargetFrame, QStringLiteral("Contacts"));
}

}  // namespace
