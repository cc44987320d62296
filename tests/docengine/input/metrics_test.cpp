// View metrics, the edit fonts, the page-list parser, the paragraph string
// list with its storage component, and the caret.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "inputtest.h"

// Zoom and resizing values below one are ignored and both stay at 100. Setting the width it
// already has must not format again.
TEST_F(InputTest, ZoomAndResizingIgnoreValuesBelowOneAndTheSameWidthFormatsOnce) {
  Doc({"abc"});
  e->SetZoom(0);
  e->SetResizing(0);
  EXPECT_EQ(e->Zoom, 100);
  EXPECT_EQ(e->Resizing, 100);
  e->SetWindowWidth(200);
  // The flag is cleared between the two calls, so only the second call, with the same width, is
  // tested.
  e->FormattedSomething = false;
  e->SetWindowWidth(200);
  EXPECT_FALSE(e->FormattedSomething);
  e->SetZoom(200);
  EXPECT_EQ(e->Zoom, 200);
}

TEST_F(InputTest, TheBoundFontChangesTheCurrentAttribute) {
  Doc({""});
  // CurrentFont is bound to the engine: each setter writes through to CurrentAttr, storing the
  // name as a header font index and also setting the size and style.
  TWPFont& f = e->CurrentFont;
  f.SetName(QStringLiteral("Courier New"));
  EXPECT_EQ(e->Header.FontName(e->CurrentAttr.Font), "Courier New");
  f.SetSize(14);
  EXPECT_EQ(e->CurrentAttr.Size, 14);
  f.SetStyle(afsBold);
  EXPECT_EQ(e->CurrentAttr.Style, WrtStyle(afsBold));
  // clNone leaves the colour alone; a colour the full palette cannot take is black.
  e->CurrentAttr.SetTextColor(3);
  f.SetColor(TWPFont::clNone);
  EXPECT_EQ(e->CurrentAttr.TextColor(), 3);
  // Every palette slot is used and holds i*0x10; 0x123457 matches none of them and there is no
  // free slot to add it, so index 0 is expected.
  e->Header.PaletteInUse.fill(true);
  for (int i = 0; i < TTextHeader::PaletteSize; ++i) e->Header.Palette[size_t(i)] = i * 0x10;
  f.SetColor(0x123457);
  EXPECT_EQ(e->CurrentAttr.TextColor(), 0);
  f.UseBKColor = false;
  EXPECT_EQ(f.BKColor(), TWPFont::clNone);
}

TEST_F(InputTest, FontsAssignToEachOtherAndToPlatformFonts) {
  TWPFont a, b;
  a.SetName(QStringLiteral("Times New Roman"));
  a.SetSize(12);
  a.SetStyle(afsItalic);
  b.Assign(a);
  EXPECT_EQ(b.Name(), "Times New Roman");
  EXPECT_EQ(b.Size(), 12);
  EXPECT_EQ(b.Style(), WrtStyle(afsItalic));
  // Assigning from a QFont maps underline to afsUnderline and takes the point size 9; AssignTo
  // then carries underline back, without bold.
  QFont q(QStringLiteral("Arial"), 9);
  q.setUnderline(true);
  b.Assign(q, 0);
  EXPECT_EQ(b.Style(), WrtStyle(afsUnderline));
  EXPECT_EQ(b.Size(), 9);
  TColor colour = 1;
  b.AssignTo(q, colour);
  EXPECT_TRUE(q.underline());
  EXPECT_FALSE(q.bold());
}

TEST_F(InputTest, ACleaedTextStartsWithTheDefaultFont) {
  // Clear takes the font name and size of the new text from DefaultFont and puts the cursor at 0.
  e->DefaultFont.SetName(QStringLiteral("Courier New"));
  e->DefaultFont.SetSize(8);
  e->Clear();
  EXPECT_EQ(e->Header.FontName(e->CurrentAttr.Font), "Courier New");
  EXPECT_EQ(e->CurrentAttr.Size, 8);
  EXPECT_EQ(e->GetCursorPosition(), 0);
}

