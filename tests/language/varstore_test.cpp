// The stand-in variable store behind name resolution.
#include "langfixture.h"

namespace {

class VarStoreTest : public LanguageTest {};

TEST_F(VarStoreTest, FindsNamesWithoutRegardToCaseAndKeepsTheNewSpelling) {
  InMemoryVariableStore store;
  store.Open(QStringLiteral("a.mem"));
  EXPECT_EQ(store.CurrentMemoryFile(), QStringLiteral("A.MEM"));
  EXPECT_EQ(store.MakeVar(QStringLiteral("A.MEM"), QStringLiteral("Name"), QStringLiteral("1")), 0);
  EXPECT_EQ(store.MakeVar(QStringLiteral("A.MEM"), QStringLiteral("Other"), QStringLiteral("2")), 1);
  EXPECT_EQ(store.FindVar(QStringLiteral("a.mem"), QStringLiteral("NAME")), 0);
  EXPECT_EQ(store.MakeVar(QStringLiteral("A.MEM"), QStringLiteral("NAME"), QStringLiteral("3")), 0);
  EXPECT_EQ(store.VarName(QStringLiteral("A.MEM"), 0), QStringLiteral("NAME"));
  EXPECT_EQ(store.VarValue(QStringLiteral("A.MEM"), 0), QStringLiteral("3"));
  EXPECT_EQ(store.FindVarByPrefix(QStringLiteral("A.MEM"), QStringLiteral("ot")), 1);
  EXPECT_EQ(store.FindVar(QStringLiteral("B.MEM"), QStringLiteral("NAME")), -1);
  EXPECT_EQ(store.MakeVar(QStringLiteral("B.MEM"), QStringLiteral("X"), QString()), -1);
}

TEST_F(VarStoreTest, NewMemoryFilesTakeTheFirstFreeNumber) {
  InMemoryVariableStore store;
  EXPECT_EQ(store.CreateMemoryFile(), QStringLiteral("NONAME1.MEM"));
  EXPECT_EQ(store.CreateMemoryFile(), QStringLiteral("NONAME2.MEM"));
  EXPECT_EQ(store.CurrentMemoryFile(), QStringLiteral("NONAME2.MEM"));
  EXPECT_TRUE(store.IsOpen(QStringLiteral("noname1.mem")));
}

}  // namespace
