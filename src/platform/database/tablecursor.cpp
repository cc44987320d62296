// A table's rows through bounded index queries.
#include "platform/database/tablecursor.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// The read size of a fresh window; each extension doubles it up to MaxStep (16, 32, 64, 128, 256,
// 256…), so a long walk needs few queries and a short look reads little.
constexpr int FirstStep = 16;
constexpr int MaxStep = 256;
// The most entries a window keeps, since Trim drops the far side beyond it, and the most spare
// rows kept for reuse.
constexpr size_t MaxWindow = 1024;

// The statement's kind, held in the low three bits of a Signature; FindKey also sets the top bit,
// so its LIMIT 1 statements never share an entry with Fetch's.
enum Kind { kRows = 0, kCount = 1, kById = 2, kOffset = 3, kAll = 4 };

// An invalid variant and a null one both count as a blank key value, which sorts before every
// value.
bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// SQL text and the values its "?" marks stand for, built together.
struct Sql {
  QString text;
  std::vector<QVariant> binds;
  Sql& operator<<(const QString& s) {
    text += s;
    return *this;
  }
  Sql& Bind(const QVariant& v) {
    text += u'?';
    binds.push_back(v);
    return *this;
  }
};

// A row copied into storage read before: text goes into the strings held
// there when they are their own and large enough, so that neither row shares
// its strings with the other and both can later be read into in place.
void CopyValueInto(const QVariant& f, QVariant& t) {
  // Numbers go to AssignInPlace first; only when neither call reports the value assigned does the
  // string path or a plain assignment run.
  if (AssignInPlace<qint64>(t, f) || AssignInPlace<double>(t, f)) return;
  const QMetaType string = QMetaType::fromType<QString>();
  if (f.data_ptr().type() == string && t.data_ptr().type() == string && t.isDetached()) {
    const auto& text = *static_cast<const QString*>(f.constData());
    auto* into = static_cast<QString*>(const_cast<void*>(t.constData()));
    // A null source string takes the plain assignment below, so a null value stays null rather
    // than becoming an empty string in the reused buffer.
    if (!text.isNull() && into->isDetached() && into->capacity() >= text.size()) {
      if (into->size() != text.size()) into->resize(text.size());
      std::copy(text.cbegin(), text.cend(), into->begin());
      return;
    }
  }
  // Any other case (types differ, or storage too small or shared) assigns normally, which may
  // share the source's data.
  t = f;
}

void CopyRowInto(const std::vector<QVariant>& from, std::vector<QVariant>& to) {
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) CopyValueInto(from[i], to[i]);
}

// The highest text that still begins with prefix, for an index's upper bound.
QString PrefixCeiling(const QString& prefix) { return prefix + QString::fromUcs4(U"\U0010FFFF"); }

}  // namespace

// keyCount_ counts the order columns, duplicates included; keyColumns_ is the distinct, in-range
// set of them, the columns an entry keeps after its row is handed out.
TableRows::TableRows(TableFile& file, const KeyOrder& order, const KeyBounds& bounds)
    : file_(file), order_(order), bounds_(bounds), keyCount_(int(order.columns.size())) {
  std::vector<bool> seen(size_t(file.FieldDefs().Count()), false);
  for (int c : order.columns)
    if (c >= 0 && size_t(c) < seen.size() && !seen[size_t(c)]) {
      seen[size_t(c)] = true;
      keyColumns_.push_back(size_t(c));
    }
  // BuildBounds must run first, because FindShape keys the statement map by the bounds SQL it
  // produces.
  BuildBounds();
  FindShape();
}

// Row sets with the same order, uniqueness and bounds SQL share one map from Signature to
// statement, held by the file; generation_ lets Statement notice that the file's cache has moved
// on and look the map up again.
void TableRows::FindShape() {
  QString shape = OrderBy(Forward);
  shape += order_.unique ? QStringLiteral("\nu\n") : QStringLiteral("\n\n");
  shape += boundsSql_;
  statements_ = &file_.StatementsOfShape(shape);
  generation_ = file_.CacheGeneration();
}

// Example of the fast path: a detail with one equal column following masters 7 then 9 has the SQL
// "col = ?" both times, so only the value is replaced; 7 then NULL turns "= ?" into "IS NULL" and
// takes the rebuild path.
void TableRows::Rebound(const KeyBounds& bounds) {
  // A master's new values in the same shape (no range, the same blanks): only
  // the bound values change.
  auto sameBlanks = [](const std::vector<QVariant>& a, const std::vector<QVariant>& b) {
    for (size_t j = 0; j < a.size(); ++j)
      if (IsNull(a[j]) != IsNull(b[j])) return false;
    return true;
  };
  if (!bounds.ranged && !bounds_.ranged && bounds.none == bounds_.none && !bounds.none &&
      bounds.equal.size() == bounds_.equal.size() && sameBlanks(bounds.equal, bounds_.equal)) {
    // Values copied in place into the vectors held (no allocation per move).
    std::copy(bounds.equal.begin(), bounds.equal.end(), bounds_.equal.begin());
    // Rebuilt in the order BuildBounds emits binds: one for each non-blank equal value among the
    // first keyCount_ columns.
    size_t n = 0;
    for (size_t j = 0; j < bounds_.equal.size() && int(j) < keyCount_; ++j)
      if (!IsNull(bounds_.equal[j])) {
        if (n < boundsBinds_.size()) boundsBinds_[n] = bounds_.equal[j];
        else boundsBinds_.push_back(bounds_.equal[j]);
        ++n;
      }
    boundsBinds_.resize(n);
    // Without a range the three variants are the same bounds.
    for (int v = 0; v < 3; ++v) {
      variantBinds_[v].resize(n);
      std::copy(boundsBinds_.begin(), boundsBinds_.end(), variantBinds_[v].begin());
    }
  } else {
    // Only a change in the SQL text leads to a new shape; new values alone keep the statements
    // already prepared.
    QString before = boundsSql_;
    bounds_ = bounds;
    BuildBounds();
    if (boundsSql_ != before) FindShape();
  }
  // A window read under the old bounds is stale, so position, edges, count and ordinal all go back
  // to unknown, and the next First, Last or Seek reads afresh.
  RecycleAll();
  win_.clear();
  cur_ = 0;
  head_ = tail_ = false;
  base_ = count_ = -1;
  firstFresh_ = false;
  lone_ = false;
}

