// CD, MD, RD and DI through the executor, on a temporary tree.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "interptestsupport.h"
#include "language/evalstate.h"
#include "runtime/prompts.h"
#include "support/testenv.h"

namespace {

// Each test runs in a fresh temporary tree holding Full/Inner and Empty. The process's working
// folder is switched into the tree and restored in TearDown, so no test leaves it changed for the
// next.
class FolderVerbTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    ASSERT_TRUE(tree.isValid());
    saved = QDir::currentPath();
    QDir(tree.path()).mkpath("Full/Inner");
    QDir(tree.path()).mkpath("Empty");
    QDir::setCurrent(tree.path());
  }
  void TearDown() override {
    QDir::setCurrent(saved);
    InterpreterTest::TearDown();
  }
  QString Path(const QString& name) const { return tree.path() + u'/' + name; }

  QTemporaryDir tree;
  QString saved;
};

struct FolderCase {
  const char* Line;
  int StateCode;
  // nullptr means the working folder must be the same before and after the row.
  const char* CurrentAfter;  // relative to the tree; nullptr: unchanged
};

TEST_F(FolderVerbTest, FolderVerbsChangeMakeAndRemoveOrFailWith37) {
  eval->Variables["DIRVAR"] = "Full";
  // The rows run in order and share the tree. MD New succeeds and then fails because the folder
  // exists. RD Empty succeeds and then fails because it is gone. The CD rows walk to Full, then
  // Full/Inner, and back. Every refusal is ErrBadDirectoryName, and a bare CD fails while staying
  // in Full.
  const FolderCase cases[] = {
      {"MD New", 0, nullptr},
      {"MD New", ErrBadDirectoryName, nullptr},       // already there
      {"MD Missing/Deeper", ErrBadDirectoryName, nullptr},  // no parent
      {"RD Full", ErrBadDirectoryName, nullptr},      // not empty
      {"RD Empty", 0, nullptr},
      {"RD Empty", ErrBadDirectoryName, nullptr},     // gone
      {"CD Nowhere", ErrBadDirectoryName, nullptr},
      {"CD @DIRVAR", 0, "Full"},  // evaluated: the folder the variable holds
      {"CD Inner", 0, "Full/Inner"},
      {"CD ..", 0, "Full"},
      {"CD", ErrBadDirectoryName, "Full"},
  };
  for (const FolderCase& c : cases) {
    const QString before = QDir::currentPath();
    Run(c.Line);
    EXPECT_EQ(State(), c.StateCode) << c.Line;
    // The expected folder is compared in canonical form, the form QDir::currentPath gives after a
    // change.
    EXPECT_EQ(QDir::currentPath(), c.CurrentAfter ? QDir(Path(c.CurrentAfter)).canonicalPath() : before)
        << c.Line;
  }
  EXPECT_TRUE(QDir(Path("New")).exists());
  EXPECT_FALSE(QDir(Path("Empty")).exists());
  EXPECT_TRUE(QDir(Path("Full/Inner")).exists());
}

TEST_F(FolderVerbTest, PlainFolderIsTakenAsWrittenAndMarkedHardCoded) {
  // A folder literally named DIRVAR exists while the variable DIRVAR holds "Full". CD takes the
  // plain word as a folder name, enters DIRVAR rather than Full, and flags the hard-coded name
  // with SyntaxWarningKind 5.
  QDir(tree.path()).mkdir("DIRVAR");
  eval->Variables["DIRVAR"] = "Full";
  Run("CD DIRVAR");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(QDir::currentPath(), QDir(Path("DIRVAR")).canonicalPath());
  EXPECT_EQ(Cmd().SyntaxWarningKind, 5);
}

TEST_F(FolderVerbTest, SyntaxCheckChangesNothing) {
  // In syntax-check mode no folder is made or removed and the working folder stays at the tree
  // root, but the kind 5 warning is still raised.
  Ev().SyntaxCheckOnly = true;
  Run("MD Checked");
  Run("CD Full");
  Run("RD Empty");
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Cmd().SyntaxWarningKind, 5);
  EXPECT_FALSE(QDir(Path("Checked")).exists());
  EXPECT_TRUE(QDir(Path("Empty")).exists());
  EXPECT_EQ(QDir::currentPath(), QDir(tree.path()).canonicalPath());
}

TEST_F(FolderVerbTest, FailedEvaluationStopsTheVerb) {
  // "(NOSUCH)" fails in the evaluator with ErrSyntax, so MD never reaches the file system.
  Run("MD (NOSUCH)");
  EXPECT_EQ(State(), ErrSyntax);
  EXPECT_FALSE(QDir(Path("(NOSUCH)")).exists());
}

TEST_F(FolderVerbTest, DiAsksInTheArgumentsFolderWithAWildcardName) {
  // The prompt is cancelled and both codes stay 0. The last prompt shown is an "open" dialog, and
  // SyntaxWarningKind becomes 2.
  ScriptedPromptService& prompts = ScriptedPrompts();
  prompts.PushCancel();
  Run("DI [Full/.VOT]");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  ASSERT_FALSE(prompts.History().empty());
  EXPECT_EQ(prompts.History().back().What, QStringLiteral("open"));
  EXPECT_EQ(Cmd().SyntaxWarningKind, 2);
}

TEST_F(FolderVerbTest, DiOpensTheChosenFileWithGet) {
  ScriptedPromptService& prompts = ScriptedPrompts();
  // The scripted answer names a file that does not exist.
  prompts.PushText(Path("NOFILE.VOT"));
  Run("DI");
  // The chosen file goes to GET, which reports what it could not open.
  EXPECT_EQ(State(), ErrFileNotFound);
}

}  // namespace
