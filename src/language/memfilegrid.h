// The rows of a memory file: the data behind the grid of its window.
//
// Row r (0-based) here is grid row r+1 of the window (row 0 of the grid is its
// header). A memory file always has at least one row; one without variables
// keeps a single empty row. Names are found without regard to case, the first
// matching row winning, through a case-folded index of the first row of each
// name and how many rows carry it. A new variable and a renamed row update the
// index in place, so a program that makes or renames variable after variable
// pays the same for each however large the file; a change that shifts rows
// (insert, remove, move, replace) has it built again on the next look-up.
#pragma once

#include <QHash>
#include <QString>

#include "language/memfile.h"

namespace memgrid_detail {
inline quint64 g_layoutStamp = 1;
}  // namespace memgrid_detail
// Moves whenever a row of any memory file may have changed its place or name,
// or a memory file's rows were replaced or went away: a place kept from an
// older stamp may be wrong (varstore.h, VariableSlot).
inline quint64 MemGridLayoutStamp() { return memgrid_detail::g_layoutStamp; }

class MemGrid {
 public:
  MemGrid() : rows_(1) {}
  MemGrid(const MemGrid& other) = default;
  MemGrid& operator=(const MemGrid& other) {
    if (this != &other) {
      rows_ = other.rows_;
      Invalidate();
    }
    return *this;
  }
  ~MemGrid() { ++memgrid_detail::g_layoutStamp; }

  int RowCount() const { return int(rows_.size()); }
  const MemVar& Row(int r) const { return rows_[size_t(r)]; }
  const MemVarList& Rows() const { return rows_; }
  bool ValidRow(int r) const { return r >= 0 && r < RowCount(); }

  void SetName(int r, const QString& name);
  void SetValue(int r, const QString& value) { rows_[size_t(r)].Value = value; }
  // Replaces all rows (an empty list leaves one empty row).
  void Assign(MemVarList rows);

  // First row named name (any case), or -1; the empty name finds nothing.
  int Find(const QString& name) const;
  // First row whose name begins with prefix (any case), or -1.
  int FindPrefix(const QString& prefix) const;
  // Sets the first row of that name (name and value both, so its spelling
  // becomes name's), or appends a row; returns the row.
  int MakeVar(const QString& name, const QString& value);
  // Appends a row, whether or not a row of that name exists; returns it.
  int Append(const QString& name, const QString& value);

  void InsertRow(int at);
  // Removes rows first..last; a grid left without rows gets one empty row.
  void RemoveRows(int first, int last);
  void MoveRow(int from, int to);
  void ClearAll() { Assign({}); }
  // Removes every row whose name begins with prefix (any case); returns how many.
  int ClearAllStartingWith(const QString& prefix);

 private:
  // Names are the same when their case-folded forms are; an all-ASCII form is
  // kept in upper case, so that an upper-case name is its own key.
  static QString Key(const QString& name);
  // Rows may have moved or changed their names: what was found before may be
  // wrong (the recent finds here, the places kept in VariableSlots).
  void Moved() {
    ++generation_;
    ++memgrid_detail::g_layoutStamp;
  }
  // Rows shifted: the index is built again when next needed.
  void Invalidate() {
    indexed_ = false;
    Moved();
  }
  void BuildIndex() const;
  // The index after row r took or lost name (count +1 or -1).
  void Indexed(const QString& name, int r);
  void Unindexed(const QString& name, int r);

  MemVarList rows_;
  struct IndexEntry {
    int First = -1;  // the first row of the name
    int Count = 0;   // rows of that name
  };
  mutable QHash<QString, IndexEntry> index_;
  mutable bool indexed_ = false;
  // Rows found lately, by the identity of the name's text (the entry holds the
  // text, so the same address means the same name): a name an expression
  // reads again and again is found without hashing. Valid while no row has
  // moved or been renamed (generation_).
  struct RecentFind {
    QString Name;
    int Row = -1;
    quint64 Generation = 0;
  };
  static constexpr size_t RecentFinds = 16;  // 2^4, as Find picks a slot
  mutable RecentFind recent_[RecentFinds];
  quint64 generation_ = 1;
};
