// User actions on the real main window: a user menu loaded from a menu file
// runs its programs, the user timer runs its action the times it is set, the
// nesting limit of actions, and EX SYS from inside an action.
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/menuitem.h"
#include "interpreter/interpstate.h"
#include "interpreter/runloop.h"
#include "interpreter/useractions.h"
#include "runtime/messagehooks.h"
#include "platform/componentstream.h"
#include "shell/usermenu.h"
#include "shelltestfixture.h"

namespace {

StreamProperty Text(const char* name, const QString& value) { return {QString::fromLatin1(name), StreamValue::Str(value)}; }

StreamObject Item(const QString& name, const QString& caption, const QString& program = {},
                  const QString& label = {}, int shortCut = 0) {
  StreamObject o;
  o.ClassName = QStringLiteral("TVOMenuItem");
  o.Name = name;
  o.Properties.push_back(Text("Caption", caption));
  if (shortCut) o.Properties.push_back({QStringLiteral("ShortCut"), StreamValue::Integer(shortCut)});
  if (!program.isEmpty()) o.Properties.push_back(Text("OnClickProg", program));
  if (!label.isEmpty()) o.Properties.push_back(Text("OnClickLabel", label));
  return o;
}

// A menu file: "&Tools" with "&Run" (a label of a program), a separator and
// "&Script" (a command line), either as a main menu alone or inside a panel.
QByteArray MenuFile(bool menuAlone) {
  StreamObject menu;
  menu.ClassName = QStringLiteral("TMainMenu");
  menu.Name = QStringLiteral("MainMenu1");
  StreamObject tools = Item(QStringLiteral("Tools1"), QStringLiteral("&Tools"));
  tools.Children.push_back(Item(QStringLiteral("Run1"), QStringLiteral("&Run"), QStringLiteral("MENUPROG"),
                                QStringLiteral("RUN"), 0x4000 | 'R'));
  tools.Children.push_back(Item(QStringLiteral("N1"), QStringLiteral("-")));
  tools.Children.push_back(
      Item(QStringLiteral("Script1"), QStringLiteral("&Script"), QStringLiteral("VOSCRIPT:EV SCRIPTED=7")));
  menu.Children.push_back(tools);
  if (menuAlone) return WriteComponentResource(menu, QStringLiteral("VEVAVORUVIDOVARE000002"));
  StreamObject panel;
  panel.ClassName = QStringLiteral("TMenuPanel");
  panel.Name = QStringLiteral("MenuPanel1");
  panel.Children.push_back(menu);
  return WriteComponentResource(panel, QStringLiteral("VEVAVORUVIDOVARE000001"));
}

class UserActionsTest : public ShellWindowTest {
 protected:
  TVOMenuItem* UserItem(const char* name) {
    if (!main->UserMenu) return nullptr;
    return main->UserMenu->findChild<TVOMenuItem*>(QString::fromLatin1(name));
  }
  // The main window's menu bar shows the user menu's items.
  bool ShowsUserMenu() const {
    const QList<QAction*> shown = main->menuBar()->actions();
    return main->UserMenu && !shown.isEmpty() && shown == main->UserMenu->actions();
  }
  // A control on the main window with an action.
  QPushButton* Button(const QString& program, const QString& label) {
    auto* b = new QPushButton(QStringLiteral("Go"), main);
    b->setProperty("OnClickProg", program);
    b->setProperty("OnClickLabel", label);
    return b;
  }
};

TEST_F(UserActionsTest, AMenuFileLoadsAndItsItemsRunTheirPrograms) {
  Write("MENUPROG.PRG", "RUN\tEV RAN=RAN+1\n\tRE\n");
  for (bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "main menu alone" : "menu panel");
    Write("USER.MNU", MenuFile(alone));
    RunIssuedCommand(QStringLiteral("EV RAN=0:SCRIPTED=0"));
    // Settings > Select Main Menu, the file chosen in the prompt.
    prompts->PushText(project.filePath(QStringLiteral("USER.MNU")));
    Trigger("SelectMainMenu1");
    ASSERT_TRUE(main->UserMenu) << ReportedCodes();
    EXPECT_TRUE(ShowsUserMenu());
    TVOMenuItem* run = UserItem("Run1");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    run->trigger();
    EXPECT_EQ(Var(QStringLiteral("RAN")).toDouble(), 1) << ReportedCodes();
    run->trigger();
    EXPECT_EQ(Var(QStringLiteral("RAN")).toDouble(), 2);
    TVOMenuItem* script = UserItem("Script1");
    ASSERT_NE(script, nullptr);
    script->trigger();
    EXPECT_EQ(Var(QStringLiteral("SCRIPTED")).toDouble(), 7) << ReportedCodes();
    EXPECT_EQ(UserActions().ActionCount, 0);
    EXPECT_EQ(UserActions().MenuActions, 0);
    EXPECT_TRUE(ErrorDialogs().empty()) << ErrorDialogs().front().toStdString();
    // ";MENU" alone gives the built-in menu back.
    const CommandOutcome back = RunIssuedCommand(QStringLiteral(";MENU"));
    EXPECT_EQ(back.StateCode, 0);
    EXPECT_FALSE(ShowsUserMenu());
    EXPECT_EQ(main->menuBar()->actions().first()->text(), u"&File");
  }
}

