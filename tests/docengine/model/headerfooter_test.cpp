// Header and footer texts: choosing one per page, switching the engine's chain
// to one and back, and the editing lock.
#include "modeltest.h"
#include "core/errors.h"

using HeaderFooterTest = ModelTest;

namespace {

// Fetches or creates the text of this kind and side, builds a fresh paragraph holding content and
// hands it over with SetParagraphs.
TWPSpecialTextProperty* Text(TWPRTFText& e, int kind, bool header, const QString& content) {
  TWPSpecialTextProperty* t = e.GetSpecialText(kind, header);
  TParagraph* p = nullptr;
  e.NewParagraph(p, 40);
  e.ReplaceLineText(p, p->FirstLine, 0, 0, content, nullptr);
  t->SetParagraphs(p);
  return t;
}

}  // namespace

TEST_F(HeaderFooterTest, TextsPerPage) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> texts;  // kind, header
    int pageIndex;
    bool header, lastPage;
    int lastPageIndex;
    int expectedKind;  // -1 none
  };
  // Kind 3 wins over 0 on page index 0, and 1 and 2 split odd and even page numbers. Kind 5 skips
  // the first page, 4 wins when lastPage is set, and a header kind never answers a footer request.
  const Case cases[] = {
      {"first-page header on page 1", {{0, true}, {3, true}}, 0, true, false, 5, 3},
      {"all-pages header on page 2", {{0, true}, {3, true}}, 1, true, false, 5, 0},
      {"odd footer on page 1", {{1, false}, {2, false}}, 0, false, false, 5, 1},
      {"even footer on page 2", {{1, false}, {2, false}}, 1, false, false, 5, 2},
      {"other pages on a middle page", {{5, true}}, 2, true, false, 5, 5},
      {"other pages not on the first", {{5, true}}, 0, true, false, 5, -1},
      {"last page", {{0, true}, {4, true}}, 5, true, true, 5, 4},
      {"one page: all-pages header", {{0, true}, {4, false}}, 0, true, true, 0, 0},
      {"one page: last-page footer", {{0, true}, {4, false}}, 0, false, true, 0, 4},
      {"headers are not footers", {{0, true}}, 1, false, false, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWPRTFText e;
    // Each case uses a fresh engine so that texts of earlier cases cannot be chosen.
    for (auto [kind, header] : c.texts) Text(e, kind, header, "x");
    e.LastPageIndex = c.lastPageIndex;
    TWPSpecialTextProperty* t = e.GetHeaderFooterForPage(c.pageIndex, c.header, c.lastPage);
    if (c.expectedKind < 0) {
      EXPECT_EQ(t, nullptr);
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Kind, c.expectedKind);
      EXPECT_EQ(t->IsHeader != 0, c.header);
    }
  }
}

TEST_F(HeaderFooterTest, GetFindAndFree) {
  TWPRTFText e;
  EXPECT_EQ(e.FindSpecialText(0, true), nullptr);
  TWPSpecialTextProperty* h = e.GetSpecialText(0, true);
  // The same kind and side return the existing text, while the other side creates a second one.
  // AddSpecialText appends a third, and deleting h unlinks it, leaving a count of 2.
  EXPECT_EQ(e.GetSpecialText(0, true), h);
  EXPECT_NE(e.GetSpecialText(0, false), h);
  EXPECT_EQ(e.SpecialTextCount(), 2);
  EXPECT_EQ(e.GetSpecialTextByIndex(0), h);
  EXPECT_EQ(e.GetSpecialTextByIndex(2), nullptr);
  EXPECT_TRUE(h->IsEmpty());
  EXPECT_EQ(e.AddSpecialText()->Kind, wpraJustCreated);
  delete h;  // leaves the list
  EXPECT_EQ(e.SpecialTextCount(), 2);
  EXPECT_EQ(e.FindSpecialText(0, true), nullptr);
  e.Clear();
  EXPECT_EQ(e.SpecialTextCount(), 0);
}

TEST_F(HeaderFooterTest, HeightCountsLinesButCellsAfterTheFirst) {
  TWPRTFText e;
  TWPSpecialTextProperty* t = Text(e, 0, true, "");
  // UpdateHeight sums line heights, 16 + 20 = 36, and skips the paragraph flagged pfCellHasPrev
  // with its 50.
  t->UpdateHeight();
  EXPECT_EQ(t->Height, 0);
  TParagraph* p = t->FirstPar;
  e.ReplaceLineText(p, p->FirstLine, 0, 0, QString("a"), nullptr);
  TLine* l = p->FirstLine;
  e.NewLine(l, 0);
  l->Height = 20;
  p->FirstLine->Height = 16;
  TParagraph* cell = p;
  e.NewParagraph(cell, 8);
  cell->FirstLine->Height = 50;
  cell->Flags |= pfCellHasPrev;
  t->UpdateHeight();
  EXPECT_EQ(t->Height, 36);
  EXPECT_FALSE(t->IsEmpty());
}

