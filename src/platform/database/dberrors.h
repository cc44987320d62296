// Raising the engine's errors with the class library's texts.
//
// Messages about a named component start with its name and ": ", as the class
// library writes them, so a message shown to the user says which table failed.
#pragma once

#include <QObject>
#include <QString>

#include "core/errors.h"

[[noreturn]] void DatabaseError(const QString& message, const QObject* component = nullptr);
// code: the engine's error code (category in the high byte); 0 when it has none.
[[noreturn]] void EngineError(const QString& message, const QObject* component = nullptr, int code = 0);

// Engine error codes callers test by category.
namespace dbcode {
constexpr int LockConflictCategory = 0x28;  // callers map this category to their lock-conflict error
constexpr int TableLocked = 0x2801;         // another process holds the table
constexpr int RecordChanged = 0x2802;       // the record was changed by another since it was read
constexpr int RecordLocked = 0x2803;        // another user holds the record's lock
constexpr int IndexNotFound = 0x2601;
constexpr int KeyViolation = 0x2701;
// The file or server behind a database went away; callers report a lost connection.
constexpr int LostConnection = 0x2401;
}  // namespace dbcode

// The class library's message texts.
namespace dbtext {
inline const char* const DataSetClosed = "Cannot perform this operation on a closed dataset";
inline const char* const DataSetOpen = "Cannot perform this operation on an open dataset";
inline const char* const NotEditing = "Dataset not in edit or insert mode";
inline const char* const DataSetReadOnly = "Cannot modify a read-only dataset";
inline const char* const DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline const char* const FieldNotFound = "Field '%1' not found";
inline const char* const FieldRequired = "Field '%1' must have a value";
inline const char* const FieldReadOnly = "Field '%1' cannot be modified";
inline const char* const FieldAccessError = "Cannot access field '%1' as type %2";
inline const char* const InvalidIntegerValue = "'%1' is not a valid integer value for field '%2'";
inline const char* const InvalidFloatValue = "'%1' is not a valid floating point value for field '%2'";
inline const char* const InvalidBoolValue = "'%1' is not a valid boolean value for field '%2'";
inline const char* const FieldRangeError = "%1 is not a valid value for field '%2'. The allowed range is %3 to %4";
inline const char* const RecordDeleted = "Record/key deleted.";
inline const char* const TableNotFound = "Table does not exist.\nFile: %1";
inline const char* const TableExists = "Table already exists.\nFile: %1";
inline const char* const NoTableName = "Missing TableName property";
inline const char* const UnknownAlias = "Unknown database: %1";
inline const char* const DriverNotAvailable = "Driver not available here: %1";
inline const char* const InvalidFieldType = "Invalid field type.\nField: %1";
inline const char* const InvalidFieldSize = "Invalid field size.\nField: %1";
inline const char* const DuplicateFieldName = "Duplicate field name.\nField: %1";
inline const char* const TooManyAutoInc = "Only one auto-increment field is allowed.\nField: %1";
inline const char* const TableBusy = "Table is busy.\nFile: %1";
inline const char* const TableLockedExclusive = "Table is locked for exclusive use by another.\nFile: %1";
inline const char* const RecordChangedByOther = "Record changed by another user.";
inline const char* const RecordLocked = "Record locked by another user.\nTable: %1\nUser: %2";
inline const char* const IndexNotFound = "Index does not exist.\nIndex: %1";
inline const char* const NoIndex = "Operation not applicable without an index";
inline const char* const KeyViolation = "Key violation.";
inline const char* const NeedsExclusive = "Table must be opened exclusively for this operation.\nFile: %1";
inline const char* const CircularLink = "Circular datalinks are not allowed";
inline const char* const ParamNotFound = "Parameter '%1' not found";
inline const char* const NoParamValue = "No value for parameter '%1'";
inline const char* const OneStatementOnly = "Only one SQL statement can run at a time";
inline const char* const NoResultSet = "The statement returns no rows";
inline const char* const NoSQLStatement = "No SQL statement available";
inline const char* const NotCachedUpdates = "Not in cached update mode";
inline const char* const UpdateFailed = "Update failed";
inline const char* const UpdateAborted = "Update aborted";
inline const char* const TransactionActive = "A transaction is already active";
inline const char* const NoTransaction = "No transaction is active";
inline const char* const UniDirectional = "Operation not allowed on a unidirectional dataset";
inline const char* const LostConnection = "Lost connection to the database.\n%1";
inline const char* const NotATable = "Not a table of this engine.\nFile: %1";
}  // namespace dbtext
