// Properties of the controls of an open screen, set by commands as a program
// gives them: what the window then shows (a screenshot of the moved,
// recoloured button), and the screen window's own properties.
#include <gtest/gtest.h>

#include <QImage>
#include <QMdiSubWindow>

#include "screens/objectprops.h"
#include "screentestdata.h"
#include "screenwindowtest.h"
#include "interpreter/interpstate.h"
#include "language/varstore.h"

using namespace screentest;

namespace {

// Fixture whose helpers open a one-button screen, run a command and then read back a variable from
// the current memory file.
class ObjectPropertiesScreenTest : public ScreenWindowTest {
 protected:
  // Writes BUTTONS.SCR with one button, BUTTON1, captioned Press, then opens and shows it. Returns
  // null when Open fails, so every caller asserts on the result before using it.
  TSysDBBrowseForm* OpenButtonScreen() {
    StreamObject form = Form(QStringLiteral("Button screen"));
    form.Children.push_back(Button(QStringLiteral("BUTTON1"), QStringLiteral("Press")));
    Write("BUTTONS.SCR", Screen(form));
    TSysDBBrowseForm* screen = Open("BUTTONS.SCR");
    if (screen) {
      screen->show();
      // The later grab needs a window that has really been painted, so the test waits here until
      // the window is exposed.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(screen));
    }
    return screen;
  }
  int Run(const QString& command) {
    // Pending events are processed after the command so that new geometry, fonts and repaints are
    // in place before the caller checks them.
    const CommandOutcome out = RunIssuedCommand(command);
    QCoreApplication::processEvents();
    // Gives the error code when it is nonzero and the state code otherwise, so 0 means both were
    // clear.
    return out.ErrorCode ? out.ErrorCode : out.StateCode;
  }
  QString Var(const char* name) { return Vars().VarValue(Vars().CurrentMemoryFile(), Vars().FindVar(Vars().CurrentMemoryFile(), QString::fromLatin1(name))); }
};

// Pixels of strong red inside rect of the image.
int RedPixels(const QImage& image, const QRect& rect) {
  int n = 0;
  // The rect is clipped to the image first, so a rect partly off the window counts only the part
  // that overlaps it.
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Strong red here means red above 150 with both green and blue below 90, for example (200,
      // 30, 30).
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++n;
    }
  return n;
}

TEST_F(ObjectPropertiesScreenTest, TheMovedRecolouredButtonShowsAtItsNewPlace) {
  TSysDBBrowseForm* screen = OpenButtonScreen();
  ASSERT_NE(screen, nullptr);
  auto* button = screen->findChild<QWidget*>(QStringLiteral("BUTTON1"));
  ASSERT_NE(button, nullptr);
  const QRect before = button->geometry();
  EXPECT_EQ(Run(QStringLiteral("EV LEFT[BUTTON1]=200:TOP[BUTTON1]=120")), 0) << ReportedCodes();
  EXPECT_EQ(Run(QStringLiteral("EV FONTCOLOUR[BUTTON1]='RED':FONTSTYLE[BUTTON1]='BOLD':FONTSIZE[BUTTON1]=16")), 0)
      << ReportedCodes();
  // A wide caption such as WWWW makes plenty of red caption pixels for the count below.
  EXPECT_EQ(Run(QStringLiteral("EV TEXT[BUTTON1]='WWWW'")), 0) << ReportedCodes();
  EXPECT_EQ(Run(QStringLiteral("EV X=LEFT[BUTTON1]")), 0) << ReportedCodes();
  EXPECT_EQ(Var("X"), QStringLiteral("200"));
  const QImage shot = screen->grab().toImage();
  // The expected new place keeps the old size and moves its corner to (200, 120), the LEFT and TOP
  // set above.
  const QRect after(200, 120, before.width(), before.height());
  EXPECT_GT(RedPixels(shot, after), 20) << "no red caption at the new place";
  EXPECT_EQ(RedPixels(shot, before), 0) << "the button is still drawn at its old place";
  EXPECT_EQ(button->geometry().topLeft(), QPoint(200, 120));
}

TEST_F(ObjectPropertiesScreenTest, TheScreenWindowAndItsControlsByTheirFileName) {
  TSysDBBrowseForm* screen = OpenButtonScreen();
  ASSERT_NE(screen, nullptr);
  // BUTTON1[BUTTONS.SCR] reaches the control through its screen's file name, while .SCR names the
  // screen window itself. TEXT of the window is its caption, given as "Button screen" in
  // OpenButtonScreen.
  EXPECT_EQ(Run(QStringLiteral("EV TEXT[BUTTON1[BUTTONS.SCR]]='Go'")), 0) << ReportedCodes();
  EXPECT_EQ(Run(QStringLiteral("EV T=TEXT[BUTTON1[BUTTONS.SCR]]:C=TEXT[.SCR]")), 0) << ReportedCodes();
  EXPECT_EQ(Var("T"), QStringLiteral("Go"));
  EXPECT_EQ(Var("C"), QStringLiteral("Button screen"));
  EXPECT_EQ(Run(QStringLiteral("EV STATE[.SCR]='FULLSCREEN'")), 0) << ReportedCodes();
  EXPECT_EQ(Run(QStringLiteral("EV S=STATE[.SCR]")), 0);
  EXPECT_EQ(Var("S"), QStringLiteral("Normal"));
  // A negative width and a property name the control lacks each end with their own nonzero code
  // rather than 0.
  EXPECT_EQ(Run(QStringLiteral("EV WIDTH[BUTTON1]=-5")), 48);
  EXPECT_EQ(Run(QStringLiteral("EV NOSUCH[BUTTON1]=1")), 47);
  // A plain name that no variable holds is still an empty variable, not a property.
  EXPECT_EQ(Run(QStringLiteral("EV Y=UNKNOWNNAME")), 0) << ReportedCodes();
  EXPECT_EQ(Var("Y"), QString());
}

}  // namespace
