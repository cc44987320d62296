// Zoom of controls (see scaling.h).
#include "controls/scaling.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

#include "controls/gauge.h"
#include "controls/menuitem.h"
#include "controls/toolbar.h"
#include "core/numeric.h"

// Only the first call records bounds, so each later zoom scales from the original geometry and
// zooms never compound. A negative fontSize keeps whatever FontSize the record already holds.
void SaveOriginalBounds(const QWidget* control, TOriginalGeometry& g, int fontSize) {
  if (g.Saved) return;
  g.Top = control->y();
  g.Left = control->x();
  g.Width = control->width();
  g.Height = control->height();
  if (fontSize >= 0) g.FontSize = fontSize;
  g.Saved = true;
}

// While the control is loading, only the recorded position is restored and the current size is
// kept.
void ApplyScaledBounds(QWidget* control, const TOriginalGeometry& g, int percent) {
  if (!control || !g.Saved) return;
  const VOControl* vo = AsVOControl(control);
  if (vo && vo->Loading) {
    control->setGeometry(g.Left, g.Top, control->width(), control->height());
    return;
  }
  // Width and height come from the scaled right and bottom edges, so that neighbouring controls
  // stay touching. For example, Left 10 and Width 30 at 150 give left 15 and right MulDiv(40, 150,
  // 100) = 60, so width 45. A fixed width or height keeps the current one, and a negative result
  // becomes 0.
  const int left = MulDiv(g.Left, percent, 100);
  const int top = MulDiv(g.Top, percent, 100);
  const int width = vo && vo->FixedWidth() ? control->width() : MulDiv(g.Left + g.Width, percent, 100) - left;
  const int height = vo && vo->FixedHeight() ? control->height() : MulDiv(g.Top + g.Height, percent, 100) - top;
  control->setGeometry(left, top, qMax(0, width), qMax(0, height));
}

void ApplyScale(QWidget* control, const TOriginalGeometry& geometry, int percent, bool graphic) {
  const TOriginalGeometry g = geometry;  // a child's zoom may not touch the record in use
  // A graphic control takes only its own bounds; its children are not visited.
  if (graphic) {
    ApplyScaledBounds(control, g, percent);
    return;
  }
  // The control ends in the visibility it started with.
  const bool hidden = control->isHidden();
  // Children are scaled before the control's own bounds are set.
  ScaleChildControls(control, percent);
  ApplyScaledBounds(control, g, percent);
  if (control->isHidden() != hidden) control->setHidden(hidden);
}

// Pages of a tab widget or stacked widget come in index order. A scroll area gives its direct
// children plus, by the same rules, the children of its scrolled widget.
QList<QWidget*> ChildControls(QWidget* parent) {
  if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
    QList<QWidget*> list;
    for (int i = 0; i < pages->count(); ++i) list << pages->widget(i);
    return list;
  }
  if (auto* book = qobject_cast<QStackedWidget*>(parent)) {
    QList<QWidget*> list;
    for (int i = 0; i < book->count(); ++i) list << book->widget(i);
    return list;
  }
  if (auto* scroll = qobject_cast<QScrollArea*>(parent); scroll && scroll->widget()) {
    return parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) + ChildControls(scroll->widget());
  }
  return parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

namespace {

// Containers whose own bounds a zoom leaves alone: sub-panels, pages, gauges,
// menu panels and plain widgets that hold controls.
bool IsPlainContainer(QWidget* w) {
  // Sub-panels, gauges and menu panels count as containers.
  if (qobject_cast<TVOToolSubPanel*>(w) || qobject_cast<TVOGauge*>(w) || qobject_cast<TMenuPanel*>(w)) return true;
  const QWidget* parent = w->parentWidget();
  // A page of a page control or notebook sits in a stacked widget.
  if (parent && qobject_cast<const QStackedWidget*>(parent)) return true;
  // The class name must match exactly, so a subclass of QWidget is not treated as a plain
  // container.
  return qstrcmp(w->metaObject()->className(), "QWidget") == 0 || qstrcmp(w->metaObject()->className(), "TSizeGripPanel") == 0;
}

}  // namespace

// A scalable control scales itself, and a toolbar scales through its own ScaleTo. A plain
// container is entered without moving it, and any other child is left alone.
void ScaleChildControls(QWidget* parent, int percent) {
  for (QWidget* child : ChildControls(parent)) {
    VOControl* vo = AsVOControl(child);
    if (vo && vo->Scalable()) vo->ScaleTo(percent);
    else if (auto* bar = qobject_cast<TVOToolbar*>(child)) bar->ScaleTo(percent);
    else if (IsPlainContainer(child)) ScaleChildControls(child, percent);
  }
}
