// Printing: the pages a job sends, the paper written into the printer's
// settings, the page painter's zoom, and a real PDF read back as text.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/errors.h"
#include "docengine/editor/wpprint.h"
#include "editortest.h"

namespace {

// A printer that keeps each page as a Letter image at 96 dpi.
class FakePrinter : public TWPPrinterWrapper {
 public:
  // One log per fixture, shared with the fake through log_: the counts of document and page calls,
  // the copy count when the job began (-1 until one begins), every page image and every device
  // mode written.
  struct Log {
    int BeginDocs = 0, EndDocs = 0, NewPages = 0;
    int CopiesDuringJob = -1;
    std::vector<QImage> Pages;
    std::vector<TWPDeviceMode> Modes;  // what SetPrinter got
  };
  explicit FakePrinter(Log* log) : log_(log) {}
  // Ending the document here closes a painter left open; EndDoc counts only when a painter exists,
  // so a job that has already ended is not counted twice.
  ~FakePrinter() override { EndDoc(); }
  void SetTitle(const QString& title) override { title_ = title; }
  QString GetTitle() const override { return title_; }
  QPainter* Canvas() override { return painter_.get(); }
  int GetCopies() const override { return copies_; }
  void SetCopies(int copies) override { copies_ = copies; }
  TWPDeviceMode GetPrinter() const override { return Mode; }
  // Each written mode is logged, so the tests can see both what was written and that nothing was.
  void SetPrinter(const TWPDeviceMode& mode) override {
    Mode = mode;
    log_->Modes.push_back(mode);
  }
  // Goes through SetPrinter, so a per-page change is logged too.
  bool ResetForPage(const TWPDeviceMode& mode) override {
    SetPrinter(mode);
    return true;
  }
  // A job is running exactly while a page painter exists, from BeginDoc until EndDoc.
  bool Printing() const override { return painter_ != nullptr; }
  // 816 by 1056 pixels at 96 dpi is 8.5 by 11 inches, Letter paper.
  int PageWidth() const override { return 816; }
  int PageHeight() const override { return 1056; }
  int DpiX() const override { return 96; }
  int DpiY() const override { return 96; }
  // With AbortAfter 1 the job reads as aborted once a second page image exists; -1 never aborts.
  bool Aborted() const override { return AbortAfter >= 0 && int(log_->Pages.size()) > AbortAfter; }
  // BeginDoc opens the first page itself, so a job of n pages makes n - 1 NewPage calls.
  void NewPage() override {
    ++log_->NewPages;
    StartPage();
  }
  bool BeginDoc() override {
    ++log_->BeginDocs;
    // Records the copy count while the job runs, before the printer's own value can be set back.
    log_->CopiesDuringJob = copies_;
    StartPage();
    return true;
  }
  void EndDoc() override {
    if (!painter_) return;
    painter_.reset();
    ++log_->EndDocs;
  }
  TWPDeviceMode Mode;
  int AbortAfter = -1;

