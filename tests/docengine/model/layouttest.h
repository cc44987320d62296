// Shared fixture of the layout and pagination tests: an engine that measures
// with the fixed measurer at 1440 units per inch, so layout units are twips,
// on a page whose text is 100 units wide and 100 units high.
#pragma once

#include <QStringList>

#include "docengine/model/model.h"
#include "modeltest.h"

class LayoutTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    e = std::make_unique<TWPRTFTextPaint>();
    e->SetMeasurer(&m);
    e->SetLayoutResolution(1440);
    SetTextBox(100, 100);
  }
  void TearDown() override {
    e.reset();
    ModelTest::TearDown();
  }
  // Text width and height in layout units (= twips here).
  // The header's defaults, so that clearing the text keeps the page.
  void SetTextBox(int width, int height) {
    TTextHeader& h = e->Header;
    h.DefaultLeftMargin = h.DefaultRightMargin = 1000;
    h.DefaultTopMargin = h.DefaultBottomMargin = 500;
    h.DefaultPageWidth = 2000 + width;
    h.DefaultPageHeight = 1000 + height;
    h.Reset();
  }
  void Layout(const QStringList& paragraphs) {
    SetParagraphs(*e, paragraphs);
    e->FormatText(true);
  }
  TParagraph* Par(int i) { return e->ParagraphByNumber(i + 1); }
  static QStringList Lines(const TParagraph* p) {
    QStringList out;
    for (const TLine* l = p->FirstLine; l; l = l->Next) out << l->Chars().toString();
    return out;
  }
  static int LineCount(const TParagraph* p) {
    int n = 0;
    for (const TLine* l = p->FirstLine; l; l = l->Next) ++n;
    return n;
  }

  TWPFixedMeasurer m;  // every character 10 wide, lines 20 high, ascent 16
  std::unique_ptr<TWPRTFTextPaint> e;
};
