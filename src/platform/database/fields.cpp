// Field value access and the text conversions of each field type.
#include "platform/database/fields.h"

#include <cmath>
#include <limits>

#include "core/codec.h"
#include "platform/database/dataset.h"
#include "platform/database/dberrors.h"
#include "core/convert.h"

// Implements a field's value access by forwarding every read and write to the owning data set.
// Before SetValue passes a value on, Coerce turns it into the field's stored form. Text goes
// through ParseText, which produces the stored form; that result is coerced again so that range
// and size checks still apply. TextOf does the reverse for display. The As* getters and setters
// choose their conversion by StorageOf, and a combination a type cannot take raises through
// AccessError, which never returns. CreateFieldOfType picks the subclass matching a type code.
TField::TField(TDataSet* dataSet, TFieldType type) : QObject(dataSet), dataSet_(dataSet), type_(type) {}

// The data set is asked on each call. Without a data set the result is -1, so FieldNo gives 0.
int TField::Index() const { return dataSet_ ? dataSet_->IndexOfField(this) : -1; }

QVariant TField::Value() const { return dataSet_->GetFieldValue(this); }

// Every write passes through Coerce, so text parsing, range checks and truncation happen before
// the data set sees the value.
void TField::SetValue(const QVariant& value) { dataSet_->SetFieldValue(this, Coerce(value)); }

QVariant TField::OldValue() const { return dataSet_->GetOldFieldValue(this); }

QVariant TField::NewValue() const { return dataSet_->GetNewFieldValue(this); }

void TField::AccessError(const char* typeName) const {
  DatabaseError(QString(dbtext::FieldAccessError).arg(DisplayName(), QLatin1String(typeName)), dataSet_);
}

// Only the integer types have bounds, and every other type returns at once. For example, 40000
// fails for ftSmallint against 32767 but passes for ftWord.
void TField::CheckRange(double value) const {
  double lo = 0, hi = 0;
  switch (type_) {
    case ftSmallint: lo = -32768; hi = 32767; break;
    case ftWord: lo = 0; hi = 65535; break;
    case ftInteger: case ftAutoInc:
      lo = std::numeric_limits<int32_t>::min(); hi = std::numeric_limits<int32_t>::max(); break;
    default: return;
  }
  if (value < lo || value > hi)
    DatabaseError(QString(dbtext::FieldRangeError)
                      .arg(FloatToText(value), DisplayName(), FloatToText(lo), FloatToText(hi)),
                  dataSet_);
}

// Text to the stored value, by type; empty text is null for every type.
static QVariant ParseText(const TField& field, const QString& text) {
  const QString name = field.DisplayName();
  // Empty text returns null before the switch, so clearing a number or date field needs no case of
  // its own.
  if (text.isEmpty()) return QVariant();
  switch (field.DataType()) {
    case ftString: case ftMemo: case ftFmtMemo:
      return text;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
      int64_t v = 0;
      if (!TryStrToInt(text, v))
        DatabaseError(QString(dbtext::InvalidIntegerValue).arg(text, name), field.DataSet());
      return qint64(v);
    }
    case ftBoolean: {
      // A prefix of "True" or "False", any case, as the default display values.
      if (QStringLiteral("False").startsWith(text, Qt::CaseInsensitive)) return false;
      if (QStringLiteral("True").startsWith(text, Qt::CaseInsensitive)) return true;
      DatabaseError(QString(dbtext::InvalidBoolValue).arg(text, name), field.DataSet());
    }
    case ftFloat: case ftCurrency: case ftBCD: {
      double v = 0;
      if (!TryStrToFloat(text, v))
        DatabaseError(QString(dbtext::InvalidFloatValue).arg(text, name), field.DataSet());
      return v;
    }
    case ftDate: return TextToDate(text);
    case ftTime: return TextToTime(text);
    case ftDateTime: return TextToDateTime(text);
    default:
      // Types without a case here take the text converted to bytes through codec::toAnsi.
      return codec::toAnsi(text);
  }
}