// Built once, on first use, from order_; a no-case column carries its collation, so comparisons
// and ORDER BY follow the same rule. j must be below the number of order columns.
const QString& TableRows::Col(int j) const {
  if (cols_.empty()) {
    for (size_t k = 0; k < order_.columns.size(); ++k) {
      QString c = file_.ColumnName(order_.columns[k]);
      if (order_.noCase[k]) c += QStringLiteral(" COLLATE ") + QString::fromLatin1(NoCaseCollation);
      cols_.push_back(c);
    }
  }
  return cols_[size_t(j)];
}

QString TableRows::OrderBy(Direction dir) const {
  QStringList terms;
  // Every key column runs the same way, and a descending order read backward is ascending;
  // example: descending forward is "k DESC, rid", backward "k, rid DESC".
  bool keyDesc = order_.descending != (dir == Backward);
  for (int j = 0; j < keyCount_; ++j) terms << Col(j) + (keyDesc ? QStringLiteral(" DESC") : QString());
  // The row id breaks ties between equal keys, so every row has one place and a stretch "after
  // key" can carry on inside equal keys by id.
  terms << (dir == Backward ? QStringLiteral("\"rid\" DESC") : QStringLiteral("\"rid\""));
  return terms.join(u',');
}

QString TableRows::SelectList() const { return file_.RowSelectList(); }

// The number of alternative terms that make up "strictly beyond v" on one column. On the greater
// side one term always does; on the lesser side a blank v has nothing below it (0), and a value
// needs two, "< v" and "IS NULL", because SQL's "<" never matches NULL.
int TableRows::SideCount(bool greater, const QVariant& v) {
  if (greater) return 1;
  return IsNull(v) ? 0 : 2;
}

// NULL sorts before every value: above a NULL lies every value; below a value
// lie the lesser values and the NULLs.
QString TableRows::SideSql(int j, bool greater, const QVariant& v, int alt) const {
  if (greater) return Col(j) + (IsNull(v) ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" > ?"));
  return Col(j) + (alt == 0 ? QStringLiteral(" < ?") : QStringLiteral(" IS NULL"));
}

namespace {
// Whether the SideSql term for the same arguments holds a "?" mark, so that binders and
// SegmentVariant agree with the text.
bool SideBinds(bool greater, const QVariant& v, int alt) { return greater ? !IsNull(v) : alt == 0; }
}  // namespace

