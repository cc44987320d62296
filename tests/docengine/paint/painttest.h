// Shared fixture of the painting tests: an engine measuring with the fixed
// measurer (characters 10 wide, lines 20 high, ascent 16) on a recording
// canvas at 96 dots per inch, in the screen mode where layout units are
// pixels; the page's text is 100 units wide and 100 high (five lines).
#pragma once

#include <QStringList>
#include <gtest/gtest.h>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "core/convert.h"

class PaintTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    e = std::make_unique<TWPRTFTextInput>();
    e->SetMeasurer(&m);
    SetTextBox(100, 100);
    e->Color = RGBValue(255, 255, 255);
    e->SetWindowSize(300, 400);
    e->SetCanvas(&canvas);
  }
  void TearDown() override {
    e.reset();
    ResetEngineSettings();
  }
  // Text width and height in pixels at 96 dpi (15 twips each).
  void SetTextBox(int width, int height) {
    TTextHeader& h = e->Header;
    h.DefaultLeftMargin = h.DefaultRightMargin = 1440;
    h.DefaultTopMargin = h.DefaultBottomMargin = 720;
    h.DefaultPageWidth = 2880 + width * 15;
    h.DefaultPageHeight = 1440 + height * 15;
    h.Reset();
  }
  void Doc(const QStringList& paragraphs) {
    e->Clear();
    for (int i = 0; i < paragraphs.size(); ++i) {
      if (i == 0) e->SetParagraphText(1, paragraphs[0], nullptr);
      else e->InsertParagraphText(i, paragraphs[i], nullptr);
    }
    e->FormatText(true);
  }
  void Paint() {
    canvas.ClearOps();
    e->Repaint();
  }
  TParagraph* Par(int i) { return e->ParagraphByNumber(i + 1); }
  QList<const TWPCanvasOp*> Runs() const { return canvas.OfKind(TWPCanvasOp::TextRun); }

  TWPFixedMeasurer m;
  TWPRecordingCanvas canvas{QSize(300, 400), 96};
  std::unique_ptr<TWPRTFTextInput> e;
};
