// The controls' own operations (see vocontrols.h).
#include "controls/vocontrols.h"

namespace {
constexpr int ImageIndexRole = Qt::UserRole + 1;
}

void TVOTreeView::AddNamedNode(const QString& parent, const QString& name, int imageIndex,
                               const QString& text) {
  const QString key = name.toUpper();
  if (nodes_.contains(key)) return;
  QTreeWidgetItem* item = nullptr;
  if (parent.compare(QStringLiteral("ROOT"), Qt::CaseInsensitive) == 0) {
    item = new QTreeWidgetItem(this);
  } else {
    QTreeWidgetItem* under = nodes_.value(parent.toUpper());
    if (!under) return;
    item = new QTreeWidgetItem(under);
  }
  item->setText(0, text);
  item->setData(0, ImageIndexRole, imageIndex);
  nodes_.insert(key, item);
}

int TVOTreeView::ImageIndex(const QTreeWidgetItem* node) const {
  return node ? node->data(0, ImageIndexRole).toInt() : -1;
}

void TVOTreeView::ClearNodes() {
  setUpdatesEnabled(false);
  clear();
  nodes_.clear();
  setUpdatesEnabled(true);
}

void TVODBLookupCombo::CloseUp(bool accept) {
  if (accept && Highlighted >= 0 && Highlighted < count()) setCurrentIndex(Highlighted);
  ListVisible = false;
  Highlighted = -1;
}
