// The countdown control's modal wait: it counts down to its timeout, a Stop
// ends it with OK, and the user's keys and clicks meanwhile reach no window.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "runtime/prompts.h"
#include "shell/waitcontrol.h"

namespace {

TEST(WaitModal, CountsDownToTheTimeoutAndSwallowsTheUsersInput) {
  QLineEdit edit;
  edit.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
  edit.activateWindow();
  edit.setFocus();
  QTest::keyClick(&edit, Qt::Key_A);
  ASSERT_EQ(edit.text(), QStringLiteral("a"));  // keys arrive outside the wait

  TWait wait;
  wait.SetCaption(QStringLiteral("3"));
  wait.SetInterval(5);
  std::vector<int> steps;
  int starts = 0, timeouts = 0, passes = 0;
  wait.OnWait = [&](int left) { steps.push_back(left); };
  wait.OnWaitStart = [&] { ++starts; };
  wait.OnTimeout = [&] { ++timeouts; };
  wait.OnWaiting = [&] {
    if (passes++ == 0) {
      QTest::keyClicks(&edit, QStringLiteral("xyz"));
      QTest::mouseDClick(&edit, Qt::LeftButton);
    }
  };
  wait.WaitModal();
  EXPECT_EQ(steps, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(wait.ModalResult, mrCancel);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(timeouts, 1);
  EXPECT_EQ(wait.Caption(), QStringLiteral("3"));
  EXPECT_FALSE(wait.Running());
  EXPECT_EQ(edit.text(), QStringLiteral("a"));

  // After the wait the keys arrive again.
  QTest::keyClick(&edit, Qt::Key_B);
  EXPECT_EQ(edit.text(), QStringLiteral("ab"));
}

TEST(WaitModal, AStopFromAStepEndsTheWaitWithOK) {
  TWait wait;
  wait.SetCaption(QStringLiteral("  10 steps"));
  wait.SetInterval(1);
  int stops = 0;
  wait.OnWait = [&](int left) {
    if (left == 7) wait.Stop();
  };
  wait.OnWaitStop = [&] { ++stops; };
  wait.WaitModal();
  EXPECT_EQ(wait.ModalResult, mrOk);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(wait.Total(), 10);
  EXPECT_EQ(wait.Caption(), QStringLiteral("10"));
}

}  // namespace
