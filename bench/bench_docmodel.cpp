// The text model on large documents: building 100,000 paragraphs through the
// engine's record operations, and counting their words, lines and pages.
#include <benchmark/benchmark.h>

#include <memory>

#include "docengine/model/model.h"

namespace {

// The expected word and line counts in the checks below are derived from this count.
constexpr int kParagraphs = 100000;

// Paragraph i: eight words, one of them a number (numbers are not words), some
// accented, every tenth paragraph in two lines.
QString ParagraphTextFor(int i) {
  return QStringLiteral("Paragraph %1 holds r\u00E9sum\u00E9 words, caf\u00E9 and x-y; end.").arg(i);
}
// Multiplied by kParagraphs, this is the total BM_WordCount requires: 900,000 words.
constexpr int kWordsPerParagraph = 9;  // Paragraph holds résumé words café and x y end

// Every seventh paragraph, from the first, is bold. Every tenth is written as two lines: for i = 0
// the 50-character text splits at 25, so the first line is replaced with "Paragraph 0 holds résumé
// " and a new line gets the rest.
void Build(TWPRTFText& e) {
  TAttr attr = e.CurrentAttr;
  TParagraph* p = e.FirstPar;
  for (int i = 0; i < kParagraphs; ++i) {
    const QString text = ParagraphTextFor(i);
    if (i > 0) e.NewParagraph(p, int(text.size()) + 4);
    attr.Style = (i % 7 == 0) ? WrtStyle(afsBold) : WrtStyle(0);
    if (i % 10 == 0) {
      const qsizetype half = text.size() / 2;
      e.ReplaceLineText(p, p->FirstLine, 0, p->FirstLine->Length, QStringView(text).left(half), &attr);
      TLine* l = p->FirstLine;
      e.NewLine(l, int(text.size() - half));
      e.ReplaceLineText(p, l, 0, 0, QStringView(text).mid(half), &attr);
    } else {
      e.ReplaceLineText(p, p->FirstLine, 0, p->FirstLine->Length, text, &attr);
    }
  }
}

// Each iteration builds and destroys a fresh document, so the timing includes freeing its 100,000
// paragraphs.
void BM_BuildDocument(benchmark::State& state) {
  for (auto _ : state) {
    auto e = std::make_unique<TWPRTFText>();
    Build(*e);
    if (e->ParagraphCount() != kParagraphs) state.SkipWithError("wrong paragraph count");
    benchmark::DoNotOptimize(e.get());
  }
  state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

// Built on the first call, before any timing loop starts, and never deleted, so all three
// benchmarks below share one document.
TWPRTFText& BuiltDocument() {
  static TWPRTFText* e = [] {
    auto* engine = new TWPRTFText();
    Build(*engine);
    return engine;
  }();
  return *e;
}

void BM_WordCount(benchmark::State& state) {
  TWPRTFText& e = BuiltDocument();
  for (auto _ : state) {
    const int words = e.WordCount();
    if (words != kParagraphs * kWordsPerParagraph) state.SkipWithError("wrong word count");
    benchmark::DoNotOptimize(words);
  }
  state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_WordCount)->Unit(benchmark::kMillisecond);

void BM_LineAndPageCount(benchmark::State& state) {
  TWPRTFText& e = BuiltDocument();
  for (auto _ : state) {
    const int lines = e.LineCount();
    // One line per paragraph plus the extra line of every tenth paragraph, 110,000 in all; nothing
    // lays the text out, so the check requires one page.
    if (lines != kParagraphs + kParagraphs / 10) state.SkipWithError("wrong line count");
    if (e.PageCount() != 1) state.SkipWithError("wrong page count");
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * kParagraphs);
}
BENCHMARK(BM_LineAndPageCount)->Unit(benchmark::kMillisecond);

void BM_CursorPositionRoundTrip(benchmark::State& state) {
  TWPRTFText& e = BuiltDocument();
  const int total = e.GetTextBuffer(nullptr, nullptr, 0);
  int i = 0;
  for (auto _ : state) {
    // Stepping by 7919 modulo the text length spreads the positions over the whole text. The
    // 64-bit product keeps i * 7919 from overflowing int after about 271,000 iterations.
    const int pos = int((int64_t(i++) * 7919) % total);
    e.SetCursorPosition(pos);
    if (e.GetCursorPosition() != pos) state.SkipWithError("position lost");
  }
}
BENCHMARK(BM_CursorPositionRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
