// The open data files and data selects: their names and look-ups.
//
// A data file is named "//" + alias + ":" + table, or by the table alone; the
// open ones are the entries of Rt().OpenDataFileTable and the open data
// selects those of Rt().OpenDataSelectTable (runtime.h). Positions are 1-based,
// 0 is "not open"; names compare without regard to case. These work now, on the
// tables as the layer fills them.
#pragma once

#include <QString>

class QObject;
class TDataSorcerer;

void SplitDataFileName(const QString& name, QString& alias, QString& table);
void MakeDataFileName(const QString& alias, const QString& table, QString& name);
int FindDataFile(const QString& alias, const QString& table);
int FindDataSelect(const QString& name);
// The table object (TTable) of an open data file; nullptr when not open.
QObject* GetDataFileTable(const QString& alias, const QString& table);
TDataSorcerer* GetDataFileSorcerer(const QString& alias, const QString& table);
TDataSorcerer* GetDataSelectSorcerer(const QString& name);
// The field of an open table: clears ErrorCode, then sets 16 and gives nullptr
// when the table is not open or has no such field. Field look-up needs the
// engine's tables, so until they are in every open table answers 16 too.
QObject* FindDataFileField(const QString& fieldName, const QString& dataFileName);
