// SEARCH, LOCK and UNLOCK through the executor, on memory files.
#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include "memfiles/memfiles.h"
#include "objectverbfixture.h"

#include "language/evalstate.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

class LockSearchTest : public ObjectVerbTest {
 protected:
  TSysMemEditor* OpenMain() {
    WriteMemoryFile(QStringLiteral("MAIN.MEM"), {{QStringLiteral("NAME"), QStringLiteral("Smith")},
                                                 {QStringLiteral("CITY"), QStringLiteral("Smithville")}});
    if (!OpenMemory(Path(QStringLiteral("MAIN.MEM")))) return nullptr;
    return CurrentMemoryEditor();
  }
};

TEST_F(LockSearchTest, SearchReplacesInTheNamedMemoryFile) {
  TSysMemEditor* editor = OpenMain();
  ASSERT_NE(editor, nullptr);
  RunInProgram(QStringLiteral("SEARCH Smith[MAIN.MEM=Jones"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("Jones"));
  // One match per line in a running program; the next line goes on.
  RunInProgram(QStringLiteral("SEARCH Smith[MAIN.MEM=Brown"));
  EXPECT_EQ(Var(QStringLiteral("CITY")), QStringLiteral("Brownville"));
}

// Answers the first question by closing the window searched, as a timer's
// program or a pending close does while the box is up, and lets the deletion
// take effect before the answer returns.
class LockSearchClosingPrompts : public ScriptedPromptService {
 public:
  QPointer<QWidget> Window;
  int Asked = 0;
  int MessageBox(const QString&, const QString&, int, int, int) override {
    ++Asked;
    if (Window) Window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return mrYes;
  }
};

TEST_F(LockSearchTest, WindowClosedWhileReplaceAsksEndsTheSearch) {
  TSysMemEditor* editor = OpenMain();
  ASSERT_NE(editor, nullptr);
  auto prompts = std::make_unique<LockSearchClosingPrompts>();
  LockSearchClosingPrompts* asked = prompts.get();
  asked->Window = editor;
  SetPromptService(std::move(prompts));
  QPointer<TSysMemEditor> held(editor);
  Run(QStringLiteral("SEARCH Smith[MAIN.MEM=Jones"));
  EXPECT_TRUE(held.isNull());
  EXPECT_EQ(asked->Asked, 1);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  // The system goes on: the file reopens untouched (the close saved nothing).
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("MAIN.MEM"))));
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("Smith"));
}

TEST_F(LockSearchTest, SearchWithoutAWindowThatSearchesIs16) {
  Windows().CurrentWindow = nullptr;
  Rt().CurrentFileName = QStringLiteral("X.VOT");
  Run(QStringLiteral("SEARCH Smith"));
  EXPECT_EQ(State(), ErrLabelNotFound);
}

TEST_F(LockSearchTest, SearchOfAFileThatIsNotThereStopsAtGet) {
  Run(QStringLiteral("SEARCH Smith[NONE.MEM"));
  EXPECT_EQ(State(), ErrFileNotFound);
}

TEST_F(LockSearchTest, LockFileKeepsTheMemoryFileLockedUntilUnlock) {
  TSysMemEditor* editor = OpenMain();
  ASSERT_NE(editor, nullptr);
  Rt().CurrentFileName = Rt().CurrentMemoryFile;
  Run(QStringLiteral("LOCK FILE"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_TRUE(editor->Locked());
  Run(QStringLiteral("UNLOCK FILE"));
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(editor->Locked());

  Run(QStringLiteral("LOCK FILE"));
  ASSERT_TRUE(editor->Locked());
  Run(QStringLiteral("UNLOCK ALL"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_FALSE(editor->Locked());
}

struct LockCase {
  const char* Line;
  int StateCode;
  int ErrorCode;
};

TEST_F(LockSearchTest, LockWordsAndTheirCodes) {
  const LockCase cases[] = {
      {"LOCK", ErrSyntax, 0},
      {"LOCK ALL", ErrSyntax, 0},       // ALL only releases
      {"UNLOCK PAGE", ErrSyntax, 0},
      {"LOCK FILE", ErrFileNotFound, 0},  // no current file
      {"UNLOCK file", ErrFileNotFound, 0},
      {"UNLOCK ALL", 0, 0},
      {"LOCK RECORD", 0, 0},  // no current table: nothing to put into edit state
  };
  for (const LockCase& c : cases) {
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.StateCode) << c.Line;
    EXPECT_EQ(Error(), c.ErrorCode) << c.Line;
  }
}

TEST_F(LockSearchTest, SyntaxCheckLocksNothing) {
  TSysMemEditor* editor = OpenMain();
  ASSERT_NE(editor, nullptr);
  Rt().CurrentFileName = Rt().CurrentMemoryFile;
  Ev().SyntaxCheckOnly = true;
  Run(QStringLiteral("LOCK FILE"));
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(editor->Locked());
}

}  // namespace