QVariant TField::Coerce(const QVariant& value) const {
  // An invalid variant and a null variant both become the invalid variant, which is the engine's
  // null.
  if (!value.isValid() || value.isNull()) return QVariant();
  // A value already in the stored form (set before, or read from a row) is
  // only checked, not converted again.
  switch (value.typeId()) {
    case QMetaType::QString:
      if (type_ == ftString || type_ == ftMemo || type_ == ftFmtMemo) {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.isEmpty()) return QVariant();
        // For ftString with Size 10, a longer text keeps its first 10 characters; Size 0 sets no
        // limit.
        if (type_ == ftString && Size > 0 && text.size() > Size) return text.left(Size);
        return value;
      }
      break;
    case QMetaType::LongLong:
      // ftBoolean is excluded so that a qint64 written to it goes through the non-zero test below
      // instead of being stored as a number.
      if (StorageOf(type_) == FieldStorage::Integer && type_ != ftBoolean) {
        CheckRange(double(value.toLongLong()));
        return value;
      }
      break;
    case QMetaType::Double:
      if (StorageOf(type_) == FieldStorage::Real) return value;
      break;
    default: break;
  }
  // A string for a non-text type is parsed and the result is coerced again. For example, "70000"
  // for ftSmallint parses to 70000 and then fails CheckRange.
  if (value.typeId() == QMetaType::QString) {
    QVariant parsed = ParseText(*this, value.toString());
    // Parsing gives back a string only for the text types and null only for empty text, so at this
    // point just the Size cut is left to do.
    if (!parsed.isValid() || parsed.typeId() == QMetaType::QString) {
      if (parsed.isValid() && type_ == ftString && Size > 0 && parsed.toString().size() > Size)
        return parsed.toString().left(Size);
      return parsed;
    }
    return Coerce(parsed);
  }
  switch (StorageOf(type_)) {
    case FieldStorage::Integer: {
      if (type_ == ftBoolean) {
        if (value.typeId() == QMetaType::Bool) return value.toBool();
        // Any number counts as true when it is non-zero: 0.0 is false and 2 is true.
        if (value.canConvert<double>()) return value.toDouble() != 0;
        AccessError("Boolean");
      }
      bool ok = false;
      double d = value.toDouble(&ok);
      if (!ok) AccessError("Integer");
      // The value is rounded before the range check. For ftSmallint, 32767.4 passes and is stored
      // as 32767, while 32767.6 rounds to 32768 and fails.
      CheckRange(std::round(d));
      return qint64(std::llround(d));
    }
    case FieldStorage::Real: {
      bool ok = false;
      double d = value.toDouble(&ok);
      if (!ok) AccessError("Float");
      return d;
    }
    case FieldStorage::Bytes: {
      // A string for a byte type is converted through codec::toAnsi. Only ftBytes and ftVarBytes
      // are cut to Size; the blob types keep all their bytes.
      QByteArray b = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                              : codec::toAnsi(value.toString());
      if ((type_ == ftBytes || type_ == ftVarBytes) && Size > 0 && b.size() > Size) b.truncate(Size);
      return b;
    }
    case FieldStorage::Text: {
      QString s = value.typeId() == QMetaType::QByteArray ? codec::fromAnsi(value.toByteArray())
                                                           : value.toString();
      if (type_ == ftString && Size > 0 && s.size() > Size) s.truncate(Size);
      return s;
    }
  }
  return QVariant();
}

QString TField::AsString() const { return TextOf(Value()); }

QString TField::TextOf(const QVariant& v) const {
  if (!v.isValid()) return QString();
  switch (type_) {
    case ftString: case ftMemo: case ftFmtMemo:
      // When the variant already holds a QString, which is the usual case for text fields, it is
      // returned without a conversion.
      if (v.data_ptr().type() == QMetaType::fromType<QString>()) return *static_cast<const QString*>(v.constData());
      return v.toString();
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return QString::number(v.toLongLong());
    case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency: case ftBCD: return FloatToText(v.toDouble());
    // Dates, times and date-times are stored as day-number doubles and formatted through the
    // conversion helpers.
    case ftDate: return DateToText(v.toDouble());
    case ftTime: return TimeToText(v.toDouble());
    case ftDateTime: return DateTimeToText(v.toDouble());
    default: return codec::fromAnsi(v.toByteArray());
  }
}

void TField::SetAsString(const QString& text) { SetValue(text); }

qint64 TField::AsInteger() const {
  QVariant v = Value();
  if (!v.isValid()) return 0;
  switch (StorageOf(type_)) {
    case FieldStorage::Integer:
      // A qint64 is read directly; any other variant held as an integer, such as a bool, goes
      // through toLongLong.
      if (v.data_ptr().type() == QMetaType::fromType<qint64>()) return *static_cast<const qint64*>(v.constData());
      return v.toLongLong();
    // Real values are rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
    case FieldStorage::Real: return qint64(std::llround(v.toDouble()));
    case FieldStorage::Text: {
      int64_t n = 0;
      if (!TryStrToInt(v.toString(), n))
        DatabaseError(QString(dbtext::InvalidIntegerValue).arg(v.toString(), DisplayName()), dataSet_);
      return n;
    }
    // AccessError never returns, so no value is needed after the switch; the same holds for the
    // other getters below.
    default: AccessError("Integer");
  }
}

