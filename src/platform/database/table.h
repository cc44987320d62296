// TTable: a data set on one table of the engine.
//
// The table is named by a path (DatabaseName empty) or by an alias or database
// and a table name in its folder. The engine's own tables are SQLite files
// (tablefile.h); other table types (dBASE, ASCII) are separate drivers that
// this one refuses until they exist. Index order, ranges, key search,
// master-detail links and locks build on the seams of TDataSet (the keyset
// order and KeysetPosition); here the order is the order of entry.
#pragma once

#include <memory>

#include "platform/database/dataset.h"

class TableFile;
class TDatabase;

enum TTableType { ttDefault, ttParadox, ttDBase, ttASCII, ttFoxPro };

class TTable : public TDataSet {
  Q_OBJECT

 public:
  explicit TTable(QObject* owner = nullptr);
  ~TTable() override;

  QString DatabaseName;  // alias, database component, folder, or empty
  QString TableName;     // as the user named it ("CUSTOMER.DB")
  TTableType TableType = ttDefault;
  bool Exclusive = false;  // refused on open until the table locks exist
  bool ReadOnly = false;
  TIndexDefs IndexDefs;    // read on open; written by CreateTable

  // The table's file: the folder of DatabaseName joined with TableName, found
  // without regard to case when it exists.
  QString TableFilePath() const;
  bool Exists() const;
  // Reads FieldDefs and IndexDefs from the table's file, open or not.
  void UpdateFieldDefs();
  void UpdateIndexDefs();
  // Writes a new table from FieldDefs and IndexDefs (the table must be closed).
  void CreateTable();
  // Deletes the closed table's file.
  void DeleteTable();
  // The engine's save-changes call: every post is committed when it returns;
  // this writes the committed changes into the table file and syncs it.
  void FlushBuffers();
  TDatabase* Database() const { return database_; }

 protected:
  void OpenCursor() override;
  void CloseCursor() override;
  std::vector<qint64> FetchKeyset() override;
  bool FetchRow(qint64 id, std::vector<QVariant>& columns) override;
  qint64 InsertRow(std::vector<QVariant>& columns) override;
  bool UpdateRow(qint64 id, const std::vector<QVariant>& columns) override;
  bool DeleteRow(qint64 id) override;
  bool CursorCanModify() const override;
  std::optional<std::vector<qint64>> FindRows(const std::vector<int>& columns,
                                              const std::vector<QVariant>& values) override;

 private:
  QString Folder() const;
  void CheckTableType() const;

  std::unique_ptr<TableFile> file_;
  TDatabase* database_ = nullptr;
};
