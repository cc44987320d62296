// Names of the open data files and data selects (see datanames.h).
#include "database/datanames.h"

#include "core/codec.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "platform/database/dataset.h"
#include "runtime/runtime.h"

namespace {

// Fills hit and returns true only when the set is active and has a field of that name; otherwise
// hit is left as it was. The hit's DataSet is the given source, which may differ from the set the
// field came from.
bool Hit(TDataSet* set, QObject* source, const QString& name, NameHit& hit) {
  if (!set || !set->Active()) return false;
  TField* field = set->FindField(name);
  if (!field) return false;
  hit.Field = field;
  hit.DataSet = source;
  hit.Value = FieldValueText(field);
  return true;
}

}  // namespace

QString FieldValueText(const QObject* object) {
  auto* field = qobject_cast<const TField*>(object);
  if (!field) return QString();
  try {
    // DataType is read as a FieldKind. Kinds read whole give the raw Value, and a byte array is
    // decoded with codec::fromAnsi. Any exception from the field yields an empty string.
    const FieldKind kind = FieldKind(int(field->DataType()));
    if (!IsWholeValueField(kind)) return field->AsString();
    const QVariant v = field->Value();
    if (v.typeId() == QMetaType::QByteArray) return codec::fromAnsi(v.toByteArray());
    return v.toString();
  } catch (const std::exception&) {
    return QString();
  }
}

bool DataNameSources::FindDataField(const QString& dataFile, const QString& fieldName, NameHit& hit) {
  QString alias, table;
  SplitDataFileName(dataFile, alias, table);
  const int i = FindDataFile(alias, table);
  if (!i) return false;
  const TSysDataFileInfo& e = DataFiles().OpenDataFileTable.At(i);
  // The field is looked up in the table, but the hit reports the shared data source when the entry
  // has one and falls back to the table.
  QObject* source = e.Sorcerer ? e.Sorcerer.data() : e.Table.data();
  return Hit(qobject_cast<TDataSet*>(e.Table.data()), source, fieldName, hit);
}

DataSelectRead DataNameSources::ReadDataSelect(const QString& dsFile, const QString& name, NameHit& hit) {
  TDataSorcerer* source = GetDataSelectSorcerer(dsFile);
  return source && Hit(source->DataSet(), source, name, hit) ? DataSelectRead::Field : DataSelectRead::NotFound;
}

FieldKind DataNameSources::KindOfField(const QObject* object) const {
  auto* field = qobject_cast<const TField*>(object);
  if (!field) return FieldKind::Unknown;
  const int type = int(field->DataType());
  // A data type outside 0..TypedBinary maps to Unknown rather than being cast into an undefined
  // kind.
  return type >= 0 && type <= int(FieldKind::TypedBinary) ? FieldKind(type) : FieldKind::Unknown;
}

QString DataNameSources::FieldText(const QObject* field) const { return FieldValueText(field); }