TEST(PageList, ItemsAndUnits) {
  struct Case {
    const char* Text;
    int Count;
    std::vector<std::pair<int, int>> Expect;
  } cases[] = {
      {"1,3,5-7", 8, {{1, 0}, {3, 0}, {5, 7}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"1,3,5-7", 2, {{1, 0}, {3, 0}}},
      {"x,2", 3, {{2, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    // The slots are filled with {9,9} first, so the test can see which ones the parser overwrote.
    // Single pages come out as {n,0}, ranges as {from,to} and unused slots as {0,0}. Count limits
    // how many slots are written, and the unreadable item x is skipped.
    std::vector<std::pair<int, int>> pairs(size_t(c.Count), {9, 9});
    ParsePageList(QString::fromLatin1(c.Text), pairs.data(), c.Count);
    EXPECT_EQ(pairs, c.Expect) << c.Text << " " << c.Count;
  }
}

TEST_F(InputTest, TheStringListShowsParagraphs) {
  // The list shows the engine's paragraphs as strings; Put past the end replaces the last
  // paragraph and adds none.
  TWPRtfStrings list(e.get());
  e->Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Put(0, QStringLiteral("first"));
  EXPECT_EQ(list.Count(), 1);
  list.Insert(1, QStringLiteral("second"));
  list.Insert(0, QStringLiteral("zero"));
  EXPECT_EQ(list.Get(0), "zero");
  EXPECT_EQ(list.Get(2), "second");
  list.Put(9, QStringLiteral("last"));
  EXPECT_EQ(list.Get(2), "last") << "past the end: the last paragraph";
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(InputTest, TheStringListSavesPlainTextAndNoNulInFiles) {
  TWPRtfStrings list(e.get());
  Doc({"one", "two"});
  e->TextSaveFormat = QStringLiteral("RTF");
  QBuffer memory;
  memory.open(QIODevice::WriteOnly);
  // A memory stream gets a trailing NUL, while SaveToFile writes none; loading the file back keeps
  // TextSaveFormat as RTF.
  ASSERT_TRUE(list.SaveToStream(&memory));
  EXPECT_TRUE(memory.data().startsWith("one"));
  EXPECT_TRUE(memory.data().endsWith('\0')) << "memory streams keep the terminator";
  QTemporaryDir dir;
  const QString name = dir.filePath("lines.txt");
  ASSERT_TRUE(list.SaveToFile(name));
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_FALSE(bytes.contains('\0'));
  EXPECT_TRUE(bytes.startsWith("one"));
  // Loading it back.
  e->Clear();
  ASSERT_TRUE(list.LoadFromFile(name));
  EXPECT_EQ(list.Get(1), "two");
  EXPECT_EQ(e->TextSaveFormat, "RTF");
}

TEST_F(InputTest, TheStringListReportsAFailedLoad) {
  TWPRtfStrings list(e.get());
  Doc({"old"});
  // A reader class that is not registered cannot read the text.
  EngineSettings().DefaultReaderWriter.TextReader = QStringLiteral("TNoSuchReader");
  QBuffer in;
  in.setData("text");
  in.open(QIODevice::ReadOnly);
  EXPECT_FALSE(list.LoadFromStream(&in));
  EXPECT_FALSE(list.LastError.isEmpty());
  EXPECT_FALSE(list.LoadFromFile(QStringLiteral("/nonexistent/none.txt")));
}

TEST_F(InputTest, TheStorageKeepsACopy) {
  Doc({"kept"});
  // The storage starts empty, holds a copy of the engine's text after SetRtfText, and is empty
  // again after Clear.
  TWPRtfStorage storage;
  EXPECT_TRUE(storage.IsEmpty());
  storage.SetRtfText(e.get());
  EXPECT_EQ(PlainText(*storage.RtfText()), "kept");
  storage.Clear();
  EXPECT_TRUE(storage.IsEmpty());
}

namespace {

// Caret host that records the size passed to CreateCaret and counts ShowCaret calls; Focus sets
// what HasFocus reports.
struct FakeHost : TWPCaretHost {
  bool Focus = true;
  int Creates = 0, Shows = 0;
  int W = 0, H = 0;
  bool HandleExists() const override { return true; }
  bool HasFocus() const override { return Focus; }
  void CreateCaret(int w, int h) override {
    ++Creates;
    W = w;
    H = h;
  }
  void DestroyCaret() override {}
  void SetCaretPos(int, int) override {}
  void ShowCaret() override { ++Shows; }
};

}  // namespace

TEST_F(InputTest, TheCaretIsAtLeastFourHighAndNeedsTheFocus) {
  FakeHost host;
  TCaret caret(&host, e.get());
  caret.SetWindowReady(true);
  caret.SetShown(true);
  ASSERT_TRUE(caret.GetShown());
  // The requested height of 2 is raised to the minimum of 4, both in the caret and in the size
  // passed to the host.
  caret.SetBounds(10, 10, 2, 2);
  EXPECT_EQ(caret.Height, 4);
  EXPECT_EQ(host.H, 4);
  FakeHost unfocused;
  unfocused.Focus = false;
  TCaret other(&unfocused, e.get());
  other.SetWindowReady(true);
  other.SetShown(true);
  // The caret is not shown without the focus, even after SetShown(true), and the host never gets
  // ShowCaret.
  EXPECT_FALSE(other.GetShown());
  EXPECT_EQ(unfocused.Shows, 0);
}
