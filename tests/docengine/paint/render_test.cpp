// An offscreen render of a sample document with real fonts into an image,
// probed at known places: text ink in the text area, nothing in the margins,
// the page gap where pagination put it.
#include <QImage>
#include <QPainter>

#include "painttest.h"

namespace {

constexpr QRgb kPaper = qRgb(255, 255, 255);
constexpr QRgb kGap = qRgb(128, 128, 128);

bool RenderInk(const QImage& image, const QRect& r) {
  for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y)
    for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x) {
      const QRgb p = image.pixel(x, y);
      if (p != kPaper && p != kGap) return true;
    }
  return false;
}

bool All(const QImage& image, const QRect& r, QRgb colour) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != colour) return false;
  return true;
}

class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
  }
  void TearDown() override { ResetEngineSettings(); }
};

}  // namespace

TEST_F(RenderTest, APageLayoutRenderHasInkOnlyInTheTextAreaAndTheGapWherePaginationSaysSo) {
  for (TWPScreenResMode mode : {rmNormal, rm1440}) {
    TWPRTFTextPaint e;  // real fonts through the Qt measurer
    TTextHeader& h = e.Header;
    h.DefaultPageWidth = 12240;  // 8.5 by 11 inches, margins of one inch
    h.DefaultPageHeight = 15840;
    h.DefaultLeftMargin = h.DefaultRightMargin = h.DefaultTopMargin = h.DefaultBottomMargin = 1440;
    h.Reset();
    e.CurrentAttr.Font = uint8_t(h.AddFont("Arial"));
    e.CurrentAttr.Size = 12;
    e.Color = RGBValue(255, 255, 255);
    e.PageGapColor = RGBValue(128, 128, 128);
    QImage image(900, 2400, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    TWPQtCanvas canvas(&painter, 96);
    e.SetWindowSize(900, 2400);
    e.SetScreenResMode(mode);
    e.SetCanvas(&canvas);
    e.SetLayoutMode(wplayLayout);
    e.Clear();
    QStringList text;
    for (int i = 0; i < 60; ++i)
      text << QStringLiteral("Paragraph %1 of the sample: words that wrap at the right edge of the text area "
                             "and fill the page until the next one begins.").arg(i);
    for (int i = 0; i < text.size(); ++i) {
      if (i == 0) e.SetParagraphText(1, text[i], nullptr);
      else e.InsertParagraphText(i, text[i], nullptr);
    }
    e.FormatText(true);
    ASSERT_GE(e.PagesCounted, 2);
    e.Repaint();
    painter.end();
    const char* label = mode == rm1440 ? "1440 mode" : "screen mode";

    // The first line's band: ink between the margins, none in them.
    const TLine* first = e.FirstPar->FirstLine;
    const int top = e.LayoutToScreen(TWPRTFTextPaint::TextTop(first));
    const int height = e.LayoutToScreen(first->Height);
    EXPECT_TRUE(RenderInk(image, QRect(96, top, 624, height))) << label;
    EXPECT_FALSE(RenderInk(image, QRect(4, top, 88, height))) << label << ": left margin";
    EXPECT_FALSE(RenderInk(image, QRect(724, top, 88, height))) << label << ": right margin";
    EXPECT_TRUE(All(image, QRect(4, top, 88, height), kPaper)) << label << ": the margin is paper";
    EXPECT_FALSE(RenderInk(image, QRect(4, e.LayoutToScreen(e.HalfGap) + 2, 808, 80))) << label << ": top margin";

    // Page 2 starts at the line pagination marked; the gap lies just above its text.
    const TLine* second = nullptr;
    for (const TParagraph* p = e.FirstPar; p && !second; p = p->Next)
      for (const TLine* l = p->FirstLine; l; l = l->Next)
        if (l->PageIndex == 1) {
          second = l;
          break;
        }
    ASSERT_NE(second, nullptr);
    const int band = e.LayoutToScreen(second->Y);
    const int gap = e.LayoutToScreen(e.HalfGap);
    ASSERT_GT(gap, 2);
    EXPECT_TRUE(All(image, QRect(200, band - gap + 2, 400, gap - 2), kGap)) << label << ": the gap below page 1";
    EXPECT_FALSE(RenderInk(image, QRect(96, band - gap - 40, 624, 38))) << label << ": the bottom margin of page 1";
    const int textTop = e.LayoutToScreen(TWPRTFTextPaint::TextTop(second));
    EXPECT_TRUE(RenderInk(image, QRect(96, textTop, 624, e.LayoutToScreen(second->Height)))) << label;
    // Outside the page the gap colour, not paper.
    EXPECT_TRUE(All(image, QRect(830, top, 60, height), kGap)) << label << ": right of the page";
    EXPECT_FALSE(All(image, QRect(0, 0, 900, 2400), qRgb(255, 0, 0)));
  }
}
