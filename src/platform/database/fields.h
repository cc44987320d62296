// Fields: the typed view of one column of a data set's current record.
//
// A field holds no value of its own: it reads and writes the record buffer of
// its data set, which checks the state (only edit and insert, or the calculation
// of calculated fields, may write). Each field type has its class, as callers
// test the class of a field; the conversions to and from text live in the base
// class and follow the engine's rules (empty text clears a non-text field,
// numbers and dates through the project's format settings, never the locale).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/database/fieldtypes.h"

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkLookup };

class TField : public QObject {
  Q_OBJECT

 public:
  TField(TDataSet* dataSet, TFieldType type);

  TDataSet* DataSet() const { return dataSet_; }
  TFieldType DataType() const { return type_; }
  QString FieldName;
  int Size = 0;
  bool Required = false;
  bool ReadOnly = false;
  TFieldKind FieldKind = fkData;
  QString DefaultExpression;  // text a new record's field starts with
  QString DisplayLabel;       // empty: the field name
  // Lookup fields: the value of LookupResultField of the LookupDataSet record
  // whose LookupKeyFields equal this data set's KeyFields.
  TDataSet* LookupDataSet = nullptr;
  QString KeyFields, LookupKeyFields, LookupResultField;
  // Replaces the text conversion on writes through Text (the field validators).
  std::function<void(TField*, const QString&)> OnSetText;

  int Index() const;             // 0-based position in the data set's fields
  int FieldNo() const { return Index() + 1; }
  QString DisplayName() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
  bool Calculated() const { return FieldKind != fkData; }

  // The raw value: invalid for null; QString, qint64, bool, double or QByteArray.
  QVariant Value() const;
  void SetValue(const QVariant& value);
  bool IsNull() const { return !Value().isValid(); }
  // With cached updates: the value before the pending change, and the value
  // the change writes (invalid when it leaves this field alone).
  QVariant OldValue() const;
  QVariant NewValue() const;
  void Clear() { SetValue(QVariant()); }

  QString AsString() const;
  // A value of this field's type as AsString shows it (old values too).
  QString TextOf(const QVariant& value) const;
  void SetAsString(const QString& text);
  qint64 AsInteger() const;
  void SetAsInteger(qint64 value);
  double AsFloat() const;
  void SetAsFloat(double value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  double AsDateTime() const;  // day number
  void SetAsDateTime(double value);
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& value);

  // Text goes through OnSetText when it is set; DisplayText is the shown form.
  QString Text() const { return AsString(); }
  void SetText(const QString& text);
  QString DisplayText() const { return AsString(); }

  // The value converted to what the field stores, checking range and size;
  // raises EDatabaseError (or EConvertError for dates) on a bad value.
  QVariant Coerce(const QVariant& value) const;

 private:
  [[noreturn]] void AccessError(const char* typeName) const;
  void CheckRange(double value) const;

  TDataSet* dataSet_;
  TFieldType type_;
  // Where the data set last found this field among its fields: a hint that
  // saves the search on every read, checked before use.
  friend class TDataSet;
  mutable int slot_ = -1;
};

// One class per field type, as the class library has them.
class TStringField : public TField { Q_OBJECT public: explicit TStringField(TDataSet* d) : TField(d, ftString) {} };
class TSmallintField : public TField { Q_OBJECT public: explicit TSmallintField(TDataSet* d) : TField(d, ftSmallint) {} };
class TIntegerField : public TField { Q_OBJECT public: explicit TIntegerField(TDataSet* d, TFieldType t = ftInteger) : TField(d, t) {} };
class TWordField : public TField { Q_OBJECT public: explicit TWordField(TDataSet* d) : TField(d, ftWord) {} };
class TAutoIncField : public TIntegerField { Q_OBJECT public: explicit TAutoIncField(TDataSet* d) : TIntegerField(d, ftAutoInc) {} };
class TBooleanField : public TField { Q_OBJECT public: explicit TBooleanField(TDataSet* d) : TField(d, ftBoolean) {} };
class TFloatField : public TField { Q_OBJECT public: explicit TFloatField(TDataSet* d, TFieldType t = ftFloat) : TField(d, t) {} };
class TCurrencyField : public TFloatField { Q_OBJECT public: explicit TCurrencyField(TDataSet* d) : TFloatField(d, ftCurrency) {} };
class TBCDField : public TField { Q_OBJECT public: explicit TBCDField(TDataSet* d) : TField(d, ftBCD) {} };
class TDateTimeField : public TField { Q_OBJECT public: explicit TDateTimeField(TDataSet* d, TFieldType t = ftDateTime) : TField(d, t) {} };
class TDateField : public TDateTimeField { Q_OBJECT public: explicit TDateField(TDataSet* d) : TDateTimeField(d, ftDate) {} };
class TTimeField : public TDateTimeField { Q_OBJECT public: explicit TTimeField(TDataSet* d) : TDateTimeField(d, ftTime) {} };
class TBytesField : public TField { Q_OBJECT public: explicit TBytesField(TDataSet* d, TFieldType t = ftBytes) : TField(d, t) {} };
class TVarBytesField : public TBytesField { Q_OBJECT public: explicit TVarBytesField(TDataSet* d) : TBytesField(d, ftVarBytes) {} };
class TBlobField : public TField { Q_OBJECT public: explicit TBlobField(TDataSet* d, TFieldType t = ftBlob) : TField(d, t) {} };
class TMemoField : public TBlobField { Q_OBJECT public: explicit TMemoField(TDataSet* d) : TBlobField(d, ftMemo) {} };
class TGraphicField : public TBlobField { Q_OBJECT public: explicit TGraphicField(TDataSet* d) : TBlobField(d, ftGraphic) {} };

// A new field of the class that matches type, owned by dataSet (not yet in its list).
TField* CreateFieldOfType(TDataSet* dataSet, TFieldType type);
