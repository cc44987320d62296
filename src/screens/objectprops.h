// Object properties and query objects of screens: what an expression reads as
// PROPERTY[OBJECT] or PROPERTY[OBJECT[FILE]], what EVALUATE writes there, and
// what EXECUTE OBJ, OLDVALUE and LIST reach on a control, a window or a query.
//
// A query object named N on a screen is the QObject named "SQLQuery" + N owned
// by the screen window (or by the object's owner); a panel with such a
// companion is answered by its query. Every other object goes to the control
// properties: one table of names (objectpropsrows.h) serves reading and
// writing; failures set ErrorCode 47 "Invalid Property for Object" or 48
// "Invalid Property Value" and change nothing. The query services themselves
// are not in yet: a property of a query sets StateCode 47, a query action
// ErrorCode 998, and no query gives a field.
#pragma once

#include <QString>

class QObject;

// The query object of that name under owner (or nullptr).
QObject* FindQueryObject(QObject* owner, const QString& name);
void QueryAction(QObject* object, const QString& action);
// Failures through ErrorCode as the target service sets them.
void SetObjectProperty(QObject* object, const QString& property, const QString& value);
// value is emptied first; a failure inside sets StateCode 47.
void GetObjectProperty(QObject* object, const QString& property, QString& value);
QObject* GetObjectField(QObject* object, const QString& name);

// The control properties: ErrorCode 0 first, then 47 or 48 on failure.
void SetControlProperty(QObject* object, const QString& name, const QString& value);
// value empty on failure; ErrorCode is left alone unless the read fails.
void GetControlProperty(QObject* object, const QString& name, QString& value);

// The valid object name made from text for object: letters, digits and "_"
// from the first letter on, at most 63 characters; empty when nothing is left
// or another component of object's owner has that name (with a warning unless
// a program runs silently).
QString ValidateObjectName(const QString& text, QObject* object);

// The component of that name (case ignored) that owner itself holds: its
// controls at any depth, but not what a tool bar, a menu panel or another
// window inside it holds.
QObject* FindOwnComponent(QObject* owner, const QString& name);

// Object properties as names in expressions: the table and data-select names
// of the database layer and the properties of objects on windows.
void InstallObjectPropertyNames();
