// Fitting a loaded screen to the main window, and its zoom (see browseform.h).
//
// A screen remembers, in the caption of "ColourRememberingDummy", the size of
// the main window's client area it was designed in ("REZ" metrics). Loaded in
// another size, its place follows the client area, and when its width no
// longer matches its share of the area the controls are scaled: by the fixed
// percentage of ScaleToRes, or (ScaleToRes 0) to the share it had, then a
// little less. ScaleAdjust adds its own percentage on top.
#include <QMainWindow>
#include <algorithm>

#include "controls/controls.h"
#include "core/numeric.h"
#include "runtime/mainwindow.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/browseform.h"

namespace {

// The main window's client area (its document area); empty without a main window.
QSize MainClientSize() {
  QMainWindow* main = MainWindow();
  if (!main) return {};
  QWidget* client = main->centralWidget();
  return client ? client->size() : main->size();
}

// The bounds, and unless it takes its parent's font the font size, of a
// control times m / d; right and bottom edges are scaled, so touching
// controls still touch.
void ScaleControlBy(QWidget* control, int m, int d) {
  for (QWidget* child : ChildControls(control)) ScaleControlBy(child, m, d);
  // Widgets outside the set (pages, a scroll area's inside) keep their bounds;
  // their controls were scaled above.
  VOControl* vo = AsVOControl(control);
  if (!vo) return;
  const QRect r = control->geometry();
  const int left = MulDiv(r.left(), m, d), top = MulDiv(r.top(), m, d);
  const int width = vo->FixedWidth() ? r.width() : MulDiv(r.left() + r.width(), m, d) - left;
  const int height = vo->FixedHeight() ? r.height() : MulDiv(r.top() + r.height(), m, d) - top;
  control->setGeometry(left, top, qMax(0, width), qMax(0, height));
  if (!vo->ParentFont) {
    const int size = vo->VoFont()->GetSize();
    if (size > 0) vo->VoFont()->SetSize(qMax(1, MulDiv(size, m, d)));
  }
}

// A stored number's result kept within what a widget's place or size can be.
int WidgetRange(qint64 v, qint64 low) { return int(std::clamp<qint64>(v, low, QWIDGETSIZE_MAX)); }

}  // namespace

ScreenDesignMetrics ParseDesignMetrics(const QString& caption) {
  ScreenDesignMetrics metrics;
  if (!caption.startsWith(u"REZ")) return metrics;
  metrics.Present = true;
  const QString letters = QStringLiteral("WHPF");
  int at[4];
  for (int i = 0; i < 4; ++i) at[i] = int(caption.indexOf(letters[i]));
  int* values[] = {&metrics.W, &metrics.H, &metrics.P, &metrics.F};
  for (int i = 0; i < 4; ++i) {
    if (at[i] < 0) continue;
    // Up to the nearest of the other letters after it; F's number runs to the end.
    qsizetype end = caption.size();
    if (i != 3)
      for (int j = 0; j < 4; ++j)
        if (j != i && at[j] > at[i] && at[j] < end) end = at[j];
    bool ok = false;
    const int v = caption.mid(at[i] + 1, end - at[i] - 1).trimmed().toInt(&ok);
    *values[i] = ok ? v : 0;
  }
  return metrics;
}

void TSysDBBrowseForm::ScaleBy(int m, int d) {
  if (m <= 0 || d <= 0 || m == d) return;
  for (QWidget* child : ChildControls(this))
    if (child != toolbar_) ScaleControlBy(child, m, d);
  move(MulDiv(x(), m, d), MulDiv(y(), m, d));
  const int size = font_->GetSize();
  if (size > 0) font_->SetSize(qMax(1, MulDiv(size, m, d)));
}

void TSysDBBrowseForm::ScaleFromDesign(const QString& caption, int storedColour, bool styleColour) {
  const RunTimeState& rt = Rt();
  const int res = rt.ScaleToRes, adjust = rt.ScaleAdjust;
  const TVOToolbar* mainBar = MainToolbar();
  auto toolbarTakesMainHeight = [&] {
    if (mainBar) toolbar_->resize(toolbar_->width(), mainBar->height());
  };
  const ScreenDesignMetrics metrics = ParseDesignMetrics(caption);
  const QSize client = MainClientSize();
  if (!metrics.Present) {
    if (res >= 0) {
      const QPoint saved = pos();
      if (res > 0) {
        ScaleBy(res, 100);
        toolbarTakesMainHeight();
        QObject* coords = FindComponent(this, QStringLiteral("VODummyCoordinatePanel"));
        if (coords && coords->property("Tag").toInt() == 0)
          resize(qRound(width() * res * 0.01), qRound(height() * res * 0.01));
        move(saved);
      }
    }
  } else if (metrics.Usable() && !client.isEmpty()) {
    // Metrics without a client size or with a zero in them fit nothing: the
    // screen stays as designed rather than divide by zero.
    const int cw = client.width(), ch = client.height();
    if (res >= 0 && (cw != metrics.W || ch != metrics.H)) {
      const int left = WidgetRange(qint64(cw) * x() / metrics.W, -QWIDGETSIZE_MAX);
      const int top = WidgetRange(qint64(ch) * y() / metrics.H, -QWIDGETSIZE_MAX);
      move(left, top);
    }
    const QPoint saved = pos();
    // The width the screen had in its share of the client area; kept within
    // what a widget can be, whatever the stored numbers.
    const int share = WidgetRange(qint64(cw) * metrics.F / metrics.W, 0);
    const int d = width() - share;
    if (d > 10 || d < -10) {
      if (res > 0) ScaleBy(res, 100);
      if (res == 0 && width() > 0) {
        ScaleBy(share, width());
        ScaleBy(95, 100);
      }
      if (adjust > 0 && res != 0) ScaleBy(adjust + 100, 100);
      if (!(res == -1 && adjust == 0)) toolbarTakesMainHeight();
    } else if (adjust != 0) {
      ScaleBy(adjust + 100, 100);
      toolbarTakesMainHeight();
    }
    move(saved);
  }
  if (!styleColour) Color = DecodeStoredColour(storedColour);
}

void TSysDBBrowseForm::ScaleTo(int percent) {
  if (percent <= 0) return;
  if (!OriginalGeometry.Saved) SaveOriginalBounds(this, OriginalGeometry, font_->GetSize());
  ZoomPercent = percent;
  ApplyScale(this, OriginalGeometry, percent);
  if (OriginalGeometry.FontSize > 0) font_->SetSize(qMax(1, MulDiv(OriginalGeometry.FontSize, percent, 100)));
}
