// TQuery: a data set on the result of an SQL statement.
//
// The SQL text is the program's own and runs as written; its ":name"
// parameters are bound values, filled by name (Params) or, when a master data
// source is set, from the master's fields of the same names for those the
// program left unset; the query opens again when the master moves. The rows of
// a SELECT are read on open. A live request on a SELECT of one table (no join,
// grouping, aggregate or DISTINCT) gives rows that edit their table through
// each row's row id; other results are read-only (a query of an SQL database
// runs on its server over the ODBC link and its results are read-only too) (CanModify false) unless
// cached updates have an update object or handler to write them. A column
// that is an expression stays read-only in a live result.
//
// With CachedUpdates, posts and deletes are kept per record until
// ApplyUpdates writes them all in one transaction (its own, or the database's
// when one is running) through the OnUpdateRecord handler, the update object,
// or SQL of the engine's own shaped by UpdateMode. A failing record rolls every
// record of the apply back and leaves all changes pending; OnUpdateError may
// skip, retry or abort instead. Applied changes leave the cache when their
// transaction commits, and come back pending when it rolls back.
#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>

#include "platform/database/dataset.h"
#include "platform/database/params.h"
#include "platform/database/tablefile.h"
#include "core/errors.h"

class SqlConnection;
class TDataSetUpdateObject;
class TDatabase;
class TDataSource;

class TQuery : public TDataSet {
  Q_OBJECT

 public:
  explicit TQuery(QObject* owner = nullptr);
  ~TQuery() override;

  QString DatabaseName;  // alias or database component; else a folder (empty: the current one)
  QString SessionName;   // the engine has one session
  // The SQL text as lines; changing it closes and unprepares the query and
  // makes the parameter list again (values of names that stay are kept).
  const QStringList& SQL() const { return sql_; }
  void SetSQL(const QStringList& lines);
  QString SQLText() const { return sql_.join(u'\n'); }
  void SetSQLText(const QString& text) { SetSQL(text.split(u'\n')); }

  TParams Params;
  TParam& ParamByName(const QString& name) { return Params.ParamByName(name); }
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);

  bool RequestLive = false;
  bool UniDirectional = false;
  TUpdateMode UpdateMode = upWhereAll;
  TDatabase* Database() const { return database_; }

  // Prepared, the statement is compiled once for any number of opens and runs.
  void Prepare();
  void UnPrepare();
  bool Prepared() const { return prepared_; }
  // Runs a statement that returns no rows (rows are read and dropped otherwise).
  void ExecSQL();
  // Rows the last ExecSQL changed; -1 after an open or before any run.
  int RowsAffected() const { return rowsAffected_; }
  // The result is live: its rows edit their table.
  bool Live() const { return live_; }

  // ---- Cached updates ----
  bool CachedUpdates() const override { return cachedUpdates_; }
  void SetCachedUpdates(bool cached);  // only while closed
  bool UpdatesPending() const override;
  TUpdateStatus UpdateStatus() const override;
  QVariant GetOldFieldValue(const TField* field) const override;
  QVariant GetNewFieldValue(const TField* field) const override;
  void ApplyUpdates();
  // Applied changes leave the cache when their transaction commits; this
  // clears nothing that is still pending.
  void CommitUpdates();
  // Drops every pending change; the records read as they were.
  void CancelUpdates();
  TDataSetUpdateObject* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(TDataSetUpdateObject* object);
  using TUpdateRecordEvent = std::function<void(TDataSet*, TUpdateKind, TUpdateAction&)>;
  using TUpdateErrorEvent = std::function<void(TDataSet*, EDatabaseError&, TUpdateKind, TUpdateAction&)>;
  TUpdateRecordEvent OnUpdateRecord;
  TUpdateErrorEvent OnUpdateError;

  void TransactionEnded(bool committed) override;
  void DatabaseFreed(TDatabase* database) override;

 protected:
  void OpenCursor() override;
  void CloseCursor() override;
  std::vector<qint64> FetchKeyset() override;
  bool FetchRow(qint64 id, std::vector<QVariant>& columns) override;
  qint64 InsertRow(std::vector<QVariant>& columns) override;
  bool UpdateRow(qint64 id, const std::vector<QVariant>& original, const std::vector<QVariant>& columns) override;
  bool DeleteRow(qint64 id) override;
  // A read-only result can still be edited when cached changes have a
  // handler or an update object to write them.
  bool CursorCanModify() const override {
    return !onServer_ && (live_ || (cachedUpdates_ && (updateObject_ || OnUpdateRecord)));
  }
  bool IsUniDirectional() const override { return UniDirectional; }
  void FieldsBound() override;

 private:
  // One row of the result, with its pending change.
  struct Row {
    std::vector<QVariant> values;
    std::vector<QVariant> original;  // as read; empty while the same as values
    qint64 rowId = 0;                // the table's row id (live results)
    TUpdateStatus status = usUnmodified;
    bool gone = false;               // deleted for good, or an insert cancelled
    bool applied = false;            // written by an apply whose transaction is open
    std::vector<QVariant> beforeApply;
    qint64 changeNo = 0;             // the order changes apply in
  };

  void OpenDatabase();
  void CloseDatabase();
  void BindParams(bool reach = true);
  void ReadRows();
  void DescribeColumns();
  void MasterChanged(TDataEvent event);
  bool FillFromMaster();
  void CheckSingleStatement() const;
  const std::vector<QVariant>& OriginalOf(const Row& row) const {
    return row.original.empty() ? row.values : row.original;
  }
  Row* CurrentRow();
  // Writes one change to the live table with the engine's own SQL.
  void WriteRow(TUpdateKind kind, Row& row);
  void ApplyRow(size_t index);
  void Unapply(Row& row);
  void FinishApplied(bool committed);
  const Row* ShownRow() const;

  QStringList sql_;
  QPointer<TDataSource> master_;
  QPointer<TDataSetUpdateObject> updateObject_;
  TDatabase* database_ = nullptr;
  SqlConnection* connection_ = nullptr;
  // A query of an SQL database runs on its server: the text with "?" for
  // each parameter, the parameters' names in their order.
  bool onServer_ = false;
  QString serverText_;
  QStringList serverParams_;
  std::vector<QVariant> ServerParams() const;
  void ReadServerRows();
  SqlStatement statement_;
  bool prepared_ = false;
  bool preparedByOpen_ = false;
  bool preparedLive_ = false;  // RequestLive as the statement was prepared
  bool live_ = false;
  bool rowIdColumn_ = false;  // the statement's first column is the row id the engine added
  QString liveTable_;         // the name the live SELECT reads
  QStringList tableNames_;    // the tables the prepared statement names
  std::vector<int> baseColumn_;  // per result column: the live table's field, -1 for none
  std::vector<int> visible_;     // per result column: its column in the statement
  int rowsAffected_ = -1;
  bool cachedUpdates_ = false;
  std::vector<Row> rows_;
  bool fetched_ = false;
  qint64 changeCounter_ = 0;
  int applying_ = -1;  // the row an apply shows to its handlers
  TUpdateKind applyingKind_ = ukModify;
  QVariantList masterValues_;
};
