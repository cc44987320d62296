// Names in expressions: memory variables, fields of the current data table or
// data select, properties of objects on windows, frames of frame sets and
// system variables, searched in that order by GetVariableValue.
//
// Forms: NAME; @NAME (as NAME); %NAME% (system variables only); NAME~ (the
// first memory variable whose name begins with NAME); NAME[QUALIFIER] and
// NAME[OBJECT[FILE]], where a qualifier beginning with "." names the current
// file of a kind (.MEM .DAT .DB .DS .SCR .VOT .TXT .SFD .OBJ) and any other
// qualifier names a file or an object on the current screen.
//
// What a name resolved to is left in Ev() (LastVariableKind and the handles
// beside it) so that assignments can write the value back. Tables, data
// selects and windows are reached through NameSources; its defaults find
// nothing, which is what a system with no table or screen open answers.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include "language/evalstate.h"

class QWidget;

// Data types of table fields, in the order of the database layer's field types.
enum class FieldKind {
  Unknown, String, SmallInt, Integer, Word, Boolean, Float, Currency, BCD, Date, Time,
  DateTime, Bytes, VarBytes, AutoInc, Blob, Memo, Graphic, FmtMemo, ParadoxOle, DBaseOle,
  TypedBinary,
};
// Fields whose value is read as a whole (untyped, BCD, variable bytes, blob,
// memo, graphic and the kinds after it).
bool IsWholeValueField(FieldKind kind);

// A value found for a name, with the field or object it came from.
struct NameHit {
  QString Value;
  QPointer<QObject> Field;    // a field, when the value is one
  QPointer<QObject> DataSet;  // the field's data source, or the object read
  bool QueryField = false;    // a field of a query object
};

enum class DataSelectRead { NotFound, Field, Property };
enum class PropertyRead { NoObject, Read, Failed };

class NameSources {
 public:
  virtual ~NameSources() = default;
  // The full name of an open file of a kind ("MEM", "DAT", "DS", "SCR", "VOT",
  // "PRG", "SFD"; empty for any kind).
  virtual bool FindOpenFile(const QString& name, const QString& kindWord, QString& fullName) const;
  // A field of an open data table.
  virtual bool FindDataField(const QString& dataFile, const QString& fieldName, NameHit& hit) { return false; }
  // A field, else a property, of an open data select.
  virtual DataSelectRead ReadDataSelect(const QString& dsFile, const QString& name, NameHit& hit) {
    return DataSelectRead::NotFound;
  }
  // A property (or query field) of the object on the window that shows
  // windowFile; an empty object name means the window itself, SYSINTMAIN the
  // main window. Failed means the read itself failed and has set StateCode.
  virtual PropertyRead ReadObjectProperty(const QString& windowFile, const QString& objectName,
                                          const QString& property, NameHit& hit) {
    return PropertyRead::NoObject;
  }
  virtual FieldKind KindOfField(const QObject* field) const { return FieldKind::Unknown; }
  // The text a field holds (for comparing a value with its field).
  virtual QString FieldText(const QObject* field) const { return {}; }
  // The file shown by a window placed in a frame.
  virtual QString WindowFileName(const QWidget* window) const;
};

NameSources& Names();
// Installs the sources; nullptr puts the defaults back.
void SetNameSources(std::unique_ptr<NameSources> sources);

// Resolves name (upper case when it comes from an expression). True with value
// set when it resolved; false otherwise, with StateCode or ErrorCode set when
// the failure has a code.
bool GetVariableValue(const QString& name, QString& value);
// The same for a plain name (upper case, none of @ % [ ] ~ quotes, blanks or
// parentheses) when it is a memory variable of the current memory file that
// holds a value, reached without taking the name apart; false, with nothing
// changed, when the whole search must decide.
bool GetPlainVariableValue(const QString& name, QString& value);
// The same, keeping the variable's place in slot for the next reading of the
// same name (varstore.h).
struct VariableSlot;
bool GetPlainVariableValue(const QString& name, QString& value, VariableSlot& slot);
