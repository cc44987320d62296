// Search and replace over documents of 10, 100 and 1,000 pages: replacing
// every whole word "the" (four in each paragraph, about 120 on a page) and
// finding every occurrence of a word with case folding. A page is 30
// paragraphs of about 140 characters, as the painting benchmark lays them out
// on letter pages. Every run checks the count of replacements and matches and
// that no "the" is left.
#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

constexpr int kParagraphsPerPage = 30;
constexpr int kThePerParagraph = 4;

std::unique_ptr<TWPRTFTextIo> MakeDocument(int pages) {
  auto e = std::make_unique<TWPRTFTextIo>();
  QByteArray text;
  for (int i = 0; i < pages * kParagraphsPerPage; ++i)
    text += "Paragraph " + QByteArray::number(i) +
            ": Words of the document engine wrap at blanks and the right edge; "
            "justified and plain lines alike fill the page before the next.\r\n";
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  e->LoadFromStream(&buffer);
  return e;
}

void BM_ReplaceAllCommonWord(benchmark::State& state) {
  const int pages = int(state.range(0));
  const int expected = pages * kParagraphsPerPage * kThePerParagraph;
  int64_t characters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TWPRTFTextIo> e = MakeDocument(pages);
    characters += e->GetTextBuffer(nullptr, nullptr, 0);
    TWPTextFinder f;
    f.WholeWords = true;
    f.Bind(e.get());
    f.SetStartPosition(0);
    state.ResumeTiming();
    const int n = f.ReplaceAll(QStringLiteral("the"), QStringLiteral("a"));
    state.PauseTiming();
    if (n != expected) state.SkipWithError("wrong number of replacements");
    f.Bind(e.get());
    f.SetStartPosition(0);
    if (f.FindNext(QStringLiteral("the"))) state.SkipWithError("a word was left");
    e.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["replacements"] = expected;
  state.counters["chars/s"] = benchmark::Counter(double(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplaceAllCommonWord)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FindEveryMatchFoldingCase(benchmark::State& state) {
  const int pages = int(state.range(0));
  std::unique_ptr<TWPRTFTextIo> e = MakeDocument(pages);
  const int expected = pages * kParagraphsPerPage;  // "Words" once in each paragraph
  int found = 0;
  for (auto _ : state) {
    TWPTextFinder f;
    f.Bind(e.get());
    f.SetStartPosition(0);
    found = 0;
    while (f.FindNext(QStringLiteral("WORDS"))) ++found;
  }
  if (found != expected) state.SkipWithError("wrong number of matches");
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindEveryMatchFoldingCase)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
