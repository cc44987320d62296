// The data-source component (see datasorcerer.h).
#include "database/datasorcerer.h"

#include <algorithm>

#include "core/errors.h"
#include "database/datafiles.h"
#include "platform/database/query.h"
#include "platform/database/updateobject.h"
#include "platform/database/table.h"

namespace {

// Every live data source, for the two sides of a share to find each other.
std::vector<TDataSorcerer*>& Registry() {
  static auto* all = new std::vector<TDataSorcerer*>;  // outlives every static owner
  return *all;
}

// Window and data source names are matched without regard to case, so "OrderForm" and "orderform"
// pair up.
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Always throws: for kind "Table" the message reads "Only available for a Table DataSet.".
[[noreturn]] void OnlyFor(const char* kind) {
  throw EDatabaseError(QStringLiteral("Only available for a %1 DataSet.").arg(QLatin1String(kind)));
}

}  // namespace

// The owner of the open data files gets the fixed window name; any other owner gives its class
// name minus the first letter, so class "TOrderForm" gives "OrderForm". Without an owner the
// window name stays empty, and no apprentice with a non-empty SorcererForm can match it.
TDataSorcerer::TDataSorcerer(QObject* owner) : TDataSource(owner) {
  if (owner && owner == DataFiles().Owner.get()) windowName_ = QStringLiteral("SysIntMainForm");
  else if (owner) windowName_ = QString::fromLatin1(owner->metaObject()->className()).mid(1);
  // Registered at once, before any name or data set, so each side can find the other whichever is
  // created first.
  Registry().push_back(this);
  // Every rename, including one made by a sorcerer on its apprentices, goes through NameChanged.
  connect(this, &QObject::objectNameChanged, this, [this] { NameChanged(); });
}

