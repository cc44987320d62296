// The font options of a command reach the document evaluation: ";FONTSTYLE",
// ";FONTSIZE", ";FONTCOLOR", ";FONTNAME" and ";FONTEXTRA" give the written
// characters their attribute, ";FONTALIGN RIGHT" right-aligns a text in its
// columns and ";PARBORDER" borders the paragraph; without them the variable's
// own attribute stays.
#include <gtest/gtest.h>

#include "core/convert.h"
#include "docengine/model/paragraph.h"
#include "interpreter/interpstate.h"
#include "runtime/runtime.h"
#include "support/testenv.h"
#include "wordproc/wordproc.h"

namespace {

// The attribute of the first character of text in the body.
TAttr EvalAttrOf(TSysWPEditForm& form, const QString& text, TParagraph** found = nullptr) {
  // The search walks each paragraph of the engine's body and each of its lines, and returns the
  // attribute at the column where text first appears, taken from the first line that both holds
  // the text and has attributes; a line without attributes is passed over even when the text is on
  // it.
  TWPRTFTextInput* body = form.SysWPEditor->GetEngine();
  for (TParagraph* p = body->FirstPar; p; p = p->Next)
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      const qsizetype at = l->Chars().toString().indexOf(text);
      if (at >= 0 && l->HasAttrs()) {
        if (found) *found = p;
        return l->Attr[size_t(at)];
      }
    }
  // Reached only when no line matched: the test is marked failed with the whole editor text shown,
  // and a default attribute is returned so the caller's checks still run.
  ADD_FAILURE() << "no " << text.toStdString() << " in " << form.SysWPEditor->GetText().toStdString();
  return {};
}

// The bool parameter is written to CharBasedEval, so every check runs once in each evaluation
// mode.
class EvalFontOptionsTest : public testing::TestWithParam<bool> {};

TEST_P(EvalFontOptionsTest, TheCommandsFontOptionsGiveTheValuesAttribute) {
  TSysWPEditForm form;
  form.CharBasedEval = GetParam();
  // Two lines, each naming a variable with a braced blank field after it; the two evaluations
  // below write their values into these lines.
  form.SysWPPage0Editor->SetText(QStringLiteral("A {A           }\rB {B           }"));
  form.SysWPPage0Editor->Modified = true;
  // A is evaluated before the command is issued, so "plain" is the control value that must not be
  // bold.
  form.SysWPEvalIntoText(QStringLiteral("A"), QStringLiteral("plain"), 0, nullptr);
  // The options ride on an EV command; its StateCode must be 0 before B is evaluated, or the
  // second write would not see them.
  const CommandOutcome out = RunIssuedCommand(
      QStringLiteral("EV Z=1 ;FONTSTYLE BOLD ;FONTSIZE 14 ;FONTCOLOR RED ;FONTNAME Liberation Mono ;FONTEXTRA SUPER"
                     " ;FONTALIGN RIGHT ;PARBORDER TB"));
  ASSERT_EQ(out.StateCode, 0);
  form.SysWPEvalIntoText(QStringLiteral("B"), QStringLiteral("xy"), 0, nullptr);
  ASSERT_EQ(Rt().ErrorCode, 0);

  TWPRTFTextInput* body = form.SysWPEditor->GetEngine();
  const TAttr plain = EvalAttrOf(form, QStringLiteral("plain"));
  EXPECT_FALSE(plain.Has(afsBold));
  TParagraph* par = nullptr;
  const TAttr styled = EvalAttrOf(form, QStringLiteral("xy"), &par);
  EXPECT_TRUE(styled.Has(afsBold));
  EXPECT_EQ(styled.EffectiveSize(), 14);
  EXPECT_EQ(body->Header.FontName(styled.Font), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(body->Header.Palette[size_t(styled.TextColor())], TColor(0x0000FF));
  ASSERT_NE(par, nullptr);
  // Superscript, the paragraph border and right alignment are checked only in character-based
  // mode; Wysiwyg checks just bold, size, font name and color.
  if (GetParam()) {
    EXPECT_TRUE(styled.Has(afsSuper));
    // Masking with all three flags and comparing to all three requires the border flag plus both
    // top and bottom to be set at once.
    EXPECT_EQ(par->BorderFlags & (bfBorder | bfTop | bfBottom), bfBorder | bfTop | bfBottom);
    // Eight blanks before xy on the second line show the value pushed to the right end of its
    // field.
    EXPECT_TRUE(form.SysWPEditor->GetLines().value(1).contains(QStringLiteral("        xy")))
        << form.SysWPEditor->GetLines().value(1).toStdString() << ": right-aligned";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EvalFontOptionsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("CharacterBased") : std::string("Wysiwyg");
                         });

}  // namespace
