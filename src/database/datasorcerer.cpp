// The data-source component (see datasorcerer.h).
#include "database/datasorcerer.h"

#include "core/errors.h"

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
