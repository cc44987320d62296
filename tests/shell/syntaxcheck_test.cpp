// The syntax check as a user runs it: a program open in the program editor,
// a click on Edit > Check Syntax, the section it appends to SYNTAX.LOG (byte
// for byte) and the log viewer showing only the last section.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/errors.h"
#include "database/tabletools.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "language/evalstate.h"
#include "language/expressionservice.h"
#include "runtime/windowlists.h"
#include "shell/syntaxcheck.h"
#include "shelltestfixture.h"
#include "wordproc/progeditform.h"

namespace {

// The fixed clock is installed before the base SetUp, so the window starts with it and every log
// time stamp is predictable.
class SyntaxCheckTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7))));
    ShellWindowTest::SetUp();
    // Each dialog the check shows is answered with Accepted, after the text of its Memo1 editor is
    // stored in shown.
    prompts->SetDialogHandler([this](QDialog& dialog) {
      if (auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) shown.push_back(memo->toPlainText());
      return int(QDialog::Accepted);
    });
  }
  // The base teardown runs first; the expression service is reset in case a test replaced it.
  void TearDown() override {
    ShellWindowTest::TearDown();
    SetExpressionService(nullptr);
    SetClock(nullptr);
  }

  // Opens the program in the program editor.
  TSysProgEditForm* OpenProgram(const char* name) {
    // Opens the file the way a typed GET command would, after resetting the interpreter state so
    // earlier commands cannot affect it.
    const QString line = QStringLiteral("GET [") + QString::fromLatin1(name);
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
    const NamedList<QWidget>& editors = Windows().OpenProgramEditors;
    // The most recently added program editor is taken; nullptr means none opened, and callers then
    // print ReportedCodes.
    return editors.Count() > 0 ? qobject_cast<TSysProgEditForm*>(editors[editors.Count() - 1].Object.data()) : nullptr;
  }

  // A real click on the program editor's Edit > Check Syntax.
  void ClickCheckSyntax(TSysProgEditForm* editor) {
    // The Edit menu is found by its text and the action by its object name, then clicked at the
    // centre of its geometry in the shown popup, so the path is the same as a user's click.
    QMenu* edit = nullptr;
    for (QAction* top : editor->SysProgMainMenu->actions())
      if (top->menu() && top->text() == u"&Edit") edit = top->menu();
    ASSERT_NE(edit, nullptr);
    QAction* check = nullptr;
    for (QAction* a : edit->actions())
      if (a->objectName() == u"CheckSyntax1") check = a;
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("Check Syntax"));
    edit->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(check).center());
    QCoreApplication::processEvents();
  }

  QByteArray Log() const {
    QFile f(project.filePath(QStringLiteral("SYNTAX.LOG")));
    // Gives an empty array when the log cannot be opened, including when SYNTAX.LOG is a folder.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  std::vector<QString> shown;
};

// The section of one check of LOOPS.PRG at the fixed clock.
QByteArray Section(const QString& program, const QByteArray& body, const char* summary) {
  // "Syntax Check of " has 16 characters, so for a 20-character path the title and each rule are
  // 36 characters long.
  const QByteArray title = "Syntax Check of " + program.toUtf8();
  const QByteArray rule(title.size(), '=');
  // Each section starts with two CRLFs, followed by the rule, title, fixed-clock time and rule,
  // then the body and the summary.
  return "\r\n\r\n" + rule + "\r\n" + title + "\r\n3/4/2026 9:05:07 AM\r\n" + rule + "\r\n" + body + "\r\n" +
         QByteArray(summary) + "\r\n";
}

