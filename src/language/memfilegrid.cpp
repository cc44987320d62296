// The rows of a memory file; see memfilegrid.h.
#include "language/memfilegrid.h"

namespace {
bool AllAscii(const QString& s, bool& lower) {
  lower = false;
  for (QChar c : s) {
    if (c.unicode() >= 128) return false;
    if (c >= u'a' && c <= u'z') lower = true;
  }
  return true;
}

QString AsciiUpper(QString s) {
  for (QChar& c : s)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return s;
}
}  // namespace

QString MemGrid::Key(const QString& name) {
  bool lower = false;
  if (AllAscii(name, lower)) return lower ? AsciiUpper(name) : name;
  const QString folded = name.toCaseFolded();
  return AllAscii(folded, lower) ? AsciiUpper(folded) : folded;
}

void MemGrid::BuildIndex() const {
  index_.clear();
  index_.reserve(qsizetype(rows_.size()));
  for (int r = 0; r < RowCount(); ++r) {
    const QString& name = rows_[size_t(r)].Name;
    if (name.isEmpty()) continue;
    IndexEntry& e = index_[Key(name)];
    if (e.Count++ == 0) e.First = r;
  }
  indexed_ = true;
}

void MemGrid::Indexed(const QString& name, int r) {
  if (!indexed_ || name.isEmpty()) return;
  IndexEntry& e = index_[Key(name)];
  if (e.Count++ == 0 || r < e.First) e.First = r;
}

void MemGrid::Unindexed(const QString& name, int r) {
  if (!indexed_ || name.isEmpty()) return;
  auto it = index_.find(Key(name));
  if (it == index_.end()) return;
  if (--it->Count == 0) {
    index_.erase(it);
    return;
  }
  if (it->First != r) return;
  // The name's first row lost it: the next row of that name comes first now
  // (a look along the rows, only when the name is on more than one row).
  const QString key = it.key();
  for (int k = r + 1; k < RowCount(); ++k)
    if (!rows_[size_t(k)].Name.isEmpty() && Key(rows_[size_t(k)].Name) == key) {
      it->First = k;
      return;
    }
  // Not found after r (cannot happen while the counts are right): look again.
  indexed_ = false;
}

void MemGrid::SetName(int r, const QString& name) {
  QString& current = rows_[size_t(r)].Name;
  if (current == name) return;
  // Only the spelling changes: every look-up finds the row as before.
  if (!current.isEmpty() && !name.isEmpty() && Key(current) == Key(name)) {
    current = name;
    return;
  }
  const QString old = current;
  current = name;  // set first, so Unindexed sees the row without the old name
  Unindexed(old, r);
  Indexed(name, r);
  Moved();
}

void MemGrid::Assign(MemVarList rows) {
  rows_ = std::move(rows);
  if (rows_.empty()) rows_.emplace_back();
  Invalidate();
}

int MemGrid::Find(const QString& name) const {
  if (name.isEmpty()) return -1;
  const auto at = reinterpret_cast<quintptr>(name.constData());
  RecentFind& recent = recent_[size_t((quint64(at >> 4) * 0x9E3779B97F4A7C15ull) >> 60)];
  if (recent.Generation == generation_ && recent.Name.constData() == name.constData() &&
      recent.Name.size() == name.size())
    return recent.Row;
  if (!indexed_) BuildIndex();
  const auto it = index_.constFind(Key(name));
  const int row = it == index_.constEnd() ? -1 : it->First;
  // Only owned texts are kept (raw data could change under the entry), and
  // only rows found: a row added later cannot come before the first one.
  if (row >= 0 && const_cast<QString&>(name).data_ptr().d_ptr() != nullptr) recent = {name, row, generation_};
  return row;
}

int MemGrid::FindPrefix(const QString& prefix) const {
  for (int r = 0; r < RowCount(); ++r)
    if (rows_[size_t(r)].Name.startsWith(prefix, Qt::CaseInsensitive)) return r;
  return -1;
}

int MemGrid::MakeVar(const QString& name, const QString& value) {
  const int r = Find(name);
  if (r < 0) return Append(name, value);
  SetName(r, name);
  rows_[size_t(r)].Value = value;
  return r;
}

int MemGrid::Append(const QString& name, const QString& value) {
  rows_.push_back({name, value});
  const int r = RowCount() - 1;
  // A row after every other one neither moves a row nor comes before a
  // name's first row: what was found before still stands.
  Indexed(name, r);
  return r;
}

void MemGrid::InsertRow(int at) {
  at = std::clamp(at, 0, RowCount());
  rows_.insert(rows_.begin() + at, MemVar());
  Invalidate();
}

void MemGrid::RemoveRows(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, RowCount() - 1);
  if (first > last) return;
  rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
  if (rows_.empty()) rows_.emplace_back();
  Invalidate();
}

void MemGrid::MoveRow(int from, int to) {
  if (!ValidRow(from) || !ValidRow(to) || from == to) return;
  MemVar v = std::move(rows_[size_t(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(v));
  Invalidate();
}

int MemGrid::ClearAllStartingWith(const QString& prefix) {
  const size_t before = rows_.size();
  std::erase_if(rows_, [&](const MemVar& v) { return v.Name.startsWith(prefix, Qt::CaseInsensitive); });
  const int removed = int(before - rows_.size());
  if (rows_.empty()) rows_.emplace_back();
  if (removed) Invalidate();
  return removed;
}
