// Copying text between engines: whole engines, lines and rows one at a time,
// the character stream, the block text, and what characters refer to.
#include <QVariant>
#include <memory>

#include "../model/modeltest.h"
#include "core/errors.h"
#include "painttest.h"

namespace {

// A stand-in text object: a name and a content that its clone copies.
class FakeObject : public QObject {
 public:
  QString Content;
};

// Returns nullptr for anything that is not a FakeObject, or whose content is "broken". Otherwise
// it makes a new FakeObject with the same content and name; owner is not used.
QObject* CloneFake(QObject* object, QObject* owner) {
  auto* src = dynamic_cast<FakeObject*>(object);
  if (!src || src->Content == "broken") return nullptr;
  auto* copy = new FakeObject;
  copy->Content = src->Content;
  copy->setObjectName(src->objectName());
  (void)owner;
  return copy;
}

class CopyTest : public PaintTest {
 protected:
  // The source engine uses the same measurer m as the target, so both measure text alike. It is
  // reset before the base TearDown runs.
  void SetUp() override {
    PaintTest::SetUp();
    src = std::make_unique<TWPRTFTextPaint>();
    src->SetMeasurer(&m);
    src->Clear();
  }
  void TearDown() override {
    src.reset();
    PaintTest::TearDown();
  }
  void Source(const QStringList& paragraphs) { SetParagraphs(*src, paragraphs); }
  // Puts an object placeholder at the end of the source's first paragraph.
  TTextObj* AddSourceObject(const QString& content) {
    // The placeholder is an ObjectChar appended at the end of the first paragraph's last line. Its
    // attribute carries afsIsObject and the reference's Number, which ties the character to the
    // 300×200 reference.
    auto* o = new FakeObject;
    o->Content = content;
    TTextObj* ref = src->AddObjectRef(o);
    ref->Width = 300;
    ref->Height = 200;
    TParagraph* p = src->FirstPar;
    TLine* l = TWPRTFText::LastLine(p);
    TAttr a;
    a.Style = afsIsObject;
    a.Number = ref->Number;
    src->ReplaceLineText(p, l, l->Length, 0, QString(QChar(ObjectChar)), &a);
    return ref;
  }
  // Counts only object characters that also carry afsIsObject, so a plain character with the same
  // code is not counted.
  static int ObjectChars(const TWPRTFText& e) {
    int n = 0;
    for (const TParagraph* p = e.FirstPar; p; p = p->Next)
      for (const TLine* l = p->FirstLine; l; l = l->Next)
        for (int i = 0; i < l->Length; ++i)
          if (l->Text[size_t(i)] == ObjectChar && l->Attr[size_t(i)].Has(afsIsObject)) ++n;
    return n;
  }

  std::unique_ptr<TWPRTFTextPaint> src;
};

}  // namespace

TEST_F(CopyTest, AssignGivesTheTargetItsOwnCopyOfEverything) {
  Source({"one", "two", "three"});
  src->Header.SetLeftMargin(2000);
  src->FirstPar->Next->Align = paralCenter;
  src->FirstPar->Next->Flags |= pfPageBreak;
  // Assign copies the whole source engine into e: paragraphs, attributes and header. A null source
  // throws EConvertError instead.
  e->Assign(src.get());
  // The painted target notes its palette in use; the rest is the same.
  EXPECT_EQ(DumpModel(*e, {false}), DumpModel(*src, {false}));
  EXPECT_EQ(e->Header.LeftMargin(), 2000);
  // Changing the copy leaves the source alone.
  Par(0)->Align = paralRight;
  // The edits to Par(0) and paragraph 1 of the target must leave the source's first paragraph text
  // and alignment as they were.
  e->SetParagraphText(1, QStringLiteral("changed"), nullptr);
  EXPECT_EQ(ParagraphText(*src->FirstPar), "one");
  EXPECT_EQ(src->FirstPar->Align, paralLeft);
  EXPECT_THROW(e->Assign(nullptr), EConvertError);
}

