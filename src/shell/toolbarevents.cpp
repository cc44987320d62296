// The controls of a toolbar run their event pairs as actions of the main
// window (RunObjectAction): WireToolbarEvents points their clicks,
// double-clicks, focus changes, keys and page changes at the main window's
// object handlers, once per control, whichever toolbar they sit on (a
// screen's toolbar lends its sub-panels to the main toolbar while the screen
// is active; its controls keep their wiring).
//
// A click, double-click or key does nothing while a program runs under the
// mouse lock and no window is being edited; entering, leaving and page
// changes always run. A page control or tab set asks its BeforeChange pair
// before a change stands: Qt reports a change after the fact, so the old page
// is put back while the pair runs and the new one taken only when allowed.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "controls/controls.h"
#include "controls/tabguard.h"
#include "controls/toolbar.h"
#include "interpreter/interpstate.h"
#include "interpreter/useractions.h"
#include "platform/componentclasses.h"
#include "runtime/runtime.h"
#include "shell/mainform.h"

namespace {

template <typename... T>
bool IsOneOf(const QObject* o) {
  return (... || (qobject_cast<const T*>(o) != nullptr));
}

bool ClickClass(const QObject* o) {
  return IsOneOf<TVOCheckBox, TVORadioButton, TVODBCheckBox, TVODBRadioGroup, TVOButton, TVONewButton, TVOPlainButton,
                 TVODBListBox, TVODBComboBox, TVOComboBox, TVODBLookupCombo, TVODBLookupList, TVOTabSet, TVODBGrid>(o);
}
bool DblClickClass(const QObject* o) { return IsOneOf<TVOEdit, TVODBEdit, TVOImage, TVODBImage, TVODBGrid>(o); }
bool EnterExitClass(const QObject* o) {
  return IsOneOf<TVOEdit, TVODBEdit, TVOImage, TVODBImage, TVOMemo, TVODBMemo, TVODBGrid, TVODBComboBox, TVODBListBox,
                 TVODBLookupCombo, TVODBLookupList, TVOComboBox>(o);
}
bool KeyClass(const QObject* o) {
  return IsOneOf<TVOEdit, TVODBEdit, TVOImage, TVODBImage, TVOMemo, TVODBMemo, TVODBGrid>(o);
}

void RunPair(QObject* control, const QString& event) {
  const VOEventPair pair = EventPairOf(control, event);
  if (!pair.Prog.isEmpty() || !pair.Label.isEmpty()) RunObjectAction(pair.Prog, pair.Label, control);
}

// The control an event of a widget belongs to: the widget itself, or the
// scroll area whose viewport it is.
QObject* ControlOf(QObject* watched) {
  if (auto* w = qobject_cast<QWidget*>(watched); w && w->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w) return area;
  return watched;
}

// Mouse, focus and key events of the wired controls, to the main window.
class ToolbarEventFilter : public QObject {
 public:
  explicit ToolbarEventFilter(TSysIntMainForm* main) : QObject(main), main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QObject* control = ControlOf(watched);
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        // Buttons and boxes report their clicks themselves.
        if (ClickClass(control) && !qobject_cast<QAbstractButton*>(control) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
          main_->ObjectClick(control);
        break;
      case QEvent::MouseButtonDblClick:
        if (DblClickClass(control)) main_->ObjectDblClick(control);
        break;
      case QEvent::FocusIn:
        if (watched == control && EnterExitClass(control)) main_->ObjectEnter(control);
        break;
      case QEvent::FocusOut:
        if (watched == control && EnterExitClass(control)) main_->ObjectExit(control);
        break;
      case QEvent::KeyPress: {
        if (watched != control || !qobject_cast<TVODBGrid*>(control)) break;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const VOEventPair pair = EventPairOf(control, QStringLiteral("Key"));
        // A grid with a key program keeps Up and Down for it.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && !pair.Prog.isEmpty() && !pair.Label.isEmpty()) return true;
        break;
      }
      case QEvent::KeyRelease:
        if (watched == control && KeyClass(control) && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
          main_->ObjectKey(control);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TSysIntMainForm* main_;
};

template <typename Tabs>
void WireTabChanges(TSysIntMainForm* main, Tabs* tabs) {
  GuardTabChanges(
      main, tabs,
      [main](QWidget* w) {
        bool allow = true;
        main->ObjectBeforeChange(w, allow);
        return allow;
      },
      [main](QWidget* w) { main->ObjectAfterChange(w); });
}

}  // namespace

void TSysIntMainForm::WireToolbarEvents(TVOToolbar* toolbar) {
  if (!toolbar) return;
  if (!toolbarEvents_) toolbarEvents_ = new ToolbarEventFilter(this);
  for (TVOToolSubPanel* panel : toolbar->SubPanels()) {
    for (QObject* c : panel->findChildren<QObject*>()) {
      auto* w = qobject_cast<QWidget*>(c);
      if (!w || ComponentClassName(c).isEmpty() || c->property("VelmoraToolbarWired").toBool()) continue;
      c->setProperty("VelmoraToolbarWired", true);
      w->installEventFilter(toolbarEvents_);
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->installEventFilter(toolbarEvents_);
      if (auto* button = qobject_cast<QAbstractButton*>(w); button && ClickClass(c))
        connect(button, &QAbstractButton::clicked, this, [this, button] { ObjectClick(button); });
      if (qobject_cast<TVONewButton*>(c)) w->setCursor(Qt::PointingHandCursor);
      if (auto* tree = qobject_cast<TVOTreeView*>(c))
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree] { ObjectTreeChange(tree); });
      if (auto* tabs = qobject_cast<TVOTabSet32*>(c)) WireTabChanges(this, tabs);
      if (auto* pages = qobject_cast<TVOPageControl*>(c)) WireTabChanges(this, pages);
    }
  }
}

namespace {
// Clicks, double-clicks and keys wait while a program runs under the mouse lock.
bool InputLocked(const TSysIntMainForm* main) {
  return Rt().ProgramRunning && Interp().Kept.MouseLock && !main->IsCurrentlyEditing();
}
}  // namespace

void TSysIntMainForm::ObjectDblClick(QObject* sender) {
  if (sender && !InputLocked(this)) RunPair(sender, QStringLiteral("DblClick"));
}
void TSysIntMainForm::ObjectEnter(QObject* sender) {
  if (sender) RunPair(sender, QStringLiteral("Enter"));
}
void TSysIntMainForm::ObjectExit(QObject* sender) {
  if (sender) RunPair(sender, QStringLiteral("Exit"));
}
void TSysIntMainForm::ObjectKey(QObject* sender) {
  if (sender && !InputLocked(this)) RunPair(sender, QStringLiteral("Key"));
}
void TSysIntMainForm::ObjectTreeChange(QObject* sender) {
  if (sender) RunPair(sender, QStringLiteral("Change"));
}
void TSysIntMainForm::ObjectAfterChange(QObject* sender) {
  if (sender) RunPair(sender, QStringLiteral("AfterChange"));
}
void TSysIntMainForm::ObjectBeforeChange(QObject* sender, bool& allowChange) {
  if (!sender) return;
  QPointer<QObject> guard(sender);
  RunPair(sender, QStringLiteral("BeforeChange"));
  if (!guard) {
    allowChange = false;
    return;
  }
  if (auto* tabs = qobject_cast<TVOTabSet32*>(guard.data())) allowChange = tabs->AllowChange;
  if (auto* pages = qobject_cast<TVOPageControl*>(guard.data())) allowChange = pages->AllowChange;
}
