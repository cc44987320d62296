// Texts and conditions kept in the controls' VoParams (see browseform.h).
//
// A designer gives a control a text that is an expression ("TEXT VAR") and
// conditions that decide whether it is read-only, visible or enabled. A plain
// text is no expression and changes nothing. A failing condition changes
// nothing and leaves no error behind; a failing text keeps the control's text
// and its error stays until the end of ApplyTextVars, which clears it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include "controls/controls.h"
#include "interpreter/interpstate.h"
#include "language/conditions.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "language/varstore.h"
#include "core/statuscodes.h"
#include "platform/componentclasses.h"
#include "runtime/runtime.h"
#include "screens/browseform.h"
#include "screens/memoryfill.h"
#include "screens/screenfile.h"

namespace {

bool ClassIn(const QObject* c, std::initializer_list<const char*> classes) {
  const QString name = ComponentClassName(c);
  for (const char* cls : classes)
    if (name == QLatin1String(cls)) return true;
  return false;
}

// The classes whose VoParams carry texts and conditions at all.
bool HasParams(const QObject* c) {
  return ClassIn(c, {"TVOLabel", "TVODBLabel", "TVODBEdit", "TVOEdit", "TVOButton", "TVONewButton", "TVOPlainButton",
                     "TVOPanel", "TVOScrollPanel", "TVORadioButton", "TVODBRadioGroup", "TVOCheckBox", "TVODBCheckBox",
                     "TVOComboBox", "TVODBComboBox", "TVODBLookupCombo", "TVOListBox", "TVODBListBox",
                     "TVODBLookupList", "TVOTreeView", "TVOPageControl", "TVODBGrid", "TVOMenuItem", "TVOPopupMenu"});
}

QString ParamOf(const QObject* c, const QString& key) { return GetControlStyleName(c, key); }

// The value of a text expression; false when it is plain or fails.
bool EvaluateTextVar(const QString& text, QString& result) {
  if (text.isEmpty() || IsPlainText(text)) return false;
  RunTimeState& rt = Rt();
  const int error = rt.ErrorCode, state = rt.StateCode;
  rt.ErrorCode = rt.StateCode = 0;
  QString bracketed;
  bool ok = BracketPrecedence(text, bracketed);
  if (ok) {
    Ev().ExpressionString = bracketed;
    Evaluate();
    ok = rt.ErrorCode == 0 && rt.StateCode == 0;
    result = Ev().ExpressionString;
  }
  if (ok) rt.ErrorCode = error, rt.StateCode = state;
  return ok;
}

// A condition's answer; false when it is empty or fails (which leaves no error).
bool EvaluateCondition(QString condition, bool& answer) {
  if (condition.isEmpty()) return false;
  if (condition.startsWith(QLatin1String(";IF"), Qt::CaseInsensitive)) condition.remove(0, 3);
  RunTimeState& rt = Rt();
  Interp().OptIfResult = true;
  answer = EvalCondition(u'(' + condition + u')');
  if (rt.ErrorCode != 0 || rt.StateCode != 0) {
    rt.ErrorCode = rt.StateCode = 0;
    return false;
  }
  return true;
}

void SetItems(QObject* c, const QString& result) {
  // The items go first; one letter then names memory variables, a longer
  // text lists the items.
  auto* combo = qobject_cast<QComboBox*>(c);
  auto* list = qobject_cast<QListWidget*>(c);
  if (combo) combo->clear();
  if (list) list->clear();
  if (result.size() == 1) {
    if (combo) FillComboFromMemory(combo, result[0]);
    if (list) FillListFromMemory(list, result[0]);
  } else if (result.size() > 1) {
    if (combo) combo->addItems(result.split(u','));
    if (list) list->addItems(result.split(u','));
  }
}

void SetReadOnly(QObject* c, bool readOnly) {
  if (auto* edit = qobject_cast<QLineEdit*>(c)) {
    edit->setReadOnly(readOnly);
  } else if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
    view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
  } else if (auto* w = qobject_cast<QWidget*>(c)) {
    // Boxes and groups have no read-only state of their own: they ignore the
    // mouse and keep the keyboard out.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    w->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
  }
}

}  // namespace

QString GetControlStyleName(const QObject* c, const QString& key) {
  if (!c || !HasParams(c)) return {};
  if (const auto* item = qobject_cast<const TVOMenuItem*>(c)) return VoParam(item->VoParams, key);
  if (const VOControl* vo = AsVOControl(const_cast<QObject*>(c))) return VoParam(vo->VoParams, key);
  return VoParam(c->property("VoParams").toStringList(), key);
}

bool SetControlParam(QObject* c, const QString& key, const QString& value) {
  if (!c || !HasParams(c)) return false;
  if (auto* item = qobject_cast<TVOMenuItem*>(c)) {
    SetVoParam(item->VoParams, key, value);
  } else if (VOControl* vo = AsVOControl(c)) {
    SetVoParam(vo->VoParams, key, value);
  } else {
    QStringList params = c->property("VoParams").toStringList();
    SetVoParam(params, key, value);
    c->setProperty("VoParams", params);
  }
  return true;
}

