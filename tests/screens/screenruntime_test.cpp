// A screen window at run time: lists, combo boxes and trees filled from
// memory variables, the grid layouts under the screen's registry key (and the
// keys refused because they reach outside it), a toolbar file that is not
// there, and the before and after pairs around activation.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "controls/controls.h"
#include "interpreter/interpstate.h"
#include "language/sysvars.h"
#include "language/varstore.h"
#include "memfiles/memfilestore.h"
#include "platform/registry.h"
#include "runtime/errorcodes.h"
#include "screens/memoryfill.h"
#include "screens/screens.h"
#include "screenwindowtest.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

using Rows = QVector<QPair<QString, QString>>;

// Collects each entry's Node in order, so a test can compare the order OrderMemoryTree returns as
// one list of names.
QStringList Nodes(const QVector<MemoryTreeEntry>& entries) {
  QStringList out;
  for (const MemoryTreeEntry& e : entries) out << e.Node;
  return out;
}

// Family letter 'A' takes "A(1)" and the lower-case "a(3)", drops the empty "A(2)" and skips
// "A()", "B(1)" and "AB(1)", giving Red, Blue. With the flag set the same items come reversed,
// Blue then Red. A letter no row uses gives an empty list.
TEST(MemoryFill, ListItemsTakeTheFamilysNonEmptyValues) {
  const Rows rows = {{"A(1)", "Red"}, {"A(2)", ""}, {"a(3)", "Blue"}, {"A()", "Short"}, {"B(1)", "Other"}, {"AB(1)", "No"}};
  EXPECT_EQ(MemoryListItems(rows, u'A', false), QStringList({"Red", "Blue"}));
  EXPECT_EQ(MemoryListItems(rows, u'a', true), QStringList({"Blue", "Red"}));
  EXPECT_TRUE(MemoryListItems(rows, u'Z', false).isEmpty());
}

// Keys read as (parent, node[, image]): "T(PARENT,CHILD,2)" gives parent PARENT and image 2, and "
// x " comes back as node X. "T(1)", with one argument, yields no entry, so three are left.
TEST(MemoryFill, TreeEntriesAndTheirOrder) {
  const Rows rows = {{"T(PARENT,CHILD,2)", "Leaf"}, {"T(0,PARENT)", "Top"}, {"T(0, x ,abc)", "X"}, {"T(1)", "skipped"}};
  const QVector<MemoryTreeEntry> entries = MemoryTreeEntries(rows, u'T');
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0].Parent, QStringLiteral("PARENT"));
  EXPECT_EQ(entries[0].Image, 2);
  EXPECT_EQ(entries[2].Node, QStringLiteral("X"));
  EXPECT_EQ(entries[2].Image, -1) << "an image that is no number";
  // Starts true so the checks below show that OrderMemoryTree clears the flag when there is no
  // cycle.
  bool cycle = true;
  // Top-level entries move ahead of the others; a child follows its parent.
  EXPECT_EQ(Nodes(OrderMemoryTree(entries, &cycle)), QStringList({"PARENT", "X", "CHILD"}));
  EXPECT_FALSE(cycle);
  // Grandchildren before their parents, parents before theirs.
  const Rows deep = {{"T(B,C)", "c"}, {"T(A,B)", "b"}, {"T(0,A)", "a"}, {"T(0,Z)", "z"}};
  // Rows come child-first; the ordering puts the top-level A and Z first, then B under A, then C
  // under B.
  EXPECT_EQ(Nodes(OrderMemoryTree(MemoryTreeEntries(deep, u'T'), &cycle)), QStringList({"A", "Z", "B", "C"}));
  EXPECT_FALSE(cycle);
  // Parents that name each other: the ordering ends and says so.
  const Rows loop = {{"T(B,A)", "a"}, {"T(A,B)", "b"}, {"T(0,R)", "r"}};
  // B and A name each other as parent, so they can never be placed; all three entries still come
  // back and the flag is set.
  const QVector<MemoryTreeEntry> ordered = OrderMemoryTree(MemoryTreeEntries(loop, u'T'), &cycle);
  EXPECT_TRUE(cycle);
  EXPECT_EQ(ordered.size(), 3);
}

