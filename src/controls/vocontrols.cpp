// The controls' own operations (see vocontrols.h).
#include "controls/vocontrols.h"

#include <QTreeWidgetItemIterator>
#include <type_traits>

#include <QHeaderView>
#include <QLineEdit>

#include "controls/scaling.h"
#include "core/convert.h"
#include "core/numeric.h"

using namespace ControlTypes;

namespace {

// The tree's image index is stored per item in column 0 under this role, one past Qt::UserRole.
constexpr int ImageIndexRole = Qt::UserRole + 1;

// Right beats centre. Any other horizontal flag, justify included, maps to left, and the vertical
// bits are ignored.
TAlignment FromQt(Qt::Alignment a) {
  if (a & Qt::AlignRight) return taRightJustify;
  if (a & Qt::AlignHCenter) return taCenter;
  return taLeftJustify;
}

// Only a horizontal flag is returned. Callers add the vertical alignment they need.
Qt::Alignment ToQt(TAlignment a) {
  return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

QStringList ItemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// clear() drops the edit text, so an editable box gets the typed text back after its items are
// replaced. A non-editable box keeps no text across the change.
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

// All tabs are removed, last first, and then the new ones are added, so the bar always ends up
// holding exactly the given list.
void SetTabsOf(QTabBar* bar, const QStringList& tabs) {
  while (bar->count()) bar->removeTab(bar->count() - 1);
  for (const QString& t : tabs) bar->addTab(t);
}

}  // namespace

// ---- Edits ----

TAlignment TVODBEdit::GetAlignment() const { return FromQt(alignment()); }
// Edits always centre their text vertically.
void TVODBEdit::SetAlignment(TAlignment a) { setAlignment(ToQt(a) | Qt::AlignVCenter); }

// ---- Combo boxes and lists ----

TVOComboBox::TVOComboBox(QWidget* parent) : QComboBox(parent), VOControl(this) { setEditable(true); }
QStringList TVOComboBox::VoItems() const { return ItemsOf(this); }
void TVOComboBox::VoSetItems(const QStringList& items) { SetItemsOf(this, items); }

// The text is saved before the base zoom and put back only when it differs ignoring case. Moving
// the cursor to 0 shows the start of a long text.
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

// The highlighted entry is applied only when accepting and only when it is a valid index. Both
// states are reset either way, so the next open starts with nothing highlighted.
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

// ---- Labels ----

VOLabelBase::VOLabelBase(QWidget* parent, bool scalable) : QLabel(parent), VOControl(this, scalable) {
  Color = SystemColour(15);  // the button face
  // This is the same default size RegisterSized gives labels.
  resize(65, 17);
}

// The text is set before AdjustBounds so the size is measured from the new caption.
void VOLabelBase::SetCaption(const QString& caption) {
  setText(caption);
  AdjustBounds();
}

void VOLabelBase::SetAutoSize(bool on) {
  AutoSize = on;
  AdjustBounds();
}

// An automatic size fits the caption: one line as wide as its text, or with
// word wrap the lines the width makes. A right-aligned label keeps its right
// edge, a centred one its middle.
void VOLabelBase::AdjustBounds() {
  // A streamed label keeps its bounds until Loaded() clears Streaming. An empty caption is
  // measured as one space, so the label keeps one line's height. With word wrap the width stays
  // (at least 1 px for measuring) and only the height follows the text, so alignment does not move
  // the label. Without word wrap, for a label at x = 100 with width 65 whose text needs 40, right
  // alignment gives left 125 (right edge stays at 165) and centring gives 100 + 12 = 112.
  if (!AutoSize || Streaming) return;
  const QFontMetrics fm(font());
  const QString shown = text().isEmpty() ? QStringLiteral(" ") : text();
  QSize size;
  if (wordWrap()) {
    size = QSize(width(), fm.boundingRect(QRect(0, 0, qMax(1, width()), 100000), Qt::TextWordWrap, shown).height());
  } else {
    const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, shown);
    size = QSize(r.width(), r.height());
  }
  int left = x();
  const TAlignment a = GetAlignment();
  if (!wordWrap() && a == taRightJustify) left += width() - size.width();
  else if (!wordWrap() && a == taCenter) left += (width() - size.width()) / 2;
  setGeometry(left, y(), size.width(), size.height());
}

TAlignment VOLabelBase::GetAlignment() const { return FromQt(alignment()); }
// Labels always align their text to the top.
void VOLabelBase::SetAlignment(TAlignment a) { setAlignment(ToQt(a) | Qt::AlignTop); }

// ---- Tabs and trees ----

QStringList TVOTabSet::VoTabs() const { return TabsOf(this); }
void TVOTabSet::VoSetTabs(const QStringList& tabs) { SetTabsOf(this, tabs); }
QStringList TVOTabSet32::VoTabs() const { return TabsOf(this); }
void TVOTabSet32::VoSetTabs(const QStringList& tabs) { SetTabsOf(this, tabs); }

