// The data-source component (see datasorcerer.h).
#include "database/datasorcerer.h"

#include "core/errors.h"
#include "platform/database/table.h"

TDataSet& TDataSorcerer::Open() const {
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
  return Open().Locate(fields, values, loCaseInsensitive | (partialKey ? loPartialKey : 0));
}
void TDataSorcerer::Refresh() { Open().Refresh(); }
void TDataSorcerer::Delete() { Open().Delete(); }
void TDataSorcerer::FinishEdit() {
  TDataSet& ds = Open();
  if (ds.State() != dsEdit && ds.State() != dsInsert) return;
  if (ds.Modified()) ds.Post();
  else ds.Cancel();
}
void TDataSorcerer::Append() { Open().Append(); }
void TDataSorcerer::Post() { Open().Post(); }
TFieldText TDataSorcerer::FieldByIndex(int index) const {
  TDataSet& ds = Open();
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
  if (!ds || ds->Active() || VOCalcFields.empty()) return;
  if (auto* t = qobject_cast<TTable*>(ds)) t->UpdateFieldDefs();
  // The data fields first, as the definitions give them; then ours.
  const TFieldDefs defs = ds->FieldDefs;
  ds->DestroyFields();
  for (const TFieldDef& def : defs) {
    TField* f = CreateFieldOfType(ds, def.DataType);
    f->FieldName = def.Name;
    f->Size = def.Size;
    f->Required = def.Required;
    ds->AddField(f);
  }
  for (const TVOCalcField& c : VOCalcFields) {
    if (c.Kind == ckCalc) {
      TField* f = CreateFieldOfType(ds, c.CalcFieldDataType);
      f->FieldName = c.CalcFieldName;
      f->Size = c.CalcFieldSize;
      f->FieldKind = fkCalculated;
      ds->AddField(f);
      continue;
    }
    TDataSet* lookup = c.LookupSource ? c.LookupSource->DataSet() : nullptr;
    if (!lookup) continue;
    if (auto* t = qobject_cast<TTable*>(lookup)) t->UpdateFieldDefs();
    const int at = lookup->FieldDefs.IndexOf(c.LookupResultField);
    if (at < 0) continue;
    const TFieldDef& result = lookup->FieldDefs[at];
    TField* f = CreateFieldOfType(ds, result.DataType);
    f->FieldName = c.CalcFieldName;
    f->Size = result.Size;
    f->FieldKind = fkLookup;
    f->LookupDataSet = lookup;
    f->KeyFields = c.KeyFields;
    f->LookupKeyFields = c.LookupKeyFields;
    f->LookupResultField = c.LookupResultField;
    ds->AddField(f);
  }
}