class ScreenRuntimeTest : public ScreenWindowTest {
 protected:
  // A memory file of the rows, current, in its window.
  void MemoryFileOf(const Rows& rows) {
    // CREATE of a .MEM file makes a memory file current. processEvents lets what the command
    // posted run before the store is read.
    ASSERT_EQ(RunIssuedCommand(QStringLiteral("CREATE [.MEM]")).ErrorCode, 0);
    QCoreApplication::processEvents();
    // The cast assumes this fixture's variable store is a MemoryFileStore, which owns the current
    // memory file.
    auto& store = static_cast<MemoryFileStore&>(Vars());
    const QString file = store.CurrentMemoryFile();
    ASSERT_FALSE(file.isEmpty());
    // Each row becomes a variable of the current file, named as given, e.g. "A(1)" with value
    // "Red".
    for (const auto& [name, value] : rows) store.MakeVar(file, name, value);
  }
  StreamObject ListForm() {
    StreamObject form = Form(QStringLiteral("Lists"));
    // The VoParams line TEXT VAR="A" ties the combo to family A, so it fills when the screen
    // loads.
    form.Children.push_back(Object("TVOComboBox", QStringLiteral("Colours"),
                                   {Int("Left", 8), Int("Top", 8), Int("Width", 120), Int("Height", 22),
                                    Strings("VoParams", {"TEXT VAR=\"A\""})}));
    form.Children.push_back(Object("TVOListBox", QStringLiteral("Reversed"),
                                   {Int("Left", 8), Int("Top", 40), Int("Width", 120), Int("Height", 80),
                                    Strings("VoParams", {"TEXT VAR=\"A\""})}));
    // The tree has no VoParams and stays empty until FillTreeFromMemory is called below.
    form.Children.push_back(Object("TVOTreeView", QStringLiteral("Tree"),
                                   {Int("Left", 140), Int("Top", 8), Int("Width", 120), Int("Height", 120)}));
    return form;
  }
};

TEST_F(ScreenRuntimeTest, ACombosOneLetterTextFillsItFromTheMemoryVariables) {
  MemoryFileOf({{"A(1)", "Red"}, {"A(2)", ""}, {"A(3)", "Blue"}, {"T(PARENT,CHILD,2)", "Leaf"}, {"T(0,PARENT)", "Top"}});
  Write("LISTS.SCR", Screen(ListForm()));
  TSysDBBrowseForm* screen = Open("LISTS.SCR");
  ASSERT_NE(screen, nullptr);
  auto* combo = screen->findChild<TVOComboBox*>(QStringLiteral("Colours"));
  ASSERT_NE(combo, nullptr);
  // Two items, not three: A(2) is empty and is left out.
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("Red"));
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Blue"));
  auto* list = screen->findChild<TVOListBox*>(QStringLiteral("Reversed"));
  // OptReverse is the interpreter's command option that turns the fill around. It is cleared right
  // after so the reversed order stays with this one fill.
  Interp().Cmd.OptReverse = true;
  FillListFromMemory(list, u'A');
  Interp().Cmd.OptReverse = false;
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Blue"));
  auto* tree = screen->findChild<TVOTreeView*>(QStringLiteral("Tree"));
  FillTreeFromMemory(tree, u'T');
  // T(0,PARENT) puts PARENT at the top with caption "Top", and T(PARENT,CHILD,2) hangs "Leaf"
  // under it with image 2.
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Top"));
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
  QTreeWidgetItem* leaf = tree->topLevelItem(0)->child(0);
  EXPECT_EQ(leaf->text(0), QStringLiteral("Leaf"));
  EXPECT_EQ(tree->ImageIndex(leaf), 2);
  EXPECT_EQ(Rt().StateCode, 0);
  // A cycle among the tree's parents: what can be placed is, and the program hears why.
  auto& store = static_cast<MemoryFileStore&>(Vars());
  // T(Y,X) and T(X,Y) name each other as parent, forming a cycle the fill cannot place.
  store.MakeVar(store.CurrentMemoryFile(), QStringLiteral("T(Y,X)"), QStringLiteral("x"));
  store.MakeVar(store.CurrentMemoryFile(), QStringLiteral("T(X,Y)"), QStringLiteral("y"));
  FillTreeFromMemory(tree, u'T');
  EXPECT_EQ(tree->topLevelItemCount(), 1);
  // The fill keeps what it can place (still one top-level item) and reports ErrInvalidFormat with
  // a description. StateCode is reset after the check.
  EXPECT_EQ(Rt().StateCode, ErrInvalidFormat);
  EXPECT_FALSE(ErrorInfo().LastErrorDescription.isEmpty());
  Rt().StateCode = 0;
}

