// A running program on the real main window: Escape pressed while it loops
// ends it when ";ESC Y" allows breaks, and is ignored when ";ESC N" forbids
// them.
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "interpreter/runloop.h"
#include "interpreter/useractions.h"
#include "shelltestfixture.h"

namespace {

class ProgramBreakTest : public ShellWindowTest {
 protected:
  // LOOP.PRG counts to the limit unless broken; DONE marks a run to its end.
  void WriteLoop(const char* escape, int limit) {
    const QByteArray text = QByteArray("START\tCREATE [.MEM]\n\tEV N=0:DONE=0 ;ESC ") + escape +
                            "\nAGAIN\tEV N=N+1\n\tEX AGAIN;IF N<" + QByteArray::number(limit) + "\n\tEV DONE=1\n\tRE\n";
    Write("LOOP.PRG", text);
  }
  // Escape arrives at the focused window a moment after the program starts.
  void PressEscapeSoon() {
    QTimer::singleShot(100, main, [this] {
      pressedWhileRunning = Rt().ProgramRunning;
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main;
      QTest::keyClick(target, Qt::Key_Escape);
    });
  }
  bool pressedWhileRunning = false;
};

TEST_F(ProgramBreakTest, EscapeEndsALoopingProgramWhenBreaksAreAllowed) {
  WriteLoop("Y", 100000000);
  PressEscapeSoon();
  RunObjectAction(QStringLiteral("LOOP.PRG"), QStringLiteral("START"), nullptr);
  EXPECT_TRUE(pressedWhileRunning);
  EXPECT_FALSE(Rt().ProgramRunning);
  const double n = Var(QStringLiteral("N")).toDouble();
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 100000000);
  EXPECT_EQ(Var(QStringLiteral("DONE")).toDouble(), 0) << "the loop was broken, not finished";
}

TEST_F(ProgramBreakTest, EscapeIsIgnoredWhenBreaksAreForbidden) {
  WriteLoop("N", 200000);  // long enough to be running when the key comes
  PressEscapeSoon();
  RunLoop().PumpInterval = 1;  // every line looks at the messages, so the Escape is seen
  RunObjectAction(QStringLiteral("LOOP.PRG"), QStringLiteral("START"), nullptr);
  ASSERT_TRUE(pressedWhileRunning) << "the program ended before the key came";
  EXPECT_EQ(Var(QStringLiteral("N")).toDouble(), 200000);
  EXPECT_EQ(Var(QStringLiteral("DONE")).toDouble(), 1);
}

}  // namespace