 private:
  void StartPage() {
    // The previous page's painter is ended before push_back, which may move the images that the
    // painter draws on.
    painter_.reset();
    QImage page(816, 1056, QImage::Format_RGB32);
    // 3780 dots a metre is about 96 dpi (96 / 0.0254 = 3779.5), matching the DpiX and DpiY that
    // the fake reports.
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    log_->Pages.push_back(page);
    painter_ = std::make_unique<QPainter>(&log_->Pages.back());
  }
  Log* log_;
  QString title_;
  // A starting count of 2 lets the tests tell a count set for the job from the printer's own.
  int copies_ = 2;
  std::unique_ptr<QPainter> painter_;
};

class Printing : public EditorTest {
 public:
  // Installs the fake as the printer adapter, keeping only a plain pointer to it, and lays the
  // text out on Letter paper, 12240 by 15840 twips (8.5 by 11 inches at 1440 an inch), with
  // one-inch margins.
  void SetUp() override {
    EditorTest::SetUp();
    auto fake = std::make_unique<FakePrinter>(&log);
    printer = fake.get();
    SetPrinterAdapter(std::move(fake));
    edit->GetEngine()->SetScreenResMode(rm1440);
    TTextHeader& h = edit->GetEngine()->Header;
    h.DefaultPageWidth = 12240;
    h.DefaultPageHeight = 15840;
    h.DefaultLeftMargin = h.DefaultRightMargin = h.DefaultTopMargin = h.DefaultBottomMargin = 1440;
    // The defaults are set before Reset and Refresh, so the page and the layout take them.
    h.Reset();
    edit->Refresh();
  }
  void TearDown() override {
    // Removing the adapter while the fixture's log still exists lets the fake's destructor close
    // its job and count it there.
    SetPrinterAdapter(nullptr);
    EditorTest::TearDown();
  }
  // A text of n pages, page i holding the word "page<i>".
  void Pages(int n) {
    QString text;
    // A form feed between the words starts a new page, so page i holds only "page<i>".
    for (int i = 1; i <= n; ++i) text += (i > 1 ? QStringLiteral("\f") : QString()) + QStringLiteral("page%1").arg(i);
    edit->Clear();
    edit->InsertText(text);
    edit->Refresh();
    // An ASSERT inside a void helper leaves only the helper; the test goes on.
    ASSERT_EQ(edit->GetPageCount(), n);
  }
  // Runs PrintPages over pages from..to and returns, in order, the page number that PrintHeader
  // was given for each printed page; 16777215 leaves the end open.
  std::vector<int> Printed(TWPPrinterEngine& params, int from = 0, int to = 16777215) {
    std::vector<int> numbers;
    params.PrintHeader = [&](QPainter*, int, int, int, int, int page, int) { numbers.push_back(page); };
    PrintPages(*edit->GetEngine(), params, from, to);
    return numbers;
  }
  // The leftmost column with ink of an image, -1 when blank.
  static int LeftInk(const QImage& image) {
    // Scans column by column from the left, each column from top to bottom, and returns the first
    // column that holds a pixel that is not white.
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
    return -1;
  }
  FakePrinter::Log log;
  FakePrinter* printer = nullptr;
};

// One PageSequence case: the range kind, the page list, the sides, the job's first and last pages
// (counted from 1), the text's page count and the expected page indices.
struct SequenceCase {
  TWPPageRange range;
  const char* list;
  TWPPageSides sides;
  int first, last, pageCount;
  std::vector<int> pages;  // 0-based
};

TEST(PageSequence, ListsRangesAndSides) {
  // Traced: "3-1" comes out ascending as 0, 1, 2; "2,2" keeps the repeat; even sides of 1-5 keep
  // pages 2 and 4, indices 1 and 3; "4-9,2" over five pages stops the range at page 5 and goes on
  // with 2; in "x,3,,2-y" only 3 survives; first and last clip "1-9" to pages 2 and 3; "7,1" lies
  // outside pages 2 to 5 and gives nothing.
  const SequenceCase cases[] = {
      {wprAllPages, "", wpsAll, 1, 16777215, 3, {0, 1, 2}},
      {wprAllPages, "", wpsAll, 2, 3, 5, {1, 2}},
      {wprPageList, "1,3,5-7", wpsAll, 1, 99, 9, {0, 2, 4, 5, 6}},
      {wprPageList, "3-1", wpsAll, 1, 99, 5, {0, 1, 2}},
      {wprPageList, "2,2", wpsAll, 1, 99, 5, {1, 1}},
      {wprPageList, "1-5", wpsEven, 1, 99, 5, {1, 3}},
      {wprPageList, "1-5", wpsOdd, 1, 99, 5, {0, 2, 4}},
      {wprPageList, "5,2", wpsAll, 1, 99, 5, {4, 1}},
      {wprPageList, "4-9,2", wpsAll, 1, 99, 5, {3, 4, 1}},  // the end of the text ends only its range
      {wprPageList, "x,3,,2-y", wpsAll, 1, 99, 5, {2}},     // what is no number is skipped
      {wprPageList, "1-9", wpsAll, 2, 3, 9, {1, 2}},        // clipped to the job's pages
      {wprPageList, "7,1", wpsAll, 2, 5, 9, {}},            // single pages outside the job
  };
  for (const SequenceCase& c : cases) {
    TWPPrinterEngine params;
    params.PageRange = c.range;
    params.PageList = QString::fromLatin1(c.list);
    params.PageSides = c.sides;
    EXPECT_EQ(params.PageSequence(c.first, c.last, c.pageCount), c.pages) << c.list << " " << c.first;
  }
}

TEST(PageSequence, HeaderAndFooterRules) {
  // HeaderFooterPrints takes the mode, true for the header or false for the footer, the page index
  // from 0, and whether that page is the text's last. On a last page a part prints only when its
  // bit is set in PrintHeaderFooterOnLastPage, so a one-page text with a mask of 0 prints neither.
  // Other pages follow the mode.
  struct Case {
    TWPPrintHeaderFooter mode;
    uint8_t onLast;
    int page;
    bool last;
    bool header, footer;
  } cases[] = {
      {wprOnAllPages, wprHeader | wprFooter, 0, true, true, true},
      {wprOnAllPages, 0, 0, true, false, false},  // a one-page text without the last-page rule
      {wprOnAllPages, wprFooter, 0, true, false, true},
      {wprOnAllPages, 0, 1, false, true, true},
      {wprOnlyOnFirstPage, wprHeader | wprFooter, 0, false, true, true},
      {wprOnlyOnFirstPage, wprHeader | wprFooter, 1, false, false, false},
      {wprNotOnFirstPage, wprHeader | wprFooter, 0, false, false, false},
      {wprNotOnFirstPage, wprHeader | wprFooter, 2, false, true, true},
      {wprNever, wprHeader | wprFooter, 1, false, false, false},
  };
  for (const Case& c : cases) {
    TWPPrinterEngine params;
    params.PrintHeaderFooterOnLastPage = c.onLast;
    EXPECT_EQ(params.HeaderFooterPrints(c.mode, true, c.page, c.last), c.header) << int(c.mode) << " " << c.page;
    EXPECT_EQ(params.HeaderFooterPrints(c.mode, false, c.page, c.last), c.footer) << int(c.mode) << " " << c.page;
  }
}

TEST_F(Printing, PaperSizeOrientationAndBin) {
  struct Case {
    int width, height;
    bool landscape, keepPaper;
    int bin;
    uint32_t fields;  // the changed fields, 0: nothing written
    // paper is the expected code; the width and length are checked only when it is 0.
    int paper, paperWidth, paperLength, orientation;
  } cases[] = {
      {12240, 15840, false, false, 0, dmPaperSizeField, 1, 0, 0, dmPortrait},
      {11906, 16838, false, false, 0, 0, 9, 0, 0, dmPortrait},  // already A4
      {11920, 16820, false, false, 0, 0, 9, 0, 0, dmPortrait},  // within the tolerance
      {10000, 10000, false, false, 0, dmPaperSizeField | dmPaperLengthField | dmPaperWidthField, 0, 1764, 1764,
       dmPortrait},
      {11906, 16838, true, false, 0, dmOrientationField, 9, 0, 0, dmLandscape},
      {12240, 15840, true, true, 3, dmDefaultSourceField, 9, 0, 0, dmPortrait},  // keep paper: the bin only
  };
  // Letter writes code 1 with only the paper field; the A4 size, or one 14 and 18 twips off it,
  // matches what is set and writes nothing; 10000 twips square has no code, so code 0 goes with a
  // width and length of 1764 tenths of a millimetre (10000 / 1440 × 254 ≈ 1764); landscape A4
  // changes only the orientation; KeepPaper writes the bin alone and leaves code 9.
  for (const Case& c : cases) {
    // Each case starts from an A4 (code 9) portrait printer in bin 1 that reports the orientation,
    // paper and bin fields.
    printer->Mode = TWPDeviceMode{dmOrientationField | dmPaperSizeField | dmDefaultSourceField, 9, 0, 0, dmPortrait, 1};
    log.Modes.clear();
    TTextHeader h;
    // The size is set while portrait and only then turned, so width and height are the portrait
    // ones in every case.
    h.SetLandscape(false);
    h.SetPageWidth(c.width);
    h.SetPageHeight(c.height);
    h.SetLandscape(c.landscape);
    TWPPrinterEngine params;
    params.KeepPaper = c.keepPaper;
    EXPECT_FALSE(params.ApplyPageFormatToPrinter(h, c.bin)) << "not printing: the printer is chosen again";
    if (c.fields == 0) {
      EXPECT_TRUE(log.Modes.empty()) << c.width << "x" << c.height << " nothing changed";
      continue;
    }
    // Exactly one write, holding every change of the case.
    ASSERT_EQ(log.Modes.size(), 1u) << c.width;
    const TWPDeviceMode& m = log.Modes[0];
    EXPECT_EQ(m.Fields, c.fields) << c.width;
    EXPECT_EQ(m.PaperSize, c.paper) << c.width;
    EXPECT_EQ(m.Orientation, c.orientation) << c.width;
    if (c.paper == 0) {
      EXPECT_EQ(m.PaperWidth, c.paperWidth);
      EXPECT_EQ(m.PaperLength, c.paperLength);
    }
    if (c.bin) {
      EXPECT_EQ(m.DefaultSource, c.bin);
      EXPECT_EQ(params.LastBin(), c.bin);
    }
  }
  // PaperCodeOf maps a size in twips to a code: Letter 1, A4 9, and 0 for a size with no code.
  EXPECT_EQ(PaperCodeOf(12240, 15840), 1);
  EXPECT_EQ(PaperCodeOf(11906, 16838), 9);
  EXPECT_EQ(PaperCodeOf(10000, 10000), 0);
}

TEST_F(Printing, ABinIsNotWrittenToAPrinterWithoutBins) {
  // Without the source field the printer has no bins: bin 4 is not written, and since Letter is
  // already set, nothing is written at all.
  printer->Mode = TWPDeviceMode{dmOrientationField | dmPaperSizeField, 1, 0, 0, dmPortrait, 0};
  TTextHeader h;
  h.SetPageWidth(12240);
  h.SetPageHeight(15840);
  TWPPrinterEngine params;
  params.ApplyPageFormatToPrinter(h, 4);
  EXPECT_TRUE(log.Modes.empty());
  EXPECT_EQ(params.LastBin(), 0);
}

TEST_F(Printing, AJobSendsTheListedPagesWithCopiesAndOneDocument) {
  Pages(5);
  TWPPrinterEngine params;
  params.PageRange = wprPageList;
  params.PageList = QStringLiteral("5,2");
  params.NumberOfCopies = 3;
  // Pages print in list order, 5 then 2, inside one BeginDoc and one EndDoc with a single NewPage
  // between them.
  EXPECT_EQ(Printed(params), std::vector<int>({5, 2})) << "the end of the text does not end the list";
  EXPECT_EQ(log.BeginDocs, 1);
  EXPECT_EQ(log.NewPages, 1);
  EXPECT_EQ(log.EndDocs, 1);
  EXPECT_EQ(log.CopiesDuringJob, 3);
  EXPECT_EQ(printer->GetCopies(), 2) << "the printer's count comes back";
  ASSERT_EQ(log.Pages.size(), 2u);
  EXPECT_GE(LeftInk(log.Pages[0]), 0) << "the page has its text";

  // Clearing the log after EndDoc drops the page images at a time when no painter refers to them.
  log = {};
  params.NumberOfCopies = 0;
  params.PageRange = wprAllPages;
  params.PageSides = wpsEven;
  // Even sides of pages 1 to 99 over a five-page text print pages 2 and 4.
  EXPECT_EQ(Printed(params, 1, 99), std::vector<int>({2, 4}));
  EXPECT_EQ(log.CopiesDuringJob, 2) << "0 copies leaves the printer's setting";
}

TEST_F(Printing, AnAbortedJobStopsAndTheEditorKeepsItsState) {
  // The fake aborts once two page images exist, so pages 1 and 2 print and the job still ends
  // once.
  Pages(4);
  printer->AbortAfter = 1;
  const int zoom = edit->GetZooming();
  const int scroll = edit->GetEngine()->ScrollY;
  TWPPrinterEngine params;
  EXPECT_EQ(Printed(params), std::vector<int>({1, 2}));
  EXPECT_EQ(log.EndDocs, 1);
  EXPECT_EQ(edit->GetZooming(), zoom);
  EXPECT_EQ(edit->GetEngine()->ScrollY, scroll);
  EXPECT_EQ(edit->GetPageCount(), 4);
  EXPECT_FALSE(edit->GetEngine()->PaintingSuspended);
}

// A text laid out for the screen (rmNormal) is printed in page units and laid out for the screen
// again afterwards: mode, page count and lines match the values taken before.
TEST_F(Printing, AScreenLaidOutTextIsPrintedInPageUnitsAndComesBack) {
  TWPRTFTextInput& e = *edit->GetEngine();
  e.SetScreenResMode(rmNormal);
  edit->Refresh();
  Pages(3);
  const QStringList lines = edit->GetLines();
  TWPPrinterEngine params;
  EXPECT_EQ(Printed(params), std::vector<int>({1, 2, 3}));
  EXPECT_EQ(e.ScreenResMode, rmNormal);
  EXPECT_EQ(edit->GetPageCount(), 3);
  EXPECT_EQ(edit->GetLines(), lines);
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  EXPECT_THROW(PaintPageTo(e, params, &painter, QRect(0, 0, 10, 10), 0, 0, 100), Exception)
      << "the page painter itself wants the page units";
}

TEST_F(Printing, MirroredMarginsSwapTheLeftEdgeOnEvenPages) {
  TTextHeader& h = edit->GetEngine()->Header;
  // At 96 dpi, 15 twips make a pixel: 1440 twips is 96 pixels and 2880 is 192.
  h.DefaultLeftMargin = 1440;   // 96 pixels
  h.DefaultRightMargin = 2880;  // 192 pixels
  h.Reset();
  Pages(2);
  TWPPrinterEngine params;
  params.PageMirror = true;
  Printed(params);
  ASSERT_EQ(log.Pages.size(), 2u);
  // With mirroring, the even page 2 takes the right margin as its left one, so its ink starts near
  // 192; 6 pixels of tolerance are allowed.
  EXPECT_NEAR(LeftInk(log.Pages[0]), 96, 6);
  EXPECT_NEAR(LeftInk(log.Pages[1]), 192, 6);
  log = {};
  params.PageMirror = false;
  Printed(params);
  // Without mirroring, both pages start near the 96-pixel left margin.
  EXPECT_NEAR(LeftInk(log.Pages[1]), 96, 6);
}

TEST_F(Printing, APaintedPageHandsThePainterBackWithItsPen) {
  // The text's pen stays on the painter from run to run while a page is
  // painted; the page's events and the caller get the pen they set.
  Pages(1);
  TWPRTFTextInput& e = *edit->GetEngine();
  TWPPrinterEngine params;
  QImage image(400, 400, QImage::Format_RGB32);
  QPainter painter(&image);
  const QPen own(QColor(255, 0, 255), 3);
  painter.setPen(own);
  QPen inFooter;
  params.PrintFooter = [&](QPainter* p, int, int, int, int, int, int) { inFooter = p->pen(); };
  PaintPageTo(e, params, &painter, QRect(0, 0, 400, 400), 0, ppFitWidth | ppFireEvents, 100);
  EXPECT_EQ(inFooter, own);
  EXPECT_EQ(painter.pen(), own);
  painter.end();
}

TEST_F(Printing, FitZoomsAndAPageWithoutTextArea) {
  Pages(1);
  TWPRTFTextInput& e = *edit->GetEngine();
  TWPPrinterEngine params;
  QImage image(400, 400, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  QPainter painter(&image);
  // The text area is 9360 x 12960 twips: 624 x 864 pixels at 100 %.
  PaintPageTo(e, params, &painter, QRect(0, 0, 312, 400), 0, ppFitWidth, 300);
  // The text area is the page less two 1440-twip margins each way, at 15 twips a pixel: fitting
  // 624 pixels into 312 gives 50 %, whatever the 300 asked for.
  EXPECT_EQ(params.PaintedZoom, 50);
  PaintPageTo(e, params, &painter, QRect(0, 0, 312, 432), 0, ppFitWidth | ppFitHeight, 300);
  // A height of 432 also fits at 50 %, so both fits agree.
  EXPECT_EQ(params.PaintedZoom, 50);
  PaintPageTo(e, params, &painter, QRect(0, 0, 312, 216), 0, ppFitWidth | ppFitHeight, 300);
  // 216 / 864 fits the height at 25 % against 50 % for the width, and the smaller zoom is taken so
  // that the page fits both ways.
  EXPECT_EQ(params.PaintedZoom, 25) << "the smaller fit";
  PaintPageTo(e, params, &painter, QRect(0, 0, 312, 216), 0, 0, 0);
  // Without fit flags, a zoom of 0 paints at 100 %.
  EXPECT_EQ(params.PaintedZoom, 100);
  // Margins that fill the page leave no text width: the whole page is fitted.
  TTextHeader& h = e.Header;
  h.SetLeftMargin(6120);
  h.SetRightMargin(6120);
  // Margins of 6120 + 6120 twips on a 12240-twip page leave no text width, so the fitted width is
  // the whole page, 816 pixels, and 408 of them give 50 %.
  PaintPageTo(e, params, &painter, QRect(0, 0, 408, 400), 0, ppFitWidth, 0);
  EXPECT_EQ(params.PaintedZoom, 50);
  painter.end();
  // Once the engine is back on screen units, a direct PaintPageTo throws again.
  e.SetScreenResMode(rmNormal);
  QPainter again(&image);
  EXPECT_THROW(PaintPageTo(e, params, &again, QRect(0, 0, 100, 100), 0, 0, 100), Exception);
}

// Runs pdftotext on one page with "-" as the output, so the text arrives on standard output. It
// waits up to 30 seconds and returns whatever output came, which is empty when the tool did not
// run.
QString PdfText(const QString& pdf, int page) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(Printing, APdfHasEveryPageWithItsText) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      << "scripts/install-deps installs poppler-utils";
  edit->GetEngine()->SetMeasurer(nullptr);  // the fonts' own widths, so that words read back whole
  Pages(3);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.pdf"));
  TWPPrinterEngine params;
  params.PrintTitle = QStringLiteral("three pages");
  // PrintToPdf returns the number of pages written and goes around the printer adapter, so the
  // fake sees no BeginDoc.
  EXPECT_EQ(PrintToPdf(*edit->GetEngine(), params, file), 3);
  EXPECT_EQ(log.BeginDocs, 0) << "the installed printer is not used";
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {file});
  info.waitForFinished(30000);
  const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
  // pdfinfo must report three pages of 612 by 792 points, which is 8.5 by 11 inches at 72 points
  // an inch.
  EXPECT_TRUE(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << infoText.toStdString();
  EXPECT_TRUE(infoText.contains(QStringLiteral("612 x 792"))) << "Letter paper";
  // Each page's text holds its own word and no other page's, so pages are neither merged nor
  // shifted.
  for (int page = 1; page <= 3; ++page) {
    const QString text = PdfText(file, page);
    for (int other = 1; other <= 3; ++other)
      EXPECT_EQ(text.contains(QStringLiteral("page%1").arg(other)), other == page)
          << "page " << page << ": " << text.toStdString();
  }
}

TEST_F(Printing, HeaderAndFooterTextsFollowTheLastPageRule) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
  TWPRTFTextInput& e = *edit->GetEngine();
  e.SetMeasurer(nullptr);
  Pages(2);
  // Builds one paragraph that holds content and hands it, as header or footer, to the special text
  // shown on all pages.
  auto text = [&](bool header, const QString& content) {
    TWPSpecialTextProperty* t = e.GetSpecialText(wpraOnAllPages, header);
    TParagraph* p = nullptr;
    e.NewParagraph(p, 40);
    e.ReplaceLineText(p, p->FirstLine, 0, 0, content, nullptr);
    t->SetParagraphs(p);
  };
  text(true, QStringLiteral("HEADTEXT"));
  text(false, QStringLiteral("FOOTTEXT"));
  edit->Refresh();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("hf.pdf"));
  TWPPrinterEngine params;
  // Only the footer bit is set for the last page, so page 2 of 2 keeps its footer and loses its
  // header.
  params.PrintHeaderFooterOnLastPage = wprFooter;
  ASSERT_EQ(PrintToPdf(e, params, file), 2);
  const QString first = PdfText(file, 1), last = PdfText(file, 2);
  EXPECT_TRUE(first.contains(QStringLiteral("HEADTEXT"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("FOOTTEXT"))) << first.toStdString();
  EXPECT_FALSE(last.contains(QStringLiteral("HEADTEXT"))) << "no header on the last page";
  EXPECT_TRUE(last.contains(QStringLiteral("FOOTTEXT"))) << last.toStdString();
  // The header sits above the text and the footer below it.
  EXPECT_LT(first.indexOf(QStringLiteral("HEADTEXT")), first.indexOf(QStringLiteral("page1")));
  EXPECT_GT(first.indexOf(QStringLiteral("FOOTTEXT")), first.indexOf(QStringLiteral("page1")));
}


