// The file browser lists (see filelist.h).
#include "printing/filelist.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QSocketNotifier>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

#include "core/convert.h"
#include "core/datetime.h"
#include "core/formatsettings.h"
#include "runtime/driveroots.h"
#include "runtime/errorcodes.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

// ---------------------------------------------------------------- masks

void ParseMaskList(const QString& text, QStringList& list, bool addWildcards, bool caseSensitive) {
  // Starts from an empty list each time; an empty text gives the single mask "*", which MatchMask
  // treats as matching every name.
  list.clear();
  if (text.isEmpty()) {
    list << QStringLiteral("*");
    return;
  }
  QString t = text;
  // Commas count as separators too. A closing ";" is added so that every mask, the last one
  // included, is followed by one, as the loop below relies on.
  t.replace(u',', u';');
  if (!t.endsWith(u';')) t += u';';
  const QStringList pieces = t.split(u';');
  for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {  // the piece after the last ";" is empty
    QString mask = pieces[i].trimmed();
    // A case-insensitive list keeps lower-case masks; MatchesMaskList lowers the name to match.
    if (!caseSensitive) mask = mask.toLower();
    if (addWildcards) {
      const bool wild = mask.contains(u'*') || mask.contains(u'?');
      // A plain word matches anywhere in a name, and a wild mask with no dot is left open at its
      // end: "txt" becomes "*txt*" and "a?c" becomes "a?c*", while "*.c" and "x.doc" stay as
      // written.
      if (!wild && !mask.contains(u'.')) mask = u'*' + mask + u'*';
      else if (wild && !mask.contains(u'.') && !mask.endsWith(u'*')) mask += u'*';
    }
    // Each mask is kept once and the list is sorted, so "b;a;b" gives "a", "b".
    if (!list.contains(mask)) list << mask;
  }
  list.sort();
}

