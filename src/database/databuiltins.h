// The data built-ins of expressions: DBLOGIN, DBLOGOUT, TRANSACTION,
// RECORDSTATE, EDITMODE, OLDVALUE, LIST and FIND.
//
// They live here, beside the open data files and the engine's session they
// reach, and enter the language's function table from the database layer's
// install and reset. Keys they share with functions of other layers (FIND
// with MIN and SIN, RECORDSTATE with DECRYPT) keep the neighbours: only the
// candidate of the data built-in's own name is set.
#pragma once

#include <QString>

// Puts the data built-ins into the function table.
void RegisterDataBuiltins();

void BuiltinDbLogin(const QString& args, QString& result);
void BuiltinDbLogout(const QString& args, QString& result);
void BuiltinTransaction(const QString& args, QString& result);
void BuiltinRecordState(const QString& args, QString& result);
void BuiltinEditMode(const QString& args, QString& result);
void BuiltinOldValue(const QString& args, QString& result);
void BuiltinList(const QString& args, QString& result);
void BuiltinFind(const QString& args, QString& result);