// Reads a fixture below the source directory named by the environment; a failed open is recorded,
// and the test goes on with an empty array.
QByteArray FixtureBytes(const QString& name) {
  QFile f(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/tests/docengine/formats/fixtures/") + name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return f.readAll();
}

TEST_F(Printing, EveryPageOfAPdfShowsItsOwnPageNumber) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
  struct Case {
    const char* fixture;
    int pages;
    const char* footer;  // %1 the page, %2 the count
  };
  // On every page, that page's footer text must appear and no other page's footer may.
  const Case cases[] = {
      {"page_numbers.rtf", 4, "Page %1 of %2"},  // PAGE and NUMPAGES fields
      {"chpgn_footer.rtf", 2, "Folio %1"},       // the page-number word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TWPRTFTextInput& e = *edit->GetEngine();
    e.SetMeasurer(nullptr);
    QByteArray bytes = FixtureBytes(QString::fromLatin1(c.fixture));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    e.Clear();
    e.TextLoadFormat = "RTF";
    e.LoadFromStream(&in);
    ASSERT_EQ(e.LastIOResult, ioOK);
    edit->Refresh();
    ASSERT_EQ(edit->GetPageCount(), c.pages);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("numbers.pdf"));
    TWPPrinterEngine params;
    // Both bits are set, so the last page keeps its header and footer too.
    params.PrintHeaderFooterOnLastPage = wprHeader | wprFooter;
    ASSERT_EQ(PrintToPdf(e, params, file), c.pages);
    auto footer = [&](int page) {
      // Fills %1 and %2 by plain replacement, which leaves a pattern without %2, such as "Folio
      // %1", as it is.
      return QString::fromLatin1(c.footer).replace(QStringLiteral("%1"), QString::number(page)).replace(QStringLiteral("%2"), QString::number(c.pages));
    };
    for (int page = 1; page <= c.pages; ++page) {
      // simplified() folds extracted line breaks and runs of spaces into single blanks, so a
      // footer split up by extraction still matches.
      const QString text = PdfText(file, page).simplified();
      EXPECT_TRUE(text.contains(footer(page))) << page << ": " << text.toStdString();
      for (int other = 1; other <= c.pages; ++other) {
        if (other != page) {
          EXPECT_FALSE(text.contains(footer(other))) << text.toStdString();
        }
      }
    }
  }
}