bool MatchMask(const QString& name, const QString& mask, bool exact) {
  // Two masks have fixed meanings before any matching: "*" takes every name, and "*.*" takes only
  // names that contain a dot.
  if (mask == u"*") return true;
  if (mask == u"*.*") return name.contains(u'.');
  // A mask without wildcards is a literal: it must equal the whole name when exact, otherwise any
  // part of it. So "rep" matches "report.txt" only when not exact.
  if (!mask.contains(u'*') && !mask.contains(u'?')) return exact ? name == mask : name.contains(mask);
  // Wildcards: "?" one character, "*" any run; on a mismatch the last "*" takes
  // one more character, so a literal may stand at any of its places.
  qsizetype n = 0, m = 0, starAt = -1, starName = 0;
  while (n < name.size()) {
    // A "*" is never compared as a literal here. Trace "report.txt" against "*.t?t": the star
    // first takes nothing, and each mismatch on "." lets it take one more character until n
    // reaches the dot at 6. Then ".", "t", "?" (for "x") and "t" match, and mask and name end
    // together.
    if (m < mask.size() && (mask[m] == u'?' || (mask[m] != u'*' && mask[m] == name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      starAt = m++;
      starName = n;
    } else if (starAt >= 0) {
      // Retrying always resumes just after the most recent star, which takes one more name
      // character than before.
      m = starAt + 1;
      n = ++starName;
    } else {
      // A mismatch with no star before it ends the match.
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  // Trailing stars may match nothing, so "abc*" accepts "abc"; any other mask character left over
  // makes the match fail.
  return m == mask.size();
}

bool MatchesMaskList(const QString& name, const QStringList& list, bool exact, bool caseSensitive) {
  // Only the name is lowered; the masks are expected already lowered, as ParseMaskList makes them
  // when not case-sensitive.
  const QString n = caseSensitive ? name : name.toLower();
  for (const QString& mask : list)
    if (MatchMask(n, mask, exact)) return true;
  return false;
}

void ParseFolderList(QStringList& list, const QString& text) {
  // Adds to whatever the list already holds; TFileList::SetDirectory clears it first.
  for (QString piece : text.split(u';')) {
    piece = piece.trimmed();
    if (piece.isEmpty()) continue;  // an empty piece names no folder
    // Backslashes become slashes and each folder ends with "/", so "a\b" and "a/b/" end up as one
    // entry and a file name can be appended directly.
    piece.replace(u'\\', u'/');
    if (!piece.endsWith(u'/')) piece += u'/';
    if (!list.contains(piece)) list << piece;
  }
  // Sorted without regard to case, with a case-sensitive tie-break so that names differing only in
  // case still get a fixed order.
  std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
}

// ---------------------------------------------------------------- attributes and times

QString AttributeLetters(unsigned attributes) {
  // The letters follow a fixed order whatever the bits are: a read-only hidden folder gives "DRH".
  QString out;
  if (attributes & faDirectory) out += u'D';
  if (attributes & faArchive) out += u'A';
  if (attributes & faReadOnly) out += u'R';
  if (attributes & faSystem) out += u'S';
  if (attributes & faHidden) out += u'H';
  if (attributes & faTemporary) out += u'T';
  return out;
}

bool FileTypeAccepted(unsigned attributes, TFileTypes types) {
  // ftAll in the set accepts any file outright.
  if (types & FileTypeBit(ftAll)) return true;
  // Each attribute a file has must be allowed by the set, so a hidden file is refused unless
  // ftHidden is included. faDirectory has no rule, so a folder with no other attribute passes.
  const std::pair<unsigned, TFileType> rules[] = {{faArchive, ftArchive},
                                                  {faReadOnly, ftReadonly},
                                                  {faHidden, ftHidden},
                                                  {faSystem, ftSystem},
                                                  {faTemporary, ftTemporary}};
  for (const auto& [bit, type] : rules)
    if ((attributes & bit) && !(types & FileTypeBit(type))) return false;
  return true;
}

namespace {

// A file time (seconds since the epoch) as a local day number: the C library's
// zone rules, once per call, rather than a QDateTime conversion.
bool FileListLocalDays(qint64 seconds, double& days) {
  const time_t t = time_t(seconds);
  struct tm local {};
  // localtime_r fills this caller-owned struct and fails for a time it cannot convert.
  if (!localtime_r(&t, &local)) return false;
  double date = 0, clock = 0;
  // A leap second (tm_sec 60) is held at 59 so the time part stays within its minute.
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
      !TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0, clock))
    return false;
  // The date is whole days and the time a fraction of one, so their sum is a single date-time
  // value.
  days = date + clock;
  return true;
}

QString FileListTimeText(qint64 seconds) {
  double days = 0;
  // A time that cannot be converted shows as an empty cell.
  if (!FileListLocalDays(seconds, days)) return QString();
  // Date and time are joined by two spaces, each in the short format of the current format
  // settings.
  return FormatDateTime(Formats().ShortDateFormat, days) + QStringLiteral("  ") +
         FormatDateTime(Formats().ShortTimeFormat, days);
}

}  // namespace

QString FileTimeText(const QDateTime& time) {
  return time.isValid() ? FileListTimeText(time.toSecsSinceEpoch()) : QString();
}

// Sizes are right-aligned in a 10-character field padded with spaces, so 1234 becomes six spaces
// and "1234"; longer numbers take more room.
QString FileSizeText(qint64 size) { return QStringLiteral("%1").arg(size, 10); }

namespace {

bool FileListReadNumber(const QString& s, qsizetype& i, int& value) {
  while (i < s.size() && s[i] == u' ') ++i;
  // Leading spaces are skipped; if no digit follows, the read fails and value is left unchanged.
  if (i >= s.size() || !s[i].isDigit()) return false;
  value = 0;
  while (i < s.size() && s[i].isDigit() && value < 1000) value = value * 10 + s[i++].digitValue();
  return true;
}

}  // namespace

bool DateTimeFromText(const QString& text, double& dateTime) {
  const FormatSettings& f = Formats();
  QString s = text;
  const DateOrder order = ShortDateOrder();
  // A month name where the format (or the order) puts the month.
  const qsizetype mmm = f.ShortDateFormat.indexOf(QLatin1String("MMM"), 0, Qt::CaseInsensitive);
  // Where the format has no "MMM", the month name is looked for at the start for month-day-year
  // order, and otherwise at offset 3, just after a two-digit day and a separator.
  const qsizetype monthAt = mmm >= 0 ? mmm : (order == DateOrder::MDY ? 0 : 3);
  if (s.size() >= monthAt + 3) {
    const QString part = s.mid(monthAt, 3);
    for (int m = 0; m < 12 && m < f.ShortMonthNames.size(); ++m)
      if (part.compare(f.ShortMonthNames[m], Qt::CaseInsensitive) == 0) {
        // The name is replaced by its number, so in day-month-year order "12-Mar-2024" becomes
        // "12-3-2024".
        s.replace(monthAt, 3, QString::number(m + 1));
        break;
      }
  }
  const QChar sep = f.DateSeparator;
  // Only the first two separator-like characters before any letter become the date separator, so
  // "12.3.2024" reads like "12/3/2024" when "/" is the separator.
  if (s.size() > 4) {
    int seen = 0;
    for (qsizetype i = 0; i < s.size() && seen < 2; ++i) {
      const QChar c = s[i];
      if (c.isLetter()) break;
      if (c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == sep) {
        s[i] = sep;
        ++seen;
      }
    }
  }
  qsizetype i = 0;
  int numbers[3] = {0, 0, 0};
  int count = 0;
  // The date is two or three numbers joined by the date separator; reading stops at the third
  // number, or at the first other character.
  if (!FileListReadNumber(s, i, numbers[count++])) return false;
  while (count < 3 && i < s.size() && s[i] == sep) {
    ++i;
    if (!FileListReadNumber(s, i, numbers[count++])) return false;
  }
  if (count < 2) return false;
  const int thisYear = QDate::currentDate().year();
  int year = thisYear, month = 0, day = 0;
  // Three numbers follow the short date order. Two numbers leave the year at this year and are
  // taken as day then month for day-month-year, and as month then day for the other orders.
  if (count == 3) {
    if (order == DateOrder::MDY) month = numbers[0], day = numbers[1], year = numbers[2];
    else if (order == DateOrder::DMY) day = numbers[0], month = numbers[1], year = numbers[2];
    else year = numbers[0], month = numbers[1], day = numbers[2];
  } else if (order == DateOrder::DMY) {
    day = numbers[0], month = numbers[1];
  } else {
    month = numbers[0], day = numbers[1];
  }
  // A two-digit year gets the current century, and the result is then moved into 1981 to 2080. In
  // the 2000s, "85" gives 2085 and then 1985, while "75" stays 2075.
  if (year < 100) year += thisYear / 100 * 100;
  if (year <= 1980) year += 100;
  else if (year > 2080) year -= 100;

  while (i < s.size() && s[i] == u' ') ++i;
  int hour = 0, minute = 0, second = 0;
  // Any text after the date must be a time: hours, then optional minutes and seconds joined by the
  // time separator.
  if (i < s.size()) {
    if (!FileListReadNumber(s, i, hour)) return false;
    if (i < s.size() && s[i] == f.TimeSeparator) {
      ++i;
      if (!FileListReadNumber(s, i, minute)) return false;
      if (i < s.size() && s[i] == f.TimeSeparator) {
        ++i;
        if (!FileListReadNumber(s, i, second)) return false;
      }
    }
    while (i < s.size() && s[i] == u' ') ++i;
    const QString rest = s.mid(i).trimmed();
    if (!rest.isEmpty()) {
      bool pm = false;
      // A suffix may be the format's AM or PM string or plain "AM" or "PM", in any case; any other
      // trailing text fails.
      if (rest.compare(f.TimeAMString, Qt::CaseInsensitive) == 0 || rest.compare(u"AM", Qt::CaseInsensitive) == 0) pm = false;
      else if (rest.compare(f.TimePMString, Qt::CaseInsensitive) == 0 || rest.compare(u"PM", Qt::CaseInsensitive) == 0) pm = true;
      else return false;
      // With a suffix the hour must be 1 to 12, and 12 counts as 0: "12:30 AM" gives 0:30, "12 PM"
      // gives 12 and "1 PM" gives 13.
      if (hour < 1 || hour > 12) return false;
      if (hour == 12) hour = 0;
      if (pm) hour += 12;
    }
  }
  double date = 0, time = 0;
  // Range checks on day, month, hour and the rest are left to the encoders; either failing fails
  // the whole text.
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time)) return false;
  dateTime = date + time;
  return true;
}

