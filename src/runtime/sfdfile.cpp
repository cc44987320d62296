// The frame-set file reader and divider geometry (see sfdfile.h).
#include "runtime/sfdfile.h"

#include <QStringList>
#include <algorithm>

namespace {

// Sizes are held far from the int range, so offsets of 10 parts never overflow.
constexpr qint64 kSfdMaxExtent = 1000000;

// Narrows a 64-bit size to int after bounding it to 0..kSfdMaxExtent. A negative leftover becomes
// 0 and anything larger stops at the maximum.
int SfdClampExtent(qint64 v) { return int(std::clamp<qint64>(v, 0, kSfdMaxExtent)); }

// One split being filled. Area is its rectangle and Sizes the lengths of its parts along the
// split. SideBySide tells whether the parts run left to right (V) or top to bottom (H).
struct SfdLevel {
  QRect Area;
  bool SideBySide = true;
  QVector<int> Sizes;
  int Current = 1;  // the part the next SET or FRAME line fills
};

// Sums each earlier part's size plus one divider. For sizes {100, 95}, part 1 starts at 0 and part
// 2 at 100 + 5 = 105. Indexes past the end of Sizes add nothing.
int SfdPartOffset(const SfdLevel& level, int part) {
  qint64 offset = 0;
  for (int k = 1; k < part && k <= level.Sizes.size(); ++k) offset += level.Sizes[k - 1] + SfdDividerSize;
  return int(std::min<qint64>(offset, kSfdMaxExtent * (SfdMaxParts + 1)));
}

// Part is 1-based and must not exceed Sizes.size(); both callers check Current against that first.
// The part keeps the area's full cross extent and takes its own size along the split.
QRect SfdPartRect(const SfdLevel& level, int part) {
  const int offset = SfdPartOffset(level, part);
  const int size = level.Sizes[part - 1];
  if (level.SideBySide) return QRect(level.Area.left() + offset, level.Area.top(), size, level.Area.height());
  return QRect(level.Area.left(), level.Area.top() + offset, level.Area.width(), size);
}

// The bar fills the SfdDividerSize pixels just before the part: left of it for side-by-side parts,
// above it for stacked ones. It keeps the part's cross extent.
SfdDivider SfdDividerBefore(const QRect& part, bool sideBySide) {
  if (sideBySide) return {QRect(part.left() - SfdDividerSize, part.top(), SfdDividerSize, part.height()), true};
  return {QRect(part.left(), part.top() - SfdDividerSize, part.width(), SfdDividerSize), false};
}

// The items of a frame line: cut at blanks outside single and double quotes.
QStringList SfdFrameItems(const QString& text) {
  QStringList items;
  QString item;
  // Null while outside quotes; otherwise it holds the opening quote, and only that same character
  // closes it.
  QChar quote;
  for (QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u' ' || c == u'\t') {
      if (!item.isEmpty()) items << item;
      item.clear();
      continue;
    }
    // Quote characters stay in the item, so NAME="a b" comes out as one item with its quotes for
    // SfdItemValue to strip.
    item += c;
  }
  if (!item.isEmpty()) items << item;
  return items;
}

// Drops the first nameLength characters (the "NAME=" part) and one pair of surrounding double
// quotes. Single quotes and a lone double quote are left as they are.
QString SfdItemValue(const QString& item, int nameLength) {
  QString value = item.mid(nameLength);
  if (value.size() > 1 && value.front() == u'"' && value.back() == u'"') value = value.mid(1, value.size() - 2);
  return value;
}

}  // namespace

bool IsFrameSetTag(const QString& line) {
  return line.trimmed().toUpper() == QLatin1String("VELMORAZAZAZUFRAMEDEFINITION");
}

