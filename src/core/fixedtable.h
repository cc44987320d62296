// The four fixed tables of the run time (open data files, data selects, cached
// internet files, styles). Each grows one entry at a time up to a capacity that
// is 65520 bytes divided by its old record size; past it, Add refuses and the
// owner shows its own message. Entries are addressed from 1; 0 means "none".
#pragma once

#include <QtGlobal>
#include <vector>

template <typename Entry>
class FixedTable {
 public:
  explicit FixedTable(int entrySize) : capacity_(65520 / entrySize) {}

  int Capacity() const { return capacity_; }
  int Count() const { return int(entries_.size()); }
  bool Full() const { return Count() >= capacity_; }

  // 1-based index of the new entry, or 0 when the table is full.
  int Add(Entry entry) {
    if (Full()) return 0;
    entries_.push_back(std::move(entry));
    return Count();
  }
  Entry& At(int index) {
    Q_ASSERT(index >= 1 && index <= Count());
    return entries_[size_t(index - 1)];
  }
  const Entry& At(int index) const {
    Q_ASSERT(index >= 1 && index <= Count());
    return entries_[size_t(index - 1)];
  }
  void Remove(int index) {
    Q_ASSERT(index >= 1 && index <= Count());
    entries_.erase(entries_.begin() + (index - 1));
  }
  void Clear() { entries_.clear(); }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  int capacity_;
  std::vector<Entry> entries_;
};
