// Styles of a screen's controls and the one-letter fill of a list from the
// memory variables, both through loading a screen written by our own writer.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTemporaryDir>

#include "controls/controls.h"
#include "language/styles.h"
#include "language/varstore.h"
#include "runtime/runtime.h"
#include "screens/screens.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

class ScreenStyleTest : public testing::Test {
 protected:
  // Clears ErrorCode and StateCode, then writes the bytes to STYLED.SCR in the temporary folder
  // and opens them. The returned code therefore belongs to this load alone.
  int Load(TSysDBBrowseForm& form, const QByteArray& bytes) {
    Rt().ErrorCode = Rt().StateCode = 0;
    form.SysDBBrowseOpen(WriteFile(dir, QStringLiteral("STYLED.SCR"), bytes), QString(), 0);
    return Rt().ErrorCode;
  }
  QTemporaryDir dir;
};

// Builds a control with fixed geometry whose Caption is its own name. Tag decides whether it is
// styled, and VoParams carry its STYLE NAME parameters.
StreamObject Styled(const char* cls, const QString& name, int tag, const QStringList& params) {
  return Object(cls, name, {Int("Left", 8), Int("Top", 8), Int("Width", 80), Int("Height", 24), Int("Tag", tag),
                            Text("Caption", name), Strings("VoParams", params)});
}

// Sheet "Main": "Big" a bold 15-point font, "Red" a colour, "Black" the colour 0.
void DefineStyles() {
  QFont big(QStringLiteral("Liberation Serif"));
  big.setPointSize(15);
  big.setBold(true);
  ASSERT_TRUE(AddStyle(QStringLiteral("Main"), QStringLiteral("Big"), big, 0, 0));
  ASSERT_TRUE(AddStyle(QStringLiteral("Main"), QStringLiteral("Red"), QFont(), 1, 0x0000FF));
  ASSERT_TRUE(AddStyle(QStringLiteral("Main"), QStringLiteral("Black"), QFont(), 1, 0));
}

StreamObject StyledForm() {
  StreamObject form = Form();
  // The hidden StyleSheet panel names the sheet through its caption. Upper-case MAIN still finds
  // the "Main" styles because lookup ignores case.
  form.Children.push_back(Hidden(QStringLiteral("StyleSheet"), QStringLiteral("MAIN")));
  // Marked and Unmarked differ only in Tag, 16384 against 16383, so together they show the
  // boundary.
  form.Children.push_back(Styled("TVOButton", QStringLiteral("Marked"), 16384, {QStringLiteral("STYLE NAME=Big")}));
  form.Children.push_back(Styled("TVOButton", QStringLiteral("Unmarked"), 16383, {QStringLiteral("STYLE NAME=Big")}));
  form.Children.push_back(Styled("TVOLabel", QStringLiteral("Label"), 16384, {QStringLiteral("STYLE NAME=Big")}));
  // The HOVER form of the parameter is tested against the plain form on Label.
  form.Children.push_back(Styled("TVOLabel", QStringLiteral("HoverOnly"), 16384, {QStringLiteral("STYLE NAME HOVER=Big")}));
  form.Children.push_back(Styled("TVOButton", QStringLiteral("Dark"), 16384, {QStringLiteral("STYLE NAME=Black")}));
  form.Children.push_back(Object("TVODBGrid", QStringLiteral("Grid"),
                                 {Int("Tag", 20000), Strings("VoParams", {QStringLiteral("STYLE NAME ODD=Red"),
                                                                          QStringLiteral("STYLE NAME TITLE=Big")})}));
  return form;
}

TEST_F(ScreenStyleTest, MarkedControlsTakeTheirStylesFromTheScreensSheet) {
  DefineStyles();
  TSysDBBrowseForm form;
  // Format 3.5 is written because the older formats tried in the next test are not styled.
  ASSERT_EQ(Load(form, Screen(StyledForm(), {}, 3, 5)), 0);
  auto* marked = form.findChild<TVOButton*>(QStringLiteral("Marked"));
  auto* unmarked = form.findChild<TVOButton*>(QStringLiteral("Unmarked"));
  ASSERT_TRUE(marked && unmarked);
  EXPECT_EQ(marked->font().family(), QStringLiteral("Liberation Serif"));
  EXPECT_TRUE(marked->font().bold());
  // The family and bold come from the Big style, but its 15-point size does not.
  EXPECT_NE(marked->font().pointSize(), 15) << "the style has no size element";
  EXPECT_NE(unmarked->font().family(), QStringLiteral("Liberation Serif")) << "Tag below 16384";

  auto* label = form.findChild<TVOLabel*>(QStringLiteral("Label"));
  auto* hoverOnly = form.findChild<TVOLabel*>(QStringLiteral("HoverOnly"));
  ASSERT_TRUE(label && hoverOnly);
  // The plain STYLE NAME gives a label a bold and underlined hover font, while the HOVER form
  // gives bold only.
  EXPECT_EQ(label->HoverFontStyle, ControlTypes::TFontStyles(ControlTypes::fsBold | ControlTypes::fsUnderline));
  EXPECT_EQ(hoverOnly->HoverFontStyle, ControlTypes::TFontStyles(ControlTypes::fsBold)) << "no underline added";

  auto* dark = form.findChild<TVOButton*>(QStringLiteral("Dark"));
  ASSERT_NE(dark, nullptr);
  EXPECT_FALSE(dark->autoFillBackground()) << "a colour of 0 colours nothing";

  auto* grid = form.findChild<TVODBGrid*>(QStringLiteral("Grid"));
  ASSERT_NE(grid, nullptr);
  // ODD sets the grid's odd-row colour and switches its row style to custom; TITLE sets the
  // header's font.
  EXPECT_EQ(grid->GetGridStyle()->GetOddColor(), 0x0000FF);
  EXPECT_EQ(grid->GetGridStyle()->GetRowStyle(), TVODBGridStyle::gsCustom);
  EXPECT_TRUE(grid->horizontalHeader()->font().bold()) << "the title font";
  EXPECT_EQ(Rt().ErrorCode, 0);
}

