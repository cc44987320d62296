// The engine object's progress frames, status texts and reports.
#include "modeltest.h"

#include "core/clock.h"

namespace {

class StatusTest : public ModelTest {
 protected:
  QObject owner;
  // The engine is given owner, and the gauge handler checks that every progress callback names
  // owner as its sender.
  TWPRTFText e{&owner};
  std::vector<int> gauge;
  void SetUp() override {
    ModelTest::SetUp();
    e.OnSetGaugeValue = [this](QObject* sender, int v) {
      EXPECT_EQ(sender, &owner);
      gauge.push_back(v);
    };
  }
  QString Status(int kind) {
    QString got = "<none>";
    e.OnSetStatusString = [&](QObject*, int k, const QString& text, const QString& value) {
      EXPECT_EQ(k, kind);
      EXPECT_TRUE(value.isEmpty());
      got = text;
    };
    e.RequestStatusText(kind);
    return got;
  }
};

}  // namespace

TEST_F(StatusTest, BeginProgressComputesScaleAndStep) {
  // A total of 0 returns -1 and leaves a frame with Scale 0. Scale maps positions onto 0..100:
  // 100/200 = 0.5 and 100/50 = 2.0. The returned step is 2 for 200 and 1 for 50.
  EXPECT_EQ(e.BeginProgress(0), -1);
  EXPECT_EQ(e.Progress.back().Scale, 0.0f);
  e.ResetProgress();
  EXPECT_EQ(e.BeginProgress(200), 2);
  EXPECT_FLOAT_EQ(e.Progress.back().Scale, 0.5f);
  EXPECT_EQ(e.Progress.back().End, 100);
  e.ResetProgress();
  EXPECT_EQ(e.BeginProgress(50), 1);
  EXPECT_FLOAT_EQ(e.Progress.back().Scale, 2.0f);
}

TEST_F(StatusTest, StepsAddUpAndNestedFramesShareTheRange) {
  e.BeginProgress(200);
  // Each call moves one position. At Scale 0.5, positions 1..100 add up to a Value of 50.
  for (int pos = 1; pos <= 100; ++pos) e.StepProgress(pos);
  EXPECT_EQ(e.Progress.back().Value, 50) << "single steps add up";
  EXPECT_EQ(gauge.back(), 50);
  // After the share is set, the next frame covers only part of what is left, here from 50 to 75.
  e.SetProgressShare(50);
  e.BeginProgress(10);  // from 50 to 75
  EXPECT_EQ(e.Progress.back().Value, 50);
  EXPECT_EQ(e.Progress.back().End, 75);
  // A step of 20 against a total of 10 would overshoot, so the value is clamped to the frame's End
  // of 75.
  e.StepProgress(20);
  EXPECT_EQ(gauge.back(), 75) << "never past the frame's end";
  e.EndProgress();
  EXPECT_EQ(gauge.back(), 75);
  e.EndProgress();
  ASSERT_GE(gauge.size(), 3u);
  // Ending the outer frame reports 100 and then a final 0, which leaves the Progress stack empty.
  EXPECT_EQ(gauge[gauge.size() - 2], 100);
  EXPECT_EQ(gauge.back(), 0) << "the last frame ends at 0";
  EXPECT_TRUE(e.Progress.empty());
}

TEST_F(StatusTest, ProgressIsQuietWithoutOwnerEventOrWhenSuppressed) {
  e.ProgressSuppressed = true;
  // When suppressed, BeginProgress returns a step of 1 and pushes no frame.
  EXPECT_EQ(e.BeginProgress(200), 1);
  EXPECT_TRUE(e.Progress.empty());
  e.ProgressSuppressed = false;
  // While OwnerLoading is set, frames still track Value, but OnSetGaugeValue is not called.
  e.OwnerLoading = true;
  e.BeginProgress(100);
  e.StepProgress(50);
  EXPECT_TRUE(gauge.empty());
  EXPECT_EQ(e.Progress.back().Value, 50);
}

