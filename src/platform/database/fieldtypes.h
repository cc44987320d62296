// Field types of the database engine.
//
// The ordinals are the field-type codes that table-format files, the table
// designer, the structure dialog, the transfer and the SQL generator store and
// compare, so the order of TFieldType must never change. Codes 1 to 17 are the
// ones the engine's own tables hold; the rest exist only so that a stored code
// outside that range can be named and refused.
#pragma once

#include <QString>
#include <QVariant>

enum TFieldType {
  ftUnknown = 0,
  ftString = 1,     // Alpha
  ftSmallint = 2,   // Integer (16 bits)
  ftInteger = 3,    // Integer (32 bits)
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
};

// True for the codes the engine's tables can hold (1 to 17).
bool IsStorableFieldType(int code);
// The type of a stored code; ftUnknown for anything outside 0..21.
TFieldType FieldTypeFromCode(int code);

// What a value of the type is held as in a record buffer and in the table file.
enum class FieldStorage { Text, Integer, Real, Bytes };
FieldStorage StorageOf(TFieldType type);
// Alpha and the fixed byte strings carry a size that limits their values; the
// blob family uses its size only as a hint, the rest ignore it.
bool TypeHasSize(TFieldType type);
bool IsBlobType(TFieldType type);

// A value copied into a record buffer's value in place: when both hold a T and
// the buffer's value is its own, no allocation; false, with nothing done,
// otherwise.
template <typename T>
bool AssignInPlace(QVariant& to, const QVariant& from) {
  const QMetaType type = QMetaType::fromType<T>();
  if (from.data_ptr().type() != type || to.data_ptr().type() != type || !to.isDetached()) return false;
  *static_cast<T*>(const_cast<void*>(to.constData())) = *static_cast<const T*>(from.constData());
  return true;
}
