// Shared fixture of the input-layer tests: the editor's engine class on the
// fixed measurer (characters 10 wide, lines 20 high) and a recording canvas,
// layout units = pixels, a text 100 units wide (ten characters a line) and
// 100 high (five lines a page), undo on.
#pragma once

#include <QStringList>
#include <gtest/gtest.h>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

class InputTest : public testing::Test {
 public:
  void SetUp() override {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    e = std::make_unique<TWPRTFTextInput>();
    e->SetMeasurer(&m);
    TTextHeader& h = e->Header;
    h.DefaultLeftMargin = h.DefaultRightMargin = 1440;
    h.DefaultTopMargin = h.DefaultBottomMargin = 720;
    h.DefaultPageWidth = 2880 + 100 * 15;
    h.DefaultPageHeight = 1440 + 100 * 15;
    h.Reset();
    e->SetWindowSize(300, 400);
    e->SetCanvas(&canvas);
    e->EditOptions |= wpActivateUndo;
  }
  void TearDown() override {
    e.reset();
    ResetEngineSettings();
  }
  void Doc(const QStringList& paragraphs) {
    e->Clear();
    for (int i = 0; i < paragraphs.size(); ++i) {
      if (i == 0) e->SetParagraphText(1, paragraphs[0], nullptr);
      else e->InsertParagraphText(i, paragraphs[i], nullptr);
    }
    e->FormatText(true);
    e->ClearUndo();
  }
  void At(int position) { e->SetCursorPosition(position); }
  TParagraph* Par(int i) { return e->ParagraphByNumber(i + 1); }
  QString Text() const { return PlainText(*e); }
  // Makes paragraphs [first, first + n) one table row.
  void MakeRow(int first, int n) {
    int start = 0;
    for (int i = 0; i < n; ++i) {
      TParagraph* p = Par(first + i);
      p->Flags |= pfTableCell | (i > 0 ? pfCellHasPrev : 0u) | (i + 1 < n ? pfCellHasNext : 0u);
      TParObjectTable* t = e->GetParObjectTable(p);
      t->WidthShare = uint8_t(255 / n);
      t->StartShare = uint8_t(start);
      start += 255 / n;
    }
    e->FormatText(true);
  }

  TWPFixedMeasurer m;
  TWPRecordingCanvas canvas{QSize(300, 400), 96};
  std::unique_ptr<TWPRTFTextInput> e;
};
