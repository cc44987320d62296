// Printing a document of 1,000 pages and more into a PDF file through the
// print job and the page painter, as the export does. Reported as pages per
// second; every run checks that each page was sent and that the file holds
// that many pages. A second pair turns an RTF file of another writer's kind
// (header and footer with the page number, tables) of 1 MB and 10 MB into a
// PDF, read and layout included, beside LibreOffice's converter on the same
// file when it is installed.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "benchrtfdoc.h"
#include "benchsize.h"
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

// Reads an RTF file into an engine laid out in page units, as the export does.
std::unique_ptr<TWPRTFTextPaint> LoadForPrint(const QByteArray& rtf, QPainter& painter,
                                              std::unique_ptr<TWPQtCanvas>& canvas) {
  auto engine = std::make_unique<TWPRTFTextPaint>();
  QByteArray copy = rtf;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  engine->TextLoadFormat = "RTF";
  engine->LoadFromStream(&buffer);
  canvas = std::make_unique<TWPQtCanvas>(&painter, 96);
  engine->SetScreenResMode(rm1440);
  engine->SetCanvas(canvas.get());
  engine->FormatText(true);
  return engine;
}

const QByteArray& PrintDocument(int64_t bytes) {
  static std::map<int64_t, QByteArray> docs;
  auto it = docs.find(bytes);
  if (it == docs.end()) it = docs.emplace(bytes, ForeignRtf(bytes)).first;
  return it->second;
}

void BM_RtfToPdf(benchmark::State& state) {
  const QByteArray& rtf = PrintDocument(state.range(0));
  QImage probe(8, 8, QImage::Format_RGB32);
  QPainter painter(&probe);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.pdf"));
  int pages = 0, sent = 0;
  for (auto _ : state) {
    std::unique_ptr<TWPQtCanvas> canvas;
    auto engine = LoadForPrint(rtf, painter, canvas);
    if (engine->LastIOResult != ioOK) state.SkipWithError("read failed");
    pages = engine->PageCount();
    TWPPrinterEngine params;
    sent = PrintToPdf(*engine, params, file);
    engine->SetCanvas(nullptr);
  }
  if (pages < 2 || sent != pages) state.SkipWithError("not every page was sent");
  if (PdfPageCount(file) != pages) state.SkipWithError("the PDF does not hold every page");
  // Memory is taken by a load of its own, out of the timed one (fonts and the
  // like are loaded by then): giving the heap back first would time the
  // system's page faults instead of the export.
  double peak = 0;
  {
    PeakMemoryGrowth memory;
    memory.Mark();
    std::unique_ptr<TWPQtCanvas> canvas;
    LoadForPrint(rtf, painter, canvas)->SetCanvas(nullptr);
    peak = memory.Bytes();
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = double(rtf.size()) / 1e6;
  // The peak memory that reading and laying out took, as a multiple of the file.
  if (peak >= 0) state.counters["peak_x_file"] = peak / double(rtf.size());
  state.counters["pages/s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
  // Time per page: the same at every size when the export is linear in pages.
  state.counters["s/page"] = benchmark::Counter(double(pages) * double(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * rtf.size());
}

// LibreOffice on the same file: its processor time less its start-up's.
void BM_RtfToPdfPeer(benchmark::State& state, OfficePeer* peer) {
  RunOfficePeer(state, peer, PrintDocument(state.range(0)), QStringLiteral("pdf"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ResetEngineSettings();
  InitDocEngine();
  benchmark::Initialize(&argc, argv);
  const std::vector<int64_t> sizes = SizesUpTo({64 << 10, 1 << 20, 10 << 20});
  auto* own = benchmark::RegisterBenchmark("BM_RtfToPdf", BM_RtfToPdf);
  for (int64_t size : sizes) own->Arg(size);
  own->Unit(benchmark::kMillisecond)->Iterations(1);
  const std::unique_ptr<OfficePeer> peer = RegisterOfficePeer("BM_RtfToPdfPeer", BM_RtfToPdfPeer, sizes);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
