// Database tables and table tools: the open data files and data selects, the
// record commands on the current data table, the data-source component, the
// table-format designer, the sorter and the error-log viewer.
//
//   datafiles.h     SplitDataFileName, MakeDataFileName, FindDataFile,
//                   FindDataSelect, GetDataFileTable, Get...Sorcerer,
//                   FindDataFileField; OpenDataFile, CloseDataFile,
//                   ReleaseDataFile, SelectCurrentDataFile, UpdateCurrentRecNo.
//   datanames.h     DataNameSources: table and data-select fields in expressions.
//   dataevents.h    RouteDataEvents: state-change and calculated-field programs.
//   datasorcerer.h  TDataSorcerer: data source with calculated fields and actions.
//   dataaccess.h    apply/deactivate data files, screens for tables,
//                   RebuildFromFormatFile (VE).
//   dataselects.h   OpenDataSelect, CloseDataSelect, DeactivateDataSelect,
//                   ReleaseDataSelect, LinkDataSelect, TableUpdateError: the
//                   open data selects.
//   dsfile.h        ReadDataSelectFile: the .DS file, bounded.
//   fieldvalidators.h DBDateValidate, DBTimeValidate, DBBoolValidate and
//                   AttachFieldValidators: the set-text checks of opened fields.
//   indexes.h       SelectCurrentIndex, FindIndexDef, FindByKey, SetKeyRange,
//                   ValidateLimit, PastLimit: indexes and key search.
//   records.h       MoveRecord, FindByKey, EditRecord, StoreRecord... and the
//                   lock and find-record commands.
//   recorddialogs.h TDBFindPromptForm, TDBPickIndexDlg: FindRecordDialog and
//                   PickIndexDialog on the current data table.
//   databuiltins.h  DBLOGIN, DBLOGOUT, TRANSACTION, RECORDSTATE, EDITMODE,
//                   OLDVALUE, LIST, FIND: the data built-ins of expressions.
//   tabletools.h    TSysDBFormat, TSysDBSortForm, TErrorLogDisplay, TMultiUpdateSQL.
//   tabletransfer.h FILL's table reader and writer, SortDataFile, the table
//                   side of LOCK and UNLOCK.
//
// Owns the open-data tables (DataFiles(), datafiles.h); called by the
// interpreter's verbs, the language's names and data built-ins and the main
// window's data events.
#pragma once

#include "database/dataaccess.h"
#include "database/databuiltins.h"
#include "database/dataevents.h"
#include "database/datafiles.h"
#include "database/datanames.h"
#include "database/dataselects.h"
#include "database/dsfile.h"
#include "database/fieldvalidators.h"
#include "database/datasorcerer.h"
#include "database/indexes.h"
#include "database/recorddialogs.h"
#include "database/records.h"
#include "database/tabletools.h"
#include "database/tabletransfer.h"

// Registers the database layer's share of the reset (the open-data tables). Once.
void InstallDatabase();
// The object kinds of data tables and data selects, for the object verbs.
void RegisterDatabaseObjectKinds();
