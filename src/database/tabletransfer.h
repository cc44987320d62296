// The table side of FILL, SORT, LOCK and UNLOCK: the fields of a table's
// current record read and written by name, a table sorted by fields (in place
// or into another table), and the record and file locks of the current table.
//
// All work on the open data files (datafiles.h) and report through ErrorCode;
// the table handler of the object verbs (objecthandlers.cpp) calls them.
#pragma once

#include <QString>

struct TransferList;

// FILL's table reader: every field of the open data file's current record, in
// field order, each value carrying its field. ErrorCode 33 when not open.
void ReadTableTransfer(const QString& dataFileName, TransferList& list);
// FILL's table writer: the current record goes into edit state, then each
// field named in the list takes its value (missing names skipped). A field
// that refuses a value gives ErrorCode 51 with a detail line; the others are
// still written.
void WriteTableTransfer(const TransferList& list);

// Sorts the table source by the fields (a "," list; ";RVS" makes the last one
// descending) into target, "" for in place. The sorted rows are written to a
// work table first, so a failure leaves the source as it was. Error 16 for a
// field the table lacks, 33 for an empty field list without a target, 30 when
// the engine refuses. Open data files of the two tables are closed for the
// work and opened again.
void SortDataFile(const QString& source, const QString& target, const QString& fields);

// LOCK FILE and UNLOCK FILE of an open data table: it becomes the current one
// (StateCode 2 when it cannot) and is reopened exclusive or shared. A second
// lock does nothing; unlocking what is not locked gives 24; a refused reopen
// gives 30 (with its message unless a program runs silently).
void LockTableFile(const QString& dataFileName, bool lock);
// UNLOCK ALL's share: every open table finishes its pending edit and is
// reopened shared; failures are ignored.
void UnlockAllTables();

// FORMAT of a table: from a running program the table becomes current
// (StateCode 2 when it cannot) and is emptied (30 when the engine refuses);
// otherwise, or for "", the table-format designer opens on it (a new table).
// VE and LINK go straight to RebuildFromFormatFile and LinkMasterDetail.
void FormatDataFile(const QString& dataFileName);
// The display lock's share of the tables: the data-aware controls of every
// open table and data select disabled (suspend) or enabled again.
void SuspendTableUpdates(bool suspend);