void TField::SetAsInteger(qint64 value) { SetValue(value); }

double TField::AsFloat() const {
  QVariant v = Value();
  if (!v.isValid()) return 0;
  switch (StorageOf(type_)) {
    case FieldStorage::Integer: case FieldStorage::Real: return v.toDouble();
    case FieldStorage::Text: {
      double d = 0;
      if (!TryStrToFloat(v.toString(), d))
        DatabaseError(QString(dbtext::InvalidFloatValue).arg(v.toString(), DisplayName()), dataSet_);
      return d;
    }
    default: AccessError("Float");
  }
}

void TField::SetAsFloat(double value) { SetValue(value); }

bool TField::AsBoolean() const {
  QVariant v = Value();
  // For a Boolean field, null reads as false.
  if (type_ == ftBoolean) return v.isValid() && v.toBool();
  if (StorageOf(type_) == FieldStorage::Text) {
    // A text is true when it starts with T or Y, either case.
    QString s = v.toString();
    // Only the first character counts: "Yes" and "true" are true, while "No", "1" and the empty
    // text are false.
    return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
  }
  AccessError("Boolean");
}

void TField::SetAsBoolean(bool value) {
  if (type_ != ftBoolean && StorageOf(type_) != FieldStorage::Text) AccessError("Boolean");
  // Text fields store "T" or "F", which AsBoolean reads back as true and false.
  SetValue(type_ == ftBoolean ? QVariant(value) : QVariant(value ? QStringLiteral("T") : QStringLiteral("F")));
}

double TField::AsDateTime() const {
  QVariant v = Value();
  if (!v.isValid()) return 0;
  if (StorageOf(type_) == FieldStorage::Real) return v.toDouble();
  // A text field's value is parsed as a date-time each time it is read.
  if (StorageOf(type_) == FieldStorage::Text) return TextToDateTime(v.toString());
  AccessError("DateTime");
}

void TField::SetAsDateTime(double value) {
  // A text field takes the formatted date-time, and a Real field takes the day number itself; any
  // other storage raises.
  if (StorageOf(type_) == FieldStorage::Text) {
    SetValue(DateTimeToText(value));
    return;
  }
  if (StorageOf(type_) != FieldStorage::Real) AccessError("DateTime");
  SetValue(value);
}

QByteArray TField::AsBytes() const {
  QVariant v = Value();
  if (!v.isValid()) return QByteArray();
  // Byte values come back as stored. Any other value is its display text converted through
  // codec::toAnsi.
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return codec::toAnsi(AsString());
}

void TField::SetAsBytes(const QByteArray& value) {
  // A field that does not store bytes gets the bytes decoded to text, which Coerce then parses for
  // the field's type.
  if (StorageOf(type_) == FieldStorage::Bytes)
    SetValue(value);
  else
    SetValue(codec::fromAnsi(value));
}

void TField::SetText(const QString& text) {
  // When OnSetText is set it replaces the conversion completely, so nothing is written unless the
  // handler writes it.
  if (OnSetText)
    OnSetText(this, text);
  else
    SetAsString(text);
}

TField* CreateFieldOfType(TDataSet* d, TFieldType type) {
  switch (type) {
    case ftString: return new TStringField(d);
    case ftSmallint: return new TSmallintField(d);
    case ftInteger: return new TIntegerField(d);
    case ftWord: return new TWordField(d);
    case ftBoolean: return new TBooleanField(d);
    case ftFloat: return new TFloatField(d);
    case ftCurrency: return new TCurrencyField(d);
    case ftBCD: return new TBCDField(d);
    case ftDate: return new TDateField(d);
    case ftTime: return new TTimeField(d);
    case ftDateTime: return new TDateTimeField(d);
    case ftBytes: return new TBytesField(d);
    case ftVarBytes: return new TVarBytesField(d);
    case ftAutoInc: return new TAutoIncField(d);
    case ftBlob: return new TBlobField(d);
    case ftMemo: return new TMemoField(d);
    case ftGraphic: return new TGraphicField(d);
    // Types without a class of their own, such as ftFmtMemo, get a plain TField carrying that
    // type.
    default: return new TField(d, type);
  }
}