TEST_F(CopyTest, ObjectsAreClonedOrLeftOutAndCounted) {
  Source({"pic "});
  TTextObj* ref = AddSourceObject("image");
  e->OnCloneObject = CloneFake;
  e->Assign(src.get());
  ASSERT_EQ(e->ObjectRefs.size(), 1u);
  TTextObj& copy = e->ObjectRefs.front();
  ASSERT_NE(copy.Obj, nullptr);
  // The target's reference points to a new object, so editing its content leaves the source's
  // "image" untouched.
  EXPECT_NE(copy.Obj.data(), ref->Obj.data()) << "the target has its own object";
  EXPECT_EQ(copy.Width, 300);
  EXPECT_EQ(copy.Height, 200);
  static_cast<FakeObject*>(copy.Obj.data())->Content = "edited";
  EXPECT_EQ(static_cast<FakeObject*>(ref->Obj.data())->Content, "image");
  EXPECT_EQ(ObjectChars(*e), 1);
  EXPECT_EQ(e->ObjectsLeftOut, 0);

  // A clone that fails, or no way to clone: the placeholder is left out.
  struct Case {
    bool Hook;
    const char* Content;
  } cases[] = {{true, "broken"}, {false, "image"}};
  // With a failing clone or no hook at all, the object character is dropped rather than kept
  // without an object. ObjectsLeftOut counts the loss and the surrounding text "pic " stays.
  for (const Case& c : cases) {
    Source({"pic "});
    AddSourceObject(c.Content);
    e->OnCloneObject = c.Hook ? CloneFake : nullptr;
    e->Assign(src.get());
    EXPECT_TRUE(e->ObjectRefs.empty()) << c.Content;
    EXPECT_EQ(ObjectChars(*e), 0) << c.Content;
    EXPECT_EQ(e->ObjectsLeftOut, 1) << c.Content;
    EXPECT_EQ(PlainText(*e), "pic ");
  }
}

TEST_F(CopyTest, AnImageObjectIsClonedThroughItsOwnStream) {
  Source({"pic "});
  QImage picture(6, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  auto* image = new TWPOImage;
  ASSERT_TRUE(image->GetPicture()->LoadBitmapFile(EncodeBitmapFile(picture)));
  TTextObj* ref = src->AddObjectRef(image);
  TAttr a;
  a.Style = afsIsObject;
  a.Number = ref->Number;
  TLine* l = src->FirstPar->FirstLine;
  src->ReplaceLineText(src->FirstPar, l, l->Length, 0, QString(QChar(ObjectChar)), &a);
  // No clone hook is set in this test, yet the image still arrives as a separate TWPOImage with
  // the same bitmap.
  e->Assign(src.get());
  ASSERT_EQ(e->ObjectRefs.size(), 1u);
  auto* copy = dynamic_cast<TWPOImage*>(e->ObjectRefs.front().Obj.data());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, image);
  EXPECT_EQ(copy->Picture().Bitmap(), image->Picture().Bitmap());
  // Filling the source's bitmap blue after the copy must leave the copy's bitmap unchanged.
  image->GetPicture()->EditBitmap().fill(Qt::blue);
  EXPECT_NE(copy->Picture().Bitmap(), image->Picture().Bitmap()) << "changing one leaves the other";
  EXPECT_EQ(e->ObjectsLeftOut, 0);
}

TEST_F(CopyTest, FootnotesBookmarksAndInsertPointsAreMadeAgainInTheTarget) {
  Source({"ab"});
  // In the source, character 0 refers to this footnote by its Id, character 1 is bookmark 1
  // (Strings[1] = "mark"), and an insert-point "<" is appended at index 2.
  TWPFootnoteRec* fn = src->AddFootnote('#', 7, QStringLiteral("note"));
  src->Strings = {QStringLiteral("first"), QStringLiteral("mark")};
  const int ip = src->InsertPoints.AddWithValue(QStringLiteral("NAME"), QStringLiteral("v"), nullptr);
  TLine* l = src->FirstPar->FirstLine;
  l->Attr[0].Style = afsIsFootnote;
  l->Attr[0].Number = fn->Id;
  l->Attr[1].Style = afsBookmark;
  l->Attr[1].Number = 1;
  TAttr ipa;
  ipa.Style = afsIsInsertpoint;
  ipa.Number = uint16_t(ip);
  src->ReplaceLineText(src->FirstPar, l, 2, 0, QStringLiteral("<"), &ipa);

  // The target already has a footnote and other bookmarks.
  Doc({"x"});
  // The target already uses footnote id 1 and has only "other" in Strings, so each of the copied
  // references must be renumbered.
  e->AddFootnote('#', 1, QStringLiteral("mine"));
  e->Strings = {QStringLiteral("other")};
  e->CopySource = src.get();
  // The copied paragraph follows the target's "x", which makes it Par(1).
  e->InsertParagraphs(src->FirstPar, nullptr);
  TParagraph* p = Par(1);
  ASSERT_NE(p, nullptr);
  const TAttr* a = p->FirstLine->Attr.data();
  // Footnote id 1 is taken, so the copied footnote becomes id 2 and keeps its text and value.
  EXPECT_EQ(a[0].Number, 2) << "the next free footnote id";
  ASSERT_NE(e->FindFootnote(2), nullptr);
  EXPECT_EQ(e->FindFootnote(2)->Text, "note");
  EXPECT_EQ(e->FindFootnote(2)->Value, 7);
  // The bookmark number is rewritten to wherever "mark" now sits in the target's Strings.
  EXPECT_EQ(e->Strings.value(a[1].Number), "mark");
  QString name;
  ASSERT_TRUE(e->InsertPoints.GetName(a[2].Number, name));
  EXPECT_EQ(name, "NAME");

  // A footnote the source does not have is no footnote in the copy.
  src->ClearFootnotes();
  Doc({""});
  e->InsertParagraphs(src->FirstPar, nullptr);
  EXPECT_FALSE(Par(0)->FirstLine->Attr[0].Has(afsIsFootnote));
  // CopySource is reset so that it does not keep pointing at src once the fixture destroys it.
  e->CopySource = nullptr;
}

