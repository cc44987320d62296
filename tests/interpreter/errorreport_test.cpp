/*
 * Checks how an error code, its message and a context become the text of an error report, and how
 * ReportError shows it: a dialog with details for failures, an information box when a program
 * finishes, a yes/no offer for code 27, and nothing while shutting down. Prompts go to the
 * scripted prompt service, which records each box in History and answers from a queue, so only the
 * last test opens a real dialog. Each ErrorText call adds its message to the details that
 * ErrorDetailItems lists, newest first. ErrorInfo, Rt and MessageHooks are shared state that each
 * test sets for itself.
 */
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "runtime/errorcodes.h"
#include "interpreter/interpreter.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "interpreter/programstate.h"

namespace {

// Reads the text of each row of a list widget in order, so the dialog's detail list can be
// compared as plain strings.
QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

struct ComposeCase {
  int Code;
  const char* Message;
  // A program context has its extension shown as .PRG: REPORT.PRX becomes REPORT.PRG and MAIN
  // gains .PRG, while the dot in C:\MY.DIR is not taken for an extension.
  const char* Context;
  // For the failure codes in the table, a positive line gives "On Line: n In Program:", -1 gives
  // "On Screen:" and 0 leaves the location out; code 50 with a line shows only the program name.
  int ErrorLine;
  const char* Shown;
};

const ComposeCase kCompose[] = {
    {5, "Syntax Error", "C:\\APPS\\REPORT.PRX", 4, "Syntax Error On Line: 4 In Program: C:\\APPS\\REPORT.PRG"},
    {2, "File Not Found", "MAIN", 12, "File Not Found On Line: 12 In Program: MAIN.PRG"},
    {2, "File Not Found", "C:\\MY.DIR\\MAIN", 1, "File Not Found On Line: 1 In Program: C:\\MY.DIR\\MAIN.PRG"},
    {47, "Invalid Property for Object", "for Object Action", -1,
     "Invalid Property for Object On Screen: for Object Action"},
    {81, "Object Not Found", "for Menu Option", -1, "Object Not Found On Screen: for Menu Option"},
    {10, "Illegal Command", "", 0, "Illegal Command"},
    {10, "Illegal Command", "MAIN.PRG", 0, "Illegal Command"},
    {50, "Program Execution Finished", "", 0, "Program Execution Finished"},
    {50, "Program Execution Finished", "/apps/menu.prx", 7, "Program Execution Finished /apps/menu.PRG"},
};

class ErrorReport : public testing::Test {
 protected:
  // Binds the scripted service that every case records into and takes its queued answers from.
  ScriptedPromptService& prompts = ScriptedPrompts();
};

}  // namespace

TEST_F(ErrorReport, ComposedTextsWithEachContext) {
  for (const auto& c : kCompose) {
    // ComposeErrorReport takes the line from ErrorInfo rather than from its arguments, so it is
    // set before each case.
    ErrorInfo().ErrorLine = c.ErrorLine;
    EXPECT_EQ(ComposeErrorReport(c.Code, QString::fromLatin1(c.Message), QString::fromLatin1(c.Context)),
              QString::fromLatin1(c.Shown));
  }
}

