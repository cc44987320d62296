// Small fixtures for the database engine tests: a temporary folder and tables
// built in code.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/database/database.h"

class DatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetSession();
    ASSERT_TRUE(dir_.isValid());
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // A table file with the given fields (name, type, size) at Path(name).
  void MakeTable(const QString& name, const std::vector<std::tuple<QString, TFieldType, int>>& fields,
                 const TIndexDefs& indexes = TIndexDefs()) {
    TTable table;
    table.TableName = Path(name);
    for (const auto& [field, type, size] : fields) table.FieldDefs.Add(field, type, size);
    table.IndexDefs = indexes;
    table.CreateTable();
  }

  QTemporaryDir dir_;
};