// ---------------------------------------------------------------- the column table

namespace {

// Caption, default width in pixels and alignment of one column.
struct FileListColumn {
  const char* Caption;
  int Width;
  Qt::Alignment Align;
};
// One entry for each TFileInfo value before fiAll, in the enum's order, which BuildColumns indexes
// by column.
constexpr FileListColumn kFileListColumns[fiAll] = {
    {"Name", 150, Qt::AlignLeft},     {"Size", 60, Qt::AlignRight},       {"Type", 130, Qt::AlignLeft},
    {"Modified", 100, Qt::AlignLeft}, {"Created", 100, Qt::AlignLeft},    {"Last Access", 85, Qt::AlignLeft},
    {"Attributes", 60, Qt::AlignLeft}, {"Dos Name", 130, Qt::AlignLeft},  {"Dos Ext", 60, Qt::AlignLeft},
    {"Path", 200, Qt::AlignLeft},
};

// Shared by all file lists, as their sort direction and positions are.
struct FileListUnit {
  // Header position of each column, or -1 when the column is not built.
  int Position[fiAll];
  // The reverse map: the column at each header position.
  std::vector<TFileInfo> PositionMap;
  // The sort direction, shared by every list; SetSortColumn flips it.
  bool Descending = false;
  void Reset() {
    std::fill(std::begin(Position), std::end(Position), -1);
    PositionMap.clear();
    Descending = false;
  }
};
// Created once, already reset, on first use; each new TFileList resets it again.
FileListUnit& FileListShared() {
  static FileListUnit unit = [] {
    FileListUnit u;
    u.Reset();
    return u;
  }();
  return unit;
}

bool FileListDateColumn(TFileInfo c) { return c == fiModified || c == fiCreated || c == fiLastAccess; }

const QIcon& FileListIcon(bool folder) {
  // The icons are made once and reused for every row.
  static const QIcon folderIcon = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
  static const QIcon fileIcon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
  return folder ? folderIcon : fileIcon;
}

QString FileListTypeName(const QString& name) {
  // Type names are cached by lower-case suffix. Every name without a dot uses the empty suffix, so
  // all such names get the type found for the first of them.
  static QHash<QString, QString> bySuffix;
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString suffix = dot >= 0 ? name.mid(dot + 1).toLower() : QString();
  auto it = bySuffix.constFind(suffix);
  if (it != bySuffix.constEnd()) return *it;
  static const QMimeDatabase mimes;
  // Only the extension is consulted, not the file's contents, and the description is cut to 80
  // characters.
  QString type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment().left(80);
  bySuffix.insert(suffix, type);
  return type;
}

// Orders texts by UTF-16 code units, the character codes SortRows compares.
int FileListCompareTexts(const QString& a, const QString& b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

// ---------------------------------------------------------------- the file list view

TFileListView::TFileListView(QWidget* parent) : QTreeWidget(parent) {
  // Rows are flat and read-only, and the focus covers the whole row.
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFileListView::SetAcceptFiles(bool accept) {
  acceptFiles_ = accept;
  // Drops are delivered to the view's viewport, so both the widget and its viewport must accept
  // them.
  setAcceptDrops(accept);
  viewport()->setAcceptDrops(accept);
}

namespace {
QStringList FileListDroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data) return files;
  // Only local files count; any other URLs in the data are left out.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}
}  // namespace

void TFileListView::dragEnterEvent(QDragEnterEvent* e) {
  // A drag is taken only when drops are accepted and it carries at least one local file.
  if (acceptFiles_ && !FileListDroppedFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
  else e->ignore();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* e) {
  if (acceptFiles_ && !FileListDroppedFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
  else e->ignore();
}

void TFileListView::dropEvent(QDropEvent* e) {
  const QStringList files = FileListDroppedFiles(e->mimeData());
  // ignore() returns void, so this return just leaves the event unaccepted.
  if (!acceptFiles_ || files.isEmpty()) return e->ignore();
  e->acceptProposedAction();
  // OnFileDrop gets the local file names and the drop point as whole pixels, in the coordinates
  // the event carries.
  const QPoint at = e->position().toPoint();
  if (OnFileDrop) OnFileDrop(files, at.x(), at.y());
}

// ---------------------------------------------------------------- the file list

TFileList::TFileList(QWidget* parent) : TFileListView(parent) {
  // Each new list resets the positions and the sort direction that all lists share.
  FileListShared().Reset();
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  // A header click sorts by the column at that position; a second click on the same column flips
  // the direction.
  connect(header(), &QHeaderView::sectionClicked, this, [this](int section) { HeaderClicked(section); });
  BuildColumns();
}

bool TFileList::Shown(TFileInfo column) const {
  if (column == fiAll) return false;
  // The fiAll bit shows every column; fiAll itself is never a column.
  return (viewColumns_ & FileInfoBit(fiAll)) || (viewColumns_ & FileInfoBit(column));
}

TFileInfo TFileList::ColumnAt(int position) const {
  const auto& map = FileListShared().PositionMap;
  // A position outside the header maps to fiAll, which SetSortColumn ignores.
  return position >= 0 && size_t(position) < map.size() ? map[size_t(position)] : fiAll;
}

bool TFileList::Descending() const { return FileListShared().Descending; }

void TFileList::BuildColumns() {
  FileListUnit& unit = FileListShared();
  std::fill(std::begin(unit.Position), std::end(unit.Position), -1);
  unit.PositionMap.clear();
  QStringList captions;
  // Name and Size always get a position, and other columns only when shown. With only fiModified
  // shown, Name is 0, Size 1 and Modified 2, and fiType keeps -1. ListFolder fills each row's
  // texts in this same order, so text p - 1 belongs to position p.
  for (int c = fiName; c < fiAll; ++c) {
    const auto column = TFileInfo(c);
    if (column > fiSize && !Shown(column)) continue;
    unit.Position[c] = int(unit.PositionMap.size());
    unit.PositionMap.push_back(column);
    captions << QString::fromLatin1(kFileListColumns[c].Caption);
  }
  setColumnCount(int(captions.size()));
  setHeaderLabels(captions);
  for (int p = 0; p < int(unit.PositionMap.size()); ++p) {
    const TFileInfo column = unit.PositionMap[size_t(p)];
    const bool shown = column == fiName || Shown(column);
    // An unshown Size column keeps its place at width 0, so the text positions stay aligned.
    header()->resizeSection(p, shown ? kFileListColumns[column].Width : 0);
    // Outside the report view only the name column shows.
    setColumnHidden(p, !shown || (style_ != vsReport && p > 0));
    headerItem()->setTextAlignment(p, kFileListColumns[column].Align | Qt::AlignVCenter);
  }
}

void TFileList::SetMask(const QString& mask) {
  // Masks are matched without regard to case, and plain words get wildcards as ParseMaskList
  // describes.
  ParseMaskList(mask, masks_, true, false);
  Refresh();
}

void TFileList::SetDirectory(const QString& folders) {
  folders_.clear();
  // The folder list is cleared first, because ParseFolderList only adds.
  ParseFolderList(folders_, folders);
  Refresh();
}

void TFileList::SetFileTypes(TFileTypes types) {
  if (types == fileTypes_) return;
  fileTypes_ = types;
  Refresh();
}

void TFileList::SetDisplayDirectory(bool on) {
  if (on == displayDirectory_) return;
  displayDirectory_ = on;
  Refresh();
}

void TFileList::SetDisplayParentDir(bool on) {
  if (on == displayParentDir_) return;
  displayParentDir_ = on;
  // The parent entry is a folder row, so nothing changes unless folders are listed.
  if (displayDirectory_) Refresh();
}

void TFileList::SetViewColumns(TFileInfos columns) {
  if (columns == viewColumns_) return;
  viewColumns_ = columns;
  if (style_ != vsReport) return;  // waits for the report view
  BuildColumns();
  Refresh();
}

void TFileList::SetSortColumn(TFileInfo column) {
  // A column without a built position, other than Name, cannot be a sort key.
  if (column == fiAll || (column != fiName && !Shown(column))) return;
  // The same column again flips the shared direction; a new column keeps the current direction.
  if (column == sortColumn_) FileListShared().Descending = !FileListShared().Descending;
  else sortColumn_ = column;
  // Rows are only reordered and redrawn, not read from disk again.
  SortRows();
  ShowRows();
}

void TFileList::SortRows() {
  // Folders first in either direction; then the sort column's texts in upper
  // case by character codes, sizes as numbers, dates as dates (a text that is
  // no date after one that is); ties by caption. Dates run newest first unless
  // descending. Each row's keys are worked out once.
  const int position = FileListShared().Position[sortColumn_];
  const TFileInfo column = position > 0 ? ColumnAt(position) : fiName;
  // With Descending false and a date column, reverse is true, so larger (later) dates sort first.
  const bool date = position > 0 && FileListDateColumn(column);
  const bool reverse = FileListShared().Descending != date;
  struct Key {
    bool Folder;
    bool Ok = true;
    double Number = 0;
    QString Text, Caption;
  };
  std::vector<Key> keys(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const FileListRow& row = rows_[i];
    Key& k = keys[i];
    // A folder row is recognised by its empty size text, which ListFolder leaves blank only for
    // folders.
    k.Folder = row.Sub.value(0).isEmpty();
    k.Caption = row.Caption.toUpper();
    if (position <= 0) continue;
    // Row texts start at position 1, so text position - 1 holds this column. Sizes come from the
    // stored number, not the padded text.
    if (column == fiSize) k.Number = double(row.Size);
    else if (date) k.Ok = DateTimeFromText(row.Sub.value(position - 1).toUpper(), k.Number);
    else k.Text = row.Sub.value(position - 1).toUpper();
  }
  std::vector<size_t> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // stable_sort keeps rows that tie on both key and caption in their listing order.
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    const Key& a = keys[x];
    const Key& b = keys[y];
    // The folder test comes before reverse is applied, so folders stay on top in both directions.
    if (a.Folder != b.Folder) return a.Folder;
    int r = 0;
    if (position > 0) {
      if (column == fiSize) r = a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0);
      else if (date) r = a.Ok != b.Ok ? (a.Ok ? -1 : 1) : (a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0));
      else r = FileListCompareTexts(a.Text, b.Text);
    }
    if (r == 0) r = FileListCompareTexts(a.Caption, b.Caption);
    return reverse ? r > 0 : r < 0;
  });
  std::vector<FileListRow> sorted;
  sorted.reserve(rows_.size());
  // Rows are moved out in the new order; rows_ holds moved-from rows until it is replaced.
  for (size_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_ = std::move(sorted);
}

void TFileList::HeaderClicked(int section) { SetSortColumn(ColumnAt(section)); }

void TFileList::SetViewStyle(ViewStyle style) {
  if (style == style_) return;
  const bool wasReport = style_ == vsReport;
  style_ = style;
  setIconSize(style == vsIcon ? QSize(32, 32) : QSize(16, 16));
  setHeaderHidden(style != vsReport);
  // Column choices may have changed while another style was on, so entering the report view
  // rebuilds the header and rereads the folders.
  if (style == vsReport && !wasReport) {
    BuildColumns();
    Refresh();
    return;
  }
  // Here the new style is never the report view, so every column after the name is hidden.
  for (int p = 1; p < columnCount(); ++p) setColumnHidden(p, style != vsReport || header()->sectionSize(p) == 0);
}

QString TFileList::SelectedFileName() const {
  const QTreeWidgetItem* item = currentItem();
  // Column 0's UserRole holds the listed folder text followed by the file name, as set in
  // ShowRows.
  return item ? item->data(0, Qt::UserRole).toString() : QString();
}

namespace {

// What one directory entry is, read with one status call.
struct FileListEntry {
  QString Name;
  bool Folder = false;
  qint64 Size = 0;
  // Whole seconds since the epoch: last modification, birth, last status change and last access.
  qint64 Modified = 0, Born = 0, Changed = 0, Accessed = 0;
  // Set only when the file system reported a birth time.
  bool HasBirth = false;
  unsigned Attributes = 0;
};

bool FileListReadEntry(int folderFd, const char* name, FileListEntry& e) {
  struct statx sx {};
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  // Links are followed first; if that fails, as for a broken link, the link itself is described.
  if (statx(folderFd, name, 0, mask, &sx) != 0 && statx(folderFd, name, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0)
    return false;  // gone since it was listed
  e.Folder = S_ISDIR(sx.stx_mode);
  e.Size = qint64(sx.stx_size);
  e.Modified = sx.stx_mtime.tv_sec;
  e.Changed = sx.stx_ctime.tv_sec;
  e.Accessed = sx.stx_atime.tv_sec;
  e.HasBirth = (sx.stx_mask & STATX_BTIME) != 0;
  e.Born = sx.stx_btime.tv_sec;
  // Writable as the user is: the superuser always, else by the bits that apply.
  static const uid_t user = geteuid();
  static const gid_t group = getegid();
  // The owner bits apply to the owner, the group bits to the effective group, and the others bits
  // to everyone else, checked in that order.
  const bool writable = user == 0 || (sx.stx_uid == user    ? (sx.stx_mode & S_IWUSR)
                                      : sx.stx_gid == group ? (sx.stx_mode & S_IWGRP)
                                                            : (sx.stx_mode & S_IWOTH));
  if (e.Folder) e.Attributes |= faDirectory;
  if (!writable) e.Attributes |= faReadOnly;
  // Names starting with "." are hidden, except the parent entry; e.Name must be set before this
  // call.
  if (e.Name.startsWith(u'.') && e.Name != u"..") e.Attributes |= faHidden;
  return true;
}

}  // namespace

void TFileList::ListFolder(const QString& folder, std::vector<FileListRow>& rows) const {
  // The folder is resolved to a full path with a closing delimiter before it is opened.
  const QString full = WithPathDelimiter(FullPathName(folder));
  DIR* dir = opendir(QFile::encodeName(full).constData());
  if (!dir) return;  // a folder that cannot be read contributes nothing
  // Entries are examined relative to the open folder, so a name never needs joining to its path.
  const int fd = dirfd(dir);
  auto shown = [this](TFileInfo c) { return Shown(c); };
  FileListEntry e;
  while (const dirent* ent = readdir(dir)) {
    // Only "." is skipped here; ".." is kept and later dropped unless the parent entry is
    // displayed.
    if (ent->d_name[0] == '.' && ent->d_name[1] == 0) continue;
    // The entry is reset so no field from the previous entry carries over.
    e = FileListEntry();
    e.Name = QFile::decodeName(ent->d_name);
    if (!FileListReadEntry(fd, ent->d_name, e)) continue;
    if (!FileTypeAccepted(e.Attributes, fileTypes_)) continue;
    // Folders bypass the masks but need DisplayDirectory; files must match a mask as a whole name,
    // not in part.
    if (e.Folder) {
      if (!displayDirectory_ || (e.Name == u".." && !displayParentDir_)) continue;
    } else if (!MatchesMaskList(e.Name, masks_, true, false)) {
      continue;
    }
    FileListRow row;
    row.Caption = e.Name;
    row.Folder = folder;
    row.Size = e.Folder ? 0 : e.Size;
    row.Sub.reserve(8);
    // The size text always comes first and is empty for folders, which is how SortRows and
    // ShowRows tell folders apart.
    row.Sub << (e.Folder ? QString() : FileSizeText(row.Size));
    if (shown(fiType)) row.Sub << (e.Folder ? QStringLiteral("File Folder") : FileListTypeName(e.Name));
    if (shown(fiModified)) row.Sub << FileListTimeText(e.Modified);
    // Not every file system keeps a birth time; the last status change stands in.
    if (shown(fiCreated)) row.Sub << FileListTimeText(e.HasBirth ? e.Born : e.Changed);
    if (shown(fiLastAccess)) row.Sub << FileListTimeText(e.Accessed);
    if (shown(fiAttributes)) row.Sub << AttributeLetters(e.Attributes);
    // The Dos name column shows the full name; the Dos extension is the part from the last dot,
    // dot included, or nothing.
    if (shown(fiDosName)) row.Sub << e.Name;
    if (shown(fiDosExt)) {
      const qsizetype dot = e.Name.lastIndexOf(u'.');
      row.Sub << (dot >= 0 ? e.Name.mid(dot) : QString());
    }
    // The folder text as listed, with its closing "/".
    if (shown(fiPath)) row.Sub << folder;
    rows.push_back(std::move(row));
  }
  closedir(dir);
}

void TFileList::Refresh() {
  // CursorBack's destructor restores the cursor on any way out, an exception included.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct CursorBack {
    ~CursorBack() { QApplication::restoreOverrideCursor(); }
  } cursorBack;
  rows_.clear();
  // Every folder is reread, and rows from several folders are sorted together.
  for (const QString& folder : folders_) ListFolder(folder, rows_);
  SortRows();
  ShowRows();
}

void TFileList::ShowRows() {
  // The selected full name is saved before clear() deletes the items, so the same file is selected
  // again if it is still listed.
  const QString selected = SelectedFileName();
  // Updates stay off while the whole list is rebuilt and are turned on again at the end.
  setUpdatesEnabled(false);
  clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(rows_.size()));
  const int columns = columnCount();
  for (const FileListRow& row : rows_) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, row.Caption);
    item->setIcon(0, FileListIcon(row.Sub.value(0).isEmpty()));
    item->setData(0, Qt::UserRole, row.Folder + row.Caption);
    // Text p - 1 fills column p; a row with fewer texts leaves the remaining columns empty.
    for (int p = 1; p < columns && p - 1 < row.Sub.size(); ++p) item->setText(p, row.Sub[p - 1]);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    items << item;
  }
  addTopLevelItems(items);
  // OnFileAdd runs once all items are in the view, each with its row's folder; items and rows_
  // share one order.
  if (OnFileAdd)
    for (int i = 0; i < items.size(); ++i) OnFileAdd(items[i], rows_[size_t(i)].Folder);
  if (!selected.isEmpty())
    for (QTreeWidgetItem* item : items)
      if (item->data(0, Qt::UserRole).toString() == selected) {
        setCurrentItem(item);
        break;
      }
  setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- folders

