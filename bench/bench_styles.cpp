// STYLEAPPLY over an open screen of 100 and 1,000 styled controls, beside the
// same styles applied while the screen loads (the load of bench_screens, with
// every control marked and naming one of four styles) and the same load with
// no styles defined. Items are controls.
// STYLEAPPLY runs through the function table as a program calls it, with the
// styles' colour switched between runs so that every run restyles; each run
// checks that the last control took the colour. The load checks that the
// last control arrived styled.

#include <QFile>
#include <QTemporaryDir>

#include "benchsize.h"
#include "benchsystem.h"
#include "controls/controls.h"
#include "core/convert.h"
#include "language/evalstate.h"
#include "language/functable.h"
#include "language/styles.h"
#include "runtime/windowlists.h"
#include "screens/screens.h"

namespace {

StreamProperty StylesBenchText(const char* name, const QString& value) {
  return {QString::fromLatin1(name), StreamValue::Str(value)};
}
StreamProperty StylesBenchInt(const char* name, qint64 value) {
  return {QString::fromLatin1(name), StreamValue::Integer(value)};
}

// A screen of format 3.5 naming the sheet MAIN; every control is marked and
// names one of the styles S0..S3.
QByteArray StyledScreenBytes(int controls) {
  StreamObject form;
  form.ClassName = QStringLiteral("TSysDBBrowseForm");
  form.Name = QStringLiteral("BrowseForm");
  form.Properties = {StylesBenchInt("Width", 800), StylesBenchInt("Height", 600),
                     StylesBenchText("Caption", QStringLiteral("Bench"))};
  static const char* classes[] = {"TVOLabel", "TVOEdit", "TVOCheckBox", "TVOButton"};
  for (int i = 0; i < controls; ++i) {
    StreamObject c;
    c.ClassName = QString::fromLatin1(classes[i % 4]);
    c.Name = QStringLiteral("Control%1").arg(i);
    c.Properties = {StylesBenchInt("Left", 8 + (i % 4) * 150), StylesBenchInt("Top", 8 + (i / 4) * 24),
                    StylesBenchInt("Width", 140), StylesBenchInt("Height", 21), StylesBenchInt("Tag", 16384)};
    StreamValue params;
    params.Type = StreamValueType::List;
    params.List.push_back(StreamValue::Str(QStringLiteral("STYLE NAME=S%1").arg(i % 4)));
    c.Properties.push_back({QStringLiteral("VoParams"), params});
    if (i % 4 != 1) c.Properties.push_back(StylesBenchText("Caption", QStringLiteral("Item %1").arg(i)));
    form.Children.push_back(c);
  }
  StreamObject sheet;
  sheet.ClassName = QStringLiteral("TVOPanel");
  sheet.Name = QStringLiteral("StyleSheet");
  sheet.Properties = {StylesBenchText("Caption", QStringLiteral("MAIN"))};
  form.Children.push_back(sheet);
  ScreenFileContent content;
  content.Form = form;
  content.Major = 3;
  content.Minor = 5;
  return WriteScreenFile(content);
}

// Four styles of the sheet MAIN, each a font with a size and a colour.
void DefineBenchStyles(const char* colour) {
  ResetStyles();
  for (int s = 0; s < 4; ++s) {
    const QString name = QStringLiteral("S%1").arg(s);
    SetStyleOption(QStringLiteral("MAIN"), name, soFontName, QStringLiteral("Liberation Serif"));
    SetStyleOption(QStringLiteral("MAIN"), name, soFontStyle, QStringLiteral("Bold"));
    SetStyleOption(QStringLiteral("MAIN"), name, soFontSize, QStringLiteral("11"));
    SetStyleOption(QStringLiteral("MAIN"), name, soColor, QString::fromLatin1(colour));
  }
}

void SetBenchColour(int colour) {
  for (TVOStyleInfo& s : Styles().StyleTable) s.Value = colour;
}

bool LastControlStyled(TSysDBBrowseForm& form, int controls, int colour) {
  auto* last = form.findChild<QWidget*>(QStringLiteral("Control%1").arg(controls - 1));
  if (!last || last->font().family() != QStringLiteral("Liberation Serif")) return false;
  const int32_t rgb = ColourToRGB(colour);
  return last->palette().color(QPalette::Window) == QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

struct StylesBenchFixture {
  QTemporaryDir dir;
  QString screen;
  explicit StylesBenchFixture(int controls) {
    screen = dir.filePath(QStringLiteral("STYLED.SCR"));
    QFile f(screen);
    f.open(QIODevice::WriteOnly);
    f.write(StyledScreenBytes(controls));
  }
};

// The peer: the styles applied while the screen loads.
void BM_LoadStyledScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  StylesBenchFixture fx(controls);
  DefineBenchStyles("Navy");
  for (auto _ : state) {
    TSysDBBrowseForm form;
    Rt().ErrorCode = 0;
    form.SysDBBrowseOpen(fx.screen, QString(), 0);
    if (Rt().ErrorCode != 0 || !LastControlStyled(form, controls, 0x800000)) {
      state.SkipWithError("the screen did not load styled");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * controls);
}

// The same load with no styles defined, so that the styles' share of the
// load shows as the difference.
void BM_LoadUnstyledScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  StylesBenchFixture fx(controls);
  ResetStyles();
  for (auto _ : state) {
    TSysDBBrowseForm form;
    Rt().ErrorCode = 0;
    form.SysDBBrowseOpen(fx.screen, QString(), 0);
    if (Rt().ErrorCode != 0 || !form.findChild<QWidget*>(QStringLiteral("Control%1").arg(controls - 1)) ||
        LastControlStyled(form, controls, 0x800000)) {
      state.SkipWithError("the screen did not load whole and unstyled");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * controls);
}

void BM_StyleApply(benchmark::State& state) {
  const int controls = int(state.range(0));
  StylesBenchFixture fx(controls);
  DefineBenchStyles("Navy");
  TSysDBBrowseForm form;
  Rt().ErrorCode = 0;
  form.SysDBBrowseOpen(fx.screen, QString(), 0);
  if (Rt().ErrorCode != 0 || Windows().OpenScreens.IndexOfObject(&form) < 0) {
    state.SkipWithError("the screen did not open");
    return;
  }
  const QString name = QStringLiteral("STYLEAPPLY");
  const BuiltinKeyEntry* entry = FindFunctionKey(MakeFunctionKey(name));
  const BuiltinCandidate* apply = entry ? MatchCandidate(*entry, name) : nullptr;
  if (!apply) {
    state.SkipWithError("STYLEAPPLY is not in the function table");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    const int colour = (++run % 2) ? 0x008000 : 0x800000;
    state.PauseTiming();
    SetBenchColour(colour);
    state.ResumeTiming();
    QString result;
    Ev().EvalDepth = 1;
    apply->Function(QStringLiteral("0"), result);
    Ev().EvalDepth = 0;
    if (Rt().ErrorCode != 0 || Rt().StateCode != 0 || !LastControlStyled(form, controls, colour)) {
      state.SkipWithError("STYLEAPPLY did not restyle the screen");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * controls);
}

void StylesBenchSizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({100, 1000})) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadStyledScreen)->Apply(StylesBenchSizes);
BENCHMARK(BM_LoadUnstyledScreen)->Apply(StylesBenchSizes);
BENCHMARK(BM_StyleApply)->Apply(StylesBenchSizes);

}  // namespace

VELMORA_BENCHMARK_MAIN();
