// Styles on a running screen and on the main toolbar: a screen whose marked
// controls name styles opens styled (read back from the pixels it paints),
// STYLEAPPLY restyles it and the main toolbar's sub-panels after the styles
// change, and a control below Tag 16384 and a colour of 0 stay as they were.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "controls/controls.h"
#include "core/convert.h"
#include "language/styles.h"
#include "printing/fontdialogext.h"
#include "printing/styledialog.h"
#include "runtime/prompts.h"
#include "screens/screenstyles.h"
#include "screentestdata.h"
#include "screenwindowtest.h"

using namespace screentest;

namespace {

// Every style helper below goes through Command, so a failing command is recorded with its text
// and the reported codes, but the test keeps running (EXPECT, not ASSERT).
class StyleApplyTest : public ScreenWindowTest {
 protected:
  // Runs one line as an issued command and checks only that ErrorCode comes back 0; any other
  // outcome fields are not inspected.
  void Command(const QString& line) {
    const CommandOutcome out = RunIssuedCommand(line);
    EXPECT_EQ(out.ErrorCode, 0) << line.toStdString() << ' ' << ReportedCodes();
  }
  // Sends three commands in a fixed order: sheet MAIN, then the style name, then one option with
  // its value. Each option line is therefore always preceded by its own STYLESHEET and STYLENAME
  // lines, so calls for different styles can be mixed freely.
  void Style(const char* name, const char* option, const char* value) {
    Command(QStringLiteral("EV Z=1 ;STYLESHEET MAIN"));
    Command(QStringLiteral("EV Z=1 ;STYLENAME %1").arg(QString::fromLatin1(name)));
    Command(QStringLiteral("EV Z=1 ;%1 %2").arg(QString::fromLatin1(option), QString::fromLatin1(value)));
  }
};

// Builds a 200 by 40 label at left 8 with caption "Hg" and a VoParams line naming the style. The
// caption has a letter above the baseline and one below it, so InkOf's row span tracks the font
// size. Tag decides whether the screen styles the label, and top stacks the labels 48 apart so
// they never overlap.
StreamObject StyleApplyLabel(const QString& name, int tag, const QString& style, int top) {
  return Object("TVOLabel", name,
                {Int("Left", 8), Int("Top", top), Int("Width", 200), Int("Height", 40), Int("Tag", tag),
                 Text("Caption", QStringLiteral("Hg")), Strings("VoParams", {QStringLiteral("STYLE NAME=") + style})});
}

// Pixels of the widget as it paints itself.
QImage Painted(QWidget* w) { return w->grab().toImage(); }

// How many pixels are near the colour, and the height of the rows holding them.
struct StyleInk {
  // Number of pixels within the colour distance of the sought colour.
  int Count = 0;
  // Rows from the first to the last row holding such a pixel, inclusive; 0 when none match.
  int Height = 0;
};
// Compares each pixel to the colour by the sum of the absolute red, green and blue differences and
// counts it when the sum is 90 or less. For red sought, (230,20,20) gives 25+20+20=65 and counts,
// while (200,30,10) gives 55+30+10=95 and is skipped.
StyleInk InkOf(const QImage& image, QColor colour) {
  StyleInk ink;
  // -1 marks that no matching row has been seen yet.
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) > 90)
        continue;
      ++ink.Count;
      // Rows are scanned from top to bottom, so the first hit fixes top and every later hit moves
      // bottom down.
      if (top < 0) top = y;
      bottom = y;
    }
  // Example: hits first in row 5 and last in row 24 give a height of 24-5+1=20.
  ink.Height = top < 0 ? 0 : bottom - top + 1;
  return ink;
}