namespace {

// Item data roles for kind and indent, beside the path held in Qt::UserRole.
constexpr int kFolderKindRole = Qt::UserRole + 1;
constexpr int kFolderIndentRole = Qt::UserRole + 2;

// Draws each folder indented by its level, at least 16 pixels high.
class FolderItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    // Moving the left edge by the indent shifts the icon and the text right together.
    o.rect.setLeft(o.rect.left() + index.data(kFolderIndentRole).toInt());
    QStyledItemDelegate::paint(painter, o, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setWidth(s.width() + index.data(kFolderIndentRole).toInt());
    // The width grows by the indent so that the scroll width covers indented names.
    s.setHeight(std::max(16, s.height()));
    return s;
  }
};

QString FolderWithoutDelimiter(const QString& folder) {
  // cleanPath drops a closing "/" except on the root; an empty result is taken as the root.
  QString f = QDir::cleanPath(folder);
  return f.isEmpty() ? QStringLiteral("/") : f;
}

}  // namespace

TNewDirectoryListBox::TNewDirectoryListBox(QWidget* parent) : QListWidget(parent) {
  resize(145, height());
  setItemDelegate(new FolderItemDelegate(this));
  setUniformItemSizes(true);
  Directory = FolderWithoutDelimiter(QDir::currentPath());
}

