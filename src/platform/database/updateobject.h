// Update objects: SQL of the program's own that writes a data set's cached
// changes.
//
// TDataSetUpdateObject is what a data set with cached updates calls for each
// pending change instead of writing the row itself. TUpdateSQL holds, per
// kind of change, a list of lines that it splits into statements at a
// terminator and runs in turn; a parameter named like a field takes the field's
// new value (its old value when the change leaves it alone), one named
// "OLD_" + a field name the field's value before the change. Values are bound,
// never written into the statements. A statement that must touch exactly one
// row and does not raises "Update failed", which makes the whole apply fail.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "platform/database/dataset.h"

class TQuery;

class TDataSetUpdateObject : public QObject {
  Q_OBJECT

 public:
  explicit TDataSetUpdateObject(QObject* owner = nullptr) : QObject(owner) {}
  virtual TDataSet* DataSet() const = 0;
  virtual void SetDataSet(TDataSet* dataSet) = 0;
  // Writes the data set's current pending change; raises on failure.
  virtual void Apply(TUpdateKind kind) = 0;
};

enum TCheckRowsAffected { craAlways, craLastStatementOnly, craNever };

class TUpdateSQL : public TDataSetUpdateObject {
  Q_OBJECT

 public:
  explicit TUpdateSQL(QObject* owner = nullptr);
  ~TUpdateSQL() override;

  TDataSet* DataSet() const override { return dataSet_; }
  void SetDataSet(TDataSet* dataSet) override { dataSet_ = dataSet; }
  void Apply(TUpdateKind kind) override;

  // The lines of each kind (modify 0, insert 1, delete 2).
  const QStringList& ModifySQL() const { return lines_[ukModify]; }
  const QStringList& InsertSQL() const { return lines_[ukInsert]; }
  const QStringList& DeleteSQL() const { return lines_[ukDelete]; }
  void SetModifySQL(const QStringList& lines) { SetLines(ukModify, lines); }
  void SetInsertSQL(const QStringList& lines) { SetLines(ukInsert, lines); }
  void SetDeleteSQL(const QStringList& lines) { SetLines(ukDelete, lines); }
  const QStringList& SQL(TUpdateKind kind) const { return lines_[kind]; }
  void SetLines(TUpdateKind kind, const QStringList& lines);

  TCheckRowsAffected CheckRowsAffected = craAlways;
  QString Terminator() const { return terminator_; }
  void SetTerminator(const QString& terminator);  // an empty one is not taken
  QString DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& name);  // empty: the data set's
  QString SessionName() const { return sessionName_; }
  void SetSessionName(const QString& name);
  QString TableName;
  QString KeyFields;
  bool KeepDBConnection = false;

  using TExecuteEvent = std::function<void(TUpdateSQL*, int index, const QString& statement)>;
  TExecuteEvent OnBeforeExecute, OnAfterExecute;

  // The statements of a kind as the next Apply splits them.
  QStringList SplitStatements(TUpdateKind kind) const;
  // The query that runs a kind's statements (made on first use).
  TQuery* Query(TUpdateKind kind);

 private:
  QString EffectiveDatabaseName() const;
  void SetParams(TQuery* query) const;

  QPointer<TDataSet> dataSet_;
  std::array<QStringList, 3> lines_;
  std::array<TQuery*, 3> queries_{};
  QString terminator_ = QStringLiteral(";");
  QString databaseName_, sessionName_;
  QStringList statements_;  // of the Apply that runs
};
