// Loading and paginating a document of more than 1,000 pages from plain text:
// the reader, character measuring, line breaking and pagination together,
// with the fixed measurer and with real fonts (Liberation Sans through Qt).
// Reported as pages per second; every run checks the page count.
#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

// Paragraph i: about 160 characters of words, so that it wraps.
QByteArray Document(int paragraphs) {
  QByteArray text;
  text.reserve(paragraphs * 170);
  for (int i = 0; i < paragraphs; ++i) {
    text += "Paragraph ";
    text += QByteArray::number(i);
    text += ": caf\xE9 words of the document engine wrap at blanks, tabs\tand the right edge; "
            "justified and plain lines alike fill the page before the next begins.\r\n";
  }
  return text;
}

struct Result {
  int Pages = 0;
  int Lines = 0;
};

Result LoadAndPaginate(const QByteArray& bytes, TWPMeasurer* measurer) {
  TWPRTFTextPaint e;
  e.SetMeasurer(measurer);
  e.SetLayoutResolution(96);
  if (!measurer) {
    // Real fonts: Arial 10 points, through its Liberation substitute.
    const int slot = e.Header.AddFont("Arial");
    e.CurrentAttr.Font = uint8_t(slot);
    e.CurrentAttr.Size = 10;
  }
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  e.LoadFromStream(&buffer);
  if (e.LastIOResult != ioOK) return {};
  return {e.PagesCounted, e.LineCount()};
}

void Run(benchmark::State& state, int paragraphs, TWPMeasurer* measurer) {
  const QByteArray bytes = Document(paragraphs);
  Result first;
  for (auto _ : state) {
    const Result r = LoadAndPaginate(bytes, measurer);
    if (first.Pages == 0) first = r;
    if (r.Pages < 1000 || r.Pages != first.Pages || r.Lines != first.Lines)
      state.SkipWithError("page count wrong or not the same on every run");
  }
  // The fixed measurer's lines are 20 high on a page of 864: 43 lines a page.
  if (measurer && first.Pages != (first.Lines + 42) / 43) state.SkipWithError("pages do not add up");
  state.counters["pages"] = first.Pages;
  state.counters["pages/s"] =
      benchmark::Counter(double(first.Pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LoadAndPaginateFixedMetrics(benchmark::State& state) {
  TWPFixedMeasurer fixed;
  Run(state, 15000, &fixed);
}
BENCHMARK(BM_LoadAndPaginateFixedMetrics)->Unit(benchmark::kMillisecond);

void BM_LoadAndPaginateLiberationSans(benchmark::State& state) {
  Run(state, 30000, nullptr);
}
BENCHMARK(BM_LoadAndPaginateLiberationSans)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InitDocFormats();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
