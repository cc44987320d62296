// Printing a document of 1,000 pages and more into a PDF file through the
// print job and the page painter, as the export does. Reported as pages per
// second; every run checks that each page was sent and that the file holds
// that many pages.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

#include "docengine/editor/editor.h"
#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

std::unique_ptr<TWPRTFTextPaint> MakeDocument(QImage& probe, QPainter& painter, std::unique_ptr<TWPQtCanvas>& canvas) {
  auto engine = std::make_unique<TWPRTFTextPaint>();
  TWPRTFTextPaint& e = *engine;
  TTextHeader& h = e.Header;
  h.DefaultPageWidth = 12240;
  h.DefaultPageHeight = 15840;
  h.DefaultLeftMargin = h.DefaultRightMargin = h.DefaultTopMargin = h.DefaultBottomMargin = 1440;
  h.Reset();
  e.CurrentAttr.Font = uint8_t(h.AddFont("Arial"));
  e.CurrentAttr.Size = 10;
  QByteArray text;
  for (int i = 0; i < 30000; ++i)
    text += "Paragraph " + QByteArray::number(i) +
            ": words of the document engine wrap at blanks and the right edge; "
            "justified and plain lines alike fill the page before the next.\r\n";
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  e.LoadFromStream(&buffer);
  (void)probe;
  canvas = std::make_unique<TWPQtCanvas>(&painter, 96);
  e.SetScreenResMode(rm1440);
  e.SetCanvas(canvas.get());
  e.FormatText(true);
  return engine;
}

// The page count a PDF file states.
int PdfPageCount(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  const QRegularExpression count(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"));
  const QRegularExpressionMatch m = count.match(QString::fromLatin1(bytes));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void BM_PrintToPdf(benchmark::State& state) {
  QImage probe(8, 8, QImage::Format_RGB32);
  QPainter painter(&probe);
  std::unique_ptr<TWPQtCanvas> canvas;
  auto engine = MakeDocument(probe, painter, canvas);
  const int pages = engine->PageCount();
  if (pages < 1000) state.SkipWithError("fewer than 1,000 pages");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.pdf"));
  int sent = 0;
  for (auto _ : state) {
    TWPPrinterEngine params;
    sent = PrintToPdf(*engine, params, file);
  }
  if (sent != pages) state.SkipWithError("not every page was sent");
  if (PdfPageCount(file) != pages) state.SkipWithError("the PDF does not hold every page");
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ResetEngineSettings();
  InitDocEngine();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