TEST_F(ScreenStyleTest, ScreensBeforeFormatThreeFiveAreNotStyled) {
  DefineStyles();
  // Each of 3.0, 4.0 and 3.4 leaves the marked button unstyled; of the versions shown, only 3.5
  // styles it.
  for (auto [major, minor] : {std::pair{3, 0}, {4, 0}, {3, 4}}) {
    TSysDBBrowseForm form;
    Load(form, Screen(StyledForm(), {}, major, minor));
    auto* marked = form.findChild<TVOButton*>(QStringLiteral("Marked"));
    ASSERT_NE(marked, nullptr);
    EXPECT_NE(marked->font().family(), QStringLiteral("Liberation Serif")) << major << "." << minor;
  }
}

// ---- TEXT VAR of one letter ----

StreamObject ListForm(const QString& textVar) {
  // A combo box and a list box get the same TEXT VAR parameter, so one load checks both kinds of
  // list.
  StreamObject form = Form();
  form.Children.push_back(Object("TVOComboBox", QStringLiteral("Combo"),
                                 {Strings("VoParams", {QStringLiteral("TEXT VAR=") + textVar})}));
  form.Children.push_back(Object("TVOListBox", QStringLiteral("List"),
                                 {Strings("VoParams", {QStringLiteral("TEXT VAR=") + textVar})}));
  return form;
}

// Reads the Items property as a string list; a missing property gives an empty list.
QStringList ItemsOf(QObject* o) { return o->property("Items").toStringList(); }

TEST_F(ScreenStyleTest, OneLetterFillsListsFromThatLettersMemoryVariables) {
  const QString file = Vars().CreateMemoryFile();
  ASSERT_FALSE(file.isEmpty());
  // X(1) and X(3) become items. Y(1) has another letter, X(2) is empty and XRAY is not indexed, so
  // the lists hold only Alpha and Gamma.
  for (auto [name, value] : {std::pair{"X(1)", "Alpha"}, {"Y(1)", "Other"}, {"X(2)", ""}, {"X(3)", "Gamma"},
                             {"XRAY", "Not an item"}})
    Vars().MakeVar(file, QString::fromLatin1(name), QString::fromLatin1(value));
  TSysDBBrowseForm form;
  ASSERT_EQ(Load(form, Screen(ListForm(QStringLiteral("\"X\"")))), 0);
  EXPECT_EQ(ItemsOf(form.findChild<TVOComboBox*>(QStringLiteral("Combo"))), QStringList({"Alpha", "Gamma"}));
  EXPECT_EQ(ItemsOf(form.findChild<TVOListBox*>(QStringLiteral("List"))), QStringList({"Alpha", "Gamma"}));

  TSysDBBrowseForm listed;
  // A value longer than one letter is read as a comma list instead: "A,B,C" gives three items.
  ASSERT_EQ(Load(listed, Screen(ListForm(QStringLiteral("\"A,B,C\"")))), 0);
  EXPECT_EQ(ItemsOf(listed.findChild<TVOComboBox*>(QStringLiteral("Combo"))), QStringList({"A", "B", "C"}));
}

TEST_F(ScreenStyleTest, OneLetterWithoutAMemoryFileLeavesTheListEmptyAndNoError) {
  ASSERT_TRUE(Vars().CurrentMemoryFile().isEmpty());
  TSysDBBrowseForm form;
  // Without a current memory file, the one-letter form loads with no error and no items.
  ASSERT_EQ(Load(form, Screen(ListForm(QStringLiteral("\"X\"")))), 0);
  EXPECT_TRUE(ItemsOf(form.findChild<TVOListBox*>(QStringLiteral("List"))).isEmpty());
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(Rt().StateCode, 0);
}

}  // namespace
