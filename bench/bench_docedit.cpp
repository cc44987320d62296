// Editing with undo recording on: 100,000 single-character inserts and deletes
// at scattered positions of a 2,000-paragraph document, each a user action of
// its own (a new undo group, a text snapshot of its paragraph), as typing and
// deleting make them. The resulting text is checked against a shadow copy
// edited the same way, and undoing every action must give the document back.
#include "benchsize.h"
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "docengine/model/model.h"

namespace {

constexpr int kParagraphs = 2000;
const int kOperations = BenchSize(100000, 2000);

QString ParagraphTextFor(int i) { return QStringLiteral("Line %1 of the edited document.").arg(i); }

struct Document {
  std::unique_ptr<TWPRTFText> engine = std::make_unique<TWPRTFText>();
  std::vector<TParagraph*> pars;  // single-character edits never add or remove one
  std::vector<QString> shadow;
};

Document Build() {
  Document d;
  TWPRTFText& e = *d.engine;
  e.EditOptions |= wpActivateUndo;
  TAttr attr = e.CurrentAttr;
  TParagraph* p = e.FirstPar;
  for (int i = 0; i < kParagraphs; ++i) {
    const QString text = ParagraphTextFor(i);
    if (i > 0) e.NewParagraph(p, int(text.size()) + 4);
    attr.Style = (i % 5 == 0) ? WrtStyle(afsItalic) : WrtStyle(0);
    e.ReplaceLineText(p, p->FirstLine, 0, p->FirstLine->Length, text, &attr);
    d.pars.push_back(p);
    d.shadow.push_back(text);
  }
  return d;
}

// The line and index of a paragraph offset.
void Locate(TParagraph* p, int offset, TLine*& line, int& index) {
  line = p->FirstLine;
  while (line->Next && offset > line->Length) {
    offset -= line->Length;
    line = line->Next;
  }
  index = offset;
}

// Even steps insert, odd steps delete; positions from a fixed generator.
void Edit(Document& d) {
  TWPRTFText& e = *d.engine;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int op = 0; op < kOperations; ++op) {
    const int n = int(next() % kParagraphs);
    TParagraph* p = d.pars[size_t(n)];
    QString& text = d.shadow[size_t(n)];
    TLine* line;
    int index;
    e.NextUndoGroup();
    if (op % 2 == 0 || text.isEmpty()) {
      const int at = int(next() % uint32_t(text.size() + 1));
      const char16_t c = char16_t(u'a' + op % 26);
      Locate(p, at, line, index);
      e.RecordUndo(p, wputText, wpuInput);
      if (e.InsertCharAt(p, line, index, c)) text.insert(at, QChar(c));
    } else {
      const int at = int(next() % uint32_t(text.size()));
      Locate(p, at, line, index);
      e.RecordUndo(p, wputText, wpuDelete);
      if (e.DeleteCharAt(p, line, index)) text.remove(at, 1);
    }
  }
}

void BM_ScatteredEditsWithUndo(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Document d = Build();
    const QString original = DumpModel(*d.engine);
    state.ResumeTiming();

    Edit(d);

    state.PauseTiming();
    QString expected;
    for (int i = 0; i < kParagraphs; ++i) expected += (i ? QStringLiteral("\r") : QString()) + d.shadow[size_t(i)];
    if (PlainText(*d.engine) != expected) state.SkipWithError("edited text differs from the shadow copy");
    int records = 0;
    for (const TWPUndoRecord* r = d.engine->UndoStack; r; r = r->Older) ++records;
    if (records != kOperations) state.SkipWithError("one undo record per action expected");
    while (d.engine->UndoStack) d.engine->Undo();
    if (DumpModel(*d.engine) != original) state.SkipWithError("undo did not give the document back");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_ScatteredEditsWithUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

// Undoing the 100,000 actions, one group at a time.
void BM_UndoScatteredEdits(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Document d = Build();
    const QString original = DumpModel(*d.engine);
    Edit(d);
    state.ResumeTiming();

    while (d.engine->UndoStack) d.engine->Undo();

    state.PauseTiming();
    if (DumpModel(*d.engine) != original) state.SkipWithError("undo did not give the document back");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kOperations);
}
BENCHMARK(BM_UndoScatteredEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