TEST_F(Printing, AHeaderOnEveryPageCostsNoRebuildOfThePositionIndex) {
  // Painting the header of each page once looked its lines up in the body's
  // position index, which rebuilt it twice a line: the work grew with pages
  // times text.
  TWPRTFTextInput& e = *edit->GetEngine();
  auto rebuildsFor = [&](int pages) {
    // The RTF holds a header with a PAGE field, a footer, and one "page" paragraph per page with
    // \page between them.
    QByteArray rtf = "{\\rtf1{\\header Head {\\field{\\*\\fldinst PAGE}}\\par}{\\footer Foot\\par}";
    for (int i = 0; i < pages; ++i) rtf += (i ? "\\page " : "") + QByteArray("page\\par");
    rtf += "}";
    QBuffer in(&rtf);
    in.open(QIODevice::ReadOnly);
    e.Clear();
    e.TextLoadFormat = "RTF";
    e.LoadFromStream(&in);
    edit->Refresh();
    EXPECT_EQ(edit->GetPageCount(), pages);
    // Only the rebuilds made by PrintPages are counted, not those made by loading and layout.
    const int before = e.PositionIndex().Rebuilds;
    TWPPrinterEngine params;
    EXPECT_EQ(PrintPages(e, params, 1, pages), pages);
    return e.PositionIndex().Rebuilds - before;
  };
  // Equal counts for 20 and 2 pages mean that painting the header adds no rebuild per page.
  EXPECT_EQ(rebuildsFor(20), rebuildsFor(2));
}


