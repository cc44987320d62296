// The toolbar and its sub-panels (see toolbar.h); reading toolbar files is
// toolbarfile.cpp.
#include "controls/toolbar.h"

#include <QPaintEvent>
#include <algorithm>

#include "controls/scaling.h"
#include "core/numeric.h"

// ---- Sub-panels ----

TVOToolSubPanel::TVOToolSubPanel(QWidget* parent) : TSizeGripPanel(parent), VOControl(this, false) {
  // The height is 30 until ArrangeControls gives the sub-panel its parent's client height.
  resize(width(), 30);
}

namespace {

int TagOf(QWidget* w) {
  if (const VOControl* vo = AsVOControl(w)) return vo->Tag;
  // A widget outside the control set uses its "Tag" property. An absent property reads as 0.
  return w->property("Tag").toInt();
}

bool Aligned(QWidget* w) {
  const QVariant align = w->property("Align");
  // A control with an "Align" property other than alNone keeps its place in ArrangeControls but
  // still adds its width.
  return align.isValid() && align.toInt() != ControlTypes::alNone;
}

}  // namespace

void TVOToolSubPanel::ArrangeControls() {
  SetCaption(QString());
  // The caption is cleared and the height follows the parent's client area.
  if (QWidget* parent = parentWidget()) resize(width(), parent->contentsRect().height());
  QList<QWidget*> controls;
  for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!ControlVisible(c)) continue;
    // Size-grip panels tagged 9999 are left out of the row.
    if (qobject_cast<TSizeGripPanel*>(c) && TagOf(c) == 9999) continue;
    controls << c;
  }
  std::stable_sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) { return TagOf(a) < TagOf(b); });
  const int clientHeight = contentsRect().height();
  // There is a 4 px margin on each side. Widths 24 and 60 go to x 4 and 28, and the panel becomes
  // 4+24+60+4 = 92 wide. A 22 px control in a 30 px client area sits at y 4.
  int x = 4;
  for (QWidget* c : controls) {
    if (!Aligned(c)) c->move(x, (clientHeight - c->height()) / 2);
    x += c->width();
  }
  if (ParentWidth) {
    if (parentWidget() && width() != parentWidget()->width()) resize(parentWidget()->width(), height());
  } else if (width() != x + 4) {
    resize(x + 4, height());
  }
}

void TVOToolSubPanel::paintEvent(QPaintEvent* event) {
  TSizeGripPanel::paintEvent(event);
  ArrangeControls();
}

// ---- The toolbar ----

TVOToolbar::TVOToolbar(QWidget* parent)
    : QWidget(parent), mainPanel_(new TVOPanel(this)), left_(new QToolButton(this)), right_(new QToolButton(this)) {
  left_->setObjectName(QStringLiteral("ScrollyLeftButton"));
  left_->setArrowType(Qt::LeftArrow);
  right_->setObjectName(QStringLiteral("ScrollyRightButton"));
  right_->setArrowType(Qt::RightArrow);
  // The arrows start hidden; LayoutSubPanels shows them once the sub-panels are wider than the
  // toolbar.
  for (QToolButton* b : {left_, right_}) {
    b->setAutoRaise(true);
    b->hide();
  }
  connect(left_, &QToolButton::clicked, this, &TVOToolbar::ScrollLeft);
  connect(right_, &QToolButton::clicked, this, &TVOToolbar::ScrollRight);
  mainPanel_->setObjectName(QStringLiteral("MainPanel"));
  mainPanel_->BevelOuter = ControlTypes::bvNone;
  mainPanel_->BevelInner = ControlTypes::bvNone;
  mainPanel_->SetAlign(ControlTypes::alClient);
  resize(width(), 30);
  PlaceChildren();
}

TVOToolbar::~TVOToolbar() {
  // Lent sub-panels go back before this toolbar's children are freed, and its
  // own lent ones go with it.
  for (TVOToolSubPanel* p : SubPanels()) {
    // Only sub-panels lent in from a toolbar whose main panel still exists go back.
    if (!p->Merged || !p->OldParent) continue;
    const bool shown = ControlVisible(p);
    p->Merged = false;
    p->setParent(p->OldParent);
    if (shown) p->show();
    // The owner forgets the panel, so neither its Clear nor its destructor deletes it again.
    if (auto* owner = qobject_cast<TVOToolbar*>(p->OldParent->parentWidget())) owner->lent_.removeAll(p);
  }
  // Own sub-panels still lent elsewhere are deleted there. A QPointer whose panel is already gone
  // gives nullptr, and deleting that does nothing.
  for (const auto& p : lent_) delete p.data();
}

