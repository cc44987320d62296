// Mail merge and the attribute state object.
//
// A one-page letter (about forty lines) with six insert points is merged once
// per record, for 100, 1,000 and 10,000 records, the way a form letter is
// filled from a table: the handler answers each insert point from the record.
// Its peer does the same with plain strings: the letter as one QString with
// the tokens written out, each token replaced by QString::replace per record.
// The merge does more (attributes, automatic text, paragraphs), so the ratio
// says what the engine's bookkeeping costs over bare string work. Each run
// checks its result: the last record's values are in the text.
//
// The state object: five paragraph properties written one by one (five
// applications) and the same five inside BeginUpdate/EndUpdate (one).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "benchsize.h"
#include "docengine/editor/editor.h"
#include "docengine/model/model.h"

namespace {

const QStringList Fields = {"Name", "Street", "Town", "Date", "Amount", "Sender"};

QString Value(int field, int64_t record) {
  return Fields[field] + QString::number(record);
}

// The letter in the engine: body lines with the insert points spread over it.
void BuildLetter(TWPRTFTextInput& e) {
  e.Clear();
  auto field = [&](int n) {
    e.InsertInsertpoint(u'@', 0, Fields[n], Fields[n], QString());
    e.CurrentAttr = TAttr();
  };
  field(0);
  e.InputText(QStringLiteral("\r"), false);
  field(1);
  e.InputText(QStringLiteral("\r"), false);
  field(2);
  e.InputText(QStringLiteral("\r\rDear "), false);
  field(0);
  e.InputText(QStringLiteral(",\r"), false);
  for (int i = 0; i < 30; ++i)
    e.InputText(QStringLiteral("This line of the letter tells the reader something worth knowing about the "
                               "account.\r"),
                false);
  e.InputText(QStringLiteral("On "), false);
  field(3);
  e.InputText(QStringLiteral(" we received "), false);
  field(4);
  e.InputText(QStringLiteral(".\rYours,\r"), false);
  field(5);
}

QString PlainLetter() {
  QString s = QStringLiteral("<<Name>>\r<<Street>>\r<<Town>>\r\rDear <<Name>>,\r");
  for (int i = 0; i < 30; ++i)
    s += QStringLiteral("This line of the letter tells the reader something worth knowing about the account.\r");
  s += QStringLiteral("On <<Date>> we received <<Amount>>.\rYours,\r<<Sender>>");
  return s;
}

void BM_MailMerge(benchmark::State& state) {
  const int64_t records = state.range(0);
  TWPFixedMeasurer m;
  TWPRTFTextInput e;
  e.SetMeasurer(&m);
  BuildLetter(e);
  int64_t record = 0;
  e.MailMerge.OnMailMergeGetText = [&](QObject*, const QString& name, TWPMMInsertTextContents& c) {
    c.SetText(Value(int(Fields.indexOf(name)), record));
  };
  bool right = true;
  for (auto _ : state) {
    for (record = 0; record < records; ++record) e.MergeText();
    QString text;
    for (TParagraph* p = e.FirstPar; p; p = p->Next) text += ParagraphText(*p) + u'\r';
    right = right && text.contains(Value(0, records - 1)) && text.contains(Value(5, records - 1)) &&
            !text.contains(Value(0, records - 2) + u'\r');
  }
  if (!right) state.SkipWithError("the last record is not in the letter");
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_MailMerge)->ArgsProduct({SizesUpTo({100, 1000, 10000})})->Unit(benchmark::kMillisecond);

void BM_MailMergePeerQStringReplace(benchmark::State& state) {
  const int64_t records = state.range(0);
  const QString letter = PlainLetter();
  bool right = true;
  for (auto _ : state) {
    QString text;
    for (int64_t record = 0; record < records; ++record) {
      text = letter;
      for (int f = 0; f < Fields.size(); ++f)
        text.replace(QStringLiteral("<<") + Fields[f] + QStringLiteral(">>"), Value(f, record));
    }
    right = right && text.contains(Value(0, records - 1)) && text.contains(Value(5, records - 1));
    benchmark::DoNotOptimize(text);
  }
  if (!right) state.SkipWithError("the last record is not in the letter");
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_MailMergePeerQStringReplace)
    ->ArgsProduct({SizesUpTo({100, 1000, 10000})})
    ->Unit(benchmark::kMillisecond);

void StateWrites(benchmark::State& state, bool batched) {
  auto edit = std::make_unique<TWPRichText>();
  QStringList pars;
  for (int i = 0; i < int(state.range(0)); ++i) pars << QStringLiteral("Paragraph %1 of the text.").arg(i);
  edit->SetText(pars.join(u'\r'));
  edit->SelectAll();
  TWPSetModeControl& s = *edit->GetSetModeControl();
  int value = 0;
  for (auto _ : state) {
    ++value;
    if (batched) s.BeginUpdate();
    s.SetIndentLeft(value % 1000);
    s.SetIndentRight(value % 500);
    s.SetSpaceBefore(value % 200);
    s.SetSpaceAfter(value % 100);
    s.SetAlignment(value % 4);
    if (batched) s.EndUpdate();
  }
  const TParagraph* last = edit->GetEngine()->LastParagraph();
  if (last->IndentLeft != value % 1000 || last->SpaceAfter != value % 100 || last->Align != value % 4)
    state.SkipWithError("the writes did not reach the selected paragraphs");
  state.SetItemsProcessed(state.iterations() * 5);
}

void BM_StateWritesOneByOne(benchmark::State& state) { StateWrites(state, false); }
void BM_StateWritesBatched(benchmark::State& state) { StateWrites(state, true); }
BENCHMARK(BM_StateWritesOneByOne)->ArgsProduct({SizesUpTo({10, 100, 1000})})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateWritesBatched)->ArgsProduct({SizesUpTo({10, 100, 1000})})->Unit(benchmark::kMicrosecond);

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
