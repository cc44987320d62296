// The record commands on the current data table (Rt().CurrentDataFileName):
// moving, finding, editing, storing, deleting, clearing, searching, locking and
// linking, and the "Find Record" dialog.
//
// They need the database engine's tables, which are not in yet. Until then each
// sets the failure code its callers know (the general one the command has: 30
// for EditRecord and CreateRecord, 71 for EmptyCurrentDataFile, 999 with the
// exception raised again for EditDataSet; 998 "Operation not supported" where
// the command has only specific codes), and the lock commands show their own
// failure messages. Nothing is moved or written.
#pragma once

#include <QString>
#include "runtime/runtime.h"

class QObject;

void MoveRecord();
void GotoRecordNumber(int n);
void FindByKey(const QString& value, const QString& indexName);
void EditRecord();
void CreateRecord();
void StoreRecord();
void CancelRecord();
// Puts a data set into edit state; an exception sets ErrorCode 999 and is raised again.
bool EditDataSet(QObject* dataSet);
void DeleteRecordOrFile();
void ClearRecordsRange();
void EmptyCurrentDataFile();
void SearchRecords(const QString& text, const QString& replacement);
void LockDataFile();
void UnlockDataFile();
void LinkMasterDetail(const QString& keys, const QString& master);
void FindRecordDialog();
