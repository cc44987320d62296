// Painting every page of a document of 1,000 pages and more into an image,
// page by page as print preview and export do: the engine's runs go through
// the QPainter canvas as glyph runs with the layout's own advances. Reported
// as pages per second at three image sizes (the page at 50 %, 100 % and 200 %);
// every run checks that each page put ink on the image.
#include "benchsize.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "core/convert.h"

namespace {

struct Document {
  std::unique_ptr<TWPRTFTextPaint> Engine;
  std::vector<int> PageTops;  // layout units
};

// Letter pages with one-inch margins in the 1440-units mode: the layout is made
// once; each zoom only changes how layout units map to pixels.
Document& Shared() {
  static Document doc = [] {
    Document d;
    d.Engine = std::make_unique<TWPRTFTextPaint>();
    TWPRTFTextPaint& e = *d.Engine;
    TTextHeader& h = e.Header;
    h.DefaultPageWidth = 12240;
    h.DefaultPageHeight = 15840;
    h.DefaultLeftMargin = h.DefaultRightMargin = h.DefaultTopMargin = h.DefaultBottomMargin = 1440;
    h.Reset();
    e.CurrentAttr.Font = uint8_t(h.AddFont("Arial"));
    e.CurrentAttr.Size = 10;
    e.Color = RGBValue(255, 255, 255);
    QByteArray text;
    for (int i = 0, n = BenchSize(30000, 1000); i < n; ++i)
      text += "Paragraph " + QByteArray::number(i) +
              ": caf\xE9 words of the document engine wrap at blanks and the right edge; "
              "justified and plain lines alike fill the page before the next.\r\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    e.LoadFromStream(&buffer);
    int n = 0;
    for (TParagraph* q = e.FirstPar; q; q = q->Next, ++n)
      if (n % 3 == 0) q->Align = paralBlock;
    static QImage probe(8, 8, QImage::Format_RGB32);
    static QPainter painter(&probe);
    static TWPQtCanvas canvas(&painter, 96);
    e.SetScreenResMode(rm1440);
    e.SetCanvas(&canvas);
    e.FormatText(true);
    for (TParagraph* q = e.FirstPar; q; q = q->Next)
      for (TLine* l = q->FirstLine; l; l = l->Next)
        if (l == e.FirstPar->FirstLine || (l->Flags & lfStartsPage)) d.PageTops.push_back(l->Y);
    e.SetCanvas(nullptr);
    return d;
  }();
  return doc;
}

void BM_PaintEveryPage(benchmark::State& state) {
  Document& d = Shared();
  TWPRTFTextPaint& e = *d.Engine;
  const int zoom = int(state.range(0));
  const int width = 816 * zoom / 100, height = 1056 * zoom / 100;
  QImage image(width, height, QImage::Format_RGB32);
  const int pages = int(d.PageTops.size());
  if (pages < BenchSize(1000, 30)) state.SkipWithError("fewer pages than the text makes");
  int inked = 0;
  for (auto _ : state) {
    QPainter painter(&image);
    TWPQtCanvas canvas(&painter, 96);
    e.SetCanvas(&canvas);
    e.PaintState = 0;
    e.SetZooming(zoom);
    e.SetWindowSize(width, height);
    inked = 0;
    for (int page = 0; page < pages; ++page) {
      image.fill(Qt::white);
      e.ScrollY = d.PageTops[size_t(page)];
      e.PaintRect(0, 0, e.ScreenToLayout(height), e.ScreenToLayout(width));
      // One probe per page: the first text line has ink at its start.
      const int y = e.LayoutToScreen(200);
      bool ink = false;
      for (int x = 0; x < width / 3 && !ink; ++x) ink = image.pixel(x, y) != qRgb(255, 255, 255);
      inked += ink;
    }
    e.SetCanvas(nullptr);
  }
  if (inked != pages) state.SkipWithError("a page was painted without ink");
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintEveryPage)->Apply([](benchmark::internal::Benchmark* b) {
  for (int64_t zoom : SizesUpTo({50, 100, 200})) b->Arg(zoom);
})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ResetEngineSettings();
  InitDocFormats();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
