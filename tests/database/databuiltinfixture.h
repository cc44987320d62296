// Fixture of the data built-in tests: a table PEOPLE (NAME, AGE) opened as
// the current data file of a database, a data select SALES.DS over a cached
// query, and the names of expressions resolved to their fields as the
// language resolves them, through name sources that read the open data files.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/errors.h"
#include "database/database.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "language/names.h"
#include "platform/database/database.h"
#include "runtime/runtime.h"

// Fields of the open data files and data selects by name.
class OpenDataNames : public NameSources {
 public:
  bool FindDataField(const QString& dataFile, const QString& fieldName, NameHit& hit) override {
    QString alias, table;
    SplitDataFileName(dataFile, alias, table);
    auto* set = qobject_cast<TDataSet*>(GetDataFileTable(alias, table));
    return Found(set, fieldName, hit);
  }
  DataSelectRead ReadDataSelect(const QString& dsFile, const QString& name, NameHit& hit) override {
    TDataSorcerer* sorcerer = GetDataSelectSorcerer(dsFile);
    return sorcerer && Found(sorcerer->DataSet(), name, hit) ? DataSelectRead::Field : DataSelectRead::NotFound;
  }

 private:
  static bool Found(TDataSet* set, const QString& name, NameHit& hit) {
    if (!set || !set->Active()) return false;
    TField* field = set->FindField(name);
    if (!field) return false;
    hit.Field = field;
    hit.DataSet = set;
    hit.Value = field->AsString();
    return true;
  }
};

class DataBuiltinTest : public testing::Test {
 protected:
  void SetUp() override { SetNameSources(std::make_unique<OpenDataNames>()); }
  void TearDown() override {
    sorcerers_.clear();
    queries_.clear();
    tables_.clear();
    ResetDataFiles();
    ResetSession();
    SetNameSources(nullptr);
    Ev().SyntaxCheckOnly = false;
  }

  // Creates PEOPLE (or table) in the database with those names (ages from 20 up), opens
  // it and makes it the current data file.
  TTable& OpenPeople(const QString& database, std::initializer_list<const char*> names,
                     const QString& table = QStringLiteral("PEOPLE.DB")) {
    auto t = std::make_unique<TTable>();
    t->DatabaseName = database;
    t->TableName = table;
    if (!t->Exists()) {
      t->FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
      t->FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
      t->CreateTable();
    }
    t->Open();
    int age = 20;
    for (const char* n : names) {
      t->Append();
      t->FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromUtf8(n));
      t->FieldByName(QStringLiteral("AGE"))->SetAsString(QString::number(age++));
      t->Post();
    }
    t->First();
    TSysDataFileInfo info;
    info.Alias = database;
    info.TableName = t->TableName;
    info.Table = t.get();
    DataFiles().OpenDataFileTable.Add(info);
    MakeDataFileName(database, t->TableName, Rt().CurrentDataFileName);
    tables_.push_back(std::move(t));
    return *tables_.back();
  }

  // A cached, live query opened as the data select SALES.DS, made current.
  TQuery& OpenSelect(const QString& database, const QString& sql) {
    auto q = std::make_unique<TQuery>();
    q->DatabaseName = database;
    q->SetSQLText(sql);
    q->RequestLive = true;
    q->SetCachedUpdates(true);
    q->Open();
    auto sorcerer = std::make_unique<TDataSorcerer>();
    sorcerer->SetDataSet(q.get());
    TSysDSFileInfo info;
    info.FileName = QStringLiteral("SALES.DS");
    info.Query = q.get();
    info.Sorcerer = sorcerer.get();
    DataFiles().OpenDataSelectTable.Add(info);
    Rt().CurrentDataFileName.clear();
    Rt().CurrentDataSelectName = info.FileName;
    queries_.push_back(std::move(q));
    sorcerers_.push_back(std::move(sorcerer));
    return *queries_.back();
  }

  // Evaluates as a command does: codes cleared, depth 0.
  static QString Eval(const QString& expr) {
    Rt().StateCode = 0;
    Rt().ErrorCode = 0;
    Ev().EvalDepth = 0;
    Ev().LastVariableKind = vkOther;
    Ev().ExpressionString = expr;
    Evaluate();
    return Ev().ExpressionString;
  }
  static int State() { return Rt().StateCode; }
  static int Error() { return Rt().ErrorCode; }

 private:
  std::vector<std::unique_ptr<TDataSorcerer>> sorcerers_;
  std::vector<std::unique_ptr<TQuery>> queries_;
  std::vector<std::unique_ptr<TTable>> tables_;
};
