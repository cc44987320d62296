// The editor control with a document of 1,000 pages and more, shown offscreen
// at a window's size: opening it (reading, layout and pagination), scrolling
// from the top to the bottom a screen page at a time with a paint of the
// viewport after each step, and typing a paragraph at the end through key
// events on the focused control. Every run checks its result: the page count,
// that the view reached the end and painted each step, and the typed text.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

#include "docengine/editor/editor.h"
#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "benchsize.h"

namespace {

QString BigText(int paragraphs) {
  QStringList pars;
  pars.reserve(paragraphs);
  for (int i = 0; i < paragraphs; ++i)
    pars << QStringLiteral("Paragraph %1: words of the document engine wrap at blanks and the right edge; "
                           "plain lines fill the page before the next one starts.")
                .arg(i);
  return pars.join(u'\r');
}

// 30,000 paragraphs make over 1,000 pages; the quick run takes a tenth.
const int Paragraphs = BenchSize(30000, 3000);

std::unique_ptr<TWPRichText> OpenEditor(const QString& text) {
  auto edit = std::make_unique<TWPRichText>();
  edit->resize(900, 700);
  edit->show();
  edit->activateWindow();
  edit->setFocus();
  edit->SetText(text);
  QApplication::processEvents();
  return edit;
}

const QString& Text() {
  static const QString text = BigText(Paragraphs);
  return text;
}

void BM_OpenDocument(benchmark::State& state) {
  int pages = 0;
  for (auto _ : state) {
    auto edit = OpenEditor(Text());
    pages = edit->GetPageCount();
    state.PauseTiming();
    edit.reset();
    state.ResumeTiming();
  }
  if (pages < Paragraphs / 30) state.SkipWithError("fewer pages than the text fills");
  state.counters["pages"] = pages;
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollToTheEndPageByPage(benchmark::State& state) {
  auto edit = OpenEditor(Text());
  QScrollBar* bar = edit->verticalScrollBar();
  int steps = 0;
  bool reachedEnd = true, painted = true;
  for (auto _ : state) {
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    steps = 0;
    const int paintsBefore = edit->PaintEvents();
    while (bar->value() < bar->maximum()) {
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      edit->viewport()->repaint();
      ++steps;
    }
    reachedEnd = reachedEnd && bar->value() == bar->maximum() && edit->TopParagraph() > Paragraphs - 100;
    painted = painted && edit->PaintEvents() - paintsBefore >= steps;
  }
  if (!reachedEnd) state.SkipWithError("the view did not reach the end");
  if (!painted) state.SkipWithError("a step was not painted");
  state.counters["pages"] = edit->GetPageCount();
  state.counters["screens"] = steps;
  state.counters["screens/s"] =
      benchmark::Counter(double(steps) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollToTheEndPageByPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TypeAParagraphAtTheEnd(benchmark::State& state) {
  auto edit = OpenEditor(Text());
  const QString typed = QStringLiteral(
      "A new paragraph typed at the end of a long document, one key at a time, each key laid out, "
      "paginated and painted as the user sees it; the caret follows every character.");
  bool right = true;
  for (auto _ : state) {
    state.PauseTiming();
    edit->SetText(Text());
    edit->MoveCaretToEnd();
    const int before = edit->GetTextLen();
    state.ResumeTiming();
    const QString keys = QStringLiteral("\r") + typed;
    for (QChar c : keys) {
      const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit.get(), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit.get(), &release);
      edit->viewport()->repaint();
    }
    right = right && edit->GetTextLen() == before + 1 + typed.size() && edit->GetText().endsWith(typed);
  }
  if (!right) state.SkipWithError("the typed paragraph is not at the end");
  state.counters["keys/s"] =
      benchmark::Counter(double(typed.size() + 1) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypeAParagraphAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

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
