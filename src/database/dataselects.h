// The open data selects: data select files (.DS) opened as queries with their
// data sources, shared by GET, screens and calculated fields.
//
// An entry of DataFiles().OpenDataSelectTable holds a TDataSelectQuery and its
// TDataSorcerer, both owned by DataFiles().Owner. Opening reuses an entry by
// its file name or reads the file (dsfile.h) into new objects, enters them and
// links the query (master, lookups, cached updates) which opens it. An open
// that fails at any step leaves no entry behind, so failures never pile up
// use counts. An entry that another open select depends on (its master, or
// the lookup source of a calculated field) is not freed on release but marked
// ReleaseDeferred until FreeDeferredDataSelects.
//
// The SQL text of a file is the user's query and runs as written; parameters
// are bound from the master's fields, never put into the text.
#pragma once

#include <QString>

#include "platform/database/query.h"
#include "platform/database/updateobject.h"
#include "database/fieldvalidators.h"

class QObject;
class TDataSorcerer;

// The query of a data select: which file it came from and which data select
// supplies its parameters.
class TDataSelectQuery : public TQuery {
  Q_OBJECT
 public:
  explicit TDataSelectQuery(QObject* owner = nullptr) : TQuery(owner) {}
  QString DSFileName;
  QString LinkedDSFileName;
  bool AsSelect = false;  // returns rows though its text is no SELECT
};

// Tags of a linked query: live and not opened by linking, read-only and
// opened, live and opened. Tags below 10 come from the file.
constexpr int TagLiveClosed = 11;
constexpr int TagReadOnlyOpen = 12;
constexpr int TagLiveOpen = 13;

// The data source of the data select, opening or reusing it; nullptr with
// ErrorCode 2 (no such file) or 30 (the file or the query failed). By GET the
// entry is held without a use; otherwise its use count goes up.
TDataSorcerer* OpenDataSelect(const QString& name, bool byGet);
// Lowers the use count and commits; the entry goes at 0 unless GET holds it.
bool CloseDataSelect(const QString& name);
// FLUSH: a used entry keeps its place with its query closed; else it goes.
bool DeactivateDataSelect(const QString& name);
// Under ";DBAPPLY" writes the query's cached changes in one transaction;
// ErrorCode 30 and false when that fails (the changes stay pending).
bool ApplyDataSelectUpdates(const QString& name);
// Frees entry i, or marks it deferred while another select depends on it.
void ReleaseDataSelect(int i);
void FreeDeferredDataSelects();

// Reading a file into a query and a data source; false on failure.
bool LoadDataSelectQuery(const QString& fileName, TDataSelectQuery* query);
bool LoadDataSelectSource(const QString& fileName, TDataSorcerer* sorcerer, bool byGet);
// Cached updates, tag, master and lookups of a query, and its open. A query
// object of a screen that comes from a data select file is left alone (the
// screen takes the shared select). Exceptions of the open reach the caller.
void LinkDataSelect(QObject* query, TDataSorcerer* sorcerer);
// Opens with up to ";SQLRETRY" attempts; with the SQL trace on, each open adds
// "<name> SELECT time:<n>ms" to the SQL log. Raises after the last failure.
void OpenDataSelectQuery(TQuery* query);
void PrepareQueryFields(TDataSorcerer* sorcerer);
// The update-error handler of queries with cached updates: with ";ASK N" the
// record fails the apply; otherwise "Record Update Conflict" (or Create,
// Delete) and the engine's message are shown with Abort, Retry and Ignore,
// which abort the apply, try the record again or skip it (it stays pending).
void TableUpdateError(TDataSet* dataSet, EDatabaseError& error, TUpdateKind kind, TUpdateAction& action);
// The update-record handler that skips every record.
void SkipUpdateRecord(TDataSet* dataSet, TUpdateKind kind, TUpdateAction& action);
// EX of an open data select: its pending edit cancelled, its query closed, linked
// and opened again; false when that fails.
bool RerunDataSelect(const QString& name);
