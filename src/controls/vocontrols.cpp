// The controls' own operations (see vocontrols.h).
#include "controls/vocontrols.h"

#include <QTreeWidgetItemIterator>

#include <QHeaderView>
#include <QLineEdit>

#include "controls/scaling.h"
#include "core/convert.h"
#include "core/numeric.h"

using namespace ControlTypes;

namespace {

constexpr int ImageIndexRole = Qt::UserRole + 1;

TAlignment FromQt(Qt::Alignment a) {
  if (a & Qt::AlignRight) return taRightJustify;
  if (a & Qt::AlignHCenter) return taCenter;
  return taLeftJustify;
}

Qt::Alignment ToQt(TAlignment a) {
  return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

QStringList ItemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

void SetItemsOf(QComboBox* box, const QStringList& items) {
  const QString text = box->currentText();
  box->clear();
  box->addItems(items);
  if (box->isEditable()) box->setEditText(text);
}

QStringList ItemsOf(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

void SetItemsOf(QListWidget* list, const QStringList& items) {
  list->clear();
  list->addItems(items);
}

QStringList TabsOf(const QTabBar* bar) {
  QStringList tabs;
  for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
  return tabs;
}

void SetTabsOf(QTabBar* bar, const QStringList& tabs) {
  while (bar->count()) bar->removeTab(bar->count() - 1);
  for (const QString& t : tabs) bar->addTab(t);
}

}  // namespace

// ---- Edits ----

TAlignment TVODBEdit::GetAlignment() const { return FromQt(alignment()); }
void TVODBEdit::SetAlignment(TAlignment a) { setAlignment(ToQt(a) | Qt::AlignVCenter); }

// ---- Combo boxes and lists ----

TVOComboBox::TVOComboBox(QWidget* parent) : QComboBox(parent), VOControl(this) { setEditable(true); }
QStringList TVOComboBox::VoItems() const { return ItemsOf(this); }
void TVOComboBox::VoSetItems(const QStringList& items) { SetItemsOf(this, items); }

void TVOComboBox::ScaleTo(int percent) {
  const QString kept = currentText();
  VOControl::ScaleTo(percent);
  if (isEditable() && currentText().compare(kept, Qt::CaseInsensitive) != 0) {
    setEditText(kept);
    if (lineEdit()) lineEdit()->setCursorPosition(0);
  }
}

TVODBComboBox::TVODBComboBox(QWidget* parent) : QComboBox(parent), VOControl(this) { setEditable(true); }
QStringList TVODBComboBox::VoItems() const { return ItemsOf(this); }
void TVODBComboBox::VoSetItems(const QStringList& items) { SetItemsOf(this, items); }

void TVODBLookupCombo::CloseUp(bool accept) {
  if (accept && Highlighted >= 0 && Highlighted < count()) setCurrentIndex(Highlighted);
  ListVisible = false;
  Highlighted = -1;
}

QStringList TVOListBox::VoItems() const { return ItemsOf(this); }
void TVOListBox::VoSetItems(const QStringList& items) { SetItemsOf(this, items); }
QStringList TVODBListBox::VoItems() const { return ItemsOf(this); }
void TVODBListBox::VoSetItems(const QStringList& items) { SetItemsOf(this, items); }

// ---- Grid ----

void TVODBGrid::ScaleTo(int percent) {
  if (!OriginalGeometry.Saved) {
    const QFont title = horizontalHeader()->font();
    TitleFontSize = title.pointSize() > 0 ? title.pointSize() : VoFont()->GetSize();
  }
  VOControl::ScaleTo(percent);
  GridZoom = percent;
  QFont title = horizontalHeader()->font();
  if (TitleFontSize > 0) title.setPointSize(qMax(1, MulDiv(TitleFontSize, percent, 100)));
  horizontalHeader()->setFont(title);
}

// ---- Labels ----

VOLabelBase::VOLabelBase(QWidget* parent, bool scalable) : QLabel(parent), VOControl(this, scalable) {
  Color = SystemColour(15);  // the button face
}

TAlignment VOLabelBase::GetAlignment() const { return FromQt(alignment()); }
void VOLabelBase::SetAlignment(TAlignment a) { setAlignment(ToQt(a) | Qt::AlignTop); }

// ---- Tabs and trees ----

QStringList TVOTabSet::VoTabs() const { return TabsOf(this); }
void TVOTabSet::VoSetTabs(const QStringList& tabs) { SetTabsOf(this, tabs); }
QStringList TVOTabSet32::VoTabs() const { return TabsOf(this); }
void TVOTabSet32::VoSetTabs(const QStringList& tabs) { SetTabsOf(this, tabs); }

void TVOTreeView::AddNamedNode(const QString& parent, const QString& name, int imageIndex, const QString& text) {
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

void TVOTreeView::BindNodeList() {
  if (NamesBound) return;
  NamesBound = true;
  qsizetype i = 0;
  for (QTreeWidgetItemIterator it(this); *it && i < NodeList.size(); ++it, ++i) {
    const QString key = NodeList[i].toUpper();
    if (!nodes_.contains(key)) nodes_.insert(key, *it);
  }
}

void TVOTreeView::ClearNodes() {
  setUpdatesEnabled(false);
  clear();
  nodes_.clear();
  setUpdatesEnabled(true);
}

// ---- Panels ----

void TVOPanel::RememberBounds() {
  if (!OriginalGeometry.Saved) {
    SaveOriginalBounds(this, OriginalGeometry, VoFont()->GetSize());
    return;
  }
  const int z = ZoomPercent == 0 ? 100 : ZoomPercent;
  OriginalGeometry.Top = MulDiv(100, y(), z);
  OriginalGeometry.Left = MulDiv(100, x(), z);
  OriginalGeometry.Width = MulDiv(100, width(), z);
  OriginalGeometry.Height = MulDiv(100, height(), z);
}

TOriginalGeometry TVOPanel::GetOriginalBounds() {
  if (!OriginalGeometry.Saved) RememberBounds();
  return OriginalGeometry;
}

void TVOPanel::EndMoveSize() {
  TSizeGripPanel::EndMoveSize();
  RememberBounds();
}

TVOScrollPanel::TVOScrollPanel(QWidget* parent) : QScrollArea(parent), VOControl(this) {}

// ---- Registration ----

#include "controls/gauge.h"
#include "controls/menuitem.h"
#include "controls/toolbar.h"

void RegisterControlClasses() {
  RegisterComponentClass<TVOButton>();
  RegisterComponentClass<TVONewButton>();
  RegisterComponentClass<TVOPlainButton>();
  RegisterComponentClass<TVOCheckBox>();
  RegisterComponentClass<TVODBCheckBox>();
  RegisterComponentClass<TVOEdit>();
  RegisterComponentClass<TVODBEdit>();
  RegisterComponentClass<TVOMenuItem>();
  RegisterComponentClass<TVOPopupMenu>();
  RegisterComponentClass<TMenuPanel>();
  RegisterComponentClass<TVODBGrid>();
  RegisterComponentClass<TVODBImage>();
  RegisterComponentClass<TVODBRadioGroup>();
  RegisterComponentClass<TVODBComboBox>();
  RegisterComponentClass<TVODBListBox>();
  RegisterComponentClass<TVOTabSet>();
  RegisterComponentClass<TVOTabSet32>();
  RegisterComponentClass<TVODBLookupCombo>();
  RegisterComponentClass<TVODBLookupList>();
  RegisterComponentClass<TVOComboBox>();
  RegisterComponentClass<TVOImage>();
  RegisterComponentClass<TVORadioButton>();
  RegisterComponentClass<TVOGauge>();
  RegisterComponentClass<TVOPageControl>();
  RegisterComponentClass<TVONoteBook>();
  RegisterComponentClass<TVOTreeView>();
  RegisterComponentClass<TVOLabel>();
  RegisterComponentClass<TVODBLabel>();
  RegisterComponentClass<TVOPanel>();
  RegisterComponentClass<TVOScrollPanel>();
  RegisterComponentClass<TVOListBox>();
  RegisterComponentClass<TVOTable>();
  RegisterComponentClass<TVOQuery>();
  RegisterComponentClass<TLabel>();
  RegisterComponentClass<TSizeGripPanel>();
  RegisterComponentClass<TVOToolSubPanel>();
}
