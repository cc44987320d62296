// TDataSorcerer: the data-source component of tables and data selects.
//
// The main window's data events read its calculated fields and its action
// pairs; the verbs move through, search and change its data set. The data sets
// come from the database engine; a sorcerer without an open data set answers
// as a closed one does (inactive, no fields) and every move or change raises
// EDatabaseError "Cannot perform this operation on a closed dataset".
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Data-set states the verbs test.
enum TDataSetState { dsInactive = 0, dsBrowse = 1, dsEdit = 2, dsInsert = 3 };

struct TCalcFieldInfo {
  QString FieldName;
  int Kind = 0;  // 1 = computed by a command expression
  QString Expression;
};

struct TFieldText {
  QString Name;
  QString Text;
};

class TDataSorcerer : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString OnCalcFieldsProg MEMBER OnCalcFieldsProg)
  Q_PROPERTY(QString OnCalcFieldsLabel MEMBER OnCalcFieldsLabel)
  Q_PROPERTY(QString OnStateChangedProg MEMBER OnStateChangedProg)
  Q_PROPERTY(QString OnStateChangedLabel MEMBER OnStateChangedLabel)

 public:
  explicit TDataSorcerer(QObject* owner = nullptr) : QObject(owner) {}

  QPointer<QObject> DataSet;
  std::vector<TCalcFieldInfo> CalcFields;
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
  bool Active() const { return false; }
  bool CanModify() const { return false; }
  int State() const { return dsInactive; }
  int FieldCount() const { return 0; }
  TFieldText FieldByIndex(int index) const;
  QObject* FieldByName(const QString& name) const { return nullptr; }

 private:
  [[noreturn]] void Closed() const;
};
