// The data components a screen file holds: its data sources ("TDataSorcerer")
// and the tables they were designed with ("TTable").
//
// In the file a table is only a description (database, table, master); the
// screen never opens it. The data source keeps the reference to its table or
// query until SortOutDataLinks hands it the shared table of the open data
// files, whose records every screen and the record commands see alike.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "database/datasorcerer.h"

class TScreenTable : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
  Q_PROPERTY(QString TableName MEMBER TableName)
  Q_PROPERTY(QString TableType MEMBER TableType)
  Q_PROPERTY(QString IndexName MEMBER IndexName)
  Q_PROPERTY(QString IndexFieldNames MEMBER IndexFieldNames)
  Q_PROPERTY(QObject* MasterSource READ GetMasterSource WRITE SetMasterSource)
  Q_PROPERTY(QString MasterFields MEMBER MasterFields)
  Q_PROPERTY(bool Active MEMBER Active)
  Q_PROPERTY(bool Exclusive MEMBER Exclusive)
  Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
  Q_PROPERTY(int Tag MEMBER Tag)
 public:
  explicit TScreenTable(QObject* owner = nullptr) : QObject(owner) {}
  QString DatabaseName, TableName, TableType, IndexName, IndexFieldNames, MasterFields;
  bool Active = false, Exclusive = false, ReadOnly = false;
  int Tag = 0;
  QPointer<QObject> MasterSource;
  QObject* GetMasterSource() const { return MasterSource.data(); }
  void SetMasterSource(QObject* source) { MasterSource = source; }
};

class TScreenSorcerer : public TDataSorcerer {
  Q_OBJECT
  Q_PROPERTY(QObject* DataSet READ StreamDataSet WRITE SetStreamDataSet)
  Q_PROPERTY(bool AutoEdit MEMBER AutoEdit)
  Q_PROPERTY(int Tag MEMBER Tag)
 public:
  explicit TScreenSorcerer(QObject* owner = nullptr) : TDataSorcerer(owner) {}
  // The table (TScreenTable) or query (TVOQuery) of the file; nullptr once relinked.
  QObject* StreamDataSet() const { return streamDataSet_.data(); }
  void SetStreamDataSet(QObject* dataSet) { streamDataSet_ = dataSet; }
  // Told after the data source got another data set (the window binds the
  // calculation of its query objects' queries so).
  void SetDataSet(TDataSet* dataSet) override {
    TDataSorcerer::SetDataSet(dataSet);
    if (DataSetChanged) DataSetChanged(this);
  }
  std::function<void(TScreenSorcerer*)> DataSetChanged;
  // Noted when relinked: the shared table's names, and the data source its
  // table follows as a detail (for the order of the release).
  QString LinkedAlias, LinkedTable;
  bool LinkedTableFile = false;
  QString LinkedSelect;  // the open data select whose query it shares
  QPointer<QObject> Master;
  // The name it had in the file, which the data-aware controls give, and
  // those controls once bound.
  QString DesignName;
  QList<QPointer<QWidget>> BoundControls;

 private:
  QPointer<QObject> streamDataSet_;
};

// Registers both under the class names screen files give them.
void RegisterScreenDataClasses();
