// TParam and TParams: the values of a statement's ":name" parameters.
//
// A parameter is bound to the statement as a value, never written into its
// text, so any value (quotes, semicolons, comment marks) is stored and matched
// as data. Names compare without regard to case; the list follows the SQL
// text and keeps the values of names that stay when the text changes.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/database/fieldtypes.h"

class TField;

class TParam {
 public:
  QString Name;
  TFieldType DataType = ftUnknown;

  QVariant Value() const { return value_; }
  void SetValue(const QVariant& value);
  bool IsNull() const { return !value_.isValid(); }
  // Set by a value (even null); a master data source fills only unbound parameters.
  bool Bound() const { return bound_; }
  void Clear();

  QString AsString() const { return value_.isValid() ? value_.toString() : QString(); }
  // Text keeps a type the parameter already has: it is read as that type
  // (numbers and dates through the project's formats) when it is bound.
  void SetAsString(const QString& text);
  // The value as the statement receives it.
  QVariant BindValue() const;
  qint64 AsInteger() const { return value_.toLongLong(); }
  void SetAsInteger(qint64 value);
  double AsFloat() const { return value_.toDouble(); }
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetAsDateTime(double dayNumber);
  // The field's value and data type.
  void AssignField(const TField* field);
  // The same, from a master data source: the parameter stays unbound, so the
  // next master record fills it again.
  void AssignFromMaster(const TField* field);

 private:
  QVariant value_;
  bool bound_ = false;
};

class TParams {
 public:
  int Count() const { return int(items_.size()); }
  TParam& Items(int i) { return items_[size_t(i)]; }
  const TParam& Items(int i) const { return items_[size_t(i)]; }
  TParam* FindParam(const QString& name);
  const TParam* FindParam(const QString& name) const;
  TParam& ParamByName(const QString& name);  // raises "Parameter 'X' not found"
  QStringList Names() const;
  void Clear() { items_.clear(); }
  // The list becomes names, in order; parameters already there keep their values.
  void Rebuild(const QStringList& names);
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<TParam> items_;
};