TEST_F(HeaderFooterTest, SwitchingEditsTheHeaderAndRestoresTheBody) {
  TWPRTFText e;
  SetParagraphs(e, {"body one", "body two"});
  // Position 12 lies at index 3 of the second paragraph, where the cursor must come back.
  e.SetCursorPosition(12);
  TParagraph* cursorPar = e.CursorPar;
  TLine* cursorLine = e.CursorLine;
  const QString body = DumpModel(e);
  e.SpecialTextKind = wpraOnFirstPage;
  // Edits the SpecialTextKind header, creating it with an empty paragraph whose first line has
  // capacity 40. The engine's chain becomes the header's and the cursor moves to 0.
  e.SwitchToSpecialText(1);
  EXPECT_EQ(e.SpecialTextEdited, 1);
  TWPSpecialTextProperty* t = e.FindSpecialText(wpraOnFirstPage, true);
  ASSERT_NE(t, nullptr) << "created when missing";
  EXPECT_EQ(e.FirstPar, t->FirstPar);
  EXPECT_EQ(e.FirstPar->FirstLine->Capacity, 40);
  EXPECT_EQ(e.GetCursorPosition(), 0);
  e.InsertCharAt(e.FirstPar, e.FirstPar->FirstLine, 0, u'H');
  e.SplitParagraph(e.FirstPar, e.FirstPar->FirstLine, 1);

  // Switching from the header straight to the footer stores the header edits and creates the
  // missing footer.
  e.SwitchToSpecialText(2);  // straight on to the footer
  EXPECT_NE(e.FindSpecialText(wpraOnFirstPage, false), nullptr);
  e.SwitchToSpecialText(0);
  EXPECT_EQ(DumpModel(e), body);
  EXPECT_EQ(e.CursorPar, cursorPar);
  EXPECT_EQ(e.CursorLine, cursorLine);
  EXPECT_EQ(e.CursorIndex, 3);
  EXPECT_EQ(ParagraphText(*t->FirstPar), "H");
  EXPECT_NE(t->FirstPar->Next, nullptr);

  e.HeaderFooterEnabled = false;
  // With header and footer editing disabled the switch is refused.
  e.SwitchToSpecialText(1);
  EXPECT_EQ(e.SpecialTextEdited, 0);
}

TEST_F(HeaderFooterTest, ClearAndDestructionReturnToTheBody) {
  TWPRTFText e;
  SetParagraphs(e, {"body"});
  e.SwitchToSpecialText(2);
  // Clear leaves the footer for the body before freeing the texts and the body.
  e.Clear();
  EXPECT_EQ(e.SpecialTextEdited, 0);
  EXPECT_EQ(e.SpecialTextCount(), 0);
  EXPECT_TRUE(e.IsEmpty());
  auto* engine = new TWPRTFText;
  engine->SwitchToSpecialText(1);
  delete engine;  // frees the header once and the body once
}

TEST_F(HeaderFooterTest, SetEditingLocksTheEngine) {
  TWPRTFText e;
  SetParagraphs(e, {"body"});
  e.SetCursorPosition(2);
  TParagraph* body = e.FirstPar;
  TWPSpecialTextProperty* header = e.GetSpecialText(0, true);
  TWPSpecialTextProperty* footer = e.GetSpecialText(0, false);
  // SetEditing(true) moves the engine onto this text's paragraphs and sets SpecialTextLock. A
  // second text's request throws and changes nothing, and SetEditing(false) brings back the body
  // and cursor.
  header->SetEditing(true);
  EXPECT_TRUE(e.SpecialTextLock);
  ASSERT_NE(header->FirstPar, nullptr);
  EXPECT_EQ(e.FirstPar, header->FirstPar);
  EXPECT_EQ(e.GetCursorPosition(), 0);
  try {
    footer->SetEditing(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& ex) {
    EXPECT_EQ(ex.Message(), "Editor is already locked!");
  }
  EXPECT_FALSE(footer->Editing);
  EXPECT_EQ(e.FirstPar, header->FirstPar) << "nothing changed";
  header->SetEditing(false);
  EXPECT_FALSE(e.SpecialTextLock);
  EXPECT_EQ(e.FirstPar, body);
  EXPECT_EQ(e.GetCursorPosition(), 2);
  footer->SetEditing(true);
  footer->SetEditing(false);
}

TEST_F(HeaderFooterTest, FreeingTheTextBeingEditedGivesTheBodyBack) {
  TWPRTFText e;
  SetParagraphs(e, {"body"});
  e.SwitchToSpecialText(1);
  // Deleting the text being edited first returns the engine to the body, which survives.
  delete e.FindSpecialText(0, true);
  EXPECT_EQ(e.SpecialTextEdited, 0);
  EXPECT_EQ(PlainText(e), "body");

  TWPSpecialTextProperty* footer = e.GetSpecialText(0, false);
  footer->SetEditing(true);
  e.Clear();  // the locked text is released before anything is freed
  EXPECT_FALSE(e.SpecialTextLock);
  EXPECT_EQ(e.SpecialTextCount(), 0);
  EXPECT_TRUE(e.IsEmpty());

  e.SwitchToSpecialText(2);
  // Even with editing disabled, Clear still leaves the footer for the body.
  e.HeaderFooterEnabled = false;
  e.Clear();
  EXPECT_EQ(e.SpecialTextEdited, 0);
}
