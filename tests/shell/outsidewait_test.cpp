// While EX DOS waits for its command, the main window's Wiggler runs and its
// ticks reach the main window as a mouse move and a key release, the input
// that keeps the inactivity timer from running out.
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QMenuBar>
#include <QDialog>
#include <gtest/gtest.h>

#include "runtime/outsideprograms.h"
#include "shelltestfixture.h"

namespace {

class OutsideWaitTest : public ShellWindowTest {};

struct InputCounter : QObject {
  int Moves = 0, KeyUps = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseMove) ++Moves;
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == 0) ++KeyUps;
    return false;
  }
};

TEST_F(OutsideWaitTest, TheWigglerRunsWhileADosCommandRuns) {
  ASSERT_NE(main->Wiggler, nullptr);
  EXPECT_EQ(main->Wiggler->interval(), 100);
  EXPECT_FALSE(main->Wiggler->isActive());
  const QString flag = project.filePath(QStringLiteral("go"));
  bool activeMeanwhile = false;
  QTimer::singleShot(0, [&] {
    activeMeanwhile = main->Wiggler->isActive();
    QFile f(flag);
    f.open(QIODevice::WriteOnly);
  });
  ExecDos(QStringLiteral("while [ ! -e '") + flag + QStringLiteral("' ]; do sleep 0.02; done"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_TRUE(activeMeanwhile);
  EXPECT_FALSE(main->Wiggler->isActive());

  // What the application's input handling sees (the inactivity timer's
  // restart listens there).
  InputCounter counter;
  qApp->installEventFilter(&counter);
  main->WigglerTimer();
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&counter);
  EXPECT_EQ(counter.Moves, 1);
  EXPECT_EQ(counter.KeyUps, 1);
}

}  // namespace