// Builds a screen whose labels name styles and a hand-made main toolbar. It checks the opened look
// by painting, then changes two styles and checks that only STYLEAPPLY carries the change to the
// screen and the toolbar panels.
TEST_F(StyleApplyTest, AScreenOpensStyledAndStyleApplyRestylesItAndTheMainToolbar) {
  // HEAD carries a font (name, bold, size 20, red) and a navy colour; DARK only a BLACK colour,
  // whose label is later expected not to fill its background.
  Style("HEAD", "STYLEFONTNAME", "Liberation Serif");
  Style("HEAD", "STYLEFONTSTYLE", "BOLD");
  Style("HEAD", "STYLEFONTSIZE", "20");
  Style("HEAD", "STYLEFONTCOLOR", "RED");
  Style("HEAD", "STYLECOLOR", "NAVY");
  Style("DARK", "STYLECOLOR", "BLACK");
  // The hidden StyleSheet field names sheet "main" in lower case and the labels name "Head" and
  // "Dark" in mixed case, while the styles were made upper case, so the lookups are expected to
  // ignore case.
  StreamObject form = Form();
  form.Children.push_back(Hidden(QStringLiteral("StyleSheet"), QStringLiteral("main")));
  form.Children.push_back(StyleApplyLabel(QStringLiteral("Styled"), 16384, QStringLiteral("Head"), 8));
  // Tag 16383 is one below the 16384 the other two labels carry, the boundary the Plain checks
  // rely on.
  form.Children.push_back(StyleApplyLabel(QStringLiteral("Plain"), 16383, QStringLiteral("Head"), 56));
  form.Children.push_back(StyleApplyLabel(QStringLiteral("Dark"), 16384, QStringLiteral("Dark"), 104));
  Write("STYLED.SCR", Screen(form, {}, 3, 5));

  // The main toolbar: one sub-panel with a style, one without.
  auto* bar = new TVOToolbar(main);
  // The toolbar is built by hand outside the screen, so the checks after STYLEAPPLY show that the
  // toolbar is restyled as well as the open screen.
  bar->setObjectName(QStringLiteral("MainToolbar"));
  bar->setGeometry(0, 0, 600, 40);
  auto* styledPanel = new TVOToolSubPanel(bar->MainPanel());
  // This panel names both a sheet and style Bar, whose colour is only set later, just before
  // STYLEAPPLY.
  styledPanel->VoStyleSheet = QStringLiteral("Main");
  styledPanel->VoStyleName = QStringLiteral("Bar");
  auto* toolLabel = new TVOLabel(styledPanel);
  toolLabel->setObjectName(QStringLiteral("ToolLabel"));
  // No Tag is set on this label; its font check later shows that toolbar labels are styled
  // regardless of Tag.
  toolLabel->VoParams = {QStringLiteral("STYLE NAME=Head")};
  auto* plainPanel = new TVOToolSubPanel(bar->MainPanel());
  // A sheet but no style name: the label below asks for Head, yet is expected to stay unstyled.
  plainPanel->VoStyleSheet = QStringLiteral("Main");
  auto* unstyledLabel = new TVOLabel(plainPanel);
  unstyledLabel->VoParams = {QStringLiteral("STYLE NAME=Head")};

  // QPointer becomes null if the form is deleted, so the ASSERT also catches a screen that closed
  // itself.
  QPointer<TSysDBBrowseForm> screen = Open("STYLED.SCR");
  ASSERT_TRUE(screen);
  auto* styled = screen->findChild<TVOLabel*>(QStringLiteral("Styled"));
  auto* plain = screen->findChild<TVOLabel*>(QStringLiteral("Plain"));
  auto* dark = screen->findChild<TVOLabel*>(QStringLiteral("Dark"));
  ASSERT_TRUE(styled && plain && dark);
  // Painted colours are compared exactly, so these hold exact RGB values rather than near matches.
  const QColor navy(0, 0, 128), red(255, 0, 0), green(0, 128, 0);

  // Opened styled: navy behind red 20-point text; the unmarked label keeps its look.
  QImage image = Painted(styled);
  // Pixel (2,2) lies in the corner away from the caption, so it shows background rather than text.
  EXPECT_EQ(image.pixelColor(2, 2), navy);
  const StyleInk styledInk = InkOf(image, red);
  EXPECT_GT(styledInk.Count, 30);
  // Plain's ink is measured in its own text colour so its height serves as the unstyled baseline.
  const StyleInk plainInk = InkOf(Painted(plain), plain->palette().color(QPalette::WindowText));
  ASSERT_GT(plainInk.Height, 0);
  // Integer arithmetic: a plain height of 13 gives 13*3/2=19, so the styled text must span more
  // than 19 rows.
  EXPECT_GT(styledInk.Height, plainInk.Height * 3 / 2) << "the style's size";
  // No navy at all on Plain shows its background was not filled with the style's colour.
  EXPECT_EQ(InkOf(Painted(plain), navy).Count, 0) << "Tag below 16384";
  EXPECT_FALSE(dark->autoFillBackground()) << "a colour of 0 colours nothing";

  // The style changes; STYLEAPPLY brings the screen and the toolbar up to date.
  Style("HEAD", "STYLECOLOR", "GREEN");
  // Gives the Bar panel's style its colour only now, so the panel check below can only pass once
  // STYLEAPPLY has run.
  Style("BAR", "STYLECOLOR", "YELLOW");
  EXPECT_EQ(Painted(styled).pixelColor(2, 2), navy) << "not before STYLEAPPLY";
  Command(QStringLiteral("EV X=STYLEAPPLY(0)"));
  EXPECT_EQ(Painted(styled).pixelColor(2, 2), green);
  // The Tag rule still holds when restyling: Plain gets none of the new green.
  EXPECT_EQ(InkOf(Painted(plain), green).Count, 0) << "Tag below 16384";
  EXPECT_FALSE(dark->autoFillBackground());

  // Yellow is (255,255,0), the Bar colour set above.
  EXPECT_EQ(styledPanel->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(toolLabel->font().family(), QStringLiteral("Liberation Serif")) << "whatever its Tag";
  EXPECT_TRUE(toolLabel->font().bold());
  // The label's background follows HEAD's new green, set after the toolbar was built.
  EXPECT_EQ(toolLabel->palette().color(QPalette::Window), green);
  // A default-constructed TFontStyles is empty, so no hover style is set.
  EXPECT_EQ(toolLabel->HoverFontStyle, ControlTypes::TFontStyles()) << "no hover underline on a toolbar";
  // Names a style of its own, but its panel has no style name, so the font stays as it was.
  EXPECT_NE(unstyledLabel->font().family(), QStringLiteral("Liberation Serif")) << "its sub-panel has no style";
}

}  // namespace