// No CREATE runs here, so no memory file is current.
TEST_F(ScreenRuntimeTest, WithoutACurrentMemoryFileTheFillIsError2) {
  Write("LISTS.SCR", Screen(ListForm()));
  TSysDBBrowseForm* screen = Open("LISTS.SCR");
  ASSERT_NE(screen, nullptr);
  auto* combo = screen->findChild<TVOComboBox*>(QStringLiteral("Colours"));
  combo->addItem(QStringLiteral("kept"));
  Rt().ErrorCode = 0;
  FillComboFromMemory(combo, u'A');
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_EQ(SysState().LastErrorDescription(), QStringLiteral("No memory file"));
  // The failed fill leaves the combo as it was: "kept" is still its only item.
  EXPECT_EQ(combo->count(), 1);
  Rt().ErrorCode = 0;
}

// A grid of three columns whose Options include dgSaveLayout, and a hidden RegistryKey field
// carrying the key the screen's layouts go under.
StreamObject LayoutForm(const QString& key) {
  StreamObject form = Form();
  StreamValue options;
  options.Type = StreamValueType::Set;
  options.Set = {QStringLiteral("dgTitles"), QStringLiteral("dgSaveLayout")};
  form.Children.push_back(Object("TVODBGrid", QStringLiteral("GRID1"),
                                 {Strings("ColumnFields", {QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("CITY")}),
                                  Strings("RealColumnWidths", {QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("70")}),
                                  {QStringLiteral("Options"), options}}));
  form.Children.push_back(Hidden(QStringLiteral("RegistryKey"), key));
  return form;
}

TEST_F(ScreenRuntimeTest, LayoutsGoUnderTheScreensKeyAndKeysReachingOutAreRefused) {
  const QString base = QStringLiteral("\\Software\\Velmora Vivede Software\\Velmora Vivede\\");
  Write("CUST.SCR", Screen(LayoutForm(QStringLiteral("ORDERS"))));
  TSysDBBrowseForm* screen = Open("CUST.SCR");
  ASSERT_NE(screen, nullptr);
  auto* grid = screen->findChild<TVODBGrid*>(QStringLiteral("GRID1"));
  ASSERT_NE(grid, nullptr);
  // Key = product path without its leading backslash, then the screen's key, "Form LayOut", the
  // screen file name and the grid name.
  EXPECT_EQ(screen->GridLayoutKey(grid), QStringLiteral("Software\\Velmora Vivede Software\\Velmora Vivede\\ORDERS\\Form LayOut\\CUST.SCR\\GRID1"));
  // Reordering, saving, putting back the file's order and then restoring must bring back CITY,
  // NAME, ID. That proves the restore reads what the save wrote.
  grid->ColumnFields = {QStringLiteral("CITY"), QStringLiteral("NAME"), QStringLiteral("ID")};
  Rt().ErrorCode = 0;
  screen->SaveGridLayouts();
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(Registry().KeyExists(base + QStringLiteral("ORDERS\\Form LayOut\\CUST.SCR\\GRID1")));
  grid->ColumnFields = {QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("CITY")};
  screen->RestoreGridLayouts();
  EXPECT_EQ(grid->ColumnFields, QStringList({"CITY", "NAME", "ID"})) << "saved and restored under ORDERS";

  // Parent references, either kind of separator, a rooted path, a drive and an embedded ".." are
  // each refused: save and restore both report ErrInvalidArgument, and GridLayoutKey gives an
  // empty string.
  for (const char* bad : {"..", "A\\B", "A/B", "\\ROOT", "C:", "X..Y"}) {
    SCOPED_TRACE(bad);
    screen->RegistryKey = QString::fromLatin1(bad);
    Rt().ErrorCode = 0;
    screen->SaveGridLayouts();
    EXPECT_EQ(Rt().ErrorCode, ErrInvalidArgument);
    Rt().ErrorCode = 0;
    screen->RestoreGridLayouts();
    EXPECT_EQ(Rt().ErrorCode, ErrInvalidArgument);
    EXPECT_TRUE(screen->GridLayoutKey(grid).isEmpty());
  }
  screen->RegistryKey = QStringLiteral("ORDERS");
  // With a valid key, a RegistrySection of ".." is refused in the same way.
  screen->RegistrySection = QStringLiteral("..");
  Rt().ErrorCode = 0;
  screen->RestoreGridLayouts();
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidArgument) << "the section too";
  Rt().ErrorCode = 0;
  // The refused "A\\B" left no key A under the product path.
  EXPECT_FALSE(Registry().KeyExists(base + QStringLiteral("A")));

  // A key from the screen file that reaches out: the screen loads without layouts.
  Write("OUT.SCR", Screen(LayoutForm(QStringLiteral("\"..\\ELSE\""))));
  TSysDBBrowseForm* out = Open("OUT.SCR");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->RegistryKey.isEmpty());
}

