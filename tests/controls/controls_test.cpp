/*
 * Unit tests for the screen control classes, driven through their public members and Qt
 * properties. They cover event program and label properties, named tree nodes, the lookup combo's
 * close-up, gauge limits, menu item triggering, database registration for the lifetime of each
 * object, and tool bar sub-panels with their naming, scaling, merging and loading. Qt's
 * setProperty returns true only for a declared property; an undeclared name becomes a dynamic
 * property and returns false. So each EXPECT_TRUE on setProperty checks that the class publishes
 * that name.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "controls/controls.h"
#include "core/errors.h"

namespace {

// Each of the eight classes must publish OnClickProg and OnKeyLabel and keep what is written.
// OnAfterChangeProg must not exist, so reading it gives an invalid QVariant.
TEST(ControlClasses, EventProgramsArePublishedProperties) {
  QObject* controls[] = {new TVOButton, new TVODBCheckBox, new TVOComboBox, new TVODBGrid,
                         new TVOEdit,   new TVODBMemo,     new TVOTreeView, new TVOScrollPanel};
  for (QObject* c : controls) {
    // The class name is streamed after each check, so a failure names the class that lacks the
    // property.
    const char* cls = c->metaObject()->className();
    EXPECT_TRUE(c->setProperty("OnClickProg", QStringLiteral("MAIN.PRX"))) << cls;
    EXPECT_TRUE(c->setProperty("OnKeyLabel", QStringLiteral("KEYS"))) << cls;
    EXPECT_EQ(c->property("OnClickProg").toString(), QStringLiteral("MAIN.PRX")) << cls;
    EXPECT_EQ(c->property("OnKeyLabel").toString(), QStringLiteral("KEYS")) << cls;
    EXPECT_FALSE(c->property("OnAfterChangeProg").isValid()) << cls;
    // The controls were made with new and no parent, so each is freed here after its checks.
    delete c;
  }
  // Writing through the property must land in the plain OnChangeProg member, which is read
  // directly.
  TVOTreeView tree;
  EXPECT_TRUE(tree.setProperty("OnChangeProg", QStringLiteral("T.PRX")));
  EXPECT_EQ(tree.OnChangeProg, QStringLiteral("T.PRX"));
}

// Both tab controls must accept OnBeforeChangeProg and a writable AllowChange property; one of
// each is read back through its member.
TEST(ControlClasses, TabControlsKeepTheirChangeProgramsAndAnswer) {
  TVOTabSet tabs;
  TVOPageControl pages;
  for (QObject* c : {static_cast<QObject*>(&tabs), static_cast<QObject*>(&pages)}) {
    EXPECT_TRUE(c->setProperty("OnBeforeChangeProg", QStringLiteral("B.PRX")));
    EXPECT_TRUE(c->setProperty("AllowChange", false));
  }
  EXPECT_EQ(tabs.OnBeforeChangeProg, QStringLiteral("B.PRX"));
  EXPECT_FALSE(pages.AllowChange);
}

// Parent names match regardless of case, and ROOT or root adds at the top level, giving two
// top-level nodes, fruit and veg. A name already used is not added again: APPLE keeps the text
// Apple and image 5, not Again and 7. A node whose parent does not exist yet is not added at all:
// leek names VEG before VEG exists.
TEST(TreeView, NamedNodesGoUnderNamedParentsOnce) {
  TVOTreeView tree;
  tree.AddNamedNode(QStringLiteral("ROOT"), QStringLiteral("fruit"), 2, QStringLiteral("Fruit"));
  tree.AddNamedNode(QStringLiteral("FRUIT"), QStringLiteral("apple"), 5, QStringLiteral("Apple"));
  tree.AddNamedNode(QStringLiteral("Fruit"), QStringLiteral("APPLE"), 7, QStringLiteral("Again"));
  tree.AddNamedNode(QStringLiteral("VEG"), QStringLiteral("leek"), 1, QStringLiteral("Leek"));
  tree.AddNamedNode(QStringLiteral("root"), QStringLiteral("veg"), 3, QStringLiteral("Veg"));
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  QTreeWidgetItem* apple = tree.NodeByName(QStringLiteral("apple"));
  ASSERT_NE(apple, nullptr);
  EXPECT_EQ(apple->text(0), QStringLiteral("Apple"));
  EXPECT_EQ(apple->parent(), tree.NodeByName(QStringLiteral("FRUIT")));
  EXPECT_EQ(tree.ImageIndex(apple), 5);
  EXPECT_EQ(tree.NodeByName(QStringLiteral("LEEK")), nullptr) << "no parent VEG when it was added";
  // ClearNodes must also forget the names; otherwise FRUIT below would count as a duplicate and
  // the top-level count would stay 0.
  tree.ClearNodes();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_EQ(tree.NodeByName(QStringLiteral("FRUIT")), nullptr);
  tree.AddNamedNode(QStringLiteral("ROOT"), QStringLiteral("FRUIT"), 0, QStringLiteral("Fruit"));
  EXPECT_EQ(tree.topLevelItemCount(), 1) << "names are forgotten with the nodes";
}

// CloseUp(false) hides the list and ignores the highlighted row 2, keeping index 0; CloseUp(true)
// makes the highlighted row 1 current.
TEST(LookupCombo, CloseUpAcceptsOrCancels) {
  TVODBLookupCombo combo;
  combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  combo.setCurrentIndex(0);
  combo.ListVisible = true;
  combo.Highlighted = 2;
  combo.CloseUp(false);
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_FALSE(combo.ListVisible);
  combo.ListVisible = true;
  combo.Highlighted = 1;
  combo.CloseUp(true);
  EXPECT_EQ(combo.currentIndex(), 1);
}

// A maximum of 0 is stored as 1. A position above the maximum, 80 with maximum 50, stops at 50.
TEST(Gauge, MaximumZeroIsOneAndThePositionStopsAtTheMaximum) {
  TVOGauge gauge;
  gauge.SetMaximum(0);
  EXPECT_EQ(gauge.Maximum(), 1);
  gauge.SetMaximum(50);
  gauge.SetPosition(20);
  EXPECT_EQ(gauge.Position(), 20);
  gauge.SetPosition(80);
  EXPECT_EQ(gauge.Position(), 50);
}

// The first trigger runs with no OnClick assigned and must pass without effect. Only the second,
// after the handler is set, records the item. The properties set beforehand must keep their
// values.
TEST(MenuItem, TriggeringRunsTheAssignedHandler) {
  TVOMenuItem item;
  item.setProperty("OnClickProg", QStringLiteral("REPORT.PRX"));
  item.setProperty("NewWindow", true);
  item.setProperty("Tag", 100);
  TVOMenuItem* clicked = nullptr;
  item.trigger();
  item.OnClick = [&](TVOMenuItem* i) { clicked = i; };
  item.trigger();
  EXPECT_EQ(clicked, &item);
  EXPECT_EQ(item.OnClickProg, QStringLiteral("REPORT.PRX"));
  EXPECT_TRUE(item.NewWindow);
  EXPECT_EQ(item.Tag, 100);
}

// A database is found by name only while it exists, with the name matched regardless of case
// (Sales found as SALES). After its destructor at the end of the inner block, the list is empty
// again.
TEST(Databases, RegisterWhileTheyLive) {
  EXPECT_EQ(TVODatabaseList::FindDatabase(QStringLiteral("SALES")), nullptr);
  {
    TVODatabase db;
    db.DatabaseName = QStringLiteral("Sales");
    db.SetMySQLPort(QStringLiteral("3307"));
    db.SetODBCVersion(5);
    EXPECT_EQ(TVODatabaseList::FindDatabase(QStringLiteral("SALES")), &db);
    EXPECT_EQ(db.MySQLPort, QStringLiteral("3307"));
    EXPECT_EQ(db.ODBCVersion, 5);
  }
  EXPECT_EQ(TVODatabaseList::FindDatabase(QStringLiteral("SALES")), nullptr);
  EXPECT_EQ(TVODatabaseList::Count(), 0);
}

// Unnamed sub-panels get SubPanel1 and SubPanel2 in order of creation; the named panel takes no
// number. A name that differs only in case raises Exception with the given message and adds no
// panel, leaving three.
TEST(Toolbar, SubPanelsGetFreeNamesAndRefuseDuplicates) {
  TVOToolbar bar;
  EXPECT_EQ(bar.MainPanel()->objectName(), QStringLiteral("MainPanel"));
  TVOToolSubPanel* a = bar.AddSubPanel(QString(), 1);
  TVOToolSubPanel* wp = bar.AddSubPanel(QStringLiteral("WPToolPanel"), 999);
  TVOToolSubPanel* b = bar.AddSubPanel(QString(), 2);
  EXPECT_EQ(a->objectName(), QStringLiteral("SubPanel1"));
  EXPECT_EQ(b->objectName(), QStringLiteral("SubPanel2"));
  EXPECT_EQ(wp->GroupIndex, 999);
  try {
    bar.AddSubPanel(QStringLiteral("wptoolpanel"), 3);
    FAIL() << "a duplicate name must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A sub-panel called wptoolpanel already exists"));
  }
  EXPECT_EQ(bar.SubPanels().size(), 3);
  // At scale 200 each panel is twice its unscaled width. b is the third panel, laid out after a
  // and wp, so its left edge is at four unscaled widths of a.
  bar.ScaleTo(200);
  EXPECT_EQ(a->width(), 2 * a->UnscaledSize.width());
  EXPECT_EQ(b->x(), 4 * a->UnscaledSize.width()) << "laid out left to right";
  bar.Clear();
  EXPECT_TRUE(bar.SubPanels().isEmpty());
}

// Merge moves the memo bar's panels onto the main bar's main panel and hides the main bar's panel
// with the same group index: Edit, group 1, gives way to MemoEdit. Merge(nullptr) returns the lent
// panels to their own bar and shows the hidden ones again.
TEST(Toolbar, MergeLendsPanelsAndGivesThemBack) {
  TVOToolbar main, memo;
  TVOToolSubPanel* edit = main.AddSubPanel(QStringLiteral("Edit"), 1);
  TVOToolSubPanel* view = main.AddSubPanel(QStringLiteral("View"), 2);
  TVOToolSubPanel* memoEdit = memo.AddSubPanel(QStringLiteral("MemoEdit"), 1);
  main.Merge(&memo);
  EXPECT_EQ(memoEdit->parentWidget(), main.MainPanel());
  EXPECT_TRUE(edit->isHidden()) << "same group index is overwritten";
  EXPECT_FALSE(view->isHidden());
  EXPECT_TRUE(memo.SubPanels().isEmpty());
  main.Merge(nullptr);
  EXPECT_EQ(memoEdit->parentWidget(), memo.MainPanel());
  EXPECT_FALSE(edit->isHidden());
  EXPECT_EQ(main.SubPanels().size(), 2);
}

// A missing file raises EInOutError with "File not found". A file holding only the four bytes TPF0
// raises EReadError. In both cases no sub-panel is left behind.
TEST(Toolbar, LoadFromFileRaisesAndLoadsNothing) {
  QTemporaryDir dir;
  TVOToolbar bar;
  try {
    bar.LoadFromFile(dir.filePath(QStringLiteral("none.tbr")));
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("File not found"));
  }
  QFile f(dir.filePath(QStringLiteral("main.tbr")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("TPF0");
  f.close();
  EXPECT_THROW(bar.LoadFromFile(f.fileName()), EReadError);
  EXPECT_TRUE(bar.SubPanels().isEmpty());
}

}  // namespace
