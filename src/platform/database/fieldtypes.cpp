// Field-type codes: the small facts every other part of the engine asks.
#include "platform/database/fieldtypes.h"

// Answers the basic questions about field types: which stored codes a table may hold, how a stored
// code maps to TFieldType, how each type is held, and whether a size limits it.
bool IsStorableFieldType(int code) { return code >= ftString && code <= ftGraphic; }

TFieldType FieldTypeFromCode(int code) {
  // Codes 0 to 21 map directly to the type; anything else, such as 30 or -1, becomes ftUnknown.
  return code >= ftUnknown && code <= ftTypedBinary ? TFieldType(code) : ftUnknown;
}

FieldStorage StorageOf(TFieldType type) {
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftAutoInc:
      return FieldStorage::Integer;
    case ftFloat: case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime:
      return FieldStorage::Real;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary:
      return FieldStorage::Bytes;
    // ftString, ftMemo, ftFmtMemo, ftUnknown and any other value land here and are held as text.
    default:
      return FieldStorage::Text;
  }
}

bool TypeHasSize(TFieldType type) {
  return type == ftString || type == ftBytes || type == ftVarBytes || type == ftBCD ||
         IsBlobType(type);
}

bool IsBlobType(TFieldType type) {
  return type == ftBlob || type == ftMemo || type == ftGraphic || type == ftFmtMemo ||
         type == ftParadoxOle || type == ftDBaseOle || type == ftTypedBinary;
}
