// Page 0 helpers shared by its processing and by evaluation: finding the
// variables of a paragraph's text, and measuring and reading a paragraph.
// TSysWPEditForm::WPProcessPageZero (pagezero.cpp) uses them to build the
// variable table; evaluation (evalinto.cpp) to find places in the body.
#pragma once

#include <QString>
#include <vector>

#include "docengine/model/attr.h"

class TWPRTFTextIo;
class TWPRTFTextPaint;
struct TParagraph;

// One variable of a paragraph: the index of its "{" and of its "}", and its
// name (upper case, at most 50 characters).
struct PageZeroPlace {
  int Open = 0;
  int Close = 0;
  QString Name;
};
std::vector<PageZeroPlace> FindPageZeroVariables(const QString& text);

QString ParagraphText(const TParagraph* par);
// The editor position of the paragraph's first character.
int ParagraphStartPosition(TWPRTFTextIo* e, const TParagraph* par);
// The x of the character at index of a laid-out paragraph, in twips.
int CharXTwips(TWPRTFTextPaint* e, TParagraph* par, int index);
// The attribute of the character at index (a default one past the end).
TAttr CharAttr(const TParagraph* par, int index);
