// CREATE: the new untitled windows, new and emptied memory files handed to the
// user, the question before a file's contents go, and the codes of the
// references CREATE cannot make anything of.
#include "memfiles/memfiles.h"
#include "objectverbfixture.h"
#include "runlooptestsupport.h"

#include "wordproc/wpeditform.h"
#include "runtime/windowlists.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

// Runs CREATE through the fixture shared by the object verbs and adds one check, Empty, for a
// memory-file window whose contents were scratched or never filled.
class CreateTest : public ObjectVerbTest {
 protected:
  // A memory-file grid always keeps one row; an empty file has only that.
  static bool Empty(const TSysMemEditor* editor) {
    // Both tests are needed: a file holding one variable also has a single row, but that row
    // carries the variable's name, so only an unnamed lone row counts as empty.
    return editor->Grid().RowCount() == 1 && editor->Grid().Row(0).Name.isEmpty();
  }
};

TEST_F(CreateTest, ANewMemoryFileInAProgramIsHiddenCurrentAndDoesNotSuspend) {
  // EV OLD=1 first leaves a memory file current, so the one CREATE makes is the second untitled
  // file, NONAME2.MEM, and OLD shows whether reads still reach the old file.
  Run(QStringLiteral("EV OLD=1"));
  TSysMemEditor* before = CurrentMemoryEditor();
  RunInProgram(QStringLiteral("CREATE [.MEM]"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  // Unlike CREATE with a file name, the untitled form lets the program go straight on to its next
  // line.
  EXPECT_FALSE(Waits());
  TSysMemEditor* made = CurrentMemoryEditor();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, before);
  EXPECT_TRUE(made->isHidden());
  EXPECT_TRUE(made->Flags.Hidden);
  EXPECT_EQ(Windows().CurrentWindow.data(), made);
  EXPECT_EQ(Rt().CurrentMemoryFile, QStringLiteral("NONAME2.MEM"));
  // The display lock is put back, and assignments go to the new file.
  EXPECT_FALSE(Interp().Cmd.DisplayLock);
  RunInProgram(QStringLiteral("EV N=1"));
  EXPECT_EQ(Var(QStringLiteral("N")), QStringLiteral("1"));
  EXPECT_EQ(Var(QStringLiteral("OLD")), QStringLiteral("<none>"));
}

TEST_F(CreateTest, ANewMemoryFileAtTheLimitClosesTheOldestFirst) {
  // With room for only one memory file, the earlier one must give way before the new one opens, so
  // the count stays at 1.
  Windows().MemMaxFiles = 1;
  Run(QStringLiteral("EV OLD=1"));
  // A QPointer, since the old editor may be deleted before the checks; the check below accepts a
  // null pointer or an editor still marked Closing.
  QPointer<TSysMemEditor> old = CurrentMemoryEditor();
  Run(QStringLiteral("CREATE [.MEM]"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  EXPECT_TRUE(!old || old->Closing);
  ASSERT_NE(CurrentMemoryEditor(), nullptr);
  EXPECT_NE(CurrentMemoryEditor(), old.data());
  EXPECT_TRUE(CurrentMemoryEditor()->isHidden());
}

TEST_F(CreateTest, NoRoomForANewMemoryFileIsAFailure) {
  // A limit of zero leaves no room at all, so CREATE fails with ErrInvalidArgument, shows one
  // message and leaves nothing open.
  Windows().MemMaxFiles = 0;
  Run(QStringLiteral("EV X=1"));
  Prompts().PushResult(mrOk);
  Run(QStringLiteral("CREATE [.MEM]"));
  EXPECT_EQ(State(), ErrInvalidArgument);
  ASSERT_EQ(Prompts().History().size(), 1u);
  EXPECT_EQ(Prompts().History()[0].Text, QStringLiteral("Cannot clear space for new form!"));
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 0);
}

TEST_F(CreateTest, CallParametersFillTheNewMemoryFile) {
  Run(QStringLiteral("EV X=1"));
  // Clears the codes left by the first command, since VerbCreate is then called directly rather
  // than through a command line.
  ResetInterpreterState();
  // Each parameter is NAME="value"; the quotes are dropped, so B holds x y, and X from the
  // previous file is not carried over.
  Rt().CallParameters = QStringList{QStringLiteral("A=\"7\""), QStringLiteral("B=\"x y\"")};
  VerbCreate(QStringLiteral("[.mem]"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("7"));
  EXPECT_EQ(Var(QStringLiteral("B")), QStringLiteral("x y"));
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("<none>"));
}

TEST_F(CreateTest, InTheBackgroundTheNewMemoryFileIsDisabledAndTheCurrentWindowStays) {
  Run(QStringLiteral("EV X=1"));
  ResetInterpreterState();
  // One CREATE uses up the background flag: it is false again afterwards and the new window is
  // left disabled.
  Windows().OpenInBackground = true;
  VerbCreate(QStringLiteral("[.MEM]"));
  ASSERT_EQ(State(), 0);
  EXPECT_FALSE(Windows().OpenInBackground);
  ASSERT_NE(CurrentMemoryEditor(), nullptr);
  EXPECT_FALSE(CurrentMemoryEditor()->isEnabled());
}

TEST_F(CreateTest, TheShortcutsStillActInSyntaxCheckMode) {
  // Both shortcuts run with syntax checking on; together they leave exactly one memory file open
  // and nothing waiting.
  Ev().SyntaxCheckOnly = true;
  Run(QStringLiteral("CREATE [.MEM]"));
  Run(QStringLiteral("CREATE [NEW.MEM"));
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 1);
  EXPECT_FALSE(Waits());
}

TEST_F(CreateTest, ANewDocumentOrProgramIsAnUntitledCurrentWindow) {
  Windows().WPMaxFiles = 5;
  Run(QStringLiteral("CREATE [.VOT]"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  auto* document = qobject_cast<TSysWPEditForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->FileName, QStringLiteral("NONAME1.VOT"));
  EXPECT_EQ(Rt().CurrentDocumentFile, QStringLiteral("NONAME1.VOT"));
  EXPECT_FALSE(Waits());
  // A .TXT request still gives a .VOT-named window, and the counter runs on from the first
  // document, so it is NONAME2.VOT.
  Run(QStringLiteral("CREATE [.TXT]"));
  EXPECT_EQ(qobject_cast<TSysWPEditForm*>(Windows().CurrentWindow.data())->FileName, QStringLiteral("NONAME2.VOT"));
  // Programs are numbered apart from documents: the first untitled program is NONAME1.PRG although
  // two documents came before.
  Run(QStringLiteral("CREATE [.PRG]"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Rt().CurrentProgramFile, QStringLiteral("NONAME1.PRG"));
}

TEST_F(CreateTest, ANewMemoryFileNameGivesAnEmptyWindowInEditModeAndWaits) {
  Run(QStringLiteral("EV X=1"));
  // A named file that does not exist yet opens empty in edit mode with no question, goes on top of
  // the window stack and makes the program wait.
  RunInProgram(QStringLiteral("CREATE [NEW.MEM"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_TRUE(Waits());
  EXPECT_TRUE(Prompts().History().empty());
  TSysMemEditor* made = CurrentMemoryEditor();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->FileName, QStringLiteral("NEW.MEM"));
  EXPECT_TRUE(Empty(made));
  EXPECT_TRUE(made->Flags.EditMode);
  EXPECT_FALSE(made->Flags.Free);
  EXPECT_TRUE(made->Flags.NewEdit);
  ASSERT_FALSE(Windows().WindowStack.isEmpty());
  EXPECT_EQ(Windows().WindowStack.last().data(), made);
  EXPECT_EQ(Windows().CurrentWindow.data(), made);
  EXPECT_EQ(Rt().CurrentMemoryFile, QStringLiteral("NEW.MEM"));
}

// Who is asked before an existing file is scratched, and with what text.
struct ScratchCase {
  const char* Line;
  bool InProgram;
  const char* Question;  // "" = no question; "*" = the standard one
};

class CreateScratchTest : public CreateTest, public testing::WithParamInterface<ScratchCase> {};

// Yes is queued so that any question lets the scratch go ahead; the window is then named by the
// full path of OLD.MEM and opens empty and waiting.
TEST_P(CreateScratchTest, AsksUnlessAProgramRunsWithoutAsk) {
  const ScratchCase& c = GetParam();
  WriteMemoryFile(QStringLiteral("OLD.MEM"), {{QStringLiteral("KEEP"), QStringLiteral("1")}});
  Prompts().PushResult(mrYes);
  if (c.InProgram) RunInProgram(QString::fromLatin1(c.Line));
  else Run(QString::fromLatin1(c.Line));
  ASSERT_EQ(State(), 0);
  // For "*" the expected text is the standard question ending in the file's full path; otherwise
  // it is the case's own text, which is empty when no question is expected.
  const QString expected = QString::fromLatin1(c.Question) == u"*"
                               ? QStringLiteral("Scratch Original File ") + Path(QStringLiteral("OLD.MEM"))
                               : QString::fromLatin1(c.Question);
  if (expected.isEmpty()) {
    EXPECT_TRUE(Prompts().History().empty());
  } else {
    ASSERT_EQ(Prompts().History().size(), 1u);
    EXPECT_EQ(Prompts().History()[0].Text, expected);
    EXPECT_EQ(Prompts().History()[0].Caption, QStringLiteral("Warning"));
  }
  TSysMemEditor* made = CurrentMemoryEditor();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(SameFileName(made->FileName, Path(QStringLiteral("OLD.MEM"))));
  EXPECT_TRUE(Empty(made));
  EXPECT_TRUE(Waits());
  // Nothing is written until the window is saved.
  EXPECT_EQ(ValueIn(ReadMemoryFile(QStringLiteral("OLD.MEM")), QStringLiteral("KEEP")), QStringLiteral("1"));
}

// Typed directly, CREATE asks with the standard text; in a program it asks only under ;ASK, where
// ASK Y gives the standard text and other words replace it.
INSTANTIATE_TEST_SUITE_P(Cases, CreateScratchTest,
                         testing::Values(ScratchCase{"CREATE [OLD.MEM", false, "*"},
                                         ScratchCase{"CREATE [OLD.MEM", true, ""},
                                         ScratchCase{"CREATE [OLD.MEM;ASK Y", true, "*"},
                                         ScratchCase{"CREATE [OLD.MEM;ASK Really?", true, "Really?"},
                                         ScratchCase{"CREATE [OLD.MEM;ASK Really?", false, "Really?"}));

TEST_F(CreateTest, NoToTheQuestionLeavesEverythingAsItWas) {
  WriteMemoryFile(QStringLiteral("OLD.MEM"), {{QStringLiteral("KEEP"), QStringLiteral("1")}});
  // Answering No opens no window and leaves no code and nothing waiting.
  Prompts().PushResult(mrNo);
  Run(QStringLiteral("CREATE [OLD.MEM"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_FALSE(Waits());
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 0);
  EXPECT_TRUE(Windows().WindowStack.isEmpty());
}

// With MAIN.MEM current, CREATE [.MEM without the closing bracket empties that file after the
// question; No keeps A, Yes clears it and waits in edit mode.
TEST_F(CreateTest, AnOpenMemoryFileIsEmptiedAfterTheQuestion) {
  WriteMemoryFile(QStringLiteral("MAIN.MEM"), {{QStringLiteral("A"), QStringLiteral("1")}});
  ASSERT_TRUE(OpenMemory(Path(QStringLiteral("MAIN.MEM"))));
  ASSERT_EQ(Var(QStringLiteral("A")), QStringLiteral("1"));
  Prompts().PushResult(mrNo);
  Run(QStringLiteral("CREATE [.MEM"));
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_FALSE(Waits());
  Prompts().PushResult(mrYes);
  Run(QStringLiteral("CREATE [.MEM"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("<none>"));
  EXPECT_TRUE(Waits());
  EXPECT_TRUE(CurrentMemoryEditor()->Flags.EditMode);
  ASSERT_EQ(Prompts().History().size(), 2u);
  EXPECT_TRUE(Prompts().History()[1].Text.startsWith(QStringLiteral("Scratch Original File ")));
}

TEST_F(CreateTest, ANewDocumentNameAsksNothingAndAnExistingOneAsksForInformation) {
  // Points the document folder at the test folder, so NEW.VOT and OLD.VOT are both looked for
  // there.
  Rt().DefWpDir = dir_.path() + u'/';
  Run(QStringLiteral("CREATE [NEW.VOT"));
  ASSERT_EQ(State(), 0);
  EXPECT_TRUE(Prompts().History().empty());
  auto* document = qobject_cast<TSysWPEditForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->FileName, QStringLiteral("NEW.VOT"));
  EXPECT_TRUE(document->Flags.EditMode);
  EXPECT_TRUE(Waits());

  // Puts OLD.VOT on disk so the second CREATE finds an existing document; its question carries the
  // Information caption, not Warning as for memory files.
  QFile old(Path(QStringLiteral("OLD.VOT")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("text");
  old.close();
  Prompts().PushResult(mrNo);
  Run(QStringLiteral("CREATE [OLD.VOT"));
  ASSERT_EQ(Prompts().History().size(), 1u);
  EXPECT_EQ(Prompts().History()[0].Caption, QStringLiteral("Information"));
  EXPECT_EQ(Prompts().History()[0].Text, QStringLiteral("Scratch Original File ") + Path(QStringLiteral("OLD.VOT")));
  EXPECT_FALSE(Waits());
}

// References CREATE cannot make anything of.
struct CreateCodeCase {
  const char* Line;
  int StateCode;
  // Only the .DAT row expects an error code, and it does so with a state of 0.
  int ErrorCode;
};

class CreateCodeTest : public CreateTest, public testing::WithParamInterface<CreateCodeCase> {};

// Every reference in the table, including X.XYZ whose codes are both 0, must leave the window
// stack empty and nothing waiting.
TEST_P(CreateCodeTest, GivesItsCodeAndDoesNotWait) {
  const CreateCodeCase& c = GetParam();
  Run(QString::fromLatin1(c.Line));
  EXPECT_EQ(State(), c.StateCode);
  EXPECT_EQ(Error(), c.ErrorCode);
  EXPECT_FALSE(Waits());
  EXPECT_TRUE(Windows().WindowStack.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateCodeTest,
    testing::Values(CreateCodeCase{"CREATE", 2, 0},              // no current file
                    CreateCodeCase{"CREATE [NAME", 5, 0},        // a new name needs a kind
                    CreateCodeCase{"CREATE [.ABCD", 5, 0},       // a type not in the table
                    CreateCodeCase{"CREATE [X.XYZ", 0, 0},       // no kind CREATE makes
                    CreateCodeCase{"CREATE [ORDERS.DS", 2, 0},   // data select not open
                    CreateCodeCase{"CREATE [CUST.SCR", 2, 0},    // screen not open
                    CreateCodeCase{"CREATE NAME[X.OBJ", 5, 0},   // no object is open, so none is current
                    CreateCodeCase{"CREATE [ORDERS.DAT", 0, 30}));  // not a table the engine opens

// A call with parameters runs in a memory file of its own, which RE flushes;
// RE's own parameters are then assigned in the caller's memory file.
class CallMemoryFileTest : public RunLoopTest {};

// SUB's own file holds A=5 and LOCALS; B becomes 10.00 there, RE ;VARS B=B copies it into MAIN's
// file, and only that file stays open.
TEST_F(CallMemoryFileTest, ACallWithParametersGetsItsOwnMemoryFile) {
  Windows().MemMaxFiles = 5;
  Program("MAIN", {"\tCREATE [.MEM]", "\tEV KEEP=1", "\tCA SUB;VARS A=5", "\tEV AFTER=B", "\tQUIT",
                   "SUB\tEV B=A*2", "\tEV LOCALS=1", "\tRE ;VARS B=B"});
  Issue(QStringLiteral("EX [MAIN.PRG"));
  ASSERT_EQ(Windows().OpenMemoryFileList.Count(), 1) << traced.join(u'|').toStdString();
  const QString file = Vars().CurrentMemoryFile();
  auto value = [&](const char* name) {
    const int row = Vars().FindVar(file, QString::fromLatin1(name));
    return row < 0 ? QStringLiteral("<none>") : Vars().VarValue(file, row);
  };
  EXPECT_EQ(value("KEEP"), QStringLiteral("1"));
  EXPECT_EQ(value("B"), QStringLiteral("10.00"));
  EXPECT_EQ(value("AFTER"), QStringLiteral("10.00"));
  EXPECT_EQ(value("A"), QStringLiteral("<none>"));
  EXPECT_EQ(value("LOCALS"), QStringLiteral("<none>"));
}

class CreateDataSelectTest : public DataSelectTest {};

TEST_F(CreateDataSelectTest, AWritableSelectGetsANewRowWithoutWaiting) {
  // Going by the three cases, Enter's first flag makes the select read-only and its second makes
  // it active; a writable active select goes into dsInsert at once.
  Enter(false, true);
  Run(QStringLiteral("CREATE [ORDERS.DS"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  EXPECT_EQ(table_.State(), dsInsert);
  EXPECT_FALSE(Waits());
}

TEST_F(CreateDataSelectTest, AReadOnlySelectGives25) {
  Enter(true, true);
  Run(QStringLiteral("CREATE [ORDERS.DS"));
  // A read-only select refuses with a state code, and the table stays in dsBrowse.
  EXPECT_EQ(State(), ErrReadOnlyFile);
  EXPECT_EQ(table_.State(), dsBrowse);
}

TEST_F(CreateDataSelectTest, AnInactiveSelectGivesError28) {
  Enter(false, false);
  Run(QStringLiteral("CREATE [ORDERS.DS"));
  // An inactive select leaves the state at 0 and reports through the error code instead.
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), ErrFileNotOpen);
}

}  // namespace
