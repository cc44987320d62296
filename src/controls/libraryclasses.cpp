// The class library's plain classes on screens; see libraryclasses.h.
#include "controls/libraryclasses.h"

#include <algorithm>

#include "platform/componentclasses.h"

// A sunken box frame that never takes focus, 50 by 50 until a stream sets its bounds.
TBevel::TBevel(QWidget* parent) : QFrame(parent), VOControl(this, false) {
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  setFocusPolicy(Qt::NoFocus);
  resize(50, 50);
}

// The items' texts in row order.
QStringList TListBox::VoItems() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << item(i)->text();
  return out;
}

// Replaces every item with the given texts.
void TListBox::VoSetItems(const QStringList& items) {
  clear();
  addItems(items);
}

// The classes are registered first, then lists of kept property names keyed by meta-object. The
// QWidget list applies only to objects that AsVOControl recognizes, through the predicate.
void RegisterLibraryClasses() {
  RegisterComponentClass<TPanel>();
  RegisterComponentClass<TListBox>();
  RegisterComponentClass<TBevel>();
  // What the library's control bases publish (the lists of the controls'
  // own descriptions); a class that models one of them reads it itself.
  RegisterKeptProperties(&QWidget::staticMetaObject,
                         {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                          QStringLiteral("Height"), QStringLiteral("Align"), QStringLiteral("BorderStyle"),
                          QStringLiteral("Color"), QStringLiteral("Ctl3D"), QStringLiteral("Cursor"),
                          QStringLiteral("DragCursor"), QStringLiteral("DragMode"), QStringLiteral("Enabled"),
                          QStringLiteral("Font"), QStringLiteral("HelpContext"), QStringLiteral("Hint"),
                          QStringLiteral("ParentColor"), QStringLiteral("ParentCtl3D"), QStringLiteral("ParentFont"),
                          QStringLiteral("ParentShowHint"), QStringLiteral("PopupMenu"), QStringLiteral("ShowHint"),
                          QStringLiteral("TabOrder"), QStringLiteral("TabStop"), QStringLiteral("Tag"),
                          QStringLiteral("Visible")},
                         [](const QObject* o) { return AsVOControl(const_cast<QObject*>(o)) != nullptr; });
  // The bevel's and list box's own published properties are kept in the same way.
  RegisterKeptProperties(&TBevel::staticMetaObject, {QStringLiteral("Shape"), QStringLiteral("Style")});
  RegisterKeptProperties(&TListBox::staticMetaObject,
                         {QStringLiteral("Columns"), QStringLiteral("ExtendedSelect"), QStringLiteral("IntegralHeight"),
                          QStringLiteral("ItemHeight"), QStringLiteral("MultiSelect"), QStringLiteral("Sorted"),
                          QStringLiteral("Style")});
  // A component that is not a control records where the designer placed it.
  RegisterKeptProperties(&QObject::staticMetaObject, {QStringLiteral("Left"), QStringLiteral("Top")});
}

namespace {

// Each direct child widget that is not a window is handled here. A TabStop streamed as False turns
// tab focus into click focus only. An integer TabOrder enters the chain for this level, and the
// child's own children are ordered first by recursion. Children without a TabOrder are left out of
// the chain.
void ApplyWithin(QWidget* parent) {
  std::vector<std::pair<qint64, QWidget*>> ordered;
  for (QObject* c : parent->children()) {
    auto* w = qobject_cast<QWidget*>(c);
    if (!w || w->isWindow()) continue;
    if (const auto stop = KeptStreamProperty(w, QStringLiteral("TabStop"));
        stop && stop->Type == StreamValueType::False && (w->focusPolicy() & Qt::TabFocus))
      w->setFocusPolicy(Qt::ClickFocus);
    if (const auto order = KeptStreamProperty(w, QStringLiteral("TabOrder")); order && order->IsInteger())
      ordered.emplace_back(order->Int, w);
    ApplyWithin(w);
  }
  // The stable sort keeps children with equal TabOrder in their child order. For A, B and C with
  // TabOrders 2, 0 and 1, the chain is B, C, A: setTabOrder(B, C), then setTabOrder(C, A).
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1].second, ordered[i].second);
}

}  // namespace

// A null root does nothing.
void ApplyStreamTabOrder(QWidget* root) {
  if (root) ApplyWithin(root);
}
