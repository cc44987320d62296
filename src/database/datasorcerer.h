// TDataSorcerer: the data-source component of tables and data selects.
//
// A data source of the engine (platform/database) with what the system adds:
// calculated fields that run commands and the program/label pairs of its data
// events (run by dataevents.h). The verbs move through, search and change its data set; without a
// data set it answers as a closed one does (inactive, no fields) and every move
// or change raises EDatabaseError ("Only available for a Valid DataSet."; on
// a closed one "Cannot perform this operation on a closed dataset").
//
// Sharing: a data source whose data set belongs to its own window (its owner)
// is a sorcerer; any other is an apprentice. An apprentice names the window of
// its sorcerer in SorcererForm ("SysIntMainForm" for the open data files) and
// carries the sorcerer's Name; every data source is registered while it
// lives, so each side finds the other when either appears, and the linked
// apprentices take the sorcerer's data set (one record pointer for all).
// Renaming a sorcerer renames its apprentices; freeing it, or its turning
// apprentice, unlinks them. The data set's properties are forwarded under
// their own names (Active, Filter, TableName, SQL, ...): for a data set of
// another kind a read gives the empty value and a write does nothing.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/database/dataset.h"
#include "platform/database/datasource.h"
#include "platform/database/fieldtypes.h"
#include "platform/database/params.h"

class TDataSorcerer;

enum TVOCalcKind { ckLookup, ckCalc };
enum TAbility { Sorcerer, Apprentice };
enum TDataSetType { dtNone, dtTable, dtQuery, dtStoredProc };

// A calculated or lookup field the data source adds to its data set.
struct TVOCalcField {
  QString CalcFieldName;
  QString CalcFieldCommand;  // run as "VOSCRIPT:" + command on each calculation
  TFieldType CalcFieldDataType = ftString;
  int CalcFieldSize = 0;
  QString LookupDataSetName;  // kept, not used
  QPointer<TDataSorcerer> LookupSource;
  QString LookupDSFileName;
  QString LookupKeyFields, LookupResultField, KeyFields;
  TVOCalcKind Kind = ckCalc;
};

struct TFieldText {
  QString Name;
  QString Text;
};