TEST_F(UserActionsTest, MenuFilesThatCannotBeLoaded) {
  Write("NOTMENU.MNU", "just text");
  struct Row {
    const char* name;
    int errorCode;
  } rows[] = {{"MISSING.MNU", ErrFileNotFound}, {"NOTMENU.MNU", ErrInvalidFormat}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CommandOutcome out = RunIssuedCommand(QStringLiteral(";MENU ") + project.filePath(QString::fromLatin1(row.name)));
    EXPECT_EQ(out.StateCode, ErrInvalidArgument);
    EXPECT_EQ(out.ErrorCode, row.errorCode);
    EXPECT_FALSE(ShowsUserMenu());
  }
  // A menu whose action runs cannot be changed from inside it.
  Write("MENUPROG.PRG", "RUN\tEV X=1\n\tEV Y=1 ;MENU USER.MNU\n\tRE\n");
  Write("USER.MNU", MenuFile(true));
  ASSERT_EQ(RunIssuedCommand(QStringLiteral(";MENU ") + project.filePath(QStringLiteral("USER.MNU"))).StateCode, 0);
  ASSERT_NE(UserItem("Run1"), nullptr);
  prompts->ClearHistory();
  UserItem("Run1")->trigger();
  ASSERT_FALSE(ErrorDialogs().empty());
  EXPECT_TRUE(ErrorDialogs()[0].contains(ErrorMessage(ErrMenuWithinMenu))) << ErrorDialogs()[0].toStdString();
  EXPECT_EQ(Var(QStringLiteral("X")).toDouble(), 1);
  EXPECT_EQ(Var(QStringLiteral("Y")), QString());  // the failing line's verb did not run
  EXPECT_EQ(UserActions().MenuActions, 0);
  EXPECT_TRUE(ShowsUserMenu());
}

TEST_F(UserActionsTest, TheUserTimerRunsItsActionTheTimesItIsSetAndStops) {
  // Each run sets the timer again until three runs are done.
  Write("TICK.PRG", "TICK\tEV TICKS=TICKS+1\n\tEV X=1 ;TIMER 1 ;IF TICKS<3\n\tRE\n");
  RunIssuedCommand(QStringLiteral("EV TICKS=0 ;TIMER 'TICK[TICK.PRG]' ;TIMER 1"));
  EXPECT_TRUE(main->UserTimer->isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Var(QStringLiteral("TICKS")).toDouble() == 3; }, 6000)) << ReportedCodes();
  QTest::qWait(1300);
  EXPECT_EQ(Var(QStringLiteral("TICKS")).toDouble(), 3);
  EXPECT_FALSE(main->UserTimer->isActive());
  EXPECT_EQ(UserActions().ActionCount, 0);
  // ";TIMER 0" stops a timer that is running.
  RunIssuedCommand(QStringLiteral("EV X=1 ;TIMER 5"));
  EXPECT_TRUE(main->UserTimer->isActive());
  RunIssuedCommand(QStringLiteral("EV X=1 ;TIMER 0"));
  EXPECT_FALSE(main->UserTimer->isActive());
}

