// A table's rows read through SQLite in windows around the cursor.
//
// The rows of a table in one order (an index's, or entry order), limited by
// key bounds (a range, a master's link values), are read as bounded index
// queries: the bounds in the WHERE, the order in ORDER BY, a LIMIT. The cursor
// holds a window of whole rows around its place and reads the next window
// after (or before) the last key it holds, so a move, a search or a new
// range costs a few index probes whatever the table's size. Equal keys keep
// the order of entry (row ids), as SQLite's index does. Record numbers are
// counted on demand and then followed as the window moves.
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/database/keyorder.h"
#include "platform/database/rowset.h"
#include "platform/database/tablefile.h"

// What limits the rows: a master's values on the leading key columns and a
// range whose parts are values or open bounds (KeyBound::Lowest at the start,
// Highest at the end; a text end part may be a Prefix).
struct KeyBounds {
  bool none = false;  // no rows at all (a master without a record)
  std::vector<QVariant> equal;
  bool ranged = false;
  std::vector<KeyPart> start, end;
};

class TableRows : public RowSet {
 public:
  // Made standing on no row: First() reads the first window.
  TableRows(TableFile& file, const KeyOrder& order, const KeyBounds& bounds);
  // The same order with new bounds (a new range or master record), standing
  // on no row; the prepared statements stay when the bounds keep their shape.
  void Rebound(const KeyBounds& bounds);
  const KeyOrder& Order() const { return order_; }

  bool Empty() override;
  qint64 Count() override;
  bool OnRow() const override { return !win_.empty(); }
  qint64 Id() const override { return win_[cur_].id; }
  bool First() override;
  bool Last() override;
  qint64 Move(qint64 distance) override;
  qint64 Ordinal() override;
  bool SeekOrdinal(qint64 ordinal) override;
  bool Seek(qint64 id, std::vector<QVariant>* row = nullptr) override;
  bool Contains(qint64 id) override;
  void Place(qint64 id, const std::vector<QVariant>& row) override;
  Removal RemoveCurrent() override;
  bool TakeRow(qint64 id, std::vector<QVariant>& row) override;
  quint64 TakenStamp() const override { return stamp_; }
  void Follow(RowSet& old) override;
  // Takes over the row storage of rows being replaced (another order of the
  // same file), so that the first reads allocate nothing.
  void AdoptStorage(TableRows& old);

  // The first row whose leading key columns are at or after key (the first
  // key.size() columns of the order); with exact, only one equal to it.
  struct Found {
    qint64 id;
    RowValues row;
  };
  std::optional<Found> FindKey(const std::vector<QVariant>& key, bool exact);
  // The first row in this order whose columns match: column, value (invalid =
  // NULL) and, for text, the locate options (case, partial).
  struct Match {
    int column;
    QVariant value;
    int options;  // TLocateOption bits; for text columns only
  };
  std::optional<Found> FindMatch(const std::vector<Match>& matches);
  // Every row id, in order (a filtered data set reads them all).
  std::vector<qint64> AllIds();
  // Whether a row of the file lies within the bounds.
  bool InBounds(qint64 id, RowValues* row = nullptr);

 private:
  struct Entry {
    qint64 id;
    RowValues row;  // once handed out, only the order's columns are left
    bool taken = false;
    bool whole = true;  // row still holds every column
  };
  enum Direction { Forward, Backward };
  // A query over one stretch of the order: equal on the first eqCount key
  // columns, then at relColumn (the key column count: the row id) one of the
  // alternatives that lie after (Forward) or before the values.
  struct Segment {
    int eqCount;
    int relColumn;  // -1: none
    int alt;
  };

  const QString& Col(int j) const;
  QString OrderBy(Direction dir) const;
  QString SelectList() const;
  // The alternatives that lie on the greater or lesser side of v in value order.
  static int SideCount(bool greater, const QVariant& v);
  QString SideSql(int j, bool greater, const QVariant& v, int alt) const;
  bool AfterIsGreater(Direction dir) const { return (dir == Forward) != order_.descending; }
  std::vector<Segment> Segments(Direction dir, const std::vector<QVariant>& key, bool withRid, int keyCount) const;
  SqlStatement& Statement(quint64 signature, const std::function<QString()>& sql);
  void BindBounds(SqlStatement& st, int& n) const;
  void BindSegment(SqlStatement& st, int& n, const Segment& seg, const std::vector<QVariant>& key, qint64 rid,
                   Direction dir) const;
  quint64 Signature(int kind, const Segment& seg, const std::vector<QVariant>& key, Direction dir) const;
  QString SegmentSql(const Segment& seg, const std::vector<QVariant>& key, Direction dir) const;
  int SegmentVariant(const Segment& seg, const std::vector<QVariant>& key, Direction dir) const;
  // Reads up to limit rows after (Forward) or before the entry, nearest first.
  std::vector<Entry> Fetch(Direction dir, const Entry* from, int limit);
  qint64 CountBefore(const Entry& e);
  RowValues KeyOf(const RowValues& row) const;
  Entry ReadEntry(SqlStatement& st);
  RowValues TakeSpare();  // storage of a row read before, or none
  // Rows of entries leaving the window keep their storage for the next reads.
  void Recycle(std::deque<Entry>::iterator from, std::deque<Entry>::iterator to);
  void RecycleAll() { Recycle(win_.begin(), win_.end()); }
  Entry MakeEntry(qint64 id, RowValues row, bool taken = false) const { return Entry{id, std::move(row), taken, !taken}; }
  std::vector<size_t> keyColumns_;  // the fields that are columns of the order
  mutable std::vector<QString> cols_;  // per key column: its name in SQL, with its collation
  bool ExtendForward();
  bool ExtendBackward();
  void Trim();
  void BuildBounds();

  TableFile& file_;
  KeyOrder order_;
  KeyBounds bounds_;
  int keyCount_ = 0;
  QString boundsSql_;
  std::vector<QVariant> boundsBinds_;
  // The bounds whole, without the first column's lower term, without its upper.
  QString variantSql_[3];
  std::vector<QVariant> variantBinds_[3];
  QVariant loValue_, hiValue_;  // the first column's range, when it is one of two plain terms
  bool hiOpen_ = false;
  // The file's cached statements for this order and form of bounds, by kind.
  TableFile::ShapeStatements* statements_ = nullptr;
  int generation_ = 0;  // of the file's cache they belong to
  void FindShape();

  std::deque<Entry> win_;
  std::vector<RowValues> spare_;
  size_t cur_ = 0;
  bool head_ = false, tail_ = false;  // the window reaches the first / last row
  qint64 base_ = -1;                  // the record number of win_[0] when known
  qint64 count_ = -1;
  int step_ = 16;                     // rows per read; grows while a walk goes on
  bool firstFresh_ = false;           // the window is the first one, as just read
  bool serveAgain_ = false;           // a First() on that window: its first row may be handed out again
  // The stamp (TableFile::Stamp) the window's rows were read under; 0 when
  // unknown or when they were read under different ones.
  quint64 stamp_ = 0;
  quint64 fetchStamp_ = 0;  // of the last Fetch
  bool lone_ = false;       // the window is one row a search went to
  void JoinStamp(bool fresh) { stamp_ = fresh || stamp_ == fetchStamp_ ? fetchStamp_ : 0; }
};
