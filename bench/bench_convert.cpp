// Conversion helpers on the hot paths of the language: number texts, pictures,
// dates and colours.
#include <benchmark/benchmark.h>

#include "core/convert.h"
#include "core/formatsettings.h"

// The run fails only if none of the six texts is accepted; which of them count is left to
// IsNumberText.
static void BM_IsNumberText(benchmark::State& state) {
  const QString texts[] = {"12345", "-12.5", "abc", " 42", "1.5e3", "$FF"};
  int hits = 0;
  for (auto _ : state)
    for (const QString& t : texts) hits += IsNumberText(t);
  if (hits == 0) state.SkipWithError("no number recognised");
  // Six tests per iteration.
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_IsNumberText);

static void BM_FormatFloat(benchmark::State& state) {
  double v = 1234.5678;
  for (auto _ : state) {
    // 1234.5678 rounded to two places, with a thousands separator, gives "1,234.57".
    QString s = FormatFloat(QStringLiteral("#,##0.00"), v);
    if (s != QStringLiteral("1,234.57")) state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FormatFloat);

static void BM_FloatToText(benchmark::State& state) {
  // 1/3 has no finite decimal form.
  for (auto _ : state) benchmark::DoNotOptimize(FloatToText(1.0 / 3));
}
BENCHMARK(BM_FloatToText);

static void BM_TextToDateTime(benchmark::State& state) {
  // The global short date format is set once, before timing, so the text is read day first.
  Formats().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  for (auto _ : state) benchmark::DoNotOptimize(TextToDateTime(QStringLiteral("15/03/2018 10:30 PM")));
}
BENCHMARK(BM_TextToDateTime);

static void BM_ColourNameToValue(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ColourNameToValue(QStringLiteral("RGB012,100,255")));
}
BENCHMARK(BM_ColourNameToValue);

BENCHMARK_MAIN();