QVector<int> SfdPartSizes(const QString& itemText, int length) {
  // Items are cut at spaces only, so a tab stays inside an item. More than SfdMaxParts items give
  // an empty result, which the parser refuses. No items give one part of the whole length.
  const QStringList items = itemText.trimmed().split(u' ', Qt::SkipEmptyParts);
  if (items.size() > SfdMaxParts) return {};
  if (items.isEmpty()) return {SfdClampExtent(length)};
  QVector<int> sizes(items.size(), 0);
  qint64 remainder = length;
  int flexible = -1;
  for (int i = 0; i < items.size(); ++i) {
    QString item = items[i];
    const bool percent = item.endsWith(u'%');
    if (percent) item.chop(1);
    bool ok = false;
    const qint64 n = item.toLongLong(&ok);
    // A non-number, a negative or a number past a hundred times the maximum extent marks the
    // flexible part. With several such items only the last gets the remainder and the others stay
    // 0.
    if (!ok || n < 0 || n > kSfdMaxExtent * 100) {
      flexible = i;  // not a number: the part that takes what is left
      continue;
    }
    // A percentage of length, rounded half up: length 7 at 50% gives (7*50*2+100)/200 = 4.
    const qint64 size = percent ? (qint64(length) * n * 2 + 100) / 200 : n;
    sizes[i] = SfdClampExtent(size);
    remainder -= sizes[i];
  }
  // The flexible part gets what the numbered parts and the dividers leave. For length 200 and
  // items "50% *" that is 200 - 100 - 5 = 95; a negative leftover clamps to 0.
  if (flexible >= 0) sizes[flexible] = SfdClampExtent(remainder - qint64(SfdDividerSize) * (items.size() - 1));
  return sizes;
}

SfdLayout ParseFrameSetText(const QString& text, int width, int height) {
  SfdLayout out;
  QStringList lines = text.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  if (lines.isEmpty() || !IsFrameSetTag(lines[0])) {
    out.ErrorCode = 17;
    return out;
  }
  // Each limit breach replaces the whole result with an empty layout carrying 17, so no partial
  // frames or dividers are returned.
  auto refuse = [&out] {
    const SfdLayout none{17, {}, {}, {}};
    out = none;
    return out;
  };
  QVector<SfdLevel> levels;
  SfdLevel top;
  // The top level is one side-by-side part covering the whole area. The first SET or FRAME line
  // takes all of it, and any further one at the top level is refused.
  top.Area = QRect(0, 0, SfdClampExtent(width), SfdClampExtent(height));
  top.Sizes = {top.Area.width()};
  levels << top;
  QString frameName;
  // Reading begins at the third line; the second line is not examined.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // Only the first three letters choose the kind, so any line beginning SET, FRA, END or DEF
    // counts. All other lines are ignored.
    const QString kind = line.left(3).toUpper();
    SfdLevel& level = levels.last();
    if (kind == QLatin1String("SET")) {
      // levels includes the top level, so at most SfdMaxLevels splits nest below it.
      if (levels.size() > SfdMaxLevels) return refuse();
      if (level.Current > level.Sizes.size()) return refuse();  // no part left in this split
      // The orientation letter is expected as the fifth character, after "SET ", and the part
      // sizes come from the sixth character on.
      const QChar orientation = line.size() > 4 ? line[4].toUpper() : QChar();
      if (orientation != u'V' && orientation != u'H') return refuse();
      SfdLevel inner;
      inner.Area = SfdPartRect(level, level.Current);
      // The first part of a split has no divider before it. Each later part adds one, counted
      // against SfdMaxDividers.
      if (level.Current != 1) {
        if (out.Dividers.size() >= SfdMaxDividers) return refuse();
        out.Dividers << SfdDividerBefore(inner.Area, level.SideBySide);
      }
      inner.SideBySide = orientation == u'V';
      inner.Sizes = SfdPartSizes(line.mid(5), inner.SideBySide ? inner.Area.width() : inner.Area.height());
      if (inner.Sizes.isEmpty()) return refuse();
      // level refers into levels, so Current is advanced before appending inner, which may move
      // the elements.
      ++level.Current;
      levels << inner;
    } else if (kind == QLatin1String("FRA")) {
      if (level.Current > level.Sizes.size()) return refuse();
      SfdFrame frame;
      for (const QString& item : SfdFrameItems(line.mid(3))) {
        const QString upper = item.toUpper();
        // Item names are matched upper-cased, but their values keep their case.
        if (upper.startsWith(QLatin1String("NAME="))) frame.Name = SfdItemValue(item, 5);
        else if (upper.startsWith(QLatin1String("FILE="))) frame.FileName = SfdItemValue(item, 5);
        else if (upper.startsWith(QLatin1String("NOHEAD=")))
          frame.NoHead = item.size() > 7 && QStringLiteral("1TYty").contains(item[7]);
      }
      // The frame takes the next part of the current split, whether or not it is named.
      frame.Bounds = SfdPartRect(level, level.Current);
      if (level.Current != 1) {
        if (out.Dividers.size() >= SfdMaxDividers) return refuse();
        out.Dividers << SfdDividerBefore(frame.Bounds, level.SideBySide);
      }
      ++level.Current;
      if (frame.Name.isEmpty()) continue;  // its space is taken, its entry stays free
      if (out.Frames.size() >= SfdMaxFrames) return refuse();
      out.Frames << frame;
    } else if (kind == QLatin1String("END")) {
      // Closes the innermost split; an END at the top level is ignored. Parts of a split left
      // unfilled get neither frame nor divider.
      if (levels.size() > 1) levels.removeLast();
    } else if (kind == QLatin1String("DEF")) {
      // Takes the text after the fourth character, trimmed.
      out.DefaultFrame = line.mid(4).trimmed();
    }
  }
  return out;
}