TEST_F(CopyTest, HiddenInsertPointsAreDroppedUnlessAWholeEngineIsCopied) {
  Source({"a"});
  TAttr ipa;
  ipa.Style = afsIsInsertpoint;
  ipa.Number = uint16_t(src->InsertPoints.AddWithValue(QStringLiteral("F"), QString(), nullptr));
  src->ReplaceLineText(src->FirstPar, src->FirstPar->FirstLine, 1, 0, QStringLiteral("<"), &ipa);
  // With HideInsertPoints on, InsertParagraphs leaves out the "<" insert point. Assign, which
  // copies the whole engine, keeps it.
  e->HideInsertPoints = true;
  Doc({""});
  e->CopySource = src.get();
  e->InsertParagraphs(src->FirstPar, nullptr);
  EXPECT_EQ(PlainText(*e), "a");
  e->CopySource = nullptr;
  e->Assign(src.get());
  EXPECT_EQ(PlainText(*e), "a<");
}

TEST_F(CopyTest, FontsTabsAndNumberStylesAreMappedToTheTargetTables) {
  Source({"x"});
  // The source's font, tab stop and number style each get their own index in the source tables.
  // The copy must resolve them by value in the target.
  const int font = src->Header.AddFont(QStringLiteral("Courier New"));
  src->Header.ExactTabPositions = true;
  const int tab = src->Header.AddTabStop(1234, tkRight);
  TWPNumberStyleRec style;
  style.Style = wp_i;
  const int styleId = src->NumberStyles.FindOrAddStyle(style);
  TParagraph* sp = src->FirstPar;
  sp->FirstLine->Attr[0].Font = uint8_t(font);
  sp->TabSet = TabBit(tab);
  sp->NumberStyle = uint8_t(styleId);

  Doc({""});
  // Arial and Times New Roman already occupy target font slots, so Courier New cannot keep its
  // source index.
  e->Header.AddFont(QStringLiteral("Arial"));
  e->Header.AddFont(QStringLiteral("Times New Roman"));
  e->CopySource = src.get();
  e->InsertParagraphs(sp, nullptr);
  e->CopySource = nullptr;
  TParagraph* p = Par(0);
  EXPECT_EQ(e->Header.FontName(p->FirstLine->Attr[0].Font), "Courier New");
  int slot = -1;
  // The copied paragraph's tab slot is found by scanning its TabSet bits; the highest set slot
  // wins.
  for (int i = 0; i < TTextHeader::TabSlots; ++i)
    if (p->TabSet & TabBit(i)) slot = i;
  ASSERT_GE(slot, 0);
  EXPECT_EQ(e->Header.Tabs[size_t(slot)].Pos, 1234);
  EXPECT_EQ(e->Header.Tabs[size_t(slot)].Kind, tkRight);
  const auto* rec = static_cast<const TWPNumberStyleRec*>(e->NumberStyles.ItemDataById(p->NumberStyle));
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Style, wp_i);
}

TEST_F(CopyTest, LineByLineAndRowByRowFromTheSourceCursor) {
  Source({"aaaa bbbb", "c", "d", "e", "after"});
  // The source's first paragraph in two lines, then a table row of three cells.
  SplitLine(*src, src->FirstPar, 5);
  int start = 0;
  for (int i = 1; i <= 3; ++i) {
    TParagraph* c = src->ParagraphByNumber(i + 1);
    c->Flags |= pfTableCell | (i > 1 ? pfCellHasPrev : 0u) | (i < 3 ? pfCellHasNext : 0u);
    TParObjectTable* t = src->GetParObjectTable(c);
    t->WidthShare = 85;
    t->StartShare = uint8_t(start);
    start += 85;
  }
  src->CursorPar = src->FirstPar;
  src->CursorLine = src->FirstPar->FirstLine;
  src->CursorIndex = 0;
  Doc({""});
  int copies = 0;
  // Each call copies the line or table row at the source cursor and moves the cursor on. It
  // returns false once it has copied the last paragraph, and copies counts every call, including
  // that one.
  while (true) {
    ++copies;
    if (!e->InsertFromSourceCursor(src.get())) break;
  }
  EXPECT_EQ(copies, 4) << "two lines, one row, the last paragraph";
  EXPECT_EQ(PlainText(*e), PlainText(*src));
  // The paragraph's first line was copied while it was not the paragraph's last line, which leaves
  // pfJustifyLastLine set on the copy.
  EXPECT_TRUE(Par(0)->Has(pfJustifyLastLine)) << "its copied line was not its last";
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(Par(i)->Has(pfTableCell));
    EXPECT_EQ(e->GetParObjectTable(Par(i))->StartShare, (i - 1) * 85);
  }
}

