// The record commands on the current data table (Rt().CurrentDataFileName):
// moving, finding, editing, storing, deleting, clearing, searching, locking and
// linking, and the "Find Record" dialog.
//
// Each works on DataFiles().CurrentDataSource and reports through ErrorCode.
// The blank new record (an append the system made itself) is marked by the
// data set's Tag = 1. DELETE takes ";TO" (to the end, or to a key limit) and
// ";ALL" (the whole table); CLEAR empties the non-key fields of the record or
// of a range. SEARCH finds a text in the fields of the record or of a range;
// LOCK FILE and UNLOCK FILE reopen the table exclusive or shared; LINK makes
// it the detail of another open table; emptying deletes every record.
#pragma once

#include <QString>
#include <functional>
#include "database/indexes.h"
#include "runtime/runtime.h"

class QObject;
class TDataSet;
class TTable;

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
// One record of a SEARCH from the entry's search position; true when every
// field was searched and the search may go on with the next record.
bool SearchInRecord(const QString& text, const QString& replacement, TDataSet& dataSet);
// Marks a match (position from 1) in the screen's controls; length -1 takes
// the mark away. The search position is kept across it.
void HighlightMatch(TDataSet& dataSet, const QString& fieldName, int position, int length);
// What the screens install: the controls bound to the field show the match.
struct RecordSearchHooks {
  std::function<void(TDataSet&, const QString&, int, int)> Highlight;
};
RecordSearchHooks& SearchHooks();
void LockDataFile();
void UnlockDataFile();
void LinkMasterDetail(const QString& keys, const QString& master);
// Closes a table and opens it again exclusive or shared (a pending edit is
// dropped); false when the engine refuses.
bool ReopenTable(TTable& table, bool exclusive);
// The "Find Record" prompt (recorddialogs.cpp): a key on a chosen index, or a
// search of every field from the first record.
void FindRecordDialog();
