// The data links of a screen window: relinking its data sources to the shared
// open data files, and releasing them again in an order that keeps the ones
// others depend on alive (see browseform.h).
//
// A relinked data source is marked 666 and holds the shared table of the open
// data file; the use count of that file counts the window once per data
// source. Releasing frees the data source and lowers the count, so a table
// another window still uses stays open.
#include <QColor>
#include <QPalette>
#include <QSet>

#include "controls/vocontrols.h"
#include "core/statuscodes.h"
#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "platform/database/fields.h"
#include "platform/database/query.h"
#include "platform/database/updateobject.h"
#include "platform/database/table.h"
#include "runtime/runtime.h"
#include "screens/browseform.h"
#include "screens/screendata.h"

namespace {

constexpr int TagDone = 666;
constexpr int TagOwnFile = 1;
constexpr int TagQueryObject = 2;

QList<TScreenSorcerer*> SorcerersOf(const TSysDBBrowseForm* form) {
  QList<TScreenSorcerer*> out;
  for (QObject* c : form->Components())
    if (auto* s = qobject_cast<TScreenSorcerer*>(c)) out << s;
  return out;
}

bool AutoEditSetting() {
  const auto& hook = DataFileSettingHooks().AutoEdit;
  return hook && hook();
}

// A data edit takes typing while its record is being edited or inserted, or
// when typing may start the edit (AutoEdit).
// An edit that takes no typing shows it: greyed, with a hint that says why.
void UpdateEditable(TScreenSorcerer* s) {
  const TDataSetState state = s->State();
  const bool open = state == dsEdit || state == dsInsert || (state == dsBrowse && s->AutoEdit);
  for (const QPointer<QWidget>& w : s->BoundControls) {
    auto* edit = qobject_cast<TVODBEdit*>(w.data());
    if (!edit || edit->isReadOnly() == !open) continue;
    edit->setReadOnly(!open);
    QPalette palette = edit->palette();
    if (!open) {
      edit->setProperty("EditableBase", palette.color(QPalette::Base));
      edit->setProperty("EditableHint", edit->toolTip());
      palette.setColor(QPalette::Base, palette.color(QPalette::Window));
      edit->setToolTip(QStringLiteral("This record is not being edited: Record > Create begins a new one, "
                                      "Record > Edit changes this one."));
    } else {
      const QVariant base = edit->property("EditableBase");
      if (base.isValid()) palette.setColor(QPalette::Base, base.value<QColor>());
      edit->setToolTip(edit->property("EditableHint").toString());
    }
    edit->setPalette(palette);
  }
}

// The data-aware edits and labels of the window that name the data source
// show the fields of the current record, and a typed edit goes back into its
// field when the record is posted.
void BindControls(TSysDBBrowseForm* form, TScreenSorcerer* s) {
  s->BoundControls.clear();
  for (QObject* c : form->Components()) {
    const QString source = c->property("DataSource").toString();
    if (auto* grid = qobject_cast<TVODBGrid*>(c); grid && source.compare(s->DesignName, Qt::CaseInsensitive) == 0)
      grid->SetDataLink(s);  // the grid reads the shared table's records
    if (!source.isEmpty() && source.compare(s->DesignName, Qt::CaseInsensitive) == 0 &&
        (qobject_cast<TVODBEdit*>(c) || qobject_cast<TVODBLabel*>(c)))
      s->BoundControls << qobject_cast<QWidget*>(c);
  }
  if (s->BoundControls.isEmpty()) return;
  QPointer<TScreenSorcerer> self(s);
  auto field = [self](QWidget* w) -> TField* {
    TDataSet* ds = self ? self->DataSet() : nullptr;
    return ds && ds->Active() ? ds->FindField(w->property("DataField").toString()) : nullptr;
  };
  s->OnDataChange = [self, field](TDataSource*, TField*) {
    if (!self) return;
    for (const QPointer<QWidget>& w : self->BoundControls) {
      if (!w) continue;
      TField* f = field(w);
      const QString text = f ? f->AsString() : QString();
      if (auto* edit = qobject_cast<TVODBEdit*>(w.data())) {
        edit->setText(text);
        edit->setModified(false);
      } else if (auto* label = qobject_cast<TVODBLabel*>(w.data())) {
        label->setText(text);
      }
    }
  };
  s->OnUpdateData = [self, field](TDataSource*) {
    if (!self) return;
    for (const QPointer<QWidget>& w : self->BoundControls) {
      auto* edit = qobject_cast<TVODBEdit*>(w.data());
      if (!edit || !edit->isModified()) continue;
      if (TField* f = field(edit)) f->SetAsString(edit->text());
      edit->setModified(false);
    }
  };
  s->OnStateChange = [self](TDataSource*) {
    if (self) UpdateEditable(self);
  };
  // The first key typed on a browsed record starts its edit; the record shown
  // again on that keeps what was typed.
  for (const QPointer<QWidget>& w : s->BoundControls)
    if (auto* edit = qobject_cast<TVODBEdit*>(w.data())) {
      QPointer<TVODBEdit> typedInto(edit);
      QObject::connect(edit, &QLineEdit::textEdited, s, [self, typedInto] {
        if (!self || !typedInto || self->State() != dsBrowse) return;
        const QString typed = typedInto->text();
        const int at = typedInto->cursorPosition();
        try {
          self->Edit();
        } catch (const std::exception&) {
        }
        if (!typedInto) return;
        if (typedInto->text() != typed) {
          typedInto->setText(typed);
          typedInto->setCursorPosition(at);
        }
        typedInto->setModified(true);
      });
    }
  s->OnDataChange(s, nullptr);
  UpdateEditable(s);
}

// One pass step on a table data source; true when it changed something.
bool RelinkTable(TSysDBBrowseForm* form, TScreenSorcerer* s, TScreenTable* table) {
  const QString alias = table->DatabaseName, name = table->TableName;
  s->SetStreamDataSet(nullptr);
  if (!OpenDataFile(alias, name, false)) return true;  // the next pass marks it done
  TDataSorcerer* shared = GetDataFileSorcerer(alias, name);
  s->setObjectName(shared ? shared->objectName() : s->objectName());
  s->LinkedAlias = alias;
  s->LinkedTable = name;
  s->LinkedTableFile = true;
  s->Master = table->MasterSource;
  s->AutoEdit = AutoEditSetting();
  if (shared && shared->DataSet()) {
    s->SetDataSet(shared->DataSet());
    BindControls(form, s);
  }
  if (s->Tag == TagOwnFile && shared) {
    form->HasDataFile = true;
    form->DataAlias = alias;
    form->DataTable = name;
    form->DataSource = shared;
    SelectCurrentDataFile(alias, name);
    SetDataFileForm(alias, name, form);
    form->SetFormMenu(form->UserMenu ? form->UserMenu.data() : form->RecordMenu());
  }
  s->Tag = TagDone;
  delete table;
  form->DataLinked = true;
  return true;
}

// A query with cached updates whose window the system closes under ";DBAPPLY"
// writes its pending changes first. The cache is committed only after the
// apply succeeded: a failed apply keeps the user's changes pending (and the
// query open) and leaves 30.
bool ApplyOnRelease(TQuery* q, bool forceClose) {
  if (!q->CachedUpdates() || !Interp().Cmd.OptDbApply || !forceClose || !q->UpdatesPending()) return true;
  try {
    q->ApplyUpdates();
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  q->CommitUpdates();
  return true;
}

}  // namespace

void TSysDBBrowseForm::SortOutDataLinks() {
  const QList<TScreenSorcerer*> all = SorcerersOf(this);
  for (TScreenSorcerer* s : all) {
    if (s->Tag == TagDone) continue;
    s->DesignName = s->objectName();
    s->setObjectName(s->objectName() + u'a');
  }
  HasDataFile = false;
  for (bool changed = true; changed;) {
    changed = false;
    for (TScreenSorcerer* s : SorcerersOf(this)) {
      if (s->Tag == TagQueryObject || s->Tag == TagDone) continue;
      QObject* data = s->StreamDataSet();
      if (auto* table = qobject_cast<TScreenTable*>(data)) {
        changed = RelinkTable(this, s, table);
      } else if (auto* query = qobject_cast<TVOQuery*>(data)) {
        // A data select's query: the window shares the open select's query
        // (one use of it per data source) instead of its own.
        if (TDataSorcerer* shared = OpenDataSelect(query->DSFileName, false)) {
          for (TSysDSFileInfo& e : DataFiles().OpenDataSelectTable)
            if (!e.Form) e.Form = this;
          s->SetStreamDataSet(nullptr);
          s->setObjectName(shared->objectName());
          for (const TSysDSFileInfo& e : DataFiles().OpenDataSelectTable)
            if (e.Sorcerer == shared) s->LinkedSelect = e.FileName;
          if (shared->DataSet()) {
            s->SetDataSet(shared->DataSet());
            BindControls(this, s);
          }
          s->Tag = TagDone;
          delete query;
          DataLinked = true;
          changed = true;
        }
      } else if (!s->DataSet()) {
        s->Tag = TagDone;
      }
      if (changed) break;
    }
  }
}

void TSysDBBrowseForm::TidyUp() {
  ReleaseOrder.clear();
  QList<TScreenSorcerer*> list = SorcerersOf(this);
  std::reverse(list.begin(), list.end());
  // S is needed while another data source still in the list, or an open
  // data select, follows it as its master or looks values up in it.
  auto looksUpIn = [](const TDataSorcerer* user, const QObject* source) {
    for (const TVOCalcField& c : user->VOCalcFields)
      if (c.LookupSource.data() == source) return true;
    return false;
  };
  auto needed = [&](TScreenSorcerer* s) {
    for (TScreenSorcerer* other : list) {
      if (other == s) continue;
      QObject* master = other->Master;
      if (!master)
        if (auto* t = qobject_cast<TScreenTable*>(other->StreamDataSet())) master = t->MasterSource;
      if (master == s || looksUpIn(other, s)) return true;
    }
    for (const TSysDSFileInfo& e : DataFiles().OpenDataSelectTable)
      if (auto* select = qobject_cast<TDataSorcerer*>(e.Sorcerer.data()); select && looksUpIn(select, s)) return true;
    return false;
  };
  RunTimeState& rt = Rt();
  while (!list.isEmpty()) {
    int pick = 0;
    while (pick < list.size() && needed(list[pick])) ++pick;
    if (pick == list.size()) pick = 0;  // a cycle: the first goes
    TScreenSorcerer* s = list.takeAt(pick);
    ReleaseOrder << s->objectName();
    const bool closeFile = s->Tag != TagQueryObject && s->LinkedTableFile;
    const QString alias = s->LinkedAlias, table = s->LinkedTable;
    if (auto* q = qobject_cast<TQuery*>(s->DataSet()); q && !ApplyOnRelease(q, SystemClose)) continue;
    if (s->Tag == TagQueryObject) {
      if (TDataSet* ds = s->DataSet()) {
        try {
          if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
          ds->Close();
        } catch (const std::exception&) {
        }
      }
      continue;
    }
    if (s == DataSource) DataSource = nullptr;
    const QString select = s->LinkedSelect;
    delete s;
    const int error = rt.ErrorCode;
    if (closeFile) CloseDataFile(alias, table);
    if (!select.isEmpty()) CloseDataSelect(select);
    rt.ErrorCode = error;
  }
  // The live queries made from the screen's own descriptions go with the
  // load they belong to: a reload describes them again.
  for (TQuery* q : findChildren<TQuery*>(Qt::FindDirectChildrenOnly))
    if (q->property("VelmoraScreenQuery").toBool()) {
      try {
        if (q->State() == dsEdit || q->State() == dsInsert) q->Cancel();
      } catch (const std::exception&) {
      }
      delete q;
    }
  FreeDeferredDataSelects();
  for (TSysDataFileInfo& e : DataFiles().OpenDataFileTable)
    if (e.Form == this) e.Form = nullptr;
  for (TSysDSFileInfo& e : DataFiles().OpenDataSelectTable)
    if (e.Form == this) e.Form = nullptr;
  HasDataFile = false;
  DataSource = nullptr;
}