TEST_F(CopyTest, HeaderAndFooterTextsTravelWithTheEngine) {
  Source({"body"});
  TWPRTFTextPaint head;
  head.SetMeasurer(&m);
  SetParagraphs(head, {"page head"});
  // The header text is copied into src from head and stored for all pages.
  src->SetSpecialText(true, wpraOnAllPages, &head);
  ASSERT_NE(src->FindSpecialText(wpraOnAllPages, true), nullptr);
  e->Assign(src.get());
  const TWPSpecialTextProperty* t = e->FindSpecialText(wpraOnAllPages, true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ParagraphText(*t->FirstPar), "page head");
  EXPECT_EQ(PlainText(*e), "body");
  // And back out into an engine of its own.
  TWPRTFTextPaint out;
  out.SetMeasurer(&m);
  // CopySpecialTextTo writes the stored header into a separate engine, leaving the target's body
  // text "body" as it is.
  e->CopySpecialTextTo(true, wpraOnAllPages, &out);
  EXPECT_EQ(PlainText(out), "page head");
  // Without a source the text goes.
  e->SetSpecialText(true, wpraOnAllPages, nullptr);
  EXPECT_EQ(e->FindSpecialText(wpraOnAllPages, true), nullptr);
}

TEST_F(CopyTest, TheCharacterStreamReadsAndRebuildsAText) {
  Source({"ab", "cd"});
  src->FirstPar->Next->Flags |= pfPageBreak;
  src->FirstPar->Next->Align = paralRight;
  src->CursorPar = src->FirstPar;
  src->CursorLine = src->FirstPar->FirstLine;
  src->CursorIndex = -3;  // below 0 counts as 0
  QString read;
  TAttr a;
  char16_t c = 0;
  TParagraph* props = nullptr;
  Doc({""});
  e->PrepareImportMaps(nullptr);
  // ReadNextChar returns characters from the source cursor one by one. The page-break paragraph's
  // separator comes as 12 (form feed) rather than 13. When it is done it returns false and leaves
  // c at 0.
  while (src->ReadNextChar(a, c, props)) {
    read += QChar(c);
    // The paragraph properties are passed only with a separator, so the new paragraph that
    // AppendChar starts takes over the source's page break and alignment. PrepareImportMaps must
    // come first.
    e->AppendChar(a, c, (c == 12 || c == 13) ? props : nullptr);
  }
  EXPECT_EQ(c, 0);
  EXPECT_EQ(read, QString("ab") + QChar(12) + "cd");
  EXPECT_EQ(PlainText(*e), PlainText(*src));
  EXPECT_TRUE(Par(1)->Has(pfPageBreak));
  EXPECT_EQ(Par(1)->Align, paralRight);
}

TEST_F(CopyTest, BlockTextInDocumentOrder) {
  Doc({"one", "two"});
  e->SelectBlock(1, 5);  // "ne" CR "tw"
  char16_t text[16];
  TAttr attrs[16];
  // Passing a null buffer returns the block's length, which is 5 here, without copying anything.
  EXPECT_EQ(e->GetBlockText(nullptr, nullptr, 0), 5);
  EXPECT_EQ(e->GetBlockText(text, attrs, 16), 5);
  EXPECT_EQ(QString::fromUtf16(text), QString("ne\rtw"));
  // A reversed block reads the same; a small buffer takes what fits and a NUL.
  std::swap(e->BlockStartPar, e->BlockEndPar);
  std::swap(e->BlockStartLine, e->BlockEndLine);
  std::swap(e->BlockStartIndex, e->BlockEndIndex);
  // A buffer of 3 holds 2 characters and the NUL, and the return value counts only the 2
  // characters.
  EXPECT_EQ(e->GetBlockText(text, nullptr, 3), 2);
  EXPECT_EQ(QString::fromUtf16(text), QString("ne"));
  e->ClearBlock();
  // With no block, the result is 0 and the buffer holds only a NUL.
  EXPECT_EQ(e->GetBlockText(text, nullptr, 16), 0);
  EXPECT_EQ(text[0], 0);
}
