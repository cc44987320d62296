// The toolbar control (see toolbar.h).
#include "controls/toolbar.h"

#include <QFileInfo>

#include "core/errors.h"
#include "runtime/folders.h"
#include "core/numeric.h"

TVOToolbar::TVOToolbar(QWidget* parent) : QWidget(parent), mainPanel_(new TVOPanel(this)) {
  mainPanel_->setObjectName(QStringLiteral("MainPanel"));
}

QList<TVOToolSubPanel*> TVOToolbar::SubPanels() const {
  return mainPanel_->findChildren<TVOToolSubPanel*>(Qt::FindDirectChildrenOnly);
}

TVOToolSubPanel* TVOToolbar::AddSubPanel(const QString& name, int groupIndex) {
  auto taken = [this](const QString& n) {
    for (TVOToolSubPanel* p : SubPanels())
      if (p->objectName().compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  QString panelName = name;
  if (panelName.isEmpty()) {
    int n = 1;
    while (taken(QStringLiteral("SubPanel%1").arg(n))) ++n;
    panelName = QStringLiteral("SubPanel%1").arg(n);
  } else if (taken(panelName)) {
    throw Exception(QStringLiteral("A sub-panel called %1 already exists").arg(panelName));
  }
  auto* panel = new TVOToolSubPanel(mainPanel_);
  panel->setObjectName(panelName);
  panel->GroupIndex = groupIndex;
  panel->show();
  LayoutSubPanels();
  return panel;
}

void TVOToolbar::ScaleTo(int percent) {
  zoom_ = qMax(1, percent);
  LayoutSubPanels();
}

void TVOToolbar::LayoutSubPanels() {
  int x = 0, height = 0;
  for (TVOToolSubPanel* p : SubPanels()) {
    if (p->isHidden()) continue;
    const int w = MulDiv(p->UnscaledSize.width(), zoom_, 100);
    const int h = MulDiv(p->UnscaledSize.height(), zoom_, 100);
    p->setGeometry(x, 0, w, h);
    x += w;
    height = qMax(height, h);
  }
  mainPanel_->setGeometry(0, 0, x, height);
}

void TVOToolbar::Clear() {
  Merge(nullptr);
  for (TVOToolSubPanel* p : SubPanels()) delete p;
  LayoutSubPanels();
}

void TVOToolbar::LoadFromFile(const QString& fileName) {
  const QFileInfo info(FullPathName(fileName));
  if (!info.isFile()) throw EInOutError(QStringLiteral("File not found"));
  if (!info.isReadable()) throw EInOutError(QStringLiteral("Access denied"));
  throw EReadError(QStringLiteral("Toolbar files cannot be read: ") + fileName);
}

void TVOToolbar::Merge(TVOToolbar* other) {
  for (const Lent& lent : merged_) {
    if (!lent.Panel) continue;
    if (lent.From) {
      lent.Panel->setParent(lent.From->MainPanel());
      lent.Panel->show();
      lent.From->LayoutSubPanels();
    } else {
      delete lent.Panel.data();  // its toolbar is gone
    }
  }
  merged_.clear();
  for (const auto& own : overwritten_)
    if (own) own->show();
  overwritten_.clear();
  if (other && other != this) {
    const QList<TVOToolSubPanel*> own = SubPanels();
    for (TVOToolSubPanel* p : other->SubPanels()) {
      for (TVOToolSubPanel* mine : own)
        if (mine->GroupIndex == p->GroupIndex && !mine->isHidden()) {
          mine->hide();
          overwritten_.append(mine);
        }
      p->setParent(mainPanel_);
      p->show();
      merged_.append({p, other});
    }
    other->LayoutSubPanels();
  }
  LayoutSubPanels();
}