TEST_F(StatusTest, StatusTexts) {
  e.Header.AddFont("Times New Roman");
  e.FileName = "C:\\Docs\\letter.vot";
  SetParagraphs(e, {"a", "b"});
  e.SetCursorPosition(2);
  e.CursorLine->PageIndex = 4;
  // The fixed clock pins the date and time texts. SetClock(nullptr) at the end removes it again.
  SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0))));
  EXPECT_EQ(Status(stInsert), "INS");
  e.Inserting = false;
  EXPECT_EQ(Status(stInsert), "");
  EXPECT_EQ(Status(stFont), "");  // Clear emptied the font table
  e.Header.AddFont("Times New Roman");
  EXPECT_EQ(Status(stFont), "Times New Roman");
  EXPECT_EQ(Status(stFileName), "C:\\Docs\\letter.vot");
  // The path name keeps the trailing backslash and drops only the file name.
  EXPECT_EQ(Status(stPathName), "C:\\Docs\\");
  EXPECT_EQ(Status(stLine), "2");
  EXPECT_EQ(Status(stPage), "5");
  EXPECT_EQ(Status(stDate), "3/5/2024");
  EXPECT_EQ(Status(stTime), "2:07 PM");
  EXPECT_EQ(Status(stGauge), "0%");
  EXPECT_EQ(Status(stCaps), "");
  SetClock(nullptr);
}

TEST_F(StatusTest, ProtectedChangeReportsTheWholeParagraphOrTheRun) {
  std::vector<std::pair<QString, int>> reports;
  e.OnProtectedChange = [&](QObject*, const QString& text, int tag) { reports.push_back({text, tag}); };
  SetParagraphs(e, {"ab#Fredxy"});
  TParagraph* p = e.FirstPar;
  TLine* l = p->FirstLine;
  // "#" (2) is insert point 9, "Fred" (3-6) the automatic text that shows it.
  l->Attr[2].Style = afsIsInsertpoint | afsBold;
  l->Attr[2].Number = 9;
  for (int i = 3; i <= 6; ++i) l->Attr[size_t(i)].Style = afsAutomatic | afsItalic;
  struct Case { int index; QString text; int tag; int start; };
  const Case cases[] = {{5, "#Fred", 9, 2}, {2, "#", 9, 2}, {8, "xy", 0, 7}, {0, "ab", 0, 0}};
  for (const Case& c : cases) {
    int index = c.index;
    // index is passed in and out. It is moved to the start of the reported run, so index 5 inside
    // "Fred" reports "#Fred" with tag 9 and moves index to 2.
    e.ReportProtectedChange(p, l, index, false);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, c.text) << c.index;
    EXPECT_EQ(reports.back().second, c.tag) << c.index;
    EXPECT_EQ(index, c.start) << c.index;
  }
  int index = 4;
  // With the last argument true, the whole paragraph is reported with tag 0, wherever index
  // points.
  e.ReportProtectedChange(p, l, index, true);
  EXPECT_EQ(reports.back().first, "ab#Fredxy");
  EXPECT_EQ(reports.back().second, 0);
}

TEST_F(StatusTest, FreeUnusedTabsFreesTabsNoParagraphUses) {
  std::vector<int> errors;
  e.OnError = [&](QObject*, int code) { errors.push_back(code); };
  SetParagraphs(e, {"a", "b"});
  // Fills every slot, at positions 100, 110, 120, and so on. The paragraphs then use only bits 0,
  // 5 and 63.
  for (int i = 0; i < TTextHeader::TabSlots; ++i) ASSERT_GE(e.Header.AddTabStop(100 + 10 * i, tkLeft), 0);
  e.FirstPar->TabSet = TabBit(0) | TabBit(5);
  e.FirstPar->Next->TabSet = TabBit(63);
  // A full table frees the slots no paragraph's TabSet uses, then places the new tab in the lowest
  // free slot. Slot 0 is in use, so that is slot 1, and an unused slot such as 2 is cleared to Pos
  // 0.
  EXPECT_EQ(e.Header.AddTabStop(9000, tkLeft), 1) << "the first freed slot takes the new tab";
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(e.Header.Tabs[0].Pos, 100);
  EXPECT_EQ(e.Header.Tabs[5].Pos, 150);
  EXPECT_EQ(e.Header.Tabs[2].Pos, 0);
  // Every tab in use: the table stays full and error 2 is reported.
  for (int i = 0; i < TTextHeader::TabSlots; ++i)
    if (e.Header.Tabs[size_t(i)].Pos == 0) e.Header.AddTabStop(20000 + i * 10, tkLeft);
  // The first paragraph now claims every slot, so nothing can be freed. AddTabStop returns -1 and
  // OnError reports code 2 once.
  e.FirstPar->TabSet = ~uint64_t(0);
  EXPECT_EQ(e.Header.AddTabStop(30000, tkLeft), -1);
  EXPECT_EQ(errors, std::vector<int>{2});
}