TEST_F(ScreenRuntimeTest, AMissingToolbarFileIs2AndKeepsTheToolbar) {
  Write("PLAIN.SCR", Screen(Form(QStringLiteral("Plain"))));
  TSysDBBrowseForm* screen = Open("PLAIN.SCR");
  ASSERT_NE(screen, nullptr);
  screen->ToolbarFile = QStringLiteral("KEPT.TBR");
  Rt().ErrorCode = 0;
  // A toolbar file that is not there reports ErrFileNotFound and leaves ToolbarFile naming the one
  // already loaded.
  screen->LoadScreenToolbar(QStringLiteral("NOSUCH.TBR"));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_EQ(screen->ToolbarFile, QStringLiteral("KEPT.TBR"));
  Rt().ErrorCode = 0;
}

TEST_F(ScreenRuntimeTest, TheBeforePairRunsOnceAfterActivationAndTheAfterPairOnLeaving) {
  StreamObject form = Form(QStringLiteral("Paired"));
  // In the event code list, this screen puts its before code in the first item and its after code
  // in the third.
  form.Children.push_back(Object("TVOListBox", QStringLiteral("VelmoraZazazuFormEventCodeList"),
                                 {Strings("Items", {"VOSCRIPT:EV BEFORE=BEFORE+1", "", "VOSCRIPT:EV AFTER=AFTER+1", "", "",
                                                    "", "", ""})}));
  Write("PAIRED.SCR", Screen(form));
  Write("OTHER.SCR", Screen(Form(QStringLiteral("Other"))));
  RunIssuedCommand(QStringLiteral("EV BEFORE=0:AFTER=0"));
  auto count = [this](const char* name) { return Var(QString::fromLatin1(name)).toDouble(); };
  TSysDBBrowseForm* paired = Open("PAIRED.SCR");
  ASSERT_NE(paired, nullptr);
  QCoreApplication::processEvents();
  // Opening makes the screen current without running the before pair. FormActivate on an already
  // current screen runs nothing either.
  EXPECT_EQ(count("BEFORE"), 0) << "loading made it current already";
  paired->FormActivate(nullptr);  // already current: nothing runs
  QCoreApplication::processEvents();
  EXPECT_EQ(count("BEFORE"), 0);
  TSysDBBrowseForm* other = Open("OTHER.SCR");
  ASSERT_NE(other, nullptr);
  main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
  QCoreApplication::processEvents();
  // Activating another child window runs the after pair of the screen left, once.
  EXPECT_EQ(count("AFTER"), 1) << "leaving it runs the after pair";
  main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(paired->parentWidget()));
  // The before pair is deferred: setActiveSubWindow alone has not run it, and the processEvents
  // below runs it exactly once.
  EXPECT_EQ(count("BEFORE"), 0) << "the before pair waits for the activation to end";
  QCoreApplication::processEvents();
  EXPECT_EQ(count("BEFORE"), 1) << "coming back runs it once";
  EXPECT_EQ(count("AFTER"), 1);
}

}  // namespace
