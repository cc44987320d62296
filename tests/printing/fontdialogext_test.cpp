// The extended font dialog and its colour names: names read and written as
// the dialog's list has them (an unknown name is black, unlike the command
// language's names), and the dialog driven by real clicks and keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/convert.h"
#include "printing/fontdialogext.h"
#include "runtime/prompts.h"

namespace {

// ColourFromName ignores case, and several names share one value, so "grey" and "Dark Grey" both
// read as 0x808080. The RGB form puts red in the low byte: "RGB010,020,030" gives (30 << 16) | (20
// << 8) | 10 = 0x1E140A. A malformed RGB form, an unknown name or an empty name all read as 0.
TEST(FontDialogColours, NamesReadAndWrittenAsTheListHasThem) {
  struct ColourCase {
    const char* Name;
    int Colour;
  };
  const ColourCase read[] = {
      {"Black", 0},           {"grey", 0x808080},        {"Dark Grey", 0x808080}, {"SILVER", 0xC0C0C0},
      {"light grey", 0xC0C0C0}, {"Navy", 0x800000},      {"aqua", 0xFFFF00},      {"RGB010,020,030", 0x1E140A},
      {"RGBX", 0},            {"RGB1,2", 0},             {"no such colour", 0},   {"", 0},
      {"Button Face", SystemColour(15)}, {"window text", SystemColour(8)}, {"Button Highlight", SystemColour(20)}};
  for (const ColourCase& c : read) EXPECT_EQ(ColourFromName(QString::fromLatin1(c.Name)), c.Colour) << c.Name;
  // ColourToName writes one name for each value, so 0x808080 comes back as "Dark Grey" and not
  // "grey". A colour with no name is written as RGB with three zero-padded digits in the order
  // red, green, blue: 0x030201 becomes "RGB001,002,003".
  const ColourCase written[] = {{"Dark Grey", 0x808080}, {"Light Grey", 0xC0C0C0}, {"Red", 0x0000FF},
                                {"Button Face", SystemColour(15)}, {"RGB001,002,003", 0x030201}};
  for (const ColourCase& c : written) EXPECT_EQ(ColourToName(c.Colour), QString::fromLatin1(c.Name)) << c.Name;
  // The command language's names keep their own rule for an unknown name.
  EXPECT_NE(ColourNameToValue(QStringLiteral("no such colour")), 0);
  // The dialog's colour list holds 35 names, and "Custom" is the last of them.
  EXPECT_EQ(FontDialogColourNames().size(), 35);
  EXPECT_EQ(FontDialogColourNames().last(), QStringLiteral("Custom"));
}

class FontDialogTest : public testing::Test {
 protected:
  // Clearing the handler matters because the lambda installed by Run captures this test's dialog
  // and act by reference. If it were left in place, a later Execute would run it on objects that
  // no longer exist.
  void TearDown() override { ScriptedPrompts().SetDialogHandler(nullptr); }
  // Runs the dialog; while it shows, act works on it, then OK or Cancel is clicked.
  bool Run(TFontDialogExt& dialog, const std::function<void(TFontDialogExt&)>& act, bool ok = true) {
    // Execute calls this handler while the dialog is open. The wait for exposure lets the clicks
    // reach widgets that are actually on screen. The handler returns d.result(), which the OK or
    // Cancel click has just set.
    ScriptedPrompts().SetDialogHandler([&](QDialog& d) {
      d.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
      act(dialog);
      QTest::mouseClick(ok ? dialog.OKButton : dialog.CancelButton, Qt::LeftButton);
      return d.result();
    });
    return dialog.Execute();
  }
  // The helper scrolls before clicking because visualItemRect of an item out of view lies outside
  // the viewport, and a click there would miss. A failed ASSERT here returns only from this
  // helper.
  static void ClickItem(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
  }
};

// RGB 10,20,30 has no name in the list, so "Custom" is selected. Pressing OK then keeps that exact
// colour and the point size.
TEST_F(FontDialogTest, AColourWithoutANameShowsCustomAndKeepsItsColour) {
  TFontDialogExt dialog;
  dialog.Font = QFont(QStringLiteral("Liberation Sans"), 12);
  dialog.FontColor = RGBValue(10, 20, 30);
  ASSERT_TRUE(Run(dialog, [](TFontDialogExt& d) {
    ASSERT_NE(d.ColorList->currentItem(), nullptr);
    EXPECT_EQ(d.ColorList->currentItem()->text(), QStringLiteral("Custom"));
  }));
  EXPECT_EQ(dialog.FontColor, RGBValue(10, 20, 30));
  EXPECT_EQ(dialog.Font.pointSize(), 12);
}

// Clicking Maroon yields 0x000080, which is red 128 in the low byte. The second Run clicks Cancel,
// so Execute returns false.
TEST_F(FontDialogTest, ClicksChangeTheFontAndCancelGivesFalse) {
  TFontDialogExt dialog;
  dialog.Font = QFont(QStringLiteral("Liberation Sans"), 10);
  ASSERT_TRUE(Run(dialog, [](TFontDialogExt& d) {
    ClickItem(d.FontStyleList, QStringLiteral("Bold Italic"));
    ClickItem(d.FontSizeList, QStringLiteral("14"));
    ClickItem(d.ColorList, QStringLiteral("Maroon"));
    QTest::mouseClick(d.UnderLineCheckBox, Qt::LeftButton);
    EXPECT_EQ(d.Preview->font().pointSize(), 14) << "the sample follows";
  }));
  EXPECT_TRUE(dialog.Font.bold());
  EXPECT_TRUE(dialog.Font.italic());
  EXPECT_TRUE(dialog.Font.underline());
  EXPECT_EQ(dialog.Font.pointSize(), 14);
  EXPECT_EQ(dialog.FontColor, 0x000080);
  EXPECT_FALSE(Run(dialog, [](TFontDialogExt&) {}, false));
}

// With fdSize cleared, the size controls are hidden, yet the size edit still holds "13" and the
// font keeps size 13 after OK.
TEST_F(FontDialogTest, WithoutTheSizeOptionTheSizeIsHiddenAndTheBoxStillCounts) {
  TFontDialogExt dialog;
  dialog.Font = QFont(QStringLiteral("Liberation Sans"), 13);
  dialog.FontOptions &= ~TFontDialogExt::fdSize;
  ASSERT_TRUE(Run(dialog, [](TFontDialogExt& d) {
    EXPECT_TRUE(d.FontSizeList->isHidden());
    EXPECT_TRUE(d.FontSizeEdit->isHidden());
    EXPECT_EQ(d.FontSizeEdit->text(), QStringLiteral("13"));
    EXPECT_FALSE(d.FontStyleList->isHidden());
  }));
  EXPECT_EQ(dialog.Font.pointSize(), 13);
  dialog.SetDefaultFontOptions();
  EXPECT_EQ(dialog.FontOptions, TFontDialogExt::AllOptions);
}

// Typing the prefix "li" moves the current item but does not select Liberation Serif. The full
// name, typed in lower case, selects it, so matching ignores case.
TEST_F(FontDialogTest, TypingAStartScrollsAndTypingTheWholeNameSelects) {
  TFontDialogExt dialog;
  dialog.Font = QFont(QStringLiteral("DejaVu Sans"), 10);
  ASSERT_TRUE(Run(dialog, [](TFontDialogExt& d) {
    d.FontNameEdit->clear();
    QTest::keyClicks(d.FontNameEdit, QStringLiteral("li"));
    ASSERT_NE(d.FontNameList->currentItem(), nullptr);
    EXPECT_NE(d.FontNameList->currentItem()->text(), QStringLiteral("Liberation Serif")) << "not selected yet";
    QTest::keyClicks(d.FontNameEdit, QStringLiteral("beration serif"));
    ASSERT_NE(d.FontNameList->currentItem(), nullptr);
    EXPECT_EQ(d.FontNameList->currentItem()->text(), QStringLiteral("Liberation Serif"));
  }));
  EXPECT_EQ(dialog.Font.family(), QStringLiteral("Liberation Serif"));
}

}  // namespace
