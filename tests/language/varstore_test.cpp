// The variable store behind name resolution: the memory-file windows.
#include "langfixture.h"

namespace {

class VarStoreTest : public LanguageTest {};

TEST_F(VarStoreTest, FindsNamesWithoutRegardToCaseAndKeepsTheNewSpelling) {
  Store().Open(QStringLiteral("a.mem"));
  VariableStore& store = Vars();
  EXPECT_EQ(store.CurrentMemoryFile(), QStringLiteral("A.MEM"));
  const int name = store.MakeVar(QStringLiteral("A.MEM"), QStringLiteral("Name"), QStringLiteral("1"));
  const int other = store.MakeVar(QStringLiteral("A.MEM"), QStringLiteral("Other"), QStringLiteral("2"));
  ASSERT_GE(name, 0);
  EXPECT_EQ(other, name + 1);
  EXPECT_EQ(store.FindVar(QStringLiteral("a.mem"), QStringLiteral("NAME")), name);
  EXPECT_EQ(store.MakeVar(QStringLiteral("A.MEM"), QStringLiteral("NAME"), QStringLiteral("3")), name);
  EXPECT_EQ(store.VarName(QStringLiteral("A.MEM"), name), QStringLiteral("NAME"));
  EXPECT_EQ(store.VarValue(QStringLiteral("A.MEM"), name), QStringLiteral("3"));
  EXPECT_EQ(store.FindVarByPrefix(QStringLiteral("A.MEM"), QStringLiteral("ot")), other);
  EXPECT_EQ(store.FindVar(QStringLiteral("B.MEM"), QStringLiteral("NAME")), -1);
  EXPECT_EQ(store.MakeVar(QStringLiteral("B.MEM"), QStringLiteral("X"), QString()), -1);
}

TEST_F(VarStoreTest, NewMemoryFilesTakeTheFirstFreeNumber) {
  VariableStore& store = Vars();
  EXPECT_EQ(store.CreateMemoryFile(), QStringLiteral("NONAME1.MEM"));
  EXPECT_EQ(store.CreateMemoryFile(), QStringLiteral("NONAME2.MEM"));
  EXPECT_EQ(store.CurrentMemoryFile(), QStringLiteral("NONAME2.MEM"));
  EXPECT_TRUE(store.IsOpen(QStringLiteral("noname1.mem")));
}

}  // namespace
