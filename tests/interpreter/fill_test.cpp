// FILL and SORT through the executor: between memory files, and the codes of
// the kinds that cannot take part yet.
#include "memfiles/memfiles.h"
#include "objectverbfixture.h"

#include "language/evalstate.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// Fixture with both memory files open. NAME is in both, CITY only in SOURCE and KEEP only in
// TARGET, so the result of a fill can be told apart from what was there before. TARGET is opened
// second and is current. CurrentFileName is pointed at it, since FILL fails with ErrFileNotFound
// when no file is current.
class FillTest : public ObjectVerbTest {
 protected:
  // SOURCE.MEM and TARGET.MEM open, TARGET current.
  void SetUp() override {
    ObjectVerbTest::SetUp();
    WriteMemoryFile(QStringLiteral("SOURCE.MEM"), {{QStringLiteral("NAME"), QStringLiteral("Smith")},
                                                   {QStringLiteral("CITY"), QStringLiteral("Leeds")}});
    WriteMemoryFile(QStringLiteral("TARGET.MEM"), {{QStringLiteral("NAME"), QStringLiteral("old")},
                                                   {QStringLiteral("KEEP"), QStringLiteral("kept")}});
    ASSERT_TRUE(OpenMemory(Path(QStringLiteral("SOURCE.MEM"))));
    ASSERT_TRUE(OpenMemory(Path(QStringLiteral("TARGET.MEM"))));
    target = CurrentMemoryEditor();
    ASSERT_NE(target, nullptr);
    Rt().CurrentFileName = Rt().CurrentMemoryFile;
  }
  TSysMemEditor* target = nullptr;
};

TEST_F(FillTest, FillCopiesEveryVariableOfTheSourceIntoTheCurrentMemoryFile) {
  // NAME is overwritten, CITY is added and KEEP is left alone, so FILL merges by variable name.
  // The target editor is current again after the source has been read.
  RunInProgram(QStringLiteral("FILL [SOURCE.MEM"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(CurrentMemoryEditor(), target) << "the target is current again";
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("Smith"));
  EXPECT_EQ(Var(QStringLiteral("CITY")), QStringLiteral("Leeds"));
  EXPECT_EQ(Var(QStringLiteral("KEEP")), QStringLiteral("kept"));
}

TEST_F(FillTest, FillCodes) {
  struct Case {
    const char* Line;
    int StateCode;
    int ErrorCode;
  };
  // FILL without a source, even with trailing spaces, is a syntax error, and a source that is not
  // there is ErrFileNotFound. The check after the loop shows that none of the three wrote NAME.
  const Case cases[] = {
      {"FILL", ErrSyntax, 0},
      {"FILL   ", ErrSyntax, 0},
      {"FILL [NONE.MEM", ErrFileNotFound, 0},
  };
  for (const Case& c : cases) {
    RunInProgram(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.StateCode) << c.Line;
    EXPECT_EQ(Error(), c.ErrorCode) << c.Line;
  }
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("old"));
}

TEST_F(FillTest, FillWithNoCurrentFileIs2) {
  Rt().CurrentFileName.clear();
  RunInProgram(QStringLiteral("FILL [SOURCE.MEM"));
  EXPECT_EQ(State(), ErrFileNotFound);
}

TEST_F(FillTest, FillIntoAWindowThatTakesNoValuesIs33) {
  // The current name has no window behind it. The refusal goes to ErrorCode as ErrInvalidArgument,
  // StateCode stays 0 and nothing is written.
  Windows().CurrentWindow = nullptr;
  Rt().CurrentFileName = QStringLiteral("SOMETHING.PRG");
  RunInProgram(QStringLiteral("FILL [SOURCE.MEM"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), ErrInvalidArgument);
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("old"));
}

TEST_F(FillTest, SyntaxCheckFillsNothing) {
  // In syntax-check mode the line passes with StateCode 0, but NAME keeps "old". The flag is
  // cleared again before the variable is read.
  Ev().SyntaxCheckOnly = true;
  Run(QStringLiteral("FILL [SOURCE.MEM"));
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("old"));
}

TEST_F(FillTest, SortOfAMissingTableStopsAtGet) {
  // SORT first gets its table, and a missing table stops it there with ErrFileNotFound.
  RunInProgram(QStringLiteral("SORT NAME[NOSUCH.DAT"));
  EXPECT_EQ(State(), ErrFileNotFound);
}

TEST_F(FillTest, MergeTakesOnlyDocumentsAndPrograms) {
  struct Case {
    const char* Line;
    int StateCode;
  };
  // A bare ".MEM" type and a memory file that is already open are both refused with
  // ErrInvalidFormat. A missing .VOT file is ErrFileNotFound.
  const Case cases[] = {
      {"MERGE [.MEM", ErrInvalidFormat},
      {"MERGE [SOURCE.MEM", ErrInvalidFormat},  // found open, as a memory file
      {"MERGE [NONE.VOT", ErrFileNotFound},
  };
  for (const Case& c : cases) {
    RunInProgram(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.StateCode) << c.Line;
  }
}

}  // namespace
