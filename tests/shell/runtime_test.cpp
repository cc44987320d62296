/*
 * Checks the shared run-time state returned by Rt() and Env(). It covers the capacities of the
 * four fixed tables and their refusal of one entry too many, the release of call-stack locals at
 * every level, and the start values that ResetRunTime puts back. It also checks that a program
 * panel's Code list is reachable as a Qt property, and that NamedList stops handing out a widget
 * once that widget is deleted.
 */
#include <gtest/gtest.h>

#include "shell/runtime.h"

TEST(RunTime, FixedTablesHaveTheirCapacities) {
  RunTimeState& rt = Rt();
  EXPECT_EQ(rt.OpenDataFileTable.Capacity(), 1820);
  EXPECT_EQ(rt.OpenDataSelectTable.Capacity(), 2340);
  EXPECT_EQ(rt.InternetFileTable.Capacity(), 5460);
  EXPECT_EQ(rt.StyleTable.Capacity(), 3276);
}

template <typename Table, typename Entry>
void FillAndOverflow(Table& table, Entry entry) {
  // Add is expected to return the new entry's 1-based position, so an empty table yields 1, 2, …
  // up to Capacity; this only holds if the table is empty when the helper starts.
  for (int i = 1; i <= table.Capacity(); ++i) ASSERT_EQ(table.Add(entry), i);
  EXPECT_TRUE(table.Full());
  EXPECT_EQ(table.Add(entry), 0) << "the entry after the capacity is refused";
  EXPECT_EQ(table.Count(), table.Capacity());
  // Removing position 1 frees one place, and the next Add is expected to return Capacity (1820 for
  // the data-file table) rather than the freed position 1.
  table.Remove(1);
  EXPECT_EQ(table.Add(entry), table.Capacity()) << "room again after a removal";
}

TEST(RunTime, FixedTablesRefuseTheEntryAfterTheirCapacity) {
  RunTimeState& rt = Rt();
  // An ASSERT failure inside FillAndOverflow returns only from the helper, so the later tables are
  // still exercised.
  FillAndOverflow(rt.OpenDataFileTable, TSysDataFileInfo{});
  FillAndOverflow(rt.OpenDataSelectTable, TSysDSFileInfo{});
  FillAndOverflow(rt.InternetFileTable, TSysInternetFileInfo{});
  FillAndOverflow(rt.StyleTable, TVOStyleInfo{});
}

TEST(RunTime, ReleasingTheCallStackFreesEachLevelsLocalsOnce) {
  RunTimeState& rt = Rt();
  // Levels 1 to 5 get locals and distinct return lines (10, 20, … 50), so a release that skipped
  // any level would leave something behind.
  for (int level = 1; level <= 5; ++level) {
    rt.CallStack[size_t(level)].Locals = {{QStringLiteral("A"), QString::number(level)},
                                          {QStringLiteral("B"), QStringLiteral("x")}};
    rt.CallStack[size_t(level)].ReturnLine = level * 10;
  }
  rt.CallDepth = 5;
  rt.ReleaseCallStack();
  EXPECT_EQ(rt.CallDepth, 0);
  // Every entry must be empty afterwards, including index 0 and the levels above 5 that were never
  // filled.
  for (const auto& level : rt.CallStack) {
    EXPECT_TRUE(level.Locals.empty());
    EXPECT_EQ(level.ReturnLine, 0);
  }
  rt.ReleaseCallStack();  // a second release finds nothing left to free
  ResetRunTime();         // and neither does the reset after it
  EXPECT_EQ(Rt().CallDepth, 0);
}

TEST(RunTime, ResetPutsStartValuesBack) {
  Rt().ErrorCode = 12;
  // A loaded panel is added so that the reset has a non-empty list to clear.
  Rt().LoadedPrograms.push_back(std::make_unique<TProgramPanel>());
  Env().DefDirectory = QStringLiteral("/x/");
  ResetRunTime();
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(Rt().LoadedPrograms.empty());
  EXPECT_TRUE(Env().DefDirectory.isEmpty());
}

TEST(RunTime, ProgramPanelListsStartEmptyAndArePublished) {
  TProgramPanel panel;
  EXPECT_TRUE(panel.Code.isEmpty());
  // setProperty goes through Qt's meta-object system, so Code only changes here if it is declared
  // as a property.
  panel.setProperty("Code", QStringList{QStringLiteral("EV X=1")});
  EXPECT_EQ(panel.Code, QStringList{QStringLiteral("EV X=1")});
}

TEST(RunTime, NamedListFollowsClosedObjects) {
  NamedList<QWidget> list;
  auto* w = new QWidget;
  list.Add(QStringLiteral("A.VOT"), w);
  EXPECT_EQ(list.Find(QStringLiteral("A.VOT")), w);
  // The list is not told about the deletion, yet Find must return nullptr afterwards.
  delete w;
  EXPECT_EQ(list.Find(QStringLiteral("A.VOT")), nullptr) << "a closed window is not handed out";
  // A name that was never added gives -1 rather than a valid index.
  EXPECT_EQ(list.IndexOf(QStringLiteral("B.VOT")), -1);
}
