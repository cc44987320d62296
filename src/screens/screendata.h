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

#include "controls/vocontrols.h"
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

// A query of the class library on a screen ("TQuery"): the same description
// as the system's own query object.
class TScreenQuery : public TVOQuery {
  Q_OBJECT
 public:
  explicit TScreenQuery(QObject* owner = nullptr) : TVOQuery(owner) {}
};

// A persistent field of a table or query in the file ("TStringField" and the
// other field classes): a description the screen keeps and writes back; the
// shared table of the open data files gives the fields the screen works with.
class TScreenField : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString FieldName MEMBER FieldName)
  Q_PROPERTY(int Size MEMBER Size)
  Q_PROPERTY(int Tag MEMBER Tag)
 public:
  explicit TScreenField(QObject* owner = nullptr) : QObject(owner) {}
  QString FieldName;
  int Size = 0;
  int Tag = 0;
};

// One class per field class name, so that each is written back under its own.
#define SCREEN_FIELD_CLASS_BODY(Name) \
 public:                              \
  explicit Name(QObject* owner = nullptr) : TScreenField(owner) {}
class TScreenStringField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenStringField) };
class TScreenIntegerField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenIntegerField) };
class TScreenSmallintField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenSmallintField) };
class TScreenWordField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenWordField) };
class TScreenFloatField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenFloatField) };
class TScreenCurrencyField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenCurrencyField) };
class TScreenBCDField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenBCDField) };
class TScreenBooleanField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenBooleanField) };
class TScreenDateTimeField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenDateTimeField) };
class TScreenDateField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenDateField) };
class TScreenTimeField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenTimeField) };
class TScreenBlobField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenBlobField) };
class TScreenBytesField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenBytesField) };
class TScreenVarBytesField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenVarBytesField) };
class TScreenMemoField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenMemoField) };
class TScreenGraphicField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenGraphicField) };
class TScreenAutoIncField : public TScreenField { Q_OBJECT SCREEN_FIELD_CLASS_BODY(TScreenAutoIncField) };
#undef SCREEN_FIELD_CLASS_BODY

// Registers the data classes under the class names screen files give them.
void RegisterScreenDataClasses();