TEST_F(ErrorReport, AFailedLineShowsTheErrorDialogAndEndsTheLocks) {
  BeginInputLock();
  MessageHooks().MouseLock = true;
  // Starts as TrapF4 so that, if the dialog handler never runs, the check for None below fails.
  MessageHandler during = MessageHandler::TrapF4;
  prompts.SetDialogHandler([&](QDialog&) {
    during = MessageHooks().Active;
    return int(QDialog::Accepted);
  });
  ErrorInfo().ErrorLine = 4;
  ReportError(5, ErrorText(5), QStringLiteral("C:\\APPS\\REPORT.PRX"));
  ASSERT_EQ(prompts.History().size(), 1u);
  EXPECT_EQ(prompts.History()[0].What, QStringLiteral("dialog"));
  EXPECT_EQ(prompts.History()[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(prompts.History()[0].Text, QStringLiteral("Syntax Error On Line: 4 In Program: C:\\APPS\\REPORT.PRG"));
  EXPECT_EQ(during, MessageHandler::None) << "no hook while the report is shown";
  // After the dialog closes the hook is TrapF4 again, while the input lock and the mouse lock are
  // both off.
  EXPECT_EQ(MessageHooks().Active, MessageHandler::TrapF4);
  EXPECT_FALSE(MessageHooks().InputLockOn);
  EXPECT_FALSE(MessageHooks().MouseLock);
  // The lock's own end goes back to what was there before it.
  EndModal();
  EXPECT_EQ(ModalDepth(), 0);
  EXPECT_FALSE(MessageHooks().InputLockOn);
}

TEST_F(ErrorReport, QuitShowsAnInformationBox) {
  // Without a context the text is only the message; with SHOP.PRX it ends with the program as
  // SHOP.PRG.
  ReportError(50, ErrorText(50), QString());
  ReportError(50, ErrorText(50), QStringLiteral("SHOP.PRX"));
  ASSERT_EQ(prompts.History().size(), 2u);
  EXPECT_EQ(prompts.History()[0].What, QStringLiteral("message"));
  EXPECT_EQ(prompts.History()[0].Caption, QStringLiteral("Information"));
  EXPECT_EQ(prompts.History()[0].Buttons, int(mbOK));
  EXPECT_EQ(prompts.History()[0].Text, QStringLiteral("Program Execution Finished"));
  EXPECT_EQ(prompts.History()[1].Text, QStringLiteral("Program Execution Finished SHOP.PRG"));
}

TEST_F(ErrorReport, ANewerFileOffersTheUpdatePage) {
  QStringList opened;
  // Catches the URL instead of opening a page; it is set back to nullptr before the checks because
  // the lambda refers to the local list.
  SetWebPageOpener([&](const QString& url) { opened << url; });
  prompts.PushResult(mrNo);
  ReportError(27, ErrorText(27), QString());
  EXPECT_TRUE(opened.isEmpty());
  prompts.PushResult(mrYes);
  ReportError(27, ErrorText(27), QString());
  SetWebPageOpener(nullptr);
  ASSERT_EQ(prompts.History().size(), 2u);
  EXPECT_EQ(prompts.History()[0].Caption, QStringLiteral("Confirm"));
  EXPECT_EQ(prompts.History()[0].Buttons, int(mbYes | mbNo));
  EXPECT_TRUE(prompts.History()[0].Text.startsWith(QStringLiteral("Your Velmora Vivede Rezivud is Out of Date! ")));
  EXPECT_TRUE(prompts.History()[0].Text.endsWith(
      QStringLiteral("/velmora office browser/. Would you like to Check For Updates now?")));
  EXPECT_EQ(opened, QStringList{UpdateServer() + QStringLiteral("velmora office browser/checkupdates.htm")});
}

TEST_F(ErrorReport, ShutdownIsSilentButA99FromATransferIsShown) {
  MessageHooks().MouseLock = true;
  BeginInputLock();
  // A state of ErrShuttingDown makes the report silent and leaves the mouse lock and the
  // LockMessages hook in place.
  Rt().StateCode = ErrShuttingDown;
  ReportError(99, ErrorText(99), QString());
  EXPECT_TRUE(prompts.History().empty());
  EXPECT_TRUE(MessageHooks().MouseLock);
  EXPECT_EQ(MessageHooks().Active, MessageHandler::LockMessages);

  Rt().StateCode = 0;
  // The same code held in ErrorCode instead, with an HTTP failure recorded, is shown as a plain
  // Unexpected Error.
  Rt().ErrorCode = ErrShuttingDown;
  ErrorInfo().LastHttpError = QStringLiteral("connection reset");
  ReportError(99, ErrorText(99), QString());
  ASSERT_EQ(prompts.History().size(), 1u);
  EXPECT_EQ(prompts.History()[0].Text, QStringLiteral("Unexpected Error"));
}

TEST_F(ErrorReport, DetailsWithoutAProgram) {
  ErrorText(2);
  ErrorText(17);
  ErrorInfo().LastHttpError = QStringLiteral("404 Not Found");
  // Messages come newest first and the HTTP error comes last with its prefix; lines in
  // ErrorDetailLines go ahead of them all.
  EXPECT_EQ(ErrorDetailItems(),
            (QStringList{"Invalid Format", "File Not Found", "HTTP Error:404 Not Found"}));
  ErrorInfo().ErrorDetailLines = QStringList{"x is not valid for field AMOUNT", "y is not valid for field QTY"};
  EXPECT_EQ(ErrorDetailItems(), (QStringList{"x is not valid for field AMOUNT", "y is not valid for field QTY",
                                             "File Not Found", "HTTP Error:404 Not Found"}));
}

// No empty "HTTP Error:" line and no repeated text: only what says something.
TEST_F(ErrorReport, DetailsLeaveOutWhatSaysNothing) {
  ErrorText(2);
  EXPECT_EQ(ErrorDetailItems(), (QStringList{"File Not Found"}));
  ErrorText(2);
  EXPECT_EQ(ErrorDetailItems(), (QStringList{"File Not Found"})) << "the same failure twice is one line";
  ErrorText(5);
  EXPECT_EQ(ErrorDetailItems(), (QStringList{"Syntax Error", "File Not Found"}));
}

TEST_F(ErrorReport, DetailsOfARunningProgramStartWithTheLineRead) {
  TProgramPanel program;
  program.Code = QStringList{"EV A=1", "GE [NOSUCH.DAT", "QU"};
  Programs().CurrentProgram = &program;
  Programs().CurrentLine = 2;
  Rt().ProgramRunning = true;
  ErrorText(2);
  const QStringList items = ErrorDetailItems();
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0], QStringLiteral("Command Line Read:         GE [NOSUCH.DAT"));
  EXPECT_EQ(items[1], QString());
  EXPECT_EQ(items[2], QStringLiteral("Gave the following errors: "));
  EXPECT_EQ(items[3], QString());
  EXPECT_EQ(items[4], QStringLiteral("File Not Found"));
  // A line that cannot be read leaves those lines out and the dialog still shows.
  Programs().CurrentLine = 9;
  EXPECT_EQ(ErrorDetailItems().size(), 1);
  // Cleared because program is a local that ends with the test.
  Programs().CurrentProgram = nullptr;
}

