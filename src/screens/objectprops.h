// Object properties and query objects of screens: what GETPROPERTY,
// SETPROPERTY, EXECUTE OBJ, OLDVALUE and LIST reach on a control, a window or a
// query.
//
// A query object named N on a screen is the QObject named "SQLQuery" + N owned
// by the screen window (or by the object's owner). The property setters and
// getters and the query actions come with the screens issue; until then a
// property read or write sets StateCode 47 "Invalid Property for Object", a
// query action ErrorCode 998, and no query gives a field.
#pragma once

#include <QString>

class QObject;

// The query object of that name under owner (or nullptr).
QObject* FindQueryObject(QObject* owner, const QString& name);
void QueryAction(QObject* object, const QString& action);
void SetObjectProperty(QObject* object, const QString& property, const QString& value);
void GetObjectProperty(QObject* object, const QString& property, QString& value);
QObject* GetObjectField(QObject* object, const QString& name);