class TDataSorcerer : public TDataSource {
  Q_OBJECT
  Q_PROPERTY(QString OnCalcFieldsProg MEMBER OnCalcFieldsProg)
  Q_PROPERTY(QString OnCalcFieldsLabel MEMBER OnCalcFieldsLabel)
  Q_PROPERTY(QString OnStateChangedProg MEMBER OnStateChangedProg)
  Q_PROPERTY(QString OnStateChangedLabel MEMBER OnStateChangedLabel)
  Q_PROPERTY(QString SorcererForm READ SorcererForm WRITE SetSorcererForm)
  Q_PROPERTY(int Ability READ Ability WRITE SetIgnored STORED false)
  Q_PROPERTY(int DataSetType READ DataSetType WRITE SetIgnored STORED false)
  Q_PROPERTY(bool Active READ Active WRITE SetActive STORED false)
  Q_PROPERTY(QString Filter READ Filter WRITE SetFilter STORED false)
  Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered STORED false)
  Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName STORED false)
  Q_PROPERTY(QString TableName READ TableName WRITE SetTableName STORED false)
  Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName STORED false)
  Q_PROPERTY(QString IndexFieldNames READ IndexFieldNames WRITE SetIndexFieldNames STORED false)
  Q_PROPERTY(QString MasterFields READ MasterFields WRITE SetMasterFields STORED false)
  Q_PROPERTY(bool Exclusive READ Exclusive WRITE SetExclusive STORED false)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly STORED false)
  Q_PROPERTY(QStringList SQL READ SQL WRITE SetSQL STORED false)
  Q_PROPERTY(bool RequestLive READ RequestLive WRITE SetRequestLive STORED false)
  Q_PROPERTY(bool UniDirectional READ UniDirectional WRITE SetUniDirectional STORED false)
  Q_PROPERTY(bool AutoCalcFields READ AutoCalcFields WRITE SetAutoCalcFields STORED false)
  Q_PROPERTY(bool CachedUpdates READ CachedUpdates WRITE SetCachedUpdates STORED false)
  Q_PROPERTY(int FilterOptions READ FilterOptions WRITE SetFilterOptions STORED false)
  Q_PROPERTY(int UpdateMode READ UpdateMode WRITE SetUpdateMode STORED false)
  Q_PROPERTY(QString SessionName READ SessionName WRITE SetSessionName STORED false)
  Q_PROPERTY(int TableType READ TableType WRITE SetTableType STORED false)
  Q_PROPERTY(QObject* UpdateObject READ UpdateObject WRITE SetUpdateObject STORED false)
  Q_PROPERTY(QObject* MasterSource READ MasterSource WRITE SetMasterSource STORED false)
  Q_PROPERTY(QObject* QueryDataSource READ QueryDataSource WRITE SetQueryDataSource STORED false)

 public:
  explicit TDataSorcerer(QObject* owner = nullptr);
  ~TDataSorcerer() override;

  // ---- Sharing ----
  void SetDataSet(TDataSet* dataSet) override;
  int Ability() const { return ability_; }
  int DataSetType() const;
  QString SorcererForm() const { return sorcererForm_; }
  void SetSorcererForm(const QString& form);
  // The window this data source lives on: its owner's class name without the
  // first letter ("SysIntMainForm" for the open data files' owner).
  QString WindowName() const { return windowName_; }
  // The linked apprentices (a sorcerer's), as "window=name" lines.
  QStringList ApprenticeForms() const;
  TDataSorcerer* LinkedSorcerer() const { return linked_.data(); }
  // Collects the apprentices again and links them.
  void RelinkApprentices();
  // Told to an apprentice, the sorcerer being the sender.
  std::function<void(TDataSorcerer*)> OnLinked, OnUnLinked;

  // ---- The data set's properties, forwarded ----
  void SetActive(bool active);
  QString Filter() const;
  void SetFilter(const QString& text);
  bool Filtered() const;
  void SetFiltered(bool filtered);
  QString DatabaseName() const;
  void SetDatabaseName(const QString& name);
  QString TableName() const;
  void SetTableName(const QString& name);
  QString IndexName() const;
  void SetIndexName(const QString& name);
  QString IndexFieldNames() const;
  void SetIndexFieldNames(const QString& fields);
  QString MasterFields() const;
  void SetMasterFields(const QString& fields);
  bool Exclusive() const;
  void SetExclusive(bool exclusive);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  QStringList SQL() const;
  void SetSQL(const QStringList& lines);
  bool RequestLive() const;
  void SetRequestLive(bool live);
  bool UniDirectional() const;
  void SetUniDirectional(bool uni);
  bool AutoCalcFields() const;
  void SetAutoCalcFields(bool autoCalc);
  bool CachedUpdates() const;
  void SetCachedUpdates(bool cached);  // queries, while closed
  int FilterOptions() const;
  void SetFilterOptions(int options);
  int UpdateMode() const;
  void SetUpdateMode(int mode);
  QString SessionName() const;
  void SetSessionName(const QString& name);
  int TableType() const;
  void SetTableType(int type);
  QObject* UpdateObject() const;
  void SetUpdateObject(QObject* object);
  QObject* MasterSource() const;
  void SetMasterSource(QObject* source);
  // A query's own DataSource (its master); named apart from the component's
  // DataSource, which is the data set this source serves.
  QObject* QueryDataSource() const;
  void SetQueryDataSource(QObject* source);
  // A query's parameters; for any other data set a shared empty list.
  TParams& Params();
  // Emptying the table (tables only: "Only available for a Table DataSet.").
  void EmptyTable();

  std::vector<TVOCalcField> VOCalcFields;
  QString OnCalcFieldsProg, OnCalcFieldsLabel;
  QString OnStateChangedProg, OnStateChangedLabel;

  void First();
  void Last();
  void Next();
  void Prior();
  bool Bof() const;
  bool Eof() const;
  // Fields separated by ";", one value per field; case-insensitive, optionally
  // on a partial key. True when found.
  bool Locate(const QString& fields, const QVariantList& values, bool partialKey);
  void Refresh();
  void Delete();
  void FinishEdit();  // post when modified, else cancel
  void Append();
  void Post();
  // Builds the data set's fields from its definitions and VOCalcFields; does
  // nothing without a data set, on an open one or without calculated fields.
  void CreateCalcFields();
  bool HasCalcCommands() const;
  bool Active() const { return DataSet() && DataSet()->Active(); }
  bool CanModify() const { return Active() && DataSet()->CanModify(); }
  TDataSetState State() const { return DataSet() ? DataSet()->State() : dsInactive; }
  int FieldCount() const { return Active() ? DataSet()->FieldCount() : 0; }
  TFieldText FieldByIndex(int index) const;
  TField* FieldByName(const QString& name) const { return Active() ? DataSet()->FindField(name) : nullptr; }

 private:
  // The open data set, or the closed-dataset error.
  TDataSet& Open() const;
  void SetIgnored(int) {}
  void NameChanged();
  void FindSorcerer();
  void CollectAndLink();
  void Unlink();
  void UnlinkApprentices();

  int ability_ = Apprentice;
  QString sorcererForm_;
  QString windowName_;
  QString name_;  // the name last seen, to tell a rename
  QPointer<TDataSorcerer> linked_;
  std::vector<QPointer<TDataSorcerer>> apprentices_;
  bool destroying_ = false;
};