// An index out of range or a zero delta returns 0 and changes nothing.
int DragFrameDivider(QVector<QRect>& frames, QVector<SfdDivider>& dividers, int index, int delta, int minSize) {
  if (index < 0 || index >= dividers.size() || delta == 0) return 0;
  const SfdDivider bar = dividers[index];
  const bool across = bar.SideBySide;  // moves along x
  // Edges and spans along the bar's length.
  auto lead = [&](const QRect& r) { return across ? r.left() : r.top(); };
  auto trail = [&](const QRect& r) { return across ? r.left() + r.width() : r.top() + r.height(); };
  auto spanFrom = [&](const QRect& r) { return across ? r.top() : r.left(); };
  auto spanTo = [&](const QRect& r) { return across ? r.top() + r.height() : r.left() + r.width(); };
  auto extent = [&](const QRect& r) { return across ? r.width() : r.height(); };
  // The bar's two edges along the drag axis. A rectangle touches the bar when its trailing edge
  // equals before or its leading edge equals after.
  const int before = lead(bar.Bounds), after = trail(bar.Bounds);
  // Only rectangles lying wholly within the bar's span across the drag axis count, so a frame in
  // another split sharing the same edge stays put.
  auto within = [&](const QRect& r) { return spanFrom(r) >= spanFrom(bar.Bounds) && spanTo(r) <= spanTo(bar.Bounds); };
  // Everything ending at the bar grows, everything starting after it shrinks.
  QVector<QRect*> growing, shrinking;
  auto sort = [&](QRect& r) {
    if (!within(r)) return;
    if (trail(r) == before) growing << &r;
    else if (lead(r) == after) shrinking << &r;
  };
  for (QRect& r : frames) sort(r);
  // Bars parallel to the dragged one are skipped; perpendicular bars touching it are stretched or
  // shortened like frames.
  for (int i = 0; i < dividers.size(); ++i)
    if (i != index && dividers[i].SideBySide != across) sort(dividers[i].Bounds);
  // Nothing beside the bar gets narrower than the minimum (or narrower still
  // when it already is).
  for (QRect* r : growing)
    if (delta < 0) delta = std::max(delta, std::min(0, minSize - extent(*r)));
  // Each touching rectangle bounds the move by its extent minus minSize, never past 0. With extent
  // 30 and minSize 10, a delta of -50 becomes -20; a rectangle already at 10 or less stops the
  // move entirely.
  for (QRect* r : shrinking)
    if (delta > 0) delta = std::min(delta, std::max(0, extent(*r) - minSize));
  if (delta == 0) return 0;
  // Growing rectangles keep their left or top and change width or height. Shrinking ones move
  // their leading edge and keep their trailing edge. The bar itself is then translated by the same
  // delta.
  for (QRect* r : growing) {
    if (across) r->setWidth(r->width() + delta);
    else r->setHeight(r->height() + delta);
  }
  for (QRect* r : shrinking) {
    if (across) r->setLeft(r->left() + delta);
    else r->setTop(r->top() + delta);
  }
  dividers[index].Bounds.translate(across ? delta : 0, across ? 0 : delta);
  // Returns the cut delta, which may be smaller than the one asked for.
  return delta;
}
