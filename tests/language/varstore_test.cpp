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

// A name read again and again keeps where it was found; it must follow the
// current memory file however its name's text is set: here a text over
// someone else's characters each time (as a constant would be).
TEST_F(VarStoreTest, ANameReadAgainFollowsTheCurrentFileWhateverItsNameTextIs) {
  Store().Open(QStringLiteral("a.mem"));
  Vars().MakeVar(Vars().CurrentMemoryFile(), QStringLiteral("X"), QStringLiteral("1"));
  const QString a = Rt().CurrentMemoryFile;
  Store().Open(QStringLiteral("b.mem"));
  Vars().MakeVar(Vars().CurrentMemoryFile(), QStringLiteral("X"), QStringLiteral("2"));
  const QString b = Rt().CurrentMemoryFile;
  ASSERT_NE(a, b);
  for (int i = 0; i < 8; ++i) {
    const QString& name = i % 2 ? b : a;
    Rt().CurrentMemoryFile = QString::fromRawData(name.constData(), name.size());
    EXPECT_EQ(Eval(QStringLiteral("X")), i % 2 ? QStringLiteral("2") : QStringLiteral("1")) << i;
    EXPECT_EQ(Eval(QStringLiteral("X+X")), i % 2 ? QStringLiteral("4.00") : QStringLiteral("2.00")) << i;
  }
}

}  // namespace