QString TNewDirectoryListBox::RootOf(const QString& folder) const {
  const QChar drive = DriveOfPath(folder);
  // A path with no drive letter belongs to "/".
  return drive.isNull() ? QStringLiteral("/") : DriveRoot(drive);
}

void TNewDirectoryListBox::BuildList() {
  setUpdatesEnabled(false);
  clear();
  const QString dirPath = FolderWithoutDelimiter(Directory);
  const QString root = RootOf(dirPath);
  // If the root is not a folder, the list stays empty.
  if (QFileInfo(root).isDir()) {
    const QStyle* st = style();
    const QIcon open = st->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = st->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const QString& text, const QString& path, ItemKind kind, int indent) {
      auto* item = new QListWidgetItem(kind == ikSubFolder ? closed : open, text, this);
      item->setData(Qt::UserRole, path);
      item->setData(kFolderKindRole, int(kind));
      item->setData(kFolderIndentRole, indent);
    };
    const QString rootPath = FolderWithoutDelimiter(root);
    const QString rest = dirPath == rootPath ? QString() : dirPath.mid(WithPathDelimiter(rootPath).size());
    const QStringList pieces = rest.isEmpty() ? QStringList() : rest.split(u'/', Qt::SkipEmptyParts);
    // Each level is indented 4 more pixels. For "/usr/share/doc" under "/": "/" at 4, "usr" at 8,
    // "share" at 12, and "doc" at 16, marked current. Its subfolders sit at 20, and row 3, "doc",
    // becomes the current row.
    add(root, rootPath, pieces.isEmpty() ? ikCurrent : ikOnTheWay, 4);
    QString path = rootPath;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      path = WithPathDelimiter(path) + pieces[i];
      add(pieces[i], path, i + 1 == pieces.size() ? ikCurrent : ikOnTheWay, 4 * int(i + 1) + 4);
    }
    const int level = int(pieces.size()) + 1;
    // Hidden folders are not offered, as the folder search never finds them.
    QStringList subs = QDir(dirPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(subs.begin(), subs.end(), [](const QString& a, const QString& b) {
      const int c = a.compare(b, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a < b;
    });
    for (const QString& sub : subs) add(sub, WithPathDelimiter(dirPath) + sub, ikSubFolder, 4 * level + 4);
    setCurrentRow(int(pieces.size()));
  }
  setUpdatesEnabled(true);
}