void TSysDBBrowseForm::ApplyTextVars() {
  RunTimeState& rt = Rt();
  for (QObject* c : Components()) {
    const bool caption = ClassIn(c, {"TVOLabel", "TVOButton", "TVONewButton", "TVOPlainButton", "TVOPanel",
                                     "TVORadioButton", "TVODBRadioGroup", "TVOCheckBox", "TVODBCheckBox", "TVOMenuItem"});
    const bool text = ClassIn(c, {"TVOEdit"});
    const bool items = ClassIn(c, {"TVOComboBox", "TVODBComboBox", "TVOListBox", "TVODBListBox"});
    if (auto* grid = qobject_cast<TVODBGrid*>(c)) ApplyGridTitles(grid);
    if (!caption && !text && !items) continue;
    QString result;
    if (!EvaluateTextVar(ParamOf(c, QStringLiteral("TEXT VAR")), result)) continue;
    if (items) SetItems(c, result);
    else c->setProperty(text ? "Text" : "Caption", result);
  }
  rt.ErrorCode = rt.StateCode = 0;
}

void TSysDBBrowseForm::ApplyConditions() {
  RunTimeState& rt = Rt();
  if (!ScreenFormat35(FormatMajor, FormatMinor)) return;
  QWidget* active = focusWidget();
  for (QObject* c : Components()) {
    VOControl* vo = AsVOControl(c);
    if (!vo || vo->Tag < 16384) continue;
    bool answer = false;
    if (ClassIn(c, {"TVODBEdit", "TVODBLookupCombo", "TVODBComboBox", "TVODBListBox", "TVODBLookupList",
                    "TVODBCheckBox", "TVODBRadioGroup", "TVOTreeView", "TVOEdit", "TVODBGrid"}) &&
        EvaluateCondition(ParamOf(c, QStringLiteral("READ ONLY IF")), answer))
      SetReadOnly(c, answer);
    // The control the user is in is never hidden or disabled under them.
    if (active && (vo->Widget() == active || vo->Widget()->isAncestorOf(active))) {
      if (auto* grid = qobject_cast<TVODBGrid*>(c)) ApplyGridColumnVisibility(grid);
      continue;
    }
    if (EvaluateCondition(ParamOf(c, QStringLiteral("VISIBLE IF")), answer)) vo->VoSetVisible(answer);
    if (EvaluateCondition(ParamOf(c, QStringLiteral("ENABLED IF")), answer)) vo->Widget()->setEnabled(answer);
    if (auto* grid = qobject_cast<TVODBGrid*>(c)) ApplyGridColumnVisibility(grid);
  }
  rt.ErrorCode = rt.StateCode = 0;
}

// ---- Grids ----

void TSysDBBrowseForm::ApplyGridTitles(TVODBGrid* grid) {
  bool changed = false;
  for (int i = 0; i < grid->ColumnTitleVars.size(); ++i) {
    QString result;
    if (!EvaluateTextVar(grid->ColumnTitleVars[i], result)) continue;
    while (grid->ColumnTitles.size() <= i) grid->ColumnTitles << QString();
    if (result == grid->ColumnTitles[i]) continue;
    grid->ColumnTitles[i] = result;
    changed = true;
  }
  if (changed) grid->ColumnsChanged();
  ApplyGridPopupTexts(grid);
}

void TSysDBBrowseForm::ApplyGridColumnVisibility(TVODBGrid* grid) {
  bool changed = false;
  const QString hidden = QStringLiteral("%%%");
  for (int i = 0; i < grid->ColumnVisibleIF.size() && i < grid->ColumnFields.size(); ++i) {
    bool shown = false;
    if (!EvaluateCondition(grid->ColumnVisibleIF[i], shown)) continue;
    QString& field = grid->ColumnFields[i];
    if (shown && field.startsWith(hidden)) {
      field.remove(0, 3);
      changed = true;
    } else if (!shown && !field.startsWith(hidden)) {
      field.prepend(hidden);
      changed = true;
    }
  }
  if (changed) grid->ColumnsChanged();
  ApplyGridPopupConditions(grid);
}

// An item whose text expression gives nothing is hidden.
void TSysDBBrowseForm::ApplyGridPopupTexts(TVODBGrid* grid) {
  RunTimeState& rt = Rt();
  const QMenu* menu = grid->ActivePopup();
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    auto* item = qobject_cast<TVOMenuItem*>(a);
    if (!item) continue;
    const QString text = VoParam(item->VoParams, QStringLiteral("TEXT VAR"));
    if (text.isEmpty() || IsPlainText(text)) continue;
    rt.StateCode = 0;
    QString result;
    QString bracketed;
    if (BracketPrecedence(text, bracketed)) {
      Ev().ExpressionString = bracketed;
      Evaluate();
      result = Ev().ExpressionString;
    }
    if (rt.ErrorCode != 0 || rt.StateCode != 0) continue;  // a failing text keeps the caption
    item->setText(result);
    if (result.isEmpty()) item->setVisible(false);
  }
}

void TSysDBBrowseForm::ApplyGridPopupConditions(TVODBGrid* grid) {
  RunTimeState& rt = Rt();
  rt.ErrorCode = rt.StateCode = 0;
  const QMenu* menu = grid->ActivePopup();
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    auto* item = qobject_cast<TVOMenuItem*>(a);
    if (!item) continue;
    bool answer = false;
    if (EvaluateCondition(VoParam(item->VoParams, QStringLiteral("VISIBLE IF")), answer)) item->setVisible(answer);
    if (EvaluateCondition(VoParam(item->VoParams, QStringLiteral("ENABLED IF")), answer)) item->setEnabled(answer);
  }
}