// ---- STYLEEDIT: the style dialog driven by real clicks ----

namespace {

// Adds a way to drive STYLEEDIT's dialogs with real mouse and key events through the scripted
// prompt handler.
class StyleEditTest : public StyleApplyTest {
 protected:
  // The handler set by Edit refers to Edit's arguments, which live only during that call; clearing
  // it first keeps the next test's dialogs from reaching them.
  void TearDown() override {
    ScriptedPrompts().SetDialogHandler(nullptr);
    StyleApplyTest::TearDown();
  }
  // While the style dialog shows, act works on it; the font dialog, when the
  // style dialog opens it, goes to onFont.
  void Edit(const QString& args, const std::function<void(TStyleDlgForm&)>& act,
            const std::function<void(TFontDialogExt&)>& onFont = {}) {
    // Each dialog the command opens comes here, including a font dialog opened from inside the
    // style dialog, so act and onFont run nested within a single STYLEEDIT call.
    ScriptedPrompts().SetDialogHandler([&](QDialog& d) {
      d.show();
      // Clicks sent before the window is exposed could miss it, so the wait comes before any
      // action.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
      if (auto* form = qobject_cast<TStyleDlgForm*>(&d)) act(*form);
      if (auto* font = qobject_cast<TFontDialogExt*>(&d)) {
        if (onFont) onFont(*font);
        // OK is clicked on the font dialog whatever onFont did, so it always closes and control
        // returns to the style dialog's act.
        QTest::mouseClick(font->OKButton, Qt::LeftButton);
      }
      // The result is read after the scripted clicks, so it reflects whichever button closed the
      // dialog.
      return d.result();
    });
    // The outcome is not checked here; tests judge by the style table afterwards.
    RunIssuedCommand(QStringLiteral("EV X=STYLEEDIT(%1)").arg(args));
  }
  // MatchFixedString finds the row by its whole text without regard to case. The click goes to the
  // item's centre in viewport coordinates, as a user's would. The ASSERT only leaves this helper,
  // not the test.
  static void ClickRow(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchFixedString);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
  }
  // Picks the next system colour with the keyboard, as a user steps the list.
  static void NextSystemColour(TStyleDlgForm& form) {
    // Focus must be on the list for the key press to step its selection.
    form.SystemColours->setFocus();
    QTest::keyClick(form.SystemColours, Qt::Key_Down);
  }
  // Returns a reference into the live style table, so reading it inside a dialog shows what Apply
  // has already stored.
  static const TVOStyleInfo& Info(const char* name) {
    return Styles().StyleTable.At(FindStyle(QStringLiteral("MAIN"), QString::fromLatin1(name)));
  }
};