TEST_F(Printing, CharactersOutsideTheFontAreDrawnInAFontThatHoldsThem) {
  // scripts/install-deps installs a font that holds Chinese and Japanese.
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
  TWPRTFTextInput& e = *edit->GetEngine();
  e.SetMeasurer(nullptr);  // real fonts
  QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Latin \\u20013?\\u25991? and "
                   "\\u26085?\\u26412?\\u35486? \\u12371?\\u12435? end}";
  QBuffer in(&rtf);
  in.open(QIODevice::ReadOnly);
  e.Clear();
  e.TextLoadFormat = "RTF";
  e.LoadFromStream(&in);
  edit->Refresh();
  // Laid out: each ideograph is as wide as the font that holds it says, about
  // an em, not the width of a missing-glyph box or nothing.
  const TLine* line = e.FirstPar->FirstLine;
  // Views the line's raw text as a QString to find the index of character 0x4E2D; that character's
  // attribute width is then compared with the first character's.
  const int at = int(QString(reinterpret_cast<const QChar*>(line->Text.data()), line->Length).indexOf(QChar(0x4E2D)));
  ASSERT_GE(at, 0);
  const int wide = line->Attr[size_t(at)].Width;
  const int latin = line->Attr[0].Width;  // "L"
  EXPECT_GT(wide, latin) << "an ideograph is wider than a Latin capital";
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("scripts.pdf"));
  TWPPrinterEngine params;
  ASSERT_EQ(PrintToPdf(e, params, file), 1);
  // Text extraction may give a radical's compatibility code for an ideograph.
  const QString text = PdfText(file, 1).normalized(QString::NormalizationForm_KC);
  for (const QString& word : {QStringLiteral("Latin"), QStringLiteral("\u4E2D\u6587"),
                              QStringLiteral("\u65E5\u672C\u8A9E"), QStringLiteral("\u3053\u3093"), QStringLiteral("end")})
    EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in: " << text.toStdString();
}

}  // namespace