void TNewDirectoryListBox::Change() {
  // The label shows the folder first, then OnChange is given this list.
  if (DirLabel) DirLabel->setText(Directory);
  if (OnChange) OnChange(this);
}

void TNewDirectoryListBox::UpdateList() {
  BuildList();
  Change();
}

QString TNewDirectoryListBox::GetItemPath(int index) const {
  const QListWidgetItem* it = index >= 0 && index < count() ? item(index) : nullptr;
  // A row outside the list gives an empty path, which SetDirectory treats as nothing to do.
  return it ? it->data(Qt::UserRole).toString() : QString();
}

bool TNewDirectoryListBox::SetDirectory(const QString& path) {
  // An empty path leaves everything as it is and counts as success.
  if (path.isEmpty()) return true;
  QString text = path;
  QString base = FolderWithoutDelimiter(Directory);
  // A name in brackets is a folder on the current drive.
  if (text.size() > 1 && text.startsWith(u'[') && text.endsWith(u']')) {
    // A folder on the current drive: an absolute one starts at that drive's root.
    text = text.mid(1, text.size() - 2);
    text.replace(u'\\', u'/');
    if (text.startsWith(u'/')) text = RootOf(base) + text.mid(1);
  } else if (text.size() >= 2 && text[1] == u':' && text[0].isLetter()) {
    // A drive letter with a colon is replaced by that drive's root, so "D:work" becomes D's root
    // plus "work". An unknown drive fails with ErrFileNotFound.
    const QString root = DriveRoot(text[0]);
    if (root.isEmpty()) {
      Rt().ErrorCode = ErrFileNotFound;
      return false;
    }
    text = root + text.mid(2);
    text.replace(u'\\', u'/');
  } else {
    text.replace(u'\\', u'/');
  }
  // Relative names are taken from the folder shown now, and "." and ".." are resolved.
  QString target = QDir::cleanPath(QDir(base).absoluteFilePath(text));
  QFileInfo info(target);
  const QString last = info.fileName();
  // A last part with a wildcard, or one naming an existing file, stands for its folder: "*.txt"
  // and "notes.txt" both keep the current folder.
  if (last.contains(u'*') || last.contains(u'?') || (info.exists() && !info.isDir())) {
    target = info.absolutePath();  // a file's name, or a mask: its folder
    info = QFileInfo(target);
  }
  if (!info.isDir()) {
    Rt().ErrorCode = ErrFileNotFound;
    return false;
  }
  // A folder must be readable to be listed and executable to be entered.
  if (!info.isReadable() || !info.isExecutable()) {
    Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  target = FolderWithoutDelimiter(info.absoluteFilePath());
  // The folder already shown changes nothing once the list is built; an empty list is still built.
  if (target == base && count() > 0) return true;
  if (driveLink_) {
    // While changingDrive_ is set, DriveChange leaves the list alone, since it is rebuilt below.
    changingDrive_ = true;
    driveLink_->ShowFolderDrive(target);
    changingDrive_ = false;
  }
  // The process-wide current folder is moved to the new one before the list is rebuilt.
  QDir::setCurrent(target);
  Directory = target;
  UpdateList();
  return true;
}

bool TNewDirectoryListBox::DriveChange(QChar letter) {
  if (letter.isNull()) return true;
  // The same drive, with the list already built, is left as it is.
  if (DriveOfPath(Directory) == letter.toUpper() && count() > 0) return true;
  const QString folder = DriveCurrentFolder(letter);
  // The drive's own current folder is entered; failing that, ErrFileNotFound is set and nothing
  // changes.
  if (folder.isEmpty() || !QDir::setCurrent(folder)) {
    Rt().ErrorCode = ErrFileNotFound;
    return false;
  }
  Directory = FolderWithoutDelimiter(QDir::currentPath());
  // A change started from SetDirectory leaves the rebuild to it.
  if (!changingDrive_) UpdateList();
  return true;
}

void TNewDirectoryListBox::OpenCurrent() {
  const int row = currentRow();
  if (row < 0) return;
  // The result is not checked here; on failure Rt().ErrorCode tells why.
  SetDirectory(GetItemPath(row));
}

void TNewDirectoryListBox::keyPressEvent(QKeyEvent* e) {
  // Return or Enter opens the current folder, and the key goes no further.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    OpenCurrent();
    return e->accept();
  }
  QListWidget::keyPressEvent(e);
}

void TNewDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* e) {
  // The base handler runs first, so the double-clicked row is current before it is opened.
  QListWidget::mouseDoubleClickEvent(e);
  if (!OpensOnClick) OpenCurrent();
}

// ---------------------------------------------------------------- drives

namespace {
constexpr int kDriveLetterRole = Qt::UserRole + 1;
}

TNewDriveComboBox::TNewDriveComboBox(QWidget* parent) : QComboBox(parent) {
  // The drive letter follows the process's current folder and is lowered when TextCase asks for
  // lower case.
  drive_ = DriveOfPath(QDir::currentPath());
  if (!drive_.isNull() && TextCase == tcLowerCase) drive_ = drive_.toLower();
  BuildList();
  ShowFolderDrive(QDir::currentPath());
  // Connected only after the list is first built and shown, so the setup never counts as a pick.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { Picked(index); });
  // The mount table reports a change as an urgent condition on its file.
  mountsFd_ = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
  // O_CLOEXEC keeps the descriptor out of child processes. If opening fails, the list is simply
  // not rebuilt on mount changes.
  if (mountsFd_ >= 0) {
    mountWatch_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
    connect(mountWatch_, &QSocketNotifier::activated, this, [this] { MountsChanged(); });
  }
}

TNewDriveComboBox::~TNewDriveComboBox() {
  // The notifier is deleted before its descriptor is closed, so it never watches a closed
  // descriptor.
  delete mountWatch_;
  if (mountsFd_ >= 0) ::close(mountsFd_);
}

