// The rows of a data set in its order, and the cursor's place among them.
//
// A data set moves over a RowSet: first, last, by a distance, to a record
// number or to a row id, and tells it of the rows it writes and deletes. Where
// the rows come from is the set's own: KeysetRows holds every row id in a
// vector (queries, filtered tables); a table's rows are read from its file in
// windows around the cursor (tablecursor.h), so that nothing costs time in
// proportion to the whole table. Record numbers are counted only when asked.
#pragma once

#include <QVariant>
#include <functional>
#include <vector>

class RowSet {
 public:
  virtual ~RowSet() = default;

  virtual bool Empty() = 0;
  virtual qint64 Count() = 0;
  // Stands on a row (false only when the set is empty).
  virtual bool OnRow() const = 0;
  virtual qint64 Id() const = 0;
  virtual bool First() = 0;
  virtual bool Last() = 0;
  // Moves by up to distance rows and stops at either end; returns the rows moved.
  virtual qint64 Move(qint64 distance) = 0;
  // The current row's place, 0-based; -1 when there is none.
  virtual qint64 Ordinal() = 0;
  virtual bool SeekOrdinal(qint64 ordinal) = 0;
  // Goes to a row of the set; false (the place unchanged) when it is not one.
  // row, when given, is the row's columns as just read, which the set may take.
  virtual bool Seek(qint64 id, std::vector<QVariant>* row = nullptr) = 0;
  virtual bool Contains(qint64 id) = 0;
  // Stands on a row this cursor just wrote (new, or changed), where the order puts it.
  virtual void Place(qint64 id, const std::vector<QVariant>& row) = 0;
  enum Removal { NextRow, PriorRow, NoRow };
  // The current row is gone: stands on the next, else the prior.
  virtual Removal RemoveCurrent() = 0;
  // The current row's columns as read with the set, once; false: read the file.
  virtual bool TakeRow(qint64 /*id*/, std::vector<QVariant>& /*row*/) { return false; }
  // The stamp the row TakeRow gave was read under (TDataSet::FetchedStamp).
  virtual quint64 TakenStamp() const { return 0; }
  // After a reload: stands where old stood, as near as the new rows allow.
  virtual void Follow(RowSet& old);
};

// Every row id held in a vector.
class KeysetRows : public RowSet {
 public:
  using Position = std::function<size_t(qint64 id, const std::vector<qint64>& ids)>;
  KeysetRows(std::vector<qint64> ids, Position position);

  bool Empty() override { return ids_.empty(); }
  qint64 Count() override { return qint64(ids_.size()); }
  bool OnRow() const override { return pos_ >= 0 && size_t(pos_) < ids_.size(); }
  qint64 Id() const override { return ids_[size_t(pos_)]; }
  bool First() override;
  bool Last() override;
  qint64 Move(qint64 distance) override;
  qint64 Ordinal() override { return OnRow() ? pos_ : -1; }
  bool SeekOrdinal(qint64 ordinal) override;
  bool Seek(qint64 id, std::vector<QVariant>* row = nullptr) override;
  bool Contains(qint64 id) override;
  void Place(qint64 id, const std::vector<QVariant>& row) override;
  Removal RemoveCurrent() override;
  void Follow(RowSet& old) override;

 private:
  std::vector<qint64> ids_;
  Position position_;
  qint64 pos_ = -1;
};