// Builds three variants of the bounds' WHERE text with their binds: variant 0 is the whole, 1
// leaves out the first column's lower term and 2 its upper term; boundsSql_ is the whole.
void TableRows::BuildBounds() {
  loValue_ = hiValue_ = QVariant();
  hiOpen_ = false;
  for (int v = 0; v < 3; ++v) {
    variantSql_[v].clear();
    variantBinds_[v].clear();
  }
  // Bounds that admit nothing become the constant false "0", so every query returns no rows.
  if (bounds_.none) {
    boundsSql_ = QStringLiteral("0");
    boundsBinds_.clear();
    for (int v = 0; v < 3; ++v) variantSql_[v] = boundsSql_;
    return;
  }
  // Every part goes into the whole; the first column's lower and upper terms
  // are left out of one variant each (see SegmentVariant).
  enum Tag { Other, Lo, Hi };
  std::vector<std::pair<Tag, Sql>> parts;
  auto addTagged = [&](Tag tag, const Sql& part) {
    if (!part.text.isEmpty()) parts.emplace_back(tag, part);
  };
  auto add = [&](const Sql& part) { addTagged(Other, part); };
  auto eq = [&](Sql& s, int j, const QVariant& v) {
    if (IsNull(v)) s << Col(j) << QStringLiteral(" IS NULL");
    else (s << Col(j) << QStringLiteral(" = ")).Bind(v);
  };
  // Equal parts come before the range, and each binds only a non-blank value.
  for (size_t j = 0; j < bounds_.equal.size() && int(j) < keyCount_; ++j) {
    Sql s;
    eq(s, int(j), bounds_.equal[j]);
    add(s);
  }
  if (bounds_.ranged && keyCount_ > 0) {
    // Counts the leading parts that carry a value, plain or prefix; the first part with neither
    // ends the bounded columns, and the columns after it are open.
    auto valueParts = [](const std::vector<KeyPart>& parts) {
      size_t m = 0;
      while (m < parts.size() && (parts[m].bound == KeyBound::Value || parts[m].bound == KeyBound::Prefix)) ++m;
      return m;
    };
    size_t ms = std::min(valueParts(bounds_.start), size_t(keyCount_));
    size_t me = std::min(valueParts(bounds_.end), size_t(keyCount_));
    bool desc = order_.descending;
    // The first key column as a range SQLite walks its index for.
    std::optional<QVariant> lo, hi;
    bool hiOpen = false, nullOk = true, valuesOk = true;
    // On the first key column, ascending, a non-blank start is a lower limit and shuts out the
    // NULLs below it. Descending, NULLs come last: a blank start leaves only NULLs, and a start
    // value is an upper limit.
    if (ms > 0) {
      const QVariant& v = bounds_.start[0].value;
      if (!desc) {
        if (!IsNull(v)) lo = v, nullOk = false;
      } else if (IsNull(v)) {
        valuesOk = false;
      } else {
        hi = v;
      }
    }
    // Ascending, a blank end leaves only NULLs and a prefix end becomes an open upper limit at
    // PrefixCeiling. Descending, an end value is a lower limit and shuts out the NULLs after it.
    if (me > 0) {
      const KeyPart& p = bounds_.end[0];
      if (!desc) {
        if (IsNull(p.value)) valuesOk = false;
        else if (p.bound == KeyBound::Prefix) hi = PrefixCeiling(p.value.toString()), hiOpen = true;
        else hi = p.value;
      } else if (!IsNull(p.value)) {
        lo = p.value;
        nullOk = false;
      }
    }
    Sql lead;
    // Example, ascending with start "B" and end "M": NULLs are out, so the lead is two tagged
    // terms, "col >= ?" and "col <= ?". With a blank start the lead is instead "((col <= ?) OR col
    // IS NULL)", one untagged part.
    if (!valuesOk) {
      lead << Col(0) << QStringLiteral(" IS NULL");
    } else if ((lo || hi) && !nullOk) {
      // Two terms SQLite walks the index between.
      if (lo) {
        Sql term;
        (term << Col(0) << QStringLiteral(" >= ")).Bind(*lo);
        addTagged(Lo, term);
        loValue_ = *lo;
      }
      if (hi) {
        Sql term;
        (term << Col(0) << (hiOpen ? QStringLiteral(" < ") : QStringLiteral(" <= "))).Bind(*hi);
        addTagged(Hi, term);
        hiValue_ = *hi;
        hiOpen_ = hiOpen;
      }
    } else if (lo || hi) {
      Sql range;
      if (lo) (range << Col(0) << QStringLiteral(" >= ")).Bind(*lo);
      if (lo && hi) range << QStringLiteral(" AND ");
      if (hi) (range << Col(0) << (hiOpen ? QStringLiteral(" < ") : QStringLiteral(" <= "))).Bind(*hi);
      lead << QStringLiteral("((") << range.text << QStringLiteral(") OR ") << Col(0) << QStringLiteral(" IS NULL)");
      lead.binds = range.binds;
    } else if (!nullOk) {
      lead << Col(0) << QStringLiteral(" IS NOT NULL");
    }
    add(lead);
    // The exact bounds over every given column, where the first one's range is not all.
    auto sideOr = [&](Sql& s, int j, bool greater, const QVariant& v) {
      int n = SideCount(greater, v);
      if (n == 0) {
        s << QStringLiteral("0");
        return;
      }
      s << QStringLiteral("(");
      for (int alt = 0; alt < n; ++alt) {
        if (alt) s << QStringLiteral(" OR ");
        s << SideSql(j, greater, v, alt);
        if (SideBinds(greater, v, alt)) {
          s.binds.push_back(v);
        }
      }
      s << QStringLiteral(")");
    };
    // The exact lower bound over the ms started columns: beyond the start on column j, or equal to
    // it and at or after it on the rest. The last column ends in equality, so the start itself is
    // included.
    std::function<void(Sql&, size_t)> ge = [&](Sql& s, size_t j) {
      const QVariant& v = bounds_.start[j].value;
      s << QStringLiteral("(");
      sideOr(s, int(j), !desc, v);
      s << QStringLiteral(" OR (");
      eq(s, int(j), v);
      if (j + 1 < ms) {
        s << QStringLiteral(" AND ");
        ge(s, j + 1);
      }
      s << QStringLiteral("))");
    };
    // The exact upper bound over the me ended columns, mirrored; a prefix part is matched by the
    // file's SQL function on the raw column name with the column's no-case flag, in place of
    // equality.
    std::function<void(Sql&, size_t)> le = [&](Sql& s, size_t j) {
      const KeyPart& p = bounds_.end[j];
      s << QStringLiteral("(");
      sideOr(s, int(j), desc, p.value);
      s << QStringLiteral(" OR (");
      if (p.bound == KeyBound::Prefix)
        (s << QStringLiteral("velmora_startswith(") << file_.ColumnName(order_.columns[j]) << QStringLiteral(", "))
                .Bind(p.value)
            << QStringLiteral(", ") << (order_.noCase[j] ? QStringLiteral("1)") : QStringLiteral("0)"));
      else
        eq(s, int(j), p.value);
      if (j + 1 < me) {
        s << QStringLiteral(" AND ");
        le(s, j + 1);
      }
      s << QStringLiteral("))");
    };
    bool prefix = std::any_of(bounds_.end.begin(), bounds_.end.begin() + qint64(me),
                              [](const KeyPart& p) { return p.bound == KeyBound::Prefix; });
    // With one started column the lead term already decides the lower side, so the nested form is
    // built only from two columns on.
    if (ms > 1) {
      Sql s;
      ge(s, 0);
      add(s);
    }
    // A prefix end gets the nested form even on one column, because the lead's ceiling only limits
    // the index walk.
    if (me > 1 || prefix) {
      Sql s;
      le(s, 0);
      add(s);
    }
  }
  // Lo parts are dropped from variant 1 and Hi parts from variant 2; binds are appended part by
  // part, in the order of their marks.
  for (int v = 0; v < 3; ++v)
    for (const auto& [tag, part] : parts) {
      if ((v == 1 && tag == Lo) || (v == 2 && tag == Hi)) continue;
      if (!variantSql_[v].isEmpty()) variantSql_[v] += QStringLiteral(" AND ");
      variantSql_[v] += part.text;
      variantBinds_[v].insert(variantBinds_[v].end(), part.binds.begin(), part.binds.end());
    }
  boundsSql_ = variantSql_[0];
  boundsBinds_ = variantBinds_[0];
}

