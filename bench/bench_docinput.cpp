// Typing into long documents, and placing the cursor by position.
//
// Typing: 100,000 characters typed one at a time into the
// middle of documents of 10, 100 and 1,000 pages, each keystroke re-breaking
// its paragraph, paginating when a height changed and painting the typed
// lines on a real canvas, as the editor does. Reported as characters per
// second and the slowest keystroke; every run checks that the text grew by
// exactly what was typed.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "core/convert.h"
#include "benchsize.h"

namespace {

const int Typed = BenchSize(100000, 5000);

std::unique_ptr<TWPRTFTextInput> MakeDocument(int pages, TWPCanvas& canvas) {
  auto e = std::make_unique<TWPRTFTextInput>();
  TTextHeader& h = e->Header;
  h.DefaultPageWidth = 12240;
  h.DefaultPageHeight = 15840;
  h.DefaultLeftMargin = h.DefaultRightMargin = h.DefaultTopMargin = h.DefaultBottomMargin = 1440;
  h.Reset();
  e->DefaultFont.SetSize(10);
  e->Clear();
  e->Color = RGBValue(255, 255, 255);
  QByteArray text;
  for (int i = 0; i < pages * 30; ++i)
    text += "Paragraph " + QByteArray::number(i) +
            ": words of the document engine wrap at blanks and the right edge; "
            "justified and plain lines alike fill the page.\r\n";
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  e->LoadFromStream(&buffer);
  e->SetScreenResMode(rm1440);
  e->SetCanvas(&canvas);
  e->SetWindowSize(816, 1056);
  e->EditOptions |= wpActivateUndo;
  e->FormatText(true);
  return e;
}

void BM_TypeIntoDocument(benchmark::State& state) {
  const int pages = int(state.range(0));
  QImage image(816, 1056, QImage::Format_RGB32);
  QPainter painter(&image);
  TWPQtCanvas canvas(&painter, 96);
  double slowest = 0, total = 0;
  int slowestAt = 0;
  std::vector<double> times(Typed);
  int pagesBefore = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TWPRTFTextInput> e = MakeDocument(pages, canvas);
    pagesBefore = e->PagesCounted;
    const int before = e->GetTextBuffer(nullptr, nullptr, 0);
    e->SetCursorPosition(before / 2);
    state.ResumeTiming();
    slowest = total = 0;
    for (int i = 0; i < Typed; ++i) {
      const char16_t c = i % 97 == 96 ? u'\r' : i % 7 == 6 ? u' ' : char16_t(u'a' + i % 26);
      const auto t0 = std::chrono::steady_clock::now();
      e->InputText(QString(QChar(c)));
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (ms > slowest) slowestAt = i;
      slowest = std::max(slowest, ms);
      total += ms;
      times[size_t(i)] = ms;
    }
    state.PauseTiming();
    if (e->GetTextBuffer(nullptr, nullptr, 0) != before + Typed) state.SkipWithError("the text did not grow by what was typed");
    if (e->InputFailed) state.SkipWithError("typing failed");
    e->SetCanvas(nullptr);
    state.ResumeTiming();
  }
  state.counters["pages"] = pagesBefore;
  state.counters["chars/s"] = benchmark::Counter(Typed * 1000.0 / total);
  state.counters["mean_ms"] = total / Typed;
  state.counters["slowest_ms"] = slowest;
  state.counters["slowest_at"] = slowestAt;
  std::sort(times.begin(), times.end());
  state.counters["p99_ms"] = times[size_t(Typed * 99 / 100)];
  state.counters["p999_ms"] = times[size_t(Typed * 999 / 1000)];
}
BENCHMARK(BM_TypeIntoDocument)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t pages : SizesUpTo({10, 100, 1000})) b->Arg(pages);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Placing the cursor by absolute position, as whole-document passes do:
// random positions in documents of 1,000 to 100,000 paragraphs, each placement
// checked by reading the position back.
void BM_CursorByPosition(benchmark::State& state) {
  const int paragraphs = int(state.range(0));
  TWPRTFTextIo e;
  QByteArray text;
  for (int i = 0; i < paragraphs; ++i) text += "Paragraph " + QByteArray::number(i) + " of the position test.\r\n";
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  e.LoadFromStream(&buffer);
  const int total = e.GetTextBuffer(nullptr, nullptr, 0);
  uint32_t seed = 12345;
  int wrong = 0;
  for (auto _ : state) {
    seed = seed * 1664525u + 1013904223u;
    const int target = int(seed % uint32_t(total));
    e.SetCursorPosition(target);
    wrong += e.GetCursorPosition() != target;
  }
  if (wrong) state.SkipWithError("a position did not read back");
  state.counters["paragraphs"] = paragraphs;
  state.counters["placements/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CursorByPosition)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int64_t paragraphs : SizesUpTo({1000, 10000, 100000})) b->Arg(paragraphs);
    })
    ->Unit(benchmark::kMicrosecond);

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
