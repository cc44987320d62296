// Row sets: the cursor's place among the rows of a data set.
#include "platform/database/rowset.h"

#include <algorithm>

// Goes back to the old row by id. Failing that, it goes to the old record number, capped at the
// last row. It goes to the first row when the old set stood on none, the new set is empty, or that
// seek fails.
void RowSet::Follow(RowSet& old) {
  if (old.OnRow() && Seek(old.Id())) return;
  qint64 at = old.OnRow() ? old.Ordinal() : 0;
  if (at >= Count()) at = Count() - 1;
  if (at < 0 || !SeekOrdinal(at)) First();
}

KeysetRows::KeysetRows(std::vector<qint64> ids, Position position)
    : ids_(std::move(ids)), position_(std::move(position)) {
  pos_ = ids_.empty() ? -1 : 0;
}

bool KeysetRows::First() {
  pos_ = ids_.empty() ? -1 : 0;
  return pos_ >= 0;
}

bool KeysetRows::Last() {
  pos_ = qint64(ids_.size()) - 1;
  return pos_ >= 0;
}

// Clamps the target to the rows and returns the distance actually moved. For example, from place 2
// of 5 rows, Move(10) lands on 4 and returns 2.
qint64 KeysetRows::Move(qint64 distance) {
  if (ids_.empty()) return 0;
  qint64 target = std::clamp<qint64>(pos_ + distance, 0, qint64(ids_.size()) - 1);
  qint64 moved = target - pos_;
  pos_ = target;
  return moved;
}

bool KeysetRows::SeekOrdinal(qint64 ordinal) {
  if (ordinal < 0 || ordinal >= qint64(ids_.size())) return false;
  pos_ = ordinal;
  return true;
}

bool KeysetRows::Seek(qint64 id, std::vector<QVariant>*) {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  if (it == ids_.end()) return false;
  pos_ = it - ids_.begin();
  return true;
}

bool KeysetRows::Contains(qint64 id) { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

// The id is taken out first, so the position callback sees the other ids. The row goes in at the
// index it returns.
void KeysetRows::Place(qint64 id, const std::vector<QVariant>&) {
  auto it = std::find(ids_.begin(), ids_.end(), id);
  if (it != ids_.end()) ids_.erase(it);
  size_t at = position_(id, ids_);
  ids_.insert(ids_.begin() + qint64(at), id);
  pos_ = qint64(at);
}

// After the erase, the same index holds the next row. When the last row went, this steps back to
// the prior row, or gives NoRow once the set is empty.
RowSet::Removal KeysetRows::RemoveCurrent() {
  if (!OnRow()) return NoRow;
  ids_.erase(ids_.begin() + pos_);
  if (pos_ < qint64(ids_.size())) return NextRow;
  pos_ = qint64(ids_.size()) - 1;
  return pos_ >= 0 ? PriorRow : NoRow;
}

void KeysetRows::Follow(RowSet& old) {
  if (old.OnRow() && Seek(old.Id())) return;
  // Another row now stands at the old place: the same record number.
  qint64 at = old.OnRow() ? old.Ordinal() : 0;
  // Clamping to size-1 leaves pos_ at -1 for an empty set, which is off any row.
  pos_ = std::min(at, qint64(ids_.size()) - 1);
  if (pos_ < 0 && !ids_.empty()) pos_ = 0;
}