TEST_F(UserActionsTest, ASixthNestedActionIsRefused) {
  // Each action's program runs long enough for the next click to arrive while
  // it runs; every line looks at the message queue.
  Write("NEST.PRG", "NEST\tEV I=0\nL\tEV I=I+1\n\tEX L;IF I<40\n\tRE\n");
  RunLoop().PumpInterval = 1;
  QPushButton* button = Button(QStringLiteral("NEST"), QStringLiteral("NEST"));
  int clicks = 0, deepest = 0, refusedAt = -1;
  std::function<void()> click = [&] {
    if (refusedAt >= 0) return;
    ++clicks;
    QTimer::singleShot(0, main, click);  // the next click, inside this one's program
    const int depth = UserActions().ActionCount;
    main->ObjectClick(button);
    if (Rt().StateCode == ErrActionNesting && refusedAt < 0) refusedAt = depth;
    deepest = std::max(deepest, depth);
  };
  QTimer::singleShot(0, main, click);
  EXPECT_TRUE(QTest::qWaitFor([&] { return refusedAt >= 0 && UserActions().ActionCount == 0; }, 10000));
  EXPECT_EQ(refusedAt, MaxNestedActions);
  EXPECT_EQ(deepest, MaxNestedActions);
  EXPECT_EQ(clicks, MaxNestedActions + 1);
  EXPECT_EQ(UserActions().ActionCount, 0);
}

TEST_F(UserActionsTest, ExitSystemInsideAnActionClosesWhenTheActionEnds) {
  Write("BYE.PRG", "BYE\tEV BYE=1\n\tEX SYS\n");
  int exitCalls = 0;
  const auto exit = RunLoop().ExitSystem;
  RunLoop().ExitSystem = [&] {
    ++exitCalls;
    exit();
  };
  bool closedDuringAction = false;
  UserActions().Main.HideCommandWindow = [&] {};
  QPushButton* button = Button(QStringLiteral("VOSCRIPT:EX [BYE.PRG"), QString());
  main->ObjectClick(button);
  closedDuringAction = !main->isVisible();
  EXPECT_FALSE(closedDuringAction);
  EXPECT_EQ(exitCalls, 0);  // not at once: an action was in progress
  EXPECT_EQ(Var(QStringLiteral("BYE")).toDouble(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }, 2000));
  EXPECT_TRUE(TerminationRequested());
}

TEST_F(UserActionsTest, ExitSystemWithNoActionClosesAtOnce) {
  int exitCalls = 0;
  RunLoop().ExitSystem = [&] { ++exitCalls; };
  RunIssuedCommand(QStringLiteral("EX SYS"));
  EXPECT_EQ(exitCalls, 1);
}

TEST_F(UserActionsTest, ActionFailuresAreReportedForObjectAction) {
  Write("REPORT.PRG", "START\tEV R=1\n\tRE\n");
  struct Row {
    const char* program;
    const char* label;
    int code;
  } rows[] = {{"NOSUCH", "START", ErrFileNotFound}, {"REPORT", "FINISH", ErrLabelNotFound}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    prompts->ClearHistory();
    main->ObjectClick(Button(QString::fromLatin1(row.program), QString::fromLatin1(row.label)));
    EXPECT_EQ(Rt().ErrorCode, row.code);
    ASSERT_EQ(ErrorDialogs().size(), 1u);
    EXPECT_TRUE(ErrorDialogs()[0].contains(QStringLiteral("for Object Action"))) << ErrorDialogs()[0].toStdString();
    EXPECT_EQ(UserActions().ActionCount, 0);
  }
}

}  // namespace

namespace {

// The inactivity timer without an action asks whether to end the system: No
// starts the wait again, Yes ends it.
TEST_F(UserActionsTest, TheInactivityQuestion) {
  for (int answer : {int(mrNo), int(mrYes)}) {
    SCOPED_TRACE(answer);
    Restart();
    RunIssuedCommand(QStringLiteral("EV X=1 ;TIMEOUT 600"));
    ASSERT_TRUE(main->SysTimeOut->isActive());
    prompts->PushResult(answer);
    prompts->ClearHistory();
    main->SysTimeOutTimer();
    ASSERT_EQ(prompts->History().size(), 1u);
    EXPECT_EQ(prompts->History()[0].Text, u"Continue to Exit System?");
    if (answer == mrNo) {
      EXPECT_FALSE(MessageHooks().TimeoutAsking);
      EXPECT_TRUE(main->isVisible());
      EXPECT_TRUE(main->SysTimeOut->isActive());
      EXPECT_EQ(main->SysTimeOut->interval(), 600000);
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !main->isVisible(); }, 2000));
    }
  }
}

}  // namespace
