// Shared fixture of the editor-control tests: a TWPRichText shown offscreen
// and focused, its engine measuring with the fixed measurer (characters 10
// wide, lines 20 high), so that a character's place on the screen is known:
// character i of line n of an unscrolled text lies at x = 10 i, y = 20 n. The
// page's text is 300 pixels wide (thirty characters a line) and 100 high
// (five lines a page).
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include "docengine/editor/editor.h"
#include "docengine/model/model.h"
#include "core/numeric.h"

class EditorTest : public testing::Test {
 public:
  void SetUp() override {
    ResetEngineSettings();
    InitDocEngine();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    QGuiApplication::clipboard()->clear();
    edit = std::make_unique<TWPRichText>();
    TWPRTFTextInput& e = *edit->GetEngine();
    e.SetMeasurer(&m);
    SetTextBox(300, 100);
    edit->resize(420, 240);
    edit->show();
    edit->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    edit->Clear();
  }
  void TearDown() override {
    edit.reset();
    ResetEngineSettings();
  }
  void SetTextBox(int width, int height) {
    TTextHeader& h = edit->GetEngine()->Header;
    h.DefaultLeftMargin = h.DefaultRightMargin = 1440;
    h.DefaultTopMargin = h.DefaultBottomMargin = 720;
    h.DefaultPageWidth = 2880 + width * 15;
    h.DefaultPageHeight = 1440 + height * 15;
    h.Reset();
    edit->GetEngine()->ResetFontCache();
    edit->Refresh();
  }
  // A text of these paragraphs, the cursor at its start, unmodified.
  void Doc(const QStringList& paragraphs) {
    TWPRTFTextInput& e = *edit->GetEngine();
    edit->Clear();
    for (int i = 0; i < paragraphs.size(); ++i) {
      if (i == 0) e.SetParagraphText(1, paragraphs[0], nullptr);
      else e.InsertParagraphText(i, paragraphs[i], nullptr);
    }
    e.SetCursorPosition(0);
    edit->Refresh();
    e.ClearUndo();
    edit->Modified = edit->TextChanged = false;
  }
  // Makes paragraphs [first, first + n) one table row of equal cells.
  void MakeRow(int first, int n) {
    TWPRTFTextInput& e = *edit->GetEngine();
    int start = 0;
    for (int i = 0; i < n; ++i) {
      TParagraph* p = e.ParagraphByNumber(first + i + 1);
      p->Flags |= pfTableCell | (i > 0 ? pfCellHasPrev : 0u) | (i + 1 < n ? pfCellHasNext : 0u);
      TParObjectTable* t = e.GetParObjectTable(p);
      t->WidthShare = uint8_t(255 / n);
      t->StartShare = uint8_t(start);
      start += 255 / n;
    }
    edit->Refresh();
  }
  QWidget* View() const { return edit->viewport(); }
  // The screen point of character index of the 0-based line (over its left part).
  QPoint At(int line, int index) const {
    TWPRTFTextInput& e = *edit->GetEngine();
    TParagraph* p = e.FirstPar;
    TLine* l = p->FirstLine;
    for (int n = 0; n < line; ++n) {
      l = l->Next;
      if (!l) {
        p = p->Next;
        l = p->FirstLine;
      }
    }
    const int x = e.LayoutToScreen(e.CharXInLayout(p, l, index) + e.ScrollX) + 2;
    const int y = e.LayoutToScreen(e.TextTop(l) - e.ScrollY) + 8;
    return QPoint(x, y);
  }
  void Type(const QString& text) { QTest::keyClicks(edit.get(), text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(edit.get(), key, mods); }

  TWPFixedMeasurer m;
  std::unique_ptr<TWPRichText> edit;
};
