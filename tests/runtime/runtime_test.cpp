/*
 * Checks runtime-wide state: the fixed capacities of the data, select, internet and style tables
 * and their refusal of one entry more, the release of the call stack, ResetSystem putting start
 * values back, a program panel's Code list being a Qt property, and NamedList dropping windows
 * that were deleted.
 */
#include <gtest/gtest.h>

#include "runtime/runtime.h"
#include "interpreter/programstate.h"
#include "database/datafiles.h"
#include "language/styles.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"

TEST(RunTime, FixedTablesHaveTheirCapacities) {
  EXPECT_EQ(DataFiles().OpenDataFileTable.Capacity(), 1820);
  EXPECT_EQ(DataFiles().OpenDataSelectTable.Capacity(), 2340);
  EXPECT_EQ(Web().InternetFileTable.Capacity(), 5460);
  EXPECT_EQ(Styles().StyleTable.Capacity(), 3276);
}

template <typename Table, typename Entry>
void FillAndOverflow(Table& table, Entry entry) {
  // Add numbers entries from 1 and returns 0 once full; after Remove(1) the next Add is numbered
  // Capacity, the last place, not 1.
  for (int i = 1; i <= table.Capacity(); ++i) ASSERT_EQ(table.Add(entry), i);
  EXPECT_TRUE(table.Full());
  EXPECT_EQ(table.Add(entry), 0) << "the entry after the capacity is refused";
  EXPECT_EQ(table.Count(), table.Capacity());
  table.Remove(1);
  EXPECT_EQ(table.Add(entry), table.Capacity()) << "room again after a removal";
}

TEST(RunTime, FixedTablesRefuseTheEntryAfterTheirCapacity) {
  FillAndOverflow(DataFiles().OpenDataFileTable, TSysDataFileInfo{});
  FillAndOverflow(DataFiles().OpenDataSelectTable, TSysDSFileInfo{});
  FillAndOverflow(Web().InternetFileTable, TSysInternetFileInfo{});
  FillAndOverflow(Styles().StyleTable, TVOStyleInfo{});
}

TEST(RunTime, ReleasingTheCallStackFreesEachLevelsLocalsOnce) {
  for (int level = 1; level <= 5; ++level) {
    // Levels 1 to 5 get locals and return lines; the release must clear every level in the stack
    // and set CallDepth back to 0.
    Programs().CallStack[size_t(level)].Locals = {{QStringLiteral("A"), QString::number(level)},
                                          {QStringLiteral("B"), QStringLiteral("x")}};
    Programs().CallStack[size_t(level)].ReturnLine = level * 10;
  }
  Programs().CallDepth = 5;
  Programs().ReleaseCallStack();
  EXPECT_EQ(Programs().CallDepth, 0);
  for (const auto& level : Programs().CallStack) {
    EXPECT_TRUE(level.Locals.empty());
    EXPECT_EQ(level.ReturnLine, 0);
  }
  Programs().ReleaseCallStack();  // a second release finds nothing left to free
  ResetSystem();         // and neither does the reset after it
  EXPECT_EQ(Programs().CallDepth, 0);
}

TEST(RunTime, ResetPutsStartValuesBack) {
  Rt().ErrorCode = ErrPassword;
  Programs().LoadedPrograms.push_back(std::make_unique<TProgramPanel>());
  Rt().DefDirectory = QStringLiteral("/x/");
  ResetSystem();
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(Programs().LoadedPrograms.empty());
  EXPECT_TRUE(Rt().DefDirectory.isEmpty());
}

TEST(RunTime, ProgramPanelListsStartEmptyAndArePublished) {
  TProgramPanel panel;
  EXPECT_TRUE(panel.Code.isEmpty());
  // setProperty changes the member only if Code is a declared property; an undeclared name would
  // become a dynamic property and leave Code empty.
  panel.setProperty("Code", QStringList{QStringLiteral("EV X=1")});
  EXPECT_EQ(panel.Code, QStringList{QStringLiteral("EV X=1")});
}

TEST(RunTime, NamedListFollowsClosedObjects) {
  NamedList<QWidget> list;
  auto* w = new QWidget;
  list.Add(QStringLiteral("A.VOT"), w);
  EXPECT_EQ(list.Find(QStringLiteral("A.VOT")), w);
  // The list follows the widget's deletion and hands out nothing after it.
  delete w;
  EXPECT_EQ(list.Find(QStringLiteral("A.VOT")), nullptr) << "a closed window is not handed out";
  EXPECT_EQ(list.IndexOf(QStringLiteral("B.VOT")), -1);
}
