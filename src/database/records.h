// The record commands on the current data table (Rt().CurrentDataFileName):
// moving, finding, editing, storing, deleting, clearing, searching, locking and
// linking, and the "Find Record" dialog.
//
// Each works on DataFiles().CurrentDataSource and reports through ErrorCode.
// The blank new record (an append the system made itself) is marked by the
// data set's Tag = 1. DELETE takes ";TO" (to the end, or to a key limit) and
// ";ALL" (the whole table); CLEAR empties the non-key fields of the record or
// of a range. Still to come: emptying, searching,
// locking and linking (998, or the lock commands' own failure messages).
#pragma once

#include <QString>
#include "database/indexes.h"
#include "runtime/runtime.h"

class QObject;

bool IsOnBlankRecord();
void SetBlankRecordFlag(bool flag);
void MoveRecord();
void FirstRecord();
void LastRecord();
void GotoRecordNumber(int n);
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