TDataSorcerer::~TDataSorcerer() {
  // Set first so that the lookups in the registry skip this source and Unlink does not call
  // OnUnLinked on a dying object.
  destroying_ = true;
  // As an apprentice: leave the sorcerer's list.
  if (linked_) Unlink();
  // As a sorcerer: the apprentices drop the shared data set.
  UnlinkApprentices();
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TDataSorcerer::SetDataSet(TDataSet* dataSet) {
  // The base setter runs first so that DataSet() below already returns the new data set.
  TDataSource::SetDataSet(dataSet);
  // Ownership means the data set has the same parent window as this source.
  const bool own = dataSet && parent() && dataSet->parent() == parent();
  // A sorcerer given a foreign data set frees its apprentices before it turns apprentice, because
  // once it is an apprentice nothing would unlink them.
  if (ability_ == Sorcerer && !own) UnlinkApprentices();
  ability_ = own ? Sorcerer : Apprentice;
  // A data set handed over by a window that shares it directly stays: only
  // the link decides what a linked apprentice shows.
  if (ability_ == Sorcerer) CollectAndLink();
}

int TDataSorcerer::DataSetType() const {
  TDataSet* ds = DataSet();
  // A table is tested before a query; no data set, or any other kind, gives dtNone.
  if (qobject_cast<TTable*>(ds)) return dtTable;
  if (qobject_cast<TQuery*>(ds)) return dtQuery;
  return dtNone;
}

void TDataSorcerer::SetSorcererForm(const QString& form) {
  sorcererForm_ = form;
  // The old link is dropped first; FindSorcerer then looks for a match only when this is a named
  // apprentice.
  if (linked_) Unlink();
  FindSorcerer();
}

QStringList TDataSorcerer::ApprenticeForms() const {
  QStringList out;
  for (const QPointer<TDataSorcerer>& a : apprentices_)
    if (a) out << a->windowName_ + u'=' + a->objectName();
  return out;
}

void TDataSorcerer::RelinkApprentices() {
  // Only a sorcerer has apprentices to collect; for an apprentice this does nothing.
  if (ability_ == Sorcerer) CollectAndLink();
}

void TDataSorcerer::NameChanged() {
  const QString name = objectName();
  // Guards against re-entry: a sorcerer sets each apprentice's name_ before renaming it, so the
  // apprentice's own NameChanged returns here and does not unlink.
  if (name == name_) return;
  name_ = name;
  if (ability_ == Sorcerer) {
    // The apprentices follow, so that they stay linked.
    for (const QPointer<TDataSorcerer>& a : std::vector<QPointer<TDataSorcerer>>(apprentices_)) {
      if (!a) continue;
      a->name_ = name;
      a->setObjectName(name);
    }
    return;
  }
  // A renamed apprentice no longer matches its sorcerer, so it unlinks and searches under the new
  // name.
  if (linked_) Unlink();
  FindSorcerer();
}

void TDataSorcerer::FindSorcerer() {
  // Only a named apprentice with a SorcererForm, not being destroyed, can search.
  if (destroying_ || ability_ != Apprentice || objectName().isEmpty() || sorcererForm_.isEmpty()) return;
  // A copy, because the relinking below calls OnLinked, which may create or destroy data sources
  // and so change the registry.
  for (TDataSorcerer* r : std::vector<TDataSorcerer*>(Registry())) {
    if (r == this || r->destroying_ || r->ability_ != Sorcerer) continue;
    // Rather than linking this one alone, the matching sorcerer re-collects all its apprentices by
    // setting its own data set again.
    if (Same(r->windowName_, sorcererForm_) && Same(r->objectName(), objectName())) r->SetDataSet(r->DataSet());
  }
}

void TDataSorcerer::CollectAndLink() {
  // The list is rebuilt from scratch on every call.
  apprentices_.clear();
  // An unnamed sorcerer keeps no apprentices.
  if (objectName().isEmpty()) return;
  for (TDataSorcerer* r : Registry()) {
    if (r == this || r->destroying_ || r->ability_ != Apprentice) continue;
    if (Same(r->sorcererForm_, windowName_) && Same(r->objectName(), objectName())) apprentices_.emplace_back(r);
  }
  // A copy, because OnLinked may reach back into this list.
  for (const QPointer<TDataSorcerer>& a : std::vector<QPointer<TDataSorcerer>>(apprentices_)) {
    if (!a) continue;
    // Linked even when it already shows this data set.
    a->linked_ = this;
    // An apprentice already on this data set is not set again and gets no OnLinked.
    if (a->DataSet() == DataSet()) continue;
    // The base setter is used so the apprentice's ability is not re-evaluated; through the
    // override, an apprentice on the sorcerer's own window would turn sorcerer.
    a->TDataSource::SetDataSet(DataSet());
    if (a->OnLinked) a->OnLinked(this);
  }
}

void TDataSorcerer::Unlink() {
  // Kept aside because linked_ is cleared below.
  QPointer<TDataSorcerer> sorcerer = linked_;
  // OnUnLinked is called only while this source is alive and its sorcerer still exists.
  if (!destroying_ && OnUnLinked && sorcerer) OnUnLinked(sorcerer.data());
  linked_ = nullptr;
  // An unlinked apprentice shows no data set until it links again.
  TDataSource::SetDataSet(nullptr);
  if (sorcerer) {
    auto& list = sorcerer->apprentices_;
    list.erase(std::remove(list.begin(), list.end(), QPointer<TDataSorcerer>(this)), list.end());
  }
}

void TDataSorcerer::UnlinkApprentices() {
  // Copied and cleared first because each Unlink erases itself from this list; an apprentice now
  // linked to another sorcerer is left alone.
  const std::vector<QPointer<TDataSorcerer>> list = apprentices_;
  apprentices_.clear();
  for (const QPointer<TDataSorcerer>& a : list)
    if (a && a->linked_ == this) a->Unlink();
}

// ---- Forwarded properties ----

namespace {
template <typename T>
T* As(TDataSet* ds) {
  // Null for no data set or one of another kind, which is how every forwarder below turns into an
  // empty read or an ignored write.
  return qobject_cast<T*>(ds);
}
}  // namespace

void TDataSorcerer::SetActive(bool active) {
  // Without a data set, opening or closing does nothing.
  if (TDataSet* ds = DataSet()) active ? ds->Open() : ds->Close();
}
QString TDataSorcerer::Filter() const { return DataSet() ? DataSet()->Filter() : QString(); }
void TDataSorcerer::SetFilter(const QString& text) {
  if (DataSet()) DataSet()->SetFilter(text);
}
bool TDataSorcerer::Filtered() const { return DataSet() && DataSet()->Filtered(); }
void TDataSorcerer::SetFiltered(bool filtered) {
  if (DataSet()) DataSet()->SetFiltered(filtered);
}
QString TDataSorcerer::DatabaseName() const {
  // Both tables and queries carry a database name; any other kind reads as empty.
  if (auto* t = As<TTable>(DataSet())) return t->DatabaseName;
  if (auto* q = As<TQuery>(DataSet())) return q->DatabaseName;
  return QString();
}
void TDataSorcerer::SetDatabaseName(const QString& name) {
  if (auto* t = As<TTable>(DataSet())) t->DatabaseName = name;
  else if (auto* q = As<TQuery>(DataSet())) q->DatabaseName = name;
}
QString TDataSorcerer::TableName() const {
  auto* t = As<TTable>(DataSet());
  return t ? t->TableName : QString();
}
void TDataSorcerer::SetTableName(const QString& name) {
  if (auto* t = As<TTable>(DataSet())) t->TableName = name;
}
QString TDataSorcerer::IndexName() const {
  auto* t = As<TTable>(DataSet());
  return t ? t->IndexName() : QString();
}
void TDataSorcerer::SetIndexName(const QString& name) {
  if (auto* t = As<TTable>(DataSet())) t->SetIndexName(name);
}
QString TDataSorcerer::IndexFieldNames() const {
  auto* t = As<TTable>(DataSet());
  return t ? t->IndexFieldNames() : QString();
}
void TDataSorcerer::SetIndexFieldNames(const QString& fields) {
  if (auto* t = As<TTable>(DataSet())) t->SetIndexFieldNames(fields);
}
QString TDataSorcerer::MasterFields() const {
  auto* t = As<TTable>(DataSet());
  return t ? t->MasterFields() : QString();
}
void TDataSorcerer::SetMasterFields(const QString& fields) {
  if (auto* t = As<TTable>(DataSet())) t->SetMasterFields(fields);
}
bool TDataSorcerer::Exclusive() const {
  auto* t = As<TTable>(DataSet());
  return t && t->Exclusive;
}
void TDataSorcerer::SetExclusive(bool exclusive) {
  if (auto* t = As<TTable>(DataSet())) t->Exclusive = exclusive;
}
bool TDataSorcerer::ReadOnly() const {
  auto* t = As<TTable>(DataSet());
  return t && t->ReadOnly;
}
void TDataSorcerer::SetReadOnly(bool readOnly) {
  if (auto* t = As<TTable>(DataSet())) t->ReadOnly = readOnly;
}
QStringList TDataSorcerer::SQL() const {
  auto* q = As<TQuery>(DataSet());
  return q ? q->SQL() : QStringList();
}
void TDataSorcerer::SetSQL(const QStringList& lines) {
  if (auto* q = As<TQuery>(DataSet())) q->SetSQL(lines);
}
bool TDataSorcerer::RequestLive() const {
  auto* q = As<TQuery>(DataSet());
  return q && q->RequestLive;
}
void TDataSorcerer::SetRequestLive(bool live) {
  if (auto* q = As<TQuery>(DataSet())) q->RequestLive = live;
}
bool TDataSorcerer::UniDirectional() const {
  auto* q = As<TQuery>(DataSet());
  return q && q->UniDirectional;
}
void TDataSorcerer::SetUniDirectional(bool uni) {
  if (auto* q = As<TQuery>(DataSet())) q->UniDirectional = uni;
}

bool TDataSorcerer::AutoCalcFields() const { return DataSet() && DataSet()->AutoCalcFields; }
void TDataSorcerer::SetAutoCalcFields(bool autoCalc) {
  if (DataSet()) DataSet()->AutoCalcFields = autoCalc;
}
bool TDataSorcerer::CachedUpdates() const { return DataSet() && DataSet()->CachedUpdates(); }
void TDataSorcerer::SetCachedUpdates(bool cached) {
  // The read works on any data set, but only a query takes the write.
  if (auto* q = As<TQuery>(DataSet())) q->SetCachedUpdates(cached);
}
int TDataSorcerer::FilterOptions() const { return DataSet() ? DataSet()->FilterOptions() : 0; }
void TDataSorcerer::SetFilterOptions(int options) {
  if (DataSet()) DataSet()->SetFilterOptions(options);
}
int TDataSorcerer::UpdateMode() const {
  auto* q = As<TQuery>(DataSet());
  return q ? int(q->UpdateMode) : 0;
}
void TDataSorcerer::SetUpdateMode(int mode) {
  // Out-of-range values are ignored and leave the mode unchanged, for example a mode of 7.
  if (mode < upWhereAll || mode > upWhereKeyOnly) return;
  if (auto* q = As<TQuery>(DataSet())) q->UpdateMode = TUpdateMode(mode);
}
QString TDataSorcerer::SessionName() const {
  auto* q = As<TQuery>(DataSet());
  return q ? q->SessionName : QString();
}
void TDataSorcerer::SetSessionName(const QString& name) {
  if (auto* q = As<TQuery>(DataSet())) q->SessionName = name;
}
int TDataSorcerer::TableType() const {
  auto* t = As<TTable>(DataSet());
  return t ? int(t->TableType) : 0;
}
void TDataSorcerer::SetTableType(int type) {
  // As with the update mode, a type outside ttDefault..ttFoxPro is ignored.
  if (type < ttDefault || type > ttFoxPro) return;
  if (auto* t = As<TTable>(DataSet())) t->TableType = TTableType(type);
}
QObject* TDataSorcerer::UpdateObject() const {
  auto* q = As<TQuery>(DataSet());
  return q ? q->UpdateObject() : nullptr;
}
void TDataSorcerer::SetUpdateObject(QObject* object) {
  // qobject_cast gives null for an object of another type, so such an object reaches the query as
  // null.
  if (auto* q = As<TQuery>(DataSet())) q->SetUpdateObject(qobject_cast<TDataSetUpdateObject*>(object));
}
QObject* TDataSorcerer::MasterSource() const {
  auto* t = As<TTable>(DataSet());
  return t ? t->MasterSource() : nullptr;
}
void TDataSorcerer::SetMasterSource(QObject* source) {
  if (auto* t = As<TTable>(DataSet())) t->SetMasterSource(qobject_cast<TDataSource*>(source));
}
QObject* TDataSorcerer::QueryDataSource() const {
  auto* q = As<TQuery>(DataSet());
  return q ? q->DataSource() : nullptr;
}
void TDataSorcerer::SetQueryDataSource(QObject* source) {
  if (auto* q = As<TQuery>(DataSet())) q->SetDataSource(qobject_cast<TDataSource*>(source));
}
TParams& TDataSorcerer::Params() {
  if (auto* q = As<TQuery>(DataSet())) return q->Params;
  // Handed out for other kinds; cleared so no caller sees another's values.
  static TParams empty;
  // Cleared on each call, and one list is shared by every caller.
  empty.Clear();
  return empty;
}

void TDataSorcerer::EmptyTable() {
  auto* t = As<TTable>(DataSet());
  // Also throws when there is no data set at all.
  if (!t) OnlyFor("Table");
  t->EmptyTable();
}

// ---- Operations ----

TDataSet& TDataSorcerer::Open() const {
  // Every verb below goes through this, so without a data set each raises the "Valid" error and on
  // a closed one the closed-dataset error.
  if (!DataSet()) OnlyFor("Valid");
  if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
  return *DataSet();
}

void TDataSorcerer::First() { Open().First(); }
void TDataSorcerer::Last() { Open().Last(); }
void TDataSorcerer::Next() { Open().Next(); }
void TDataSorcerer::Prior() { Open().Prior(); }
bool TDataSorcerer::Bof() const { return Open().Bof(); }
bool TDataSorcerer::Eof() const { return Open().Eof(); }
bool TDataSorcerer::Locate(const QString& fields, const QVariantList& values, bool partialKey) {
  // Always case-insensitive; partialKey adds the partial-key option.
  return Open().Locate(fields, values, loCaseInsensitive | (partialKey ? loPartialKey : 0));
}
void TDataSorcerer::Refresh() { Open().Refresh(); }
void TDataSorcerer::Delete() { Open().Delete(); }
void TDataSorcerer::FinishEdit() {
  TDataSet& ds = Open();
  // Outside edit or insert state this does nothing.
  if (ds.State() != dsEdit && ds.State() != dsInsert) return;
  if (ds.Modified()) ds.Post();
  else ds.Cancel();
}
void TDataSorcerer::Append() { Open().Append(); }
void TDataSorcerer::Post() { Open().Post(); }
TFieldText TDataSorcerer::FieldByIndex(int index) const {
  TDataSet& ds = Open();
  // For a data set with 3 fields, index 3 raises "List index out of bounds (3)".
  if (index < 0 || index >= ds.FieldCount()) throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
  TField* f = ds.Fields(index);
  return {f->FieldName, f->AsString()};
}

bool TDataSorcerer::HasCalcCommands() const {
  for (const TVOCalcField& c : VOCalcFields)
    if (c.Kind == ckCalc) return true;
  return false;
}

void TDataSorcerer::CreateCalcFields() {
  TDataSet* ds = DataSet();
  // Fields are rebuilt only on a closed data set that has entries to add.
  if (!ds || ds->Active() || VOCalcFields.empty()) return;
  // A table's definitions are updated first, so the copy taken next matches them.
  if (auto* t = qobject_cast<TTable*>(ds)) t->UpdateFieldDefs();
  // The data fields first, as the definitions give them; then ours.
  const TFieldDefs defs = ds->FieldDefs;
  // All existing fields are removed, so a second call rebuilds instead of adding duplicates.
  ds->DestroyFields();
  for (const TFieldDef& def : defs) {
    TField* f = CreateFieldOfType(ds, def.DataType);
    f->FieldName = def.Name;
    f->Size = def.Size;
    f->Required = def.Required;
    ds->AddField(f);
  }
  // Added after the data fields, in the order of VOCalcFields.
  for (const TVOCalcField& c : VOCalcFields) {
    if (c.Kind == ckCalc) {
      TField* f = CreateFieldOfType(ds, c.CalcFieldDataType);
      f->FieldName = c.CalcFieldName;
      f->Size = c.CalcFieldSize;
      f->FieldKind = fkCalculated;
      ds->AddField(f);
      continue;
    }
    // A lookup entry with no source, or a source without a data set, is skipped silently.
    TDataSet* lookup = c.LookupSource ? c.LookupSource->DataSet() : nullptr;
    if (!lookup) continue;
    if (auto* t = qobject_cast<TTable*>(lookup)) t->UpdateFieldDefs();
    const int at = lookup->FieldDefs.IndexOf(c.LookupResultField);
    // A result field missing from the lookup's definitions also skips the entry without error.
    if (at < 0) continue;
    const TFieldDef& result = lookup->FieldDefs[at];
    TField* f = CreateFieldOfType(ds, result.DataType);
    f->FieldName = c.CalcFieldName;
    // A lookup field takes its type and size from the result field's definition, not from
    // CalcFieldSize.
    f->Size = result.Size;
    f->FieldKind = fkLookup;
    f->LookupDataSet = lookup;
    f->KeyFields = c.KeyFields;
    f->LookupKeyFields = c.LookupKeyFields;
    f->LookupResultField = c.LookupResultField;
    ds->AddField(f);
  }
}