// SQLite walks an index from one lower bound only: a stretch after a key
// ("col > v") beside the range's own "col >= lo" may be read from lo on. The
// range's term on that side is left out where the key's value already lies
// within it.
int TableRows::SegmentVariant(const Segment& seg, const std::vector<QVariant>& key, Direction dir) const {
  // Only the stretch that relates the first key column alone, with no equal parts, can stand in
  // for the range's own term on that side.
  if (seg.eqCount != 0 || seg.relColumn != 0 || keyCount_ == 0) return 0;
  const QVariant& v = key[0];
  bool greater = AfterIsGreater(dir);
  // A term without a value (IS NULL, IS NOT NULL) has nothing to compare with the limits.
  if (!SideBinds(greater, v, seg.alt)) return 0;
  bool noCase = order_.noCase[0];
  // Example: with the range col >= "C", key "F" and reading toward greater, "col > F" already
  // implies "col >= C", so variant 1 drops the lower term and the walk starts at F.
  if (greater && loValue_.isValid() && CompareKeyValue(v, loValue_, noCase) >= 0) return 1;
  // An open upper limit needs the key strictly below it; a closed one takes it at or below, which
  // is a comparison result below 1.
  if (!greater && hiValue_.isValid() && CompareKeyValue(v, hiValue_, noCase) < (hiOpen_ ? 0 : 1)) return 2;
  return 0;
}

void TableRows::BindBounds(SqlStatement& st, int& n) const {
  for (const QVariant& v : boundsBinds_) st.Bind(n++, v);
}

// The stretches that together hold every row after key in direction dir, nearest first, so reading
// them in turn yields rows in order. Example, where after means greater and the key (a, b) has no
// blanks: A = a AND B = b AND rid > id; then A = a AND B > b; then A > a.
std::vector<TableRows::Segment> TableRows::Segments(Direction dir, const std::vector<QVariant>& key, bool withRid,
                                                    int keyCount) const {
  std::vector<Segment> out;
  // In a unique order no other row shares a whole key that has no blank part.
  bool shared = !order_.unique || keyCount_ == 0 ||
                std::any_of(key.begin(), key.begin() + keyCount_, [](const QVariant& v) { return IsNull(v); });
  // The rid stretch comes only with withRid. keyCount limits the stretches to the leading columns,
  // as FindKey needs for a partial key.
  if (withRid && shared) out.push_back(Segment{keyCount_, keyCount_, 0});
  bool greater = AfterIsGreater(dir);
  for (int j = keyCount - 1; j >= 0; --j)
    for (int alt = 0; alt < SideCount(greater, key[size_t(j)]); ++alt) out.push_back(Segment{j, j, alt});
  return out;
}

// Packs everything that shapes a segment's SQL: kind, direction, eqCount, relColumn + 1 (so -1
// becomes 0), alt, variant, and one bit for each blank among the used key columns, since a blank
// turns "= ?" into "IS NULL".
quint64 TableRows::Signature(int kind, const Segment& seg, const std::vector<QVariant>& key, Direction dir) const {
  quint64 sig = quint64(kind) | (quint64(dir) << 3) | (quint64(seg.eqCount) << 4) | (quint64(seg.relColumn + 1) << 10) |
                (quint64(seg.alt) << 16) | (quint64(SegmentVariant(seg, key, dir)) << 60);
  // The key columns the text depends on: the equal ones, or those up to the related column; the
  // rid relation (relColumn equal to keyCount_) uses all of them.
  int used = std::max(seg.eqCount, std::min(seg.relColumn + 1, keyCount_));
  for (int i = 0; i < used && i < 40; ++i)
    if (IsNull(key[size_t(i)])) sig |= quint64(1) << (18 + i);
  return sig;
}

