// The database engine: sessions, databases, tables, queries, data sources and fields.
//
// Read this first. The engine stands in for the platform's: programs name a
// table by a path or as "//ALIAS:TABLE"; the session (session.h) knows the
// aliases and databases; a table (table.h) is a data set (dataset.h), the
// navigational cursor with states, events, bookmarks, filters and locate; a
// data source (datasource.h) links a data set to the things that show it.
// Fields (fields.h) are the typed view of a record, described by field and
// index definitions (fielddefs.h) with the stored field-type codes
// (fieldtypes.h). The engine's own tables are SQLite files, one per table
// (tablefile.h); SQL reaches them through the database's connection
// (sqlconnection.h), which queries (query.h) run on and share transactions
// through. Errors raise EDatabaseError / EDBEngineError (dberrors.h); an
// engine error carries a code whose high byte is its category (0x28 a lock
// conflict, 0x24 a lost connection).
//
//   fieldtypes.h  TFieldType: the field-type codes 1 to 17 and their storage.
//   fielddefs.h   TFieldDef(s), TIndexDef(s): a table's structure as data.
//   fields.h      TField and the T*Field classes; text conversions.
//   dataset.h     TDataSet: the cursor, states, events, filters, locate, record locks.
//   rowset.h      RowSet: the cursor's place among the rows; KeysetRows, a vector of ids.
//   filterexpr.h  the Filter expression language of data sets.
//   datasource.h  TDataSource: state and data events to data-aware links.
//   table.h       TTable: a data set on one table; indexes, key search, ranges,
//                 master-detail links; create, empty, copy, rename, delete.
//   tablecursor.h TableRows: a table's rows read in windows through bounded
//                 index queries (ranges, master links, key search, locate).
//   keyorder.h    how index keys compare (case-insensitive collation, bounds).
//   tablelock.h   the table's advisory lock: shared and exclusive opens, record locks.
//   foreigntable.h dBASE, ASCII and CSV tables held in a private table file while open.
//   dbffile.h     the .DBF and .DBT formats.
//   asciitable.h  ASCII tables with their .sch schema, and CSV.
//   session.h     TSession, TDatabase: aliases, databases, table lists,
//                 transactions.
//   tablefile.h   the SQLite file of one table; SqlStatement, QuoteIdentifier.
//   utf8decode.h  a row's UTF-8 text decoded into storage already held.
//   tablepath.h   table file names found the Windows way.
//   query.h       TQuery: SQL with ":name" parameters, live single-table results,
//                 cached updates applied in one transaction.
//   params.h      TParam(s): the bound values of a statement's parameters.
//   updateobject.h TDataSetUpdateObject, TUpdateSQL: the program's own
//                 statements that write cached changes ("OLD_" parameters).
//   sqlconnection.h a database's SQL connection: table files attached by the
//                 names the SQL uses, views with field names, transactions.
//   odbc.h        OdbcConnection: the ODBC link to SQL servers, bound values only.
//   servertable.h tables of SQL databases behind a private engine table file.
//   connector.h   the MySQL connector set-up: drivers, the user's data sources,
//                 the VOMySQL alias, temporary data sources.
//   sqltext.h     the lexer that finds parameters and table names in SQL text.
//   dberrors.h    raising the engine's errors with the class library's texts.
#pragma once

#include "platform/database/asciitable.h"
#include "platform/database/connector.h"
#include "platform/database/datasource.h"
#include "platform/database/dataset.h"
#include "platform/database/dberrors.h"
#include "platform/database/dbffile.h"
#include "platform/database/fielddefs.h"
#include "platform/database/fields.h"
#include "platform/database/fieldtypes.h"
#include "platform/database/filterexpr.h"
#include "platform/database/foreigntable.h"
#include "platform/database/keyorder.h"
#include "platform/database/odbc.h"
#include "platform/database/params.h"
#include "platform/database/query.h"
#include "platform/database/rowset.h"
#include "platform/database/servertable.h"
#include "platform/database/session.h"
#include "platform/database/sqlconnection.h"
#include "platform/database/sqltext.h"
#include "platform/database/table.h"
#include "platform/database/tablecursor.h"
#include "platform/database/tablefile.h"
#include "platform/database/tablelock.h"
#include "platform/database/tablepath.h"
#include "platform/database/updateobject.h"