TEST_F(StyleEditTest, ApplyAndOkChangeTheStyleAndCancelChangesNothing) {
  Style("TITLE", "STYLECOLOR", "Window");  // system colour 5; the next one is "Window Frame"
  Style("TITLE", "STYLEFONTSIZE", "12");  // a style without a font takes no size
  // Precondition for the steps below: each NextSystemColour moves the stored value one system
  // colour on, 5 to 6 to 7.
  ASSERT_EQ(Info("TITLE").Value, SystemColour(5));

  // The first edit steps the colour and cancels, so the value must stay at 5.
  Edit(QStringLiteral("MAIN,TITLE"), [](TStyleDlgForm& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Define Style for Style Sheet: MAIN"));
    EXPECT_TRUE(form.SystemColourFlag->isChecked());
    EXPECT_EQ(form.SystemColours->currentText(), QStringLiteral("Window"));
    EXPECT_TRUE(form.FontGroup->isHidden()) << "the style has no font";
    NextSystemColour(form);
    QTest::mouseClick(form.CancelButton, Qt::LeftButton);
  });
  EXPECT_EQ(Info("TITLE").Value, SystemColour(5)) << "Cancel";

  // Apply stores 6 while the dialog is still open; the further step to 7 is then cancelled.
  Edit(QStringLiteral("MAIN,TITLE"), [](TStyleDlgForm& form) {
    NextSystemColour(form);
    QTest::mouseClick(form.ApplyButton, Qt::LeftButton);
    EXPECT_EQ(Info("TITLE").Value, SystemColour(6)) << "Apply";
    NextSystemColour(form);
    QTest::mouseClick(form.CancelButton, Qt::LeftButton);
  });
  EXPECT_EQ(Info("TITLE").Value, SystemColour(6)) << "Cancel keeps what Apply did";

  // OK commits one more step, from the 6 left by Apply to 7.
  Edit(QStringLiteral("MAIN,TITLE"), [](TStyleDlgForm& form) {
    NextSystemColour(form);
    QTest::mouseClick(form.OKButton, Qt::LeftButton);
  });
  EXPECT_EQ(Info("TITLE").Value, SystemColour(7)) << "OK";
}

TEST_F(StyleEditTest, TheFontDialogOffersNoSizeForAStyleWithoutOne) {
  // BODY gets a font name and no size; SIZED gets a size and a name, so the two differ only in
  // having a size.
  Style("BODY", "STYLEFONTNAME", "Liberation Sans");
  Style("SIZED", "STYLEFONTSIZE", "12");
  Style("SIZED", "STYLEFONTNAME", "Liberation Sans");
  // Starts true, so the check after the dialog passes only if the font handler ran and saw the
  // size list hidden.
  bool sizeShown = true;
  // The whole sheet: the list holds both styles, BODY is picked by a click.
  Edit(
      QStringLiteral("MAIN,''"),
      [](TStyleDlgForm& form) {
        // The two styles this test defined, as the whole sheet was asked for by the empty style
        // name.
        EXPECT_EQ(form.StyleNameList->count(), 2);
        ClickRow(form.StyleNameList, QStringLiteral("BODY"));
        EXPECT_TRUE(form.Colour->isHidden()) << "the style has no colour";
        // The font dialog runs to completion inside this click, so Bold is chosen and confirmed
        // before the style dialog's OK commits it.
        QTest::mouseClick(form.FontButton, Qt::LeftButton);
        QTest::mouseClick(form.OKButton, Qt::LeftButton);
      },
      [&](TFontDialogExt& font) {
        sizeShown = !font.FontSizeList->isHidden();
        // findItems must find Bold; first() on an empty list would not be guarded here.
        const auto bold = font.FontStyleList->findItems(QStringLiteral("Bold"), Qt::MatchExactly);
        QTest::mouseClick(font.FontStyleList->viewport(), Qt::LeftButton, {},
                          font.FontStyleList->visualItemRect(bold.first()).center());
      });
  EXPECT_FALSE(sizeShown);
  EXPECT_TRUE(Info("BODY").Font.bold());
  // Hiding the size for BODY must not stay on the shared font dialog once STYLEEDIT ends.
  EXPECT_EQ(SharedFontDialog().FontOptions, TFontDialogExt::AllOptions) << "options back to their defaults";

  Edit(
      QStringLiteral("MAIN,SIZED"),
      [](TStyleDlgForm& form) {
        QTest::mouseClick(form.FontButton, Qt::LeftButton);
        // Cancel on the style dialog: this edit only records whether the size list was shown.
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
      },
      [&](TFontDialogExt& font) { sizeShown = !font.FontSizeList->isHidden(); });
  EXPECT_TRUE(sizeShown);
}

// TITLE is made first so that sheet MAIN exists and only the style name fails to match.
TEST_F(StyleEditTest, NoMatchingStyleIsErrorThirtyThree) {
  Style("TITLE", "STYLECOLOR", "RED");
  const CommandOutcome out = RunIssuedCommand(QStringLiteral("EV X=STYLEEDIT(MAIN,NOSUCH)"));
  EXPECT_EQ(out.ErrorCode, 33);
}

}  // namespace