TEST_F(SyntaxCheckTest, TheLogGetsASectionAndTheViewerShowsOnlyTheLast) {
  Write("LOOPS.PRG", "\r\n' just a comment\r\n\tZZ TOP\r\n\tEX DOS ls\r\n");
  TSysProgEditForm* editor = OpenProgram("LOOPS.PRG");
  ASSERT_NE(editor, nullptr) << ReportedCodes();
  const QString name = editor->FileName;
  ClickCheckSyntax(editor);
  const QByteArray body = "Line No: 3 Command: ZZ TOP ERROR: Syntax Error\r\n"
                          "Line No: 4 Command: EX DOS ls WARNING: Use of Third Party DOS shell\r\n";
  const QByteArray first = Section(name, body, "4 Lines Checked, 1 Errors, 1 Warnings");
  EXPECT_EQ(Log(), first);
  ASSERT_EQ(shown.size(), 1u);
  // One section has only two rules: the viewer shows the whole log.
  EXPECT_EQ(shown[0] + u'\n', QString::fromLatin1(first).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  EXPECT_EQ(Rt().ErrorCode, 0);

  // The text on screen is what the second check sees: the error is mended.
  editor->SetProgramLines({QString(), QStringLiteral("' just a comment"), QStringLiteral("\tEV A=1"),
                           QStringLiteral("\tEX DOS ls")});
  ClickCheckSyntax(editor);
  const QByteArray second =
      Section(name, "Line No: 4 Command: EX DOS ls WARNING: Use of Third Party DOS shell\r\n",
              "4 Lines Checked, 0 Errors, 1 Warnings");
  EXPECT_EQ(Log(), first + second);
  ASSERT_EQ(shown.size(), 2u);
  // The second view starts at the last section's first rule, which is name.size() + 16 characters
  // long, and omits the first section.
  EXPECT_TRUE(shown[1].startsWith(QString(name.size() + 16, u'=') + u'\n')) << shown[1].toStdString();
  EXPECT_FALSE(shown[1].contains(QStringLiteral("ERROR"))) << shown[1].toStdString();
  EXPECT_TRUE(shown[1].endsWith(QStringLiteral("4 Lines Checked, 0 Errors, 1 Warnings")));
}

TEST_F(SyntaxCheckTest, ACleanProgramSaysSoAndTheSilentModeNotesTheConversion) {
  Write("CLEAN.PRG", "\tEV A=1\r\n\tEV B=A+1\r\n");
  TSysProgEditForm* editor = OpenProgram("CLEAN.PRG");
  ASSERT_NE(editor, nullptr);
  ClickCheckSyntax(editor);
  ASSERT_FALSE(prompts->History().empty());
  EXPECT_EQ(prompts->History().back().Text, QStringLiteral("No Syntax Errors Found"));
  EXPECT_TRUE(shown.empty());
  // Nothing ran: the check only looks at the lines.
  EXPECT_TRUE(Var(QStringLiteral("B")).isEmpty());

  prompts->ClearHistory();
  editor->SilentConversion = true;
  // In silent mode no prompt is shown, and the header line after the time carries an extra note.
  ClickCheckSyntax(editor);
  EXPECT_TRUE(prompts->History().empty());
  EXPECT_TRUE(Log().contains("3/4/2026 9:05:07 AM    (Converted by DAD er Aviziri Zidazu)\r\n"));
  EXPECT_TRUE(Log().endsWith("2 Lines Checked, 0 Errors, 0 Warnings\r\n"));
}

// An evaluator that raises on one name, standing in for a component failure.
class RaisingExpressions : public LanguageExpressionService {
 public:
  void Evaluate() override {
    // Only expressions containing BOOM throw; all others go to the normal evaluator.
    if (Ev().ExpressionString.contains(QStringLiteral("BOOM"))) throw EConvertError(QStringLiteral("Boom raised"));
    LanguageExpressionService::Evaluate();
  }
  bool IsLanguageEvaluator() const override { return false; }
};

TEST_F(SyntaxCheckTest, ALineThatRaisesCountsAsAnErrorAndTheCheckGoesOn) {
  Write("RAISE.PRG", "\tEV X=BOOM\r\n\tZZ TOP\r\n\tEV Y=2\r\n");
  TSysProgEditForm* editor = OpenProgram("RAISE.PRG");
  ASSERT_NE(editor, nullptr);
  // The raising service is installed after the program is open, so the GET that opens it uses the
  // default service.
  SetExpressionService(std::make_unique<RaisingExpressions>());
  ClickCheckSyntax(editor);
  const QByteArray log = Log();
  // The exception's text is written as the error on that line, and the check carries on with the
  // next line.
  EXPECT_TRUE(log.contains("Line No: 1 Command: EV X=BOOM ERROR: Boom raised\r\n")) << log.constData();
  EXPECT_TRUE(log.contains("Line No: 2 Command: ZZ TOP ERROR: Syntax Error\r\n")) << log.constData();
  EXPECT_TRUE(log.endsWith("3 Lines Checked, 2 Errors, 0 Warnings\r\n")) << log.constData();
  // SyntaxCheckOnly must be cleared again even though a line threw.
  EXPECT_FALSE(Ev().SyntaxCheckOnly);
}

TEST_F(SyntaxCheckTest, ALogThatCannotBeWrittenGivesPermissionDenied) {
  // A folder named SYNTAX.LOG makes the log impossible to open for writing.
  ASSERT_TRUE(QDir(project.path()).mkdir(QStringLiteral("SYNTAX.LOG")));
  Write("LOOPS.PRG", "\tZZ TOP\r\n");
  TSysProgEditForm* editor = OpenProgram("LOOPS.PRG");
  ASSERT_NE(editor, nullptr);
  ClickCheckSyntax(editor);
  EXPECT_EQ(Rt().ErrorCode, ErrPermissionDenied);
  ASSERT_FALSE(ErrorDialogs().empty());
  EXPECT_TRUE(ErrorDialogs().back().contains(QStringLiteral("Permission Denied"))) << ErrorDialogs().back().toStdString();
  EXPECT_FALSE(Ev().SyntaxCheckOnly);
}

TEST_F(SyntaxCheckTest, WithoutAProgramThereIsNothingToCheck) {
  Rt().CurrentProgramFile.clear();
  // The main window's handler is called directly, with no current program set.
  main->SyntaxCheck1Click();
  ASSERT_FALSE(prompts->History().empty());
  EXPECT_EQ(prompts->History().back().Text, QStringLiteral("No Program to Check"));
  EXPECT_TRUE(Log().isEmpty());
}

TEST(SyntaxLog, TheViewerKeepsTheLastSectionFromItsFirstRule) {
  // There are two leading blanks, then section One, two more blanks and section Two; the result
  // starts at the "===" before "Two" and keeps everything after it, including the "= =" line.
  const QStringList lines{QString(), QString(), QStringLiteral("==="), QStringLiteral("One"), QStringLiteral("==="),
                          QStringLiteral("a"), QString(), QString(), QStringLiteral("==="), QStringLiteral("Two"),
                          QStringLiteral("==="), QStringLiteral("b"), QStringLiteral("= =")};
  EXPECT_EQ(LastLogSection(lines), (QStringList{QStringLiteral("==="), QStringLiteral("Two"), QStringLiteral("==="),
                                                QStringLiteral("b"), QStringLiteral("= =")}));
  // Lines split on both CRLF and LF, and the byte 0xA3 is read as U+00A3, so the bytes are taken
  // as Latin-1.
  EXPECT_EQ(LogFileLines("a\r\n\xA3 b\nc"), (QStringList{QStringLiteral("a"), QStringLiteral("\u00A3 b"), QStringLiteral("c")}));
  EXPECT_EQ(SyntaxWarningText(5), QStringLiteral(" WARNING: Hard coded drives/paths not recommended"));
  // A code with no warning text gives an empty string.
  EXPECT_TRUE(SyntaxWarningText(9).isEmpty());
}

}  // namespace