// The bounds variant, then equalities on the first eqCount columns, then the one relation (rid or
// a key column); "1" when there is no term.
QString TableRows::SegmentSql(const Segment& seg, const std::vector<QVariant>& key, Direction dir) const {
  QStringList conds;
  const QString& bounds = variantSql_[SegmentVariant(seg, key, dir)];
  if (!bounds.isEmpty()) conds << bounds;
  for (int i = 0; i < seg.eqCount; ++i)
    conds << Col(i) + (IsNull(key[size_t(i)]) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
  if (seg.relColumn == keyCount_)
    conds << (dir == Forward ? QStringLiteral("\"rid\" > ?") : QStringLiteral("\"rid\" < ?"));
  else if (seg.relColumn >= 0)
    conds << SideSql(seg.relColumn, AfterIsGreater(dir), key[size_t(seg.relColumn)], seg.alt);
  return conds.isEmpty() ? QStringLiteral("1") : conds.join(QStringLiteral(" AND "));
}

// Binds in the order SegmentSql places its marks; rid is used only by the rid relation.
void TableRows::BindSegment(SqlStatement& st, int& n, const Segment& seg, const std::vector<QVariant>& key, qint64 rid,
                            Direction dir) const {
  for (const QVariant& v : variantBinds_[SegmentVariant(seg, key, dir)]) st.Bind(n++, v);
  for (int i = 0; i < seg.eqCount; ++i)
    if (!IsNull(key[size_t(i)])) st.Bind(n++, key[size_t(i)]);
  if (seg.relColumn == keyCount_) {
    st.Bind(n++, rid);
  } else if (seg.relColumn >= 0) {
    const QVariant& v = key[size_t(seg.relColumn)];
    if (SideBinds(AfterIsGreater(dir), v, seg.alt)) st.Bind(n++, v);
  }
}

// sql is called only on a miss, so a cached statement costs no text building; a hit is reset
// before reuse.
SqlStatement& TableRows::Statement(quint64 signature, const std::function<QString()>& sql) {
  if (generation_ != file_.CacheGeneration()) FindShape();
  auto it = statements_->find(signature);
  if (it != statements_->end()) {
    it->second->Reset();
    return *it->second;
  }
  SqlStatement& st = file_.CachedStatement(sql());
  // The file's call can move its cache generation on, so the map is found again before the new
  // statement goes into it.
  if (generation_ != file_.CacheGeneration()) FindShape();
  statements_->emplace(signature, &st);
  return st;
}

RowValues TableRows::KeyOf(const RowValues& row) const {
  RowValues key(static_cast<size_t>(keyCount_));
  for (int j = 0; j < keyCount_; ++j) key[size_t(j)] = row[size_t(order_.columns[size_t(j)])];
  return key;
}

// Reuses storage from rows dropped earlier, so reads overwrite existing strings instead of
// allocating; empty when none is left.
RowValues TableRows::TakeSpare() {
  if (spare_.empty()) return {};
  RowValues row = std::move(spare_.back());
  spare_.pop_back();
  return row;
}

TableRows::Entry TableRows::ReadEntry(SqlStatement& st) {
  Entry e{0, TakeSpare(), false, true};
  e.id = file_.ReadRowInto(st, e.row);
  return e;
}

void TableRows::Recycle(std::deque<Entry>::iterator from, std::deque<Entry>::iterator to) {
  for (; from != to && spare_.size() < MaxWindow; ++from) spare_.push_back(std::move(from->row));
}

// Reads up to limit rows in direction dir. With a null from it reads from the start of the bounds;
// otherwise it reads the rows after from's key and id, segment by segment, each asked only for the
// rows still missing.
std::vector<TableRows::Entry> TableRows::Fetch(Direction dir, const Entry* from, int limit) {
  std::vector<Entry> out;
  out.reserve(size_t(limit));
  if (!from) {
    SqlStatement& st = Statement(Signature(kRows, Segment{0, -1, 0}, {}, dir), [&] {
      return QStringLiteral("SELECT %1 FROM \"records\" WHERE %2 ORDER BY %3 LIMIT ?")
          .arg(SelectList(), boundsSql_.isEmpty() ? QStringLiteral("1") : boundsSql_, OrderBy(dir));
    });
    int n = 1;
    BindBounds(st, n);
    st.Bind(n, limit);
    // The stamp while the statement reads: a read outside a transaction ends with it.
    while (st.Step()) {
      // Taken while the statement is stepping, when its read still sees the rows it returns; an
      // empty read leaves fetchStamp_ as it was.
      if (out.empty()) fetchStamp_ = file_.Stamp();
      out.push_back(ReadEntry(st));
    }
    st.Reset();
    return out;
  }
  RowValues key = KeyOf(from->row);
  // The stretches are read as one snapshot.
  TableFile::ReadScope scope(file_);
  fetchStamp_ = file_.Stamp();
  for (const Segment& seg : Segments(dir, key, true, keyCount_)) {
    SqlStatement& st = Statement(Signature(kRows, seg, key, dir), [&] {
      return QStringLiteral("SELECT %1 FROM \"records\" WHERE %2 ORDER BY %3 LIMIT ?")
          .arg(SelectList(), SegmentSql(seg, key, dir), OrderBy(dir));
    });
    int n = 1;
    BindSegment(st, n, seg, key, from->id, dir);
    st.Bind(n, limit - int(out.size()));
    while (st.Step()) out.push_back(ReadEntry(st));
    st.Reset();
    if (int(out.size()) >= limit) break;
  }
  return out;
}

// A row's ordinal is the sum of the counts of every backward stretch from it: rows equal on the
// key with a lesser id, then the rows beyond on each column.
qint64 TableRows::CountBefore(const Entry& e) {
  TableFile::ReadScope scope(file_);
  RowValues key = KeyOf(e.row);
  qint64 total = 0;
  for (const Segment& seg : Segments(Backward, key, true, keyCount_)) {
    SqlStatement& st = Statement(Signature(kCount, seg, key, Backward), [&] {
      return QStringLiteral("SELECT count(*) FROM \"records\" WHERE %1").arg(SegmentSql(seg, key, Backward));
    });
    int n = 1;
    BindSegment(st, n, seg, key, e.id, Backward);
    if (st.Step()) total += st.ColumnInt(0);
    st.Reset();
  }
  return total;
}

bool TableRows::Empty() { return win_.empty(); }

// A known count is kept. An empty window means 0, and a window that reached both ends holds the
// whole set; only otherwise is the count taken in SQL, then cached until a reset.
qint64 TableRows::Count() {
  if (count_ >= 0) return count_;
  if (win_.empty()) return count_ = 0;
  if (head_ && tail_) return count_ = qint64(win_.size());
  SqlStatement& st = Statement(Signature(kCount, Segment{0, -1, 0}, {}, Forward), [&] {
    return QStringLiteral("SELECT count(*) FROM \"records\" WHERE %1")
        .arg(boundsSql_.isEmpty() ? QStringLiteral("1") : boundsSql_);
  });
  int n = 1;
  BindBounds(st, n);
  count_ = st.Step() ? st.ColumnInt(0) : 0;
  st.Reset();
  return count_;
}

// A repeated First with no move in between serves the same window without SQL, and lets the next
// TakeRow hand out the first row once more by copy.
bool TableRows::First() {
  // The first window as just read serves a First() that follows at once.
  if (firstFresh_) {
    cur_ = 0;
    serveAgain_ = true;
    return !win_.empty();
  }
  step_ = FirstStep;
  RecycleAll();
  std::vector<Entry> rows = Fetch(Forward, nullptr, step_);
  win_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  JoinStamp(true);
  lone_ = false;
  cur_ = 0;
  head_ = true;
  // A short read means the bounds end inside the window, so its size is the count.
  tail_ = int(win_.size()) < step_;
  base_ = 0;
  if (tail_) count_ = qint64(win_.size());
  firstFresh_ = true;
  return !win_.empty();
}

bool TableRows::Last() {
  firstFresh_ = false;
  step_ = FirstStep;
  RecycleAll();
  std::vector<Entry> rows = Fetch(Backward, nullptr, step_);
  win_.clear();
  // Rows read backward are pushed to the front, so the window stays in forward order with the
  // current row last.
  for (Entry& e : rows) win_.push_front(std::move(e));
  JoinStamp(true);
  lone_ = false;
  cur_ = win_.empty() ? 0 : win_.size() - 1;
  tail_ = true;
  head_ = int(win_.size()) < step_;
  // The base comes from a known count (a count of 100 with 16 rows read gives 84); otherwise it
  // stays unknown for Ordinal to count.
  base_ = head_ ? 0 : count_ >= 0 ? count_ - qint64(win_.size()) : -1;
  return !win_.empty();
}

bool TableRows::ExtendForward() {
  std::vector<Entry> rows = Fetch(Forward, &win_.back(), step_);
  if (int(rows.size()) < step_) tail_ = true;
  for (Entry& e : rows) win_.push_back(std::move(e));
  JoinStamp(false);
  lone_ = false;
  step_ = std::min(step_ * 2, MaxStep);
  bool got = !rows.empty();
  Trim();
  return got;
}

bool TableRows::ExtendBackward() {
  std::vector<Entry> rows = Fetch(Backward, &win_.front(), step_);
  if (int(rows.size()) < step_) head_ = true;
  for (Entry& e : rows) win_.push_front(std::move(e));
  JoinStamp(false);
  lone_ = false;
  // Prepending shifts the current row's index by the rows added, so the same row stays current.
  cur_ += rows.size();
  if (head_) base_ = 0;
  else if (base_ >= 0) base_ -= qint64(rows.size());
  step_ = std::min(step_ * 2, MaxStep);
  bool got = !rows.empty();
  Trim();
  return got;
}

// Drops entries from the side away from the current row, and never the current row itself.
// Example: with 1040 entries and the current at 1030, the first 16 go, the current moves to 1014
// and the base grows by 16.
void TableRows::Trim() {
  if (win_.size() <= MaxWindow) return;
  size_t excess = win_.size() - MaxWindow;
  if (cur_ >= win_.size() / 2) {
    excess = std::min(excess, cur_);
    Recycle(win_.begin(), win_.begin() + qint64(excess));
    win_.erase(win_.begin(), win_.begin() + qint64(excess));
    cur_ -= excess;
    if (base_ >= 0) base_ += qint64(excess);
    head_ = false;
  } else {
    excess = std::min(excess, win_.size() - cur_ - 1);
    Recycle(win_.end() - qint64(excess), win_.end());
    win_.erase(win_.end() - qint64(excess), win_.end());
    tail_ = false;
  }
}

// Moves within the window and extends it at an edge unless that end is known; it returns the
// distance moved, which is shorter than asked when the bounds end.
qint64 TableRows::Move(qint64 distance) {
  firstFresh_ = false;
  qint64 moved = 0;
  while (distance > 0 && !win_.empty()) {
    qint64 room = qint64(win_.size() - 1 - cur_);
    if (room == 0) {
      if (tail_ || !ExtendForward()) break;
      continue;
    }
    qint64 step = std::min(room, distance);
    cur_ += size_t(step);
    distance -= step;
    moved += step;
  }
  while (distance < 0 && !win_.empty()) {
    qint64 room = qint64(cur_);
    if (room == 0) {
      if (head_ || !ExtendBackward()) break;
      continue;
    }
    qint64 step = std::min(room, -distance);
    cur_ -= size_t(step);
    distance += step;
    moved -= step;
  }
  return moved;
}

qint64 TableRows::Ordinal() {
  if (win_.empty()) return -1;
  if (base_ < 0) base_ = CountBefore(win_.front());
  return base_ + qint64(cur_);
}

// An ordinal inside the window just moves there; otherwise a fresh window is read with OFFSET. An
// ordinal past the last row reads nothing and leaves the window as it was.
bool TableRows::SeekOrdinal(qint64 ordinal) {
  firstFresh_ = false;
  if (ordinal < 0) return false;
  if (base_ >= 0 && ordinal >= base_ && ordinal < base_ + qint64(win_.size())) {
    cur_ = size_t(ordinal - base_);
    return true;
  }
  step_ = FirstStep;
  std::vector<Entry> rows;
  {
    SqlStatement& st = Statement(Signature(kOffset, Segment{0, -1, 0}, {}, Forward), [&] {
      return QStringLiteral("SELECT %1 FROM \"records\" WHERE %2 ORDER BY %3 LIMIT ? OFFSET ?")
          .arg(SelectList(), boundsSql_.isEmpty() ? QStringLiteral("1") : boundsSql_, OrderBy(Forward));
    });
    int n = 1;
    BindBounds(st, n);
    st.Bind(n++, step_);
    st.Bind(n, ordinal);
    while (st.Step()) {
      if (rows.empty()) fetchStamp_ = file_.Stamp();
      rows.push_back(ReadEntry(st));
    }
    st.Reset();
  }
  if (rows.empty()) return false;
  tail_ = int(rows.size()) < step_;
  win_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  JoinStamp(true);
  lone_ = false;
  cur_ = 0;
  base_ = ordinal;
  head_ = ordinal == 0;
  return true;
}

// Returns the row with id only if it lies within the bounds; the stamp is taken before the
// statement is reset.
bool TableRows::InBounds(qint64 id, RowValues* row) {
  SqlStatement& st = Statement(Signature(kById, Segment{0, -1, 0}, {}, Forward), [&] {
    return QStringLiteral("SELECT %1 FROM \"records\" WHERE \"rid\" = ? AND %2")
        .arg(SelectList(), boundsSql_.isEmpty() ? QStringLiteral("1") : boundsSql_);
  });
  int n = 1;
  st.Bind(n++, id);
  BindBounds(st, n);
  bool found = st.Step();
  if (found && row) file_.ReadRowInto(st, *row);
  fetchStamp_ = file_.Stamp();
  st.Reset();
  return found;
}

// An id inside the window just moves there; otherwise the row becomes a lone window, one entry
// with unknown edges and ordinal.
bool TableRows::Seek(qint64 id, std::vector<QVariant>* row) {
  firstFresh_ = false;
  for (size_t i = 0; i < win_.size(); ++i)
    if (win_[i].id == id) {
      cur_ = i;
      return true;
    }
  RowValues read;
  if (row) {
    // Read by the caller just now: under the stamp that stands.
    read.swap(*row);
    fetchStamp_ = file_.Stamp();
  } else {
    read = TakeSpare();
    if (!InBounds(id, &read)) {
      spare_.push_back(std::move(read));
      return false;
    }
  }
  RecycleAll();
  win_.clear();
  win_.push_back(MakeEntry(id, std::move(read)));
  JoinStamp(true);
  lone_ = true;
  cur_ = 0;
  head_ = tail_ = false;
  base_ = -1;
  step_ = FirstStep;
  return true;
}

bool TableRows::Contains(qint64 id) {
  for (const Entry& e : win_)
    if (e.id == id) return true;
  return InBounds(id);
}

// After a write to row id, keeps the window consistent with the row's possibly new place in the
// order.
void TableRows::Place(qint64 id, const std::vector<QVariant>& row) {
  firstFresh_ = false;
  // The current row written with its order's columns as they were keeps its
  // place, its count and the window around it (a walk that writes as it goes).
  if (!win_.empty() && win_[cur_].id == id && row.size() >= win_[cur_].row.size()) {
    Entry& e = win_[cur_];
    bool same = true;
    for (size_t c : keyColumns_)
      if (c >= e.row.size() || e.row[c].metaType() != row[c].metaType() || e.row[c] != row[c]) {
        same = false;
        break;
      }
    if (same) {
      // Marked as handed out, so the next TakeRow refuses and the written row is read from the
      // file.
      e.taken = true;  // read from the file when asked again
      e.whole = false;
      return;
    }
  }
  // The row may have come into or left the bounds: count again when asked.
  count_ = -1;
  RecycleAll();
  win_.clear();
  // The entry counts as handed out: only its order's columns are ever read
  // (for the rows after and before it), copied into storage read before.
  RowValues copy = TakeSpare();
  copy.resize(row.size());
  for (size_t c : keyColumns_) copy[c] = row[c];
  win_.push_back(MakeEntry(id, std::move(copy), true));
  stamp_ = file_.Stamp();
  lone_ = false;
  cur_ = 0;
  head_ = tail_ = false;
  base_ = -1;
  step_ = FirstStep;
}

// Takes out the current entry and picks the row that stands in its place. That is the next row,
// reading on after the removed key if needed, else the prior row, else none, with count and edges
// known empty.
RowSet::Removal TableRows::RemoveCurrent() {
  firstFresh_ = false;
  if (win_.empty()) return NoRow;
  Entry gone = std::move(win_[cur_]);
  win_.erase(win_.begin() + qint64(cur_));
  if (count_ > 0) --count_;
  // A record found by a search and deleted needs one row to stand on; a
  // walk that deletes as it goes reads on in batches.
  const int limit = lone_ ? 1 : step_;
  lone_ = false;
  if (cur_ >= win_.size() && !tail_) {
    std::vector<Entry> rows = Fetch(Forward, &gone, limit);
    if (int(rows.size()) < limit) tail_ = true;
    for (Entry& e : rows) win_.push_back(std::move(e));
    JoinStamp(win_.size() == rows.size());
  }
  if (cur_ < win_.size()) return NextRow;
  if (win_.empty() && !head_) {
    std::vector<Entry> rows = Fetch(Backward, &gone, limit);
    if (int(rows.size()) < limit) head_ = true;
    for (Entry& e : rows) win_.push_front(std::move(e));
    JoinStamp(true);
    base_ = head_ ? 0 : -1;
  }
  if (win_.empty()) {
    cur_ = 0;
    base_ = 0;
    head_ = tail_ = true;
    count_ = 0;
    return NoRow;
  }
  cur_ = win_.size() - 1;
  return PriorRow;
}

// Hands the current row to the caller. It returns false when id is not current or the row was
// handed out before, and the caller then reads it from the file.
bool TableRows::TakeRow(qint64 id, std::vector<QVariant>& row) {
  // Only the first TakeRow after a repeated First may serve the same row again, because the flag
  // is cleared on every call.
  bool again = serveAgain_ && firstFresh_;
  serveAgain_ = false;
  if (win_.empty() || win_[cur_].id != id) return false;
  Entry& e = win_[cur_];
  // Firsts on the window as just read share its first row; any other read
  // of a row handed out before goes to the file again.
  if (again && e.whole) {
    // A copy, so the entry stays whole for yet another repeated First.
    CopyRowInto(e.row, row);
    e.taken = true;
    return true;
  }
  if (e.taken) return false;
  // The order's columns stay for the reads after and before this row.
  // The row goes out whole; the entry keeps its order's columns in the
  // storage the caller hands back, whose other values are stale and only
  // overwritten in place by a later read (no allocation per row).
  // The key's text is copied, not shared: a string shared with the row handed
  // out could not be read into in place when its storage comes round again.
  row.swap(e.row);
  e.row.resize(row.size());
  for (size_t c : keyColumns_) CopyValueInto(row[c], e.row[c]);
  e.taken = true;
  e.whole = false;
  return true;
}

// Takes the old row set's storage as spares, its window's rows and then its spares, up to
// MaxWindow, and leaves it empty; when its own pool is empty, the old pool is swapped in whole
// first.
void TableRows::AdoptStorage(TableRows& old) {
  if (spare_.empty()) spare_.swap(old.spare_);
  spare_.reserve(std::min(MaxWindow, spare_.size() + old.win_.size() + old.spare_.size()));
  for (Entry& e : old.win_) {
    if (spare_.size() >= MaxWindow) break;
    spare_.push_back(std::move(e.row));
  }
  for (RowValues& row : old.spare_) {
    if (spare_.size() >= MaxWindow) break;
    spare_.push_back(std::move(row));
  }
  old.win_.clear();
  old.spare_.clear();
}

// Places this row set where the old one stood: on the same row if it is still inside, else on the
// row now at its place in the order, else on the last row. A different kind of row set or a
// different order falls back to the base behaviour.
void TableRows::Follow(RowSet& old) {
  firstFresh_ = false;
  auto* prior = dynamic_cast<TableRows*>(&old);
  if (!prior || !prior->OnRow() || prior->order_.columns != order_.columns) {
    RowSet::Follow(old);
    return;
  }
  if (Seek(prior->Id())) return;
  // The old row is gone: the row now at its place in the order.
  std::vector<Entry> rows = Fetch(Forward, &prior->win_[prior->cur_], FirstStep);
  if (rows.empty()) {
    Last();
    return;
  }
  step_ = FirstStep;
  tail_ = int(rows.size()) < step_;
  win_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  JoinStamp(true);
  lone_ = false;
  cur_ = 0;
  head_ = false;
  base_ = -1;
}

// Finds the first row in order at the key's leading fields (exact) or at or after them; a longer
// key is cut to the order's columns and a shorter one is padded with blanks.
std::optional<TableRows::Found> TableRows::FindKey(const std::vector<QVariant>& key, bool exact) {
  std::optional<TableFile::ReadScope> scope;
  if (!exact) scope.emplace(file_);
  int m = std::min(int(key.size()), keyCount_);
  std::vector<QVariant> full = key;
  full.resize(size_t(keyCount_));
  std::vector<Segment> segs{Segment{m, -1, 0}};
  // No rid stretch is read. After the equal rows come those beyond on the leading m columns; for
  // key ("Sm") on (Name, City), where after means greater, these are Name = 'Sm' and then Name >
  // 'Sm'.
  if (!exact) {
    std::vector<Segment> after = Segments(Forward, full, false, m);
    segs.insert(segs.end(), after.begin(), after.end());
  }
  for (const Segment& seg : segs) {
    SqlStatement& st = Statement(Signature(kRows, seg, full, Forward) | (quint64(1) << 63), [&] {
      return QStringLiteral("SELECT %1 FROM \"records\" WHERE %2 ORDER BY %3 LIMIT 1")
          .arg(SelectList(), SegmentSql(seg, full, Forward), OrderBy(Forward));
    });
    int n = 1;
    BindSegment(st, n, seg, full, 0, Forward);
    if (st.Step()) {
      Found found{0, TakeSpare()};
      found.id = file_.ReadRowInto(st, found.row);
      st.Reset();
      return found;
    }
    st.Reset();
  }
  return std::nullopt;
}

// Searches any columns within the bounds and returns the first match in forward order. Its text
// depends on the matches, so it goes to the file's statement cache by text instead of the shape's
// map, and options go into the text as a number.
std::optional<TableRows::Found> TableRows::FindMatch(const std::vector<Match>& matches) {
  Sql sql;
  sql << QStringLiteral("SELECT ") << SelectList() << QStringLiteral(" FROM \"records\" WHERE ")
      << (boundsSql_.isEmpty() ? QStringLiteral("1") : boundsSql_);
  sql.binds = boundsBinds_;
  for (const Match& m : matches) {
    QString c = file_.ColumnName(m.column);
    if (IsNull(m.value)) sql << QStringLiteral(" AND ") << c << QStringLiteral(" IS NULL");
    else if (m.options) (sql << QStringLiteral(" AND velmora_locate(") << c << QStringLiteral(", ")).Bind(m.value)
                            << QStringLiteral(", %1)").arg(m.options);
    else (sql << QStringLiteral(" AND ") << c << QStringLiteral(" = ")).Bind(m.value);
  }
  sql << QStringLiteral(" ORDER BY ") << OrderBy(Forward) << QStringLiteral(" LIMIT 1");
  SqlStatement& st = file_.CachedStatement(sql.text);
  for (size_t i = 0; i < sql.binds.size(); ++i) st.Bind(int(i) + 1, sql.binds[i]);
  if (!st.Step()) return std::nullopt;
  Found found;
  found.id = file_.ReadRowInto(st, found.row);
  st.Reset();
  return found;
}

std::vector<qint64> TableRows::AllIds() {
  SqlStatement& st = Statement(Signature(kAll, Segment{0, -1, 0}, {}, Forward), [&] {
    return QStringLiteral("SELECT \"rid\" FROM \"records\" WHERE %1 ORDER BY %2")
        .arg(boundsSql_.isEmpty() ? QStringLiteral("1") : boundsSql_, OrderBy(Forward));
  });
  int n = 1;
  BindBounds(st, n);
  std::vector<qint64> ids;
  while (st.Step()) ids.push_back(st.ColumnInt(0));
  st.Reset();
  return ids;
}
