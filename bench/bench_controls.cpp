// Screens of 50 to 500 controls of mixed classes: reading the component
// stream and showing the screen, writing it back, and zooming it to 150 % and
// back; each run checks what it built.

#include <QCoreApplication>

#include "benchsystem.h"
#include "controls/controls.h"
#include "platform/componentclasses.h"

namespace {

// A screen as our writer stores it: rows of labelled edits, combo boxes,
// check boxes and buttons, every control with VoParams and its event pairs.
QByteArray ScreenStream(int controls) {
  // The controls are parented to this widget, which deletes them when it goes out of scope.
  QWidget screen;
  screen.setObjectName(QStringLiteral("Screen1"));
  for (int i = 0; i < controls; ++i) {
    QWidget* w;
    // i % 5 cycles through the five classes. For example, i = 7 gives a combo box.
    switch (i % 5) {
      case 0: w = new TVOLabel(&screen); static_cast<TVOLabel*>(w)->setText(QStringLiteral("Field %1").arg(i)); break;
      case 1: w = new TVODBEdit(&screen); static_cast<TVODBEdit*>(w)->DataField = QStringLiteral("F%1").arg(i); break;
      case 2: w = new TVOComboBox(&screen); static_cast<TVOComboBox*>(w)->VoSetItems({"North", "South", "East", "West"}); break;
      case 3: w = new TVOCheckBox(&screen); static_cast<TVOCheckBox*>(w)->setText(QStringLiteral("Option %1").arg(i)); break;
      default: w = new TVOButton(&screen); static_cast<TVOButton*>(w)->setText(QStringLiteral("Go %1").arg(i)); break;
    }
    w->setObjectName(QStringLiteral("Control%1").arg(i));
    // Five columns 150 px apart and rows 24 px apart. For i = 7, the control is placed at x = 8 +
    // 2*150 = 308 and y = 8 + 1*24 = 32.
    w->setGeometry(8 + (i % 5) * 150, 8 + (i / 5) * 24, 140, 21);
    VOControl* vo = AsVOControl(w);
    // Parameters and event labels carry the control's index, so each control's entry in the stream
    // is different.
    vo->VoParams = {QStringLiteral("TEXT VAR=NAME%1").arg(i), QStringLiteral("ENABLED IF=X>%1").arg(i)};
    // Every event pair the control reports gets a label in SCREEN.PRX, for example the event name
    // followed by 7.
    for (const QString& e : EventPairNames(w)) SetEventPair(w, e, {QStringLiteral("SCREEN.PRX"), e + QString::number(i)});
  }
  return WriteComponentToBytes(&screen);
}

void BM_LoadAndShowScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  const QByteArray bytes = ScreenStream(controls);
  for (auto _ : state) {
    // A new, empty screen is made on each pass, so each pass reads the whole stream into fresh
    // controls.
    QWidget screen;
    screen.resize(800, 600);
    qsizetype pos = 0;
    ReadComponentFromBytes(bytes, pos, &screen, StreamMode::Strict);
    screen.show();
    // Lets the show take effect before visibility is checked.
    QCoreApplication::processEvents();
    const auto read = screen.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The check needs all three of these: one direct child per control written, the last one
    // visible, and the read position at the end of the stream.
    if (read.size() != controls || !read.last()->isVisible() || pos != bytes.size()) {
      state.SkipWithError("the screen did not load whole");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * controls);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The screen is read once, outside the loop. Each pass must then write back exactly the bytes it
// was read from.
void BM_WriteScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  const QByteArray bytes = ScreenStream(controls);
  QWidget screen;
  qsizetype pos = 0;
  ReadComponentFromBytes(bytes, pos, &screen, StreamMode::Strict);
  for (auto _ : state) {
    if (WriteComponentToBytes(&screen) != bytes) {
      state.SkipWithError("the screen did not write back as read");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * controls);
}

// Each pass zooms to 150 and back to 100. The last control must return to its designed bounds, so
// rounding must not drift over repeated passes.
void BM_ZoomScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  const QByteArray bytes = ScreenStream(controls);
  QWidget screen;
  qsizetype pos = 0;
  ReadComponentFromBytes(bytes, pos, &screen, StreamMode::Strict);
  QWidget* last = screen.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last();
  const QRect designed = last->geometry();
  for (auto _ : state) {
    ScaleChildControls(&screen, 150);
    ScaleChildControls(&screen, 100);
    if (last->geometry() != designed) {
      state.SkipWithError("zooming back did not restore the bounds");
      break;
    }
  }
  // Each pass scales every control twice.
  state.SetItemsProcessed(state.iterations() * controls * 2);
}

BENCHMARK(BM_LoadAndShowScreen)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteScreen)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomScreen)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

VELMORA_BENCHMARK_MAIN();