TEST_F(ErrorReport, DetailsButtonTogglesTheHeightAndCaption) {
  TErrorDlg dlg;
  // The dialog opens short, with the detail list lying outside its visible rect; each click on
  // BitBtn2 swaps both the height and the caption.
  EXPECT_EQ(dlg.height(), TErrorDlg::ShortHeight);
  EXPECT_FALSE(dlg.rect().contains(dlg.ListBox1->geometry())) << "details hidden below the buttons";
  QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
  EXPECT_EQ(dlg.BitBtn2->text(), QStringLiteral("No Details"));
  EXPECT_EQ(dlg.height(), TErrorDlg::TallHeight);
  EXPECT_TRUE(dlg.rect().contains(dlg.ListBox1->geometry()));
  QTest::mouseClick(dlg.BitBtn2, Qt::LeftButton);
  EXPECT_EQ(dlg.BitBtn2->text(), QStringLiteral("Details..."));
  EXPECT_EQ(dlg.height(), TErrorDlg::ShortHeight);
}

TEST_F(ErrorReport, TheDialogOpensOnScreenWithItsDetails) {
  SetPromptService(std::make_unique<QtPromptService>());
  ErrorText(151);
  // -1 gives the On Screen form, with ObjectActionContext as the place.
  ErrorInfo().ErrorLine = -1;
  QString shownText, title;
  QStringList shownDetails;
  bool opened = false;
  // Runs once the modal dialog's event loop is turning: it reads the title, text and details, then
  // clicks BitBtn1 to close the dialog.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<TErrorDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    opened = true;
    title = dlg->windowTitle();
    shownText = dlg->TextBox->toPlainText();
    shownDetails = Items(dlg->ListBox1);
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
  });
  QTimer watchdog;  // closes the dialog should the check above not find it
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  watchdog.start(5000);
  ReportError(151, ErrorInfo().LastErrorDescription, ObjectActionContext);
  ASSERT_TRUE(opened);
  EXPECT_EQ(title, QStringLiteral("Error"));
  EXPECT_EQ(shownText, QStringLiteral("Lost connection to host On Screen: for Object Action"));
  EXPECT_EQ(shownDetails, (QStringList{"Lost connection to host"}));
}