// Names are stored upper-cased, so lookups ignore case. A parent must be added before its
// children; otherwise the node is silently skipped.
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

// This gives -1 for a null node and 0 for a node whose role was never set.
int TVOTreeView::ImageIndex(const QTreeWidgetItem* node) const {
  return node ? node->data(0, ImageIndexRole).toInt() : -1;
}

// NamesBound makes this run once. A pre-order walk pairs the i-th name with the i-th node and
// stops at whichever runs out first. Names already registered, including earlier duplicates in
// NodeList, keep their node.
void TVOTreeView::BindNodeList() {
  if (NamesBound) return;
  NamesBound = true;
  qsizetype i = 0;
  for (QTreeWidgetItemIterator it(this); *it && i < NodeList.size(); ++it, ++i) {
    const QString key = NodeList[i].toUpper();
    if (!nodes_.contains(key)) nodes_.insert(key, *it);
  }
}

// clear() deletes the items, so the name table must be emptied with them. Repaints are held off
// meanwhile. NamesBound is left as it is, so BindNodeList does not bind again after a clear.
void TVOTreeView::ClearNodes() {
  setUpdatesEnabled(false);
  clear();
  nodes_.clear();
  setUpdatesEnabled(true);
}

// ---- Panels ----

void TVOPanel::RememberBounds() {
  // The first call saves the current bounds and font size. Later calls divide the current geometry
  // by the zoom: at 150 %, x = 300 and width 150 store Left 200 and Width 100. A zoom of 0 (never
  // zoomed) counts as 100, and the saved font size is not touched.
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

// The base class finishes the move or resize first, so the recorded bounds are the final ones.
void TVOPanel::EndMoveSize() {
  TSizeGripPanel::EndMoveSize();
  RememberBounds();
}

TVOScrollPanel::TVOScrollPanel(QWidget* parent) : QScrollArea(parent), VOControl(this) {}

// ---- Registration ----

#include "controls/gauge.h"
#include "controls/menuitem.h"
#include "controls/toolbar.h"

namespace {

// A control read from a stream that gives no bounds starts at the size of
// its kind, as a designer places it, not at a window's default size.
template <typename T>
void RegisterSized(int width, int height) {
  // The metaobject's class name is the registry key, and the factory sets the kind's designer
  // size. Labels are made with Streaming on, so AdjustBounds leaves the streamed bounds alone
  // until Loaded().
  RegisterComponentClass(QString::fromLatin1(T::staticMetaObject.className()), &T::staticMetaObject, [width, height] {
    auto* c = new T();
    c->resize(width, height);
    if constexpr (std::is_base_of_v<VOLabelBase, T>) c->Streaming = true;
    return static_cast<QObject*>(c);
  });
}

}  // namespace

// Menus, data components and helper panels are registered without a size. The plain TLabel is
// registered alongside TVOLabel so streams that name it can be read.
void RegisterControlClasses() {
  RegisterSized<TVOButton>(75, 25);
  RegisterSized<TVONewButton>(75, 25);
  RegisterSized<TVOPlainButton>(75, 25);
  RegisterSized<TVOCheckBox>(97, 17);
  RegisterSized<TVODBCheckBox>(97, 17);
  RegisterSized<TVOEdit>(121, 21);
  RegisterSized<TVODBEdit>(121, 21);
  RegisterComponentClass<TVOMenuItem>();
  RegisterComponentClass<TVOPopupMenu>();
  RegisterComponentClass<TMenuPanel>();
  RegisterSized<TVODBGrid>(320, 120);
  RegisterSized<TVODBImage>(105, 105);
  RegisterSized<TVODBRadioGroup>(185, 105);
  RegisterSized<TVODBComboBox>(145, 21);
  RegisterSized<TVODBListBox>(121, 97);
  RegisterSized<TVOTabSet>(185, 21);
  RegisterSized<TVOTabSet32>(289, 193);
  RegisterSized<TVODBLookupCombo>(145, 21);
  RegisterSized<TVODBLookupList>(121, 97);
  RegisterSized<TVOComboBox>(145, 21);
  RegisterSized<TVOImage>(105, 105);
  RegisterSized<TVORadioButton>(113, 17);
  RegisterSized<TVOGauge>(185, 41);
  RegisterSized<TVOPageControl>(289, 193);
  RegisterSized<TVONoteBook>(150, 150);
  RegisterSized<TVOTreeView>(121, 97);
  RegisterSized<TVOLabel>(65, 17);
  RegisterSized<TVODBLabel>(65, 17);
  RegisterSized<TVOPanel>(185, 41);
  RegisterSized<TVOScrollPanel>(185, 41);
  RegisterSized<TVOListBox>(121, 97);
  RegisterComponentClass<TVOTable>();
  RegisterComponentClass<TVOQuery>();
  RegisterSized<TLabel>(65, 17);
  RegisterComponentClass<TSizeGripPanel>();
  RegisterComponentClass<TVOToolSubPanel>();
}