QList<TVOToolSubPanel*> TVOToolbar::SubPanels() const {
  return mainPanel_->findChildren<TVOToolSubPanel*>(Qt::FindDirectChildrenOnly);
}

void TVOToolbar::PlaceChildren() {
  const int h = height();
  // Arrows are 15 px wide. For a 300 px toolbar with both arrows shown, the main panel spans x 15
  // to 285, 270 px wide.
  const int lw = left_->isHidden() ? 0 : 15;
  const int rw = right_->isHidden() ? 0 : 15;
  left_->setGeometry(0, 0, 15, h);
  right_->setGeometry(width() - 15, 0, 15, h);
  mainPanel_->setGeometry(lw, 0, qMax(0, width() - lw - rw), h);
}

TVOToolSubPanel* TVOToolbar::AddSubPanel(const QString& name, int groupIndex) {
  // Names compare case-insensitively against this toolbar's non-merged sub-panels and its own lent
  // ones, but not against sub-panels lent into it. SubPanel1 and SubPanel2 in use give SubPanel3.
  auto taken = [this](const QString& n) {
    for (TVOToolSubPanel* p : SubPanels())
      if (!p->Merged && p->objectName().compare(n, Qt::CaseInsensitive) == 0) return true;
    for (const auto& p : lent_)
      if (p && p->objectName().compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  QString panelName = name;
  if (panelName.isEmpty()) {
    int n = 1;
    while (taken(QStringLiteral("SubPanel%1").arg(n))) ++n;
    panelName = QStringLiteral("SubPanel%1").arg(n);
  }
  if (Merging) panelName.prepend(QStringLiteral("MergedPanel"));
  // During a merge, a prefixed name still in use is prefixed once more and the panel is created
  // anyway.
  if (taken(panelName)) {
    if (!Merging) throw eVOToolbarError(QStringLiteral("A sub-panel called %1 already exists").arg(panelName));
    panelName.prepend(QStringLiteral("MergedPanel"));
  }
  auto* panel = new TVOToolSubPanel(mainPanel_);
  panel->setObjectName(panelName);
  panel->move(panel->x(), 0);
  panel->GroupIndex = groupIndex;
  LayoutSubPanels();
  return panel;
}

void TVOToolbar::LayoutSubPanels() {
  // A call arriving while a layout runs returns at once.
  if (LayingOut) return;
  LayingOut = true;
  mainPanel_->SetCaption(QString());
  const int remembered = ScrollOffset;
  // The panels are laid out from the unscrolled origin; the remembered offset is reapplied at the
  // end, clamped to the new range.
  ScrollTo(0);
  ScrollRange = 0;
  SortedPanels.clear();
  for (TVOToolSubPanel* p : SubPanels()) {
    if (!ControlVisible(p)) continue;
    p->ArrangeControls();
    SortedPanels << p;
  }
  // Equal GroupIndex values keep their child order.
  std::stable_sort(SortedPanels.begin(), SortedPanels.end(),
                   [](const TVOToolSubPanel* a, const TVOToolSubPanel* b) { return a->GroupIndex < b->GroupIndex; });
  int x = 0;
  for (TVOToolSubPanel* p : SortedPanels) {
    p->move(x, p->y());
    x += p->width();
  }
  const bool scrolls = width() < x;
  left_->setHidden(!scrolls);
  right_->setHidden(!scrolls);
  PlaceChildren();
  // The range runs to where the last sub-panel shows whole between the arrows.
  ScrollRange = qMax(0, x - mainPanel_->width());
  // FirstPanel changes only while the toolbar is unscrolled.
  if (remembered == 0 && !SortedPanels.isEmpty()) FirstPanel = SortedPanels.first();
  ScrollTo(remembered);
  LayingOut = false;
}

void TVOToolbar::ScrollTo(int offset) {
  // While a file is read, the offset is only recorded and nothing moves.
  if (ReadingFile) {
    ScrollOffset = offset;
    return;
  }
  const int clamped = qBound(0, offset, ScrollRange);
  if (clamped == ScrollOffset) return;
  const int delta = ScrollOffset - clamped;
  ScrollOffset = clamped;
  // Every child of the main panel shifts by the change. Going from 0 to 100 gives a delta of -100,
  // moving each one 100 px left.
  for (QWidget* c : mainPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) c->move(c->x() + delta, c->y());
}

void TVOToolbar::ScrollLeft() {
  if (SortedPanels.isEmpty()) return;
  // For example, at offset 230 with a width of 270, one click steps 230 back to 0.
  ScrollTo(ScrollOffset - qMin(ScrollOffset, mainPanel_->width()));
}

void TVOToolbar::ScrollRight() {
  if (SortedPanels.isEmpty()) return;
  ScrollTo(ScrollOffset + qMin(ScrollRange - ScrollOffset, mainPanel_->width()));
}

void TVOToolbar::ScaleTo(int percent) {
  if (!ScalingEnabled) return;
  // The first call records the geometry and point size, and each later call scales from that
  // record.
  if (!OriginalGeometry.Saved) SaveOriginalBounds(this, OriginalGeometry, font().pointSize());
  ScalePercent = percent;
  ApplyScale(this, OriginalGeometry, percent);
  // The font scales only when it was set on the toolbar itself and a point size was recorded. An 8
  // pt font at 150 % becomes 12 pt, with 1 pt as the floor.
  if (testAttribute(Qt::WA_SetFont) && OriginalGeometry.FontSize > 0) {
    QFont f = font();
    f.setPointSize(qMax(1, MulDiv(OriginalGeometry.FontSize, percent, 100)));
    setFont(f);
  }
  PlaceChildren();
  LayoutSubPanels();
}

void TVOToolbar::Clear() {
  for (TVOToolSubPanel* p : SubPanels())
    if (!p->Merged) delete p;
  for (const auto& p : lent_) delete p.data();
  lent_.clear();
  LayoutSubPanels();
}

void TVOToolbar::Merge(TVOToolbar* other) {
  Merging = true;
  FirstPanel = nullptr;
  const QList<TVOToolSubPanel*> panels = SubPanels();
  // Lent-in sub-panels go back in reverse child order. One whose main panel has been deleted is
  // freed here, and each owner lays out again.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    TVOToolSubPanel* p = *it;
    if (!p->Merged) continue;
    p->Merged = false;
    if (!p->OldParent) {
      delete p;  // its toolbar is gone
      continue;
    }
    const bool shown = ControlVisible(p);
    p->setParent(p->OldParent);
    if (shown) p->show();
    if (auto* owner = qobject_cast<TVOToolbar*>(p->OldParent->parentWidget())) {
      owner->lent_.removeAll(p);
      owner->LayoutSubPanels();
    }
  }
  for (TVOToolSubPanel* p : SubPanels())
    if (p->OverWritten) {
      p->show();
      p->OverWritten = false;
    }
  // At 100 % the height returns to NormalHeight, then grows to the other toolbar's height if that
  // is taller.
  if (ScalePercent == 100) resize(width(), NormalHeight);
  if (other && other != this) {
    if (other->height() > NormalHeight) resize(width(), other->height());
    // own is taken before any panel comes in, so lent panels of the same group do not hide each
    // other.
    const QList<TVOToolSubPanel*> own = SubPanels();
    const QList<TVOToolSubPanel*> theirs = other->SubPanels();
    for (auto it = theirs.rbegin(); it != theirs.rend(); ++it) {
      TVOToolSubPanel* p = *it;
      if (p->Merged) continue;
      for (TVOToolSubPanel* mine : own)
        if (!mine->Merged && ControlVisible(mine) && mine->GroupIndex == p->GroupIndex) {
          mine->OverWritten = true;
          mine->hide();
        }
      // Visibility is read before setParent, because reparenting hides the widget.
      const bool shown = ControlVisible(p);
      p->OldParent = other->MainPanel();
      p->setParent(mainPanel_);
      if (shown) p->show();
      p->Merged = true;
      // The owner records the lent panel so Merge, Clear and the destructors can find it.
      other->lent_ << p;
    }
    other->LayoutSubPanels();
  }
  MergedToolbar = other;
  LayoutSubPanels();
  Merging = false;
}

void TVOToolbar::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  LayoutSubPanels();
}

void TVOToolbar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // NormalHeight follows only unscaled heights set outside a merge, so merge-grown or scaled
  // heights do not replace it.
  if (!Merging && ScalePercent == 100) NormalHeight = height();
  PlaceChildren();
  LayoutSubPanels();
}

QStringList ToolbarFallbackClasses() {
  return {QStringLiteral("TVONewButton"), QStringLiteral("TVOEdit"), QStringLiteral("TVOComboBox"),
          QStringLiteral("TVOTabSet32"), QStringLiteral("TVOTreeView")};
}
