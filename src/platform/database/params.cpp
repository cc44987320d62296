// Statement parameters.
#include "platform/database/params.h"

#include <memory>

#include "platform/database/dberrors.h"
#include "platform/database/fields.h"

void TParam::SetValue(const QVariant& value) {
  // A null QVariant is stored as an invalid one, so IsNull, which tests validity, holds for both.
  // Setting any value marks the parameter bound.
  value_ = value.isNull() ? QVariant() : value;
  bound_ = true;
}

void TParam::Clear() {
  value_ = QVariant();
  // Clearing counts as binding a null, so the parameter is no longer filled from a master.
  bound_ = true;
}

void TParam::SetAsString(const QString& text) {
  // Only an untyped parameter becomes a string; a typed one keeps its type, and BindValue converts
  // the text.
  if (DataType == ftUnknown) DataType = ftString;
  SetValue(text);
}

QVariant TParam::BindValue() const {
  // Non-text values, untyped parameters and text-stored types pass unchanged. Only text held by a
  // numeric, date or other non-text parameter is converted.
  if (value_.typeId() != QMetaType::QString || DataType == ftUnknown || StorageOf(DataType) == FieldStorage::Text)
    return value_;
  // The field of the parameter's type reads the text as the engine reads input.
  std::unique_ptr<TField> field(CreateFieldOfType(nullptr, DataType));
  // The temporary field exists only for this conversion and is freed when BindValue returns.
  field->FieldName = Name;
  return field->Coerce(value_);
}

void TParam::SetAsInteger(qint64 value) {
  DataType = ftInteger;
  SetValue(value);
}

void TParam::SetAsFloat(double value) {
  DataType = ftFloat;
  SetValue(value);
}

void TParam::SetAsBoolean(bool value) {
  DataType = ftBoolean;
  SetValue(value);
}

void TParam::SetAsDateTime(double dayNumber) {
  DataType = ftDateTime;
  SetValue(dayNumber);
}

void TParam::AssignField(const TField* field) {
  DataType = field->DataType();
  SetValue(field->Value());
}

void TParam::AssignFromMaster(const TField* field) {
  DataType = field->DataType();
  QVariant v = field->Value();
  // Unlike AssignField, this leaves bound_ as it was.
  value_ = v.isNull() ? QVariant() : v;
}

TParam* TParams::FindParam(const QString& name) {
  for (TParam& p : items_)
    if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

const TParam* TParams::FindParam(const QString& name) const {
  return const_cast<TParams*>(this)->FindParam(name);
}

TParam& TParams::ParamByName(const QString& name) {
  TParam* p = FindParam(name);
  if (!p) DatabaseError(QString(dbtext::ParamNotFound).arg(name));
  return *p;
}

QStringList TParams::Names() const {
  QStringList names;
  for (const TParam& p : items_) names << p.Name;
  return names;
}

void TParams::Rebuild(const QStringList& names) {
  std::vector<TParam> next;
  for (const QString& name : names) {
    TParam* old = FindParam(name);
    // A name that stays keeps its whole parameter: value, type and bound state. A new name starts
    // empty. The name is then set from the new list, so its spelling follows the new text.
    next.push_back(old ? *old : TParam());
    next.back().Name = name;
  }
  items_ = std::move(next);
}