void TNewDriveComboBox::BuildList() {
  // Signals are blocked while the entries are rebuilt, so clearing and adding never reach Picked.
  const QSignalBlocker quiet(this);
  clear();
  ScanAvailableDrives();
  QStringList roots;
  // First comes one entry per drive letter. Its item data is the drive root, with the letter, in
  // upper case, under kDriveLetterRole.
  for (QChar letter : Rt().AvailableDrives) {
    const QString root = DriveRoot(letter);
    const QChar shown = TextCase == tcUpperCase ? letter.toUpper() : letter.toLower();
    const QString label = QStorageInfo(root).name().toLower();
    addItem(QStringLiteral("%1: %2").arg(shown, label), root);
    setItemData(count() - 1, letter.toUpper(), kDriveLetterRole);
    roots << root;
  }
  // Then each ready mounted volume whose root is not listed yet, shown by its root and name and
  // given no letter.
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = WithPathDelimiter(volume.rootPath());
    if (roots.contains(root)) continue;
    roots << root;
    const QString label = volume.name();
    addItem(label.isEmpty() ? volume.rootPath() : QStringLiteral("%1 (%2)").arg(volume.rootPath(), label), root);
  }
  // Home is always last; its data is the home folder with a closing delimiter, like each root.
  addItem(QStringLiteral("Home"), WithPathDelimiter(QDir::homePath()));
}

void TNewDriveComboBox::SetDirList(TNewDirectoryListBox* list) {
  // The old list's back link is cleared so it no longer reports to this box.
  if (dirList_ && dirList_ != list) dirList_->driveLink_ = nullptr;
  dirList_ = list;
  if (list) list->driveLink_ = this;
}

bool TNewDriveComboBox::SetDrive(QChar letter) {
  const QChar up = letter.toUpper();
  // The drive already selected succeeds at once.
  if (currentIndex() >= 0 && up == drive_.toUpper() && !drive_.isNull()) return true;
  const QChar oldDrive = drive_;
  const int oldIndex = currentIndex();
  drive_ = TextCase == tcLowerCase && up >= u'A' && up <= u'Z' ? up.toLower() : up;
  int at = -1;
  // No break: the last entry with that letter wins.
  for (int i = 0; i < count(); ++i)
    if (itemData(i, kDriveLetterRole).toChar() == up) at = i;
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(at);
  }
  // If the letter is not listed, or the folder list cannot change to the drive, drive_ and the
  // selection go back to what they were. ErrFileNotFound is set here only for an unlisted letter.
  if (at < 0 || (dirList_ && !dirList_->DriveChange(up))) {
    if (at < 0) Rt().ErrorCode = ErrFileNotFound;
    drive_ = oldDrive;
    const QSignalBlocker quiet(this);
    setCurrentIndex(oldIndex);
    return false;
  }
  // shown_ remembers the entry now shown, which Picked falls back to.
  shown_ = at;
  if (OnChange) OnChange();
  return true;
}

int TNewDriveComboBox::EntryOfFolder(const QString& folder) const {
  int best = -1;
  qsizetype longest = -1;
  const QString path = WithPathDelimiter(folder);
  for (int i = 0; i < count(); ++i) {
    const QString root = itemData(i).toString();
    // The longest root that starts the folder wins, so for a folder under the home folder, Home
    // beats "/".
    if (!root.isEmpty() && path.startsWith(root) && root.size() > longest) {
      best = i;
      longest = root.size();
    }
  }
  return best;
}

void TNewDriveComboBox::ShowFolderDrive(const QString& folder) {
  const int best = EntryOfFolder(folder);
  // A folder under no entry leaves the selection unchanged.
  if (best < 0) return;
  const QSignalBlocker quiet(this);
  setCurrentIndex(best);
  shown_ = best;
  const QChar letter = itemData(best, kDriveLetterRole).toChar();
  // Entries without a letter (volumes and Home) leave drive_ as it was.
  if (!letter.isNull()) drive_ = TextCase == tcLowerCase ? letter.toLower() : letter;
}

void TNewDriveComboBox::Picked(int index) {
  if (index < 0) return;
  // An entry other than the one holding the folder shown takes the list to its
  // root; the home folder and the mounted volumes lie inside drive C:'s root.
  if (dirList_ && EntryOfFolder(dirList_->Directory) != index &&
      !dirList_->SetDirectory(itemData(index).toString())) {
    // The list could not go to the chosen root, so the selection quietly returns to the entry
    // shown before.
    const QSignalBlocker quiet(this);
    setCurrentIndex(shown_);
    return;
  }
  shown_ = index;
  const QChar letter = itemData(index, kDriveLetterRole).toChar();
  if (!letter.isNull()) drive_ = TextCase == tcLowerCase ? letter.toLower() : letter;
  if (OnChange) OnChange();
}

void TNewDriveComboBox::MountsChanged() {
  if (!AutoRefresh) return;
  // The folder to show again is the list's own, or else the current entry's root. With no entry
  // selected that root is empty, and the process's current folder is used.
  const QString folder = dirList_ ? dirList_->Directory : itemData(currentIndex()).toString();
  BuildList();
  ShowFolderDrive(folder.isEmpty() ? QDir::currentPath() : folder);
}
