// TDataSorcerer: the data-source component of tables and data selects.
//
// A data source of the engine (platform/database) with what the system adds:
// calculated fields that run commands and the program/label pairs of its data
// events (run by dataevents.h). The verbs move through, search and change its data set; without a
// data set it answers as a closed one does (inactive, no fields) and every move
// or change raises EDatabaseError "Cannot perform this operation on a closed
// dataset".
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/database/dataset.h"
#include "platform/database/datasource.h"
#include "platform/database/fieldtypes.h"

class TDataSorcerer;

enum TVOCalcKind { ckLookup, ckCalc };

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

 public:
  explicit TDataSorcerer(QObject* owner = nullptr) : TDataSource(owner) {}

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
};
