// The screen's data grid (see vogrid.h): columns from the data set or the
// column lists, a window of records around the data set's current one, the
// options, the command menu. Painting is in vogridpaint.cpp, keys, mouse and
// touch in vogridinput.cpp.
#include "controls/vogrid.h"

#include <QApplication>
#include <QGestureEvent>
#include <QLineEdit>
#include <QScrollBar>

#include "core/convert.h"
#include "core/errors.h"
#include "core/numeric.h"
#include "platform/database/datasource.h"
#include "platform/database/fields.h"
#include "runtime/prompts.h"

using namespace ControlTypes;

namespace {

// The options a new grid starts with; the constructor passes them through SetOptions, so its rules
// (such as row selection turning off editing) apply to them too.
constexpr TVODBGridOptions GridDefaultOptions = TVODBGridOptions(3325);

// A column entry that starts with "%%%" names a field the data set must have but the grid does not
// show. BuildColumns counts such entries in hiddenFieldCount_.
bool GridHiddenEntry(const QString& field) { return field.startsWith(QLatin1String("%%%")); }
// Strips the three-character marker, so "%%%Code" and "Code" name the same field when columns are
// looked up.
QString GridBareField(const QString& field) { return GridHiddenEntry(field) ? field.mid(3) : field; }
// Reading past the end of a short list gives an empty string, so a list can hold fewer entries
// than ColumnFields.
QString GridEntry(const QStringList& list, int i) { return i >= 0 && i < list.size() ? list[i] : QString(); }
// A list entry read as a whole number; anything else gives the default.
int GridEntryNumber(const QStringList& list, int i, int fallback) {
  bool ok = false;
  // The entry is trimmed before parsing: " 12 " gives 12, while "12px" or an empty entry gives the
  // fallback.
  const int n = GridEntry(list, i).trimmed().toInt(&ok);
  return ok ? n : fallback;
}

// The predefined odd and even row colours, by row style.
struct GridRowPair {
  int Odd, Even;
};
// These two values are the odd and even colours of row style 2 in the table below.
constexpr int GridWindowColour = int(0x80000000u | 5), GridLight3D = int(0x80000000u | 22);
// Indexed by the row style's number in SetRowStyle. Entries 0 and 1 are only placeholders, because
// gsNormal and gsCustom never read this table.
const GridRowPair kGridRowPairs[] = {
    {0, 0},
    {0, 0},
    {GridLight3D, GridWindowColour},
    {RGBValue(240, 251, 255), GridWindowColour},
    {RGBValue(223, 223, 207), RGBValue(191, 191, 160)},
    {RGBValue(216, 204, 184), RGBValue(160, 140, 104)},
    {RGBValue(144, 176, 168), RGBValue(88, 128, 120)},
    {RGBValue(176, 168, 216), RGBValue(88, 80, 176)},
    {RGBValue(235, 216, 168), RGBValue(200, 168, 72)},
    {RGBValue(136, 192, 184), RGBValue(72, 144, 136)},
    {RGBValue(208, 176, 184), RGBValue(160, 96, 112)},
    {RGBValue(160, 200, 168), RGBValue(88, 152, 104)},
    {RGBValue(224, 224, 160), RGBValue(192, 188, 64)},
    {RGBValue(227, 227, 172), RGBValue(235, 234, 197)},
    {RGBValue(234, 215, 220), RGBValue(237, 224, 227)},
    {RGBValue(217, 244, 255), RGBValue(191, 223, 255)},
    {RGBValue(242, 230, 198), RGBValue(225, 208, 155)},
    {RGBValue(208, 203, 231), RGBValue(215, 213, 236)},
    {RGBValue(238, 233, 223), RGBValue(214, 205, 188)},
    {RGBValue(203, 218, 215), RGBValue(173, 199, 194)},
    {RGBValue(238, 238, 223), RGBValue(228, 228, 205)},
    {RGBValue(206, 227, 211), RGBValue(177, 209, 186)},
    {RGBValue(255, 255, 230), RGBValue(216, 233, 220)},
    {RGBValue(228, 228, 228), RGBValue(245, 245, 245)},
};

// Fields of these types are read as raw bytes into GridRow::Pictures, not as display text.
bool GridPictureType(TFieldType t) { return t == ftBlob || t == ftGraphic; }

}  // namespace

// ---- The cells as an item model ----

class TVOGridModel : public QAbstractTableModel {
 public:
  // A flat table over the grid's own rows_ and columns_. It holds no data of its own, so the grid
  // must call Reset or RowChanged whenever those vectors change.
  explicit TVOGridModel(TVODBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    // Only the root has rows. A valid parent means a child level, which this flat model does not
    // have.
    return parent.isValid() ? 0 : int(grid_->rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(grid_->columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Display and edit both give the row's stored cell text. Every other role is empty.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return grid_->CellText(index.row(), index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Only horizontal headers have text, taken from the column titles. Row headers stay empty.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return section >= 0 && section < int(grid_->columns_.size()) ? grid_->columns_[size_t(section)].Title : QString();
  }
  // An empty begin/end pair is enough to tell views that every row and column count may have
  // changed.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // Repaints one whole row, from its first to its last column. A row outside the model, or a grid
  // with no columns, emits nothing.
  void RowChanged(int row) {
    if (row >= 0 && row < rowCount() && columnCount() > 0)
      emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }

 private:
  TVODBGrid* grid_;
};

// ---- Style ----

TVODBGridStyle::TVODBGridStyle(TVODBGrid* grid)
    : QObject(grid),
      MouseColor(int(0x80000000u | 2)),  // the active caption
      grid_(grid),
      odd_(grid->GetColor()),
      even_(grid->GetColor()),
      title_(new TVOGradientDrawGrid(this)),
      wallpaper_(new TVOGradientDrawGrid(this)),
      selection_(new TVOGradientDrawGrid(this)) {}

// Returns early when the style does not change, so the table colours are reapplied only on a real
// change. SetColor relies on this.
void TVODBGridStyle::SetRowStyle(TVOGridStyle style) {
  if (style == rowStyle_) return;
  rowStyle_ = style;
  // gsNormal paints both odd and even rows in the grid's own colour.
  if (style == gsNormal) {
    odd_ = even_ = grid_->GetColor();
  } else if (style != gsCustom && size_t(style) < std::size(kGridRowPairs)) {
    odd_ = kGridRowPairs[style].Odd;
    even_ = kGridRowPairs[style].Even;
  }
  grid_->viewport()->update();
}

void TVODBGridStyle::SetOddColor(int colour) {
  // Setting a colour by hand always switches the style to gsCustom. The early return applies only
  // when the style is already custom and the colour is unchanged.
  if (colour == odd_ && rowStyle_ == gsCustom) return;
  odd_ = colour;
  rowStyle_ = gsCustom;
  grid_->viewport()->update();
}

void TVODBGridStyle::SetEvenColor(int colour) {
  // The same rule as SetOddColor, applied to the even rows.
  if (colour == even_ && rowStyle_ == gsCustom) return;
  even_ = colour;
  rowStyle_ = gsCustom;
  grid_->viewport()->update();
}

// ---- Menu ----

void TVODBGridPopupMenu::TidySeparators() {
  // Two passes. The first hides empty items and leading separators. The second hides each
  // separator that is followed by another separator or that ends the menu. Example: [-, A, -, -,
  // B, -] shows as A, -, B.
  const QList<QAction*> all = actions();
  QList<QAction*> recorded;
  for (QAction* a : all) {
    // Items already hidden, for example by UpdateMenuState, take no part in tidying.
    if (!a->isVisible()) continue;
    const bool separator = a->isSeparator() || a->text() == u"-";
    // A plain item with no caption is hidden instead of showing as a blank line.
    if (!separator && a->text().isEmpty()) {
      a->setVisible(false);
      continue;
    }
    // A separator before any kept item would open the menu with a line.
    if (separator && recorded.isEmpty()) {
      a->setVisible(false);
      continue;
    }
    recorded << a;
  }
  // Only kept items are looked at, so a hidden item between two separators does not keep both of
  // them.
  for (qsizetype i = 0; i < recorded.size(); ++i) {
    QAction* a = recorded[i];
    const bool separator = a->isSeparator() || a->text() == u"-";
    if (!separator) continue;
    const bool last = i == recorded.size() - 1;
    QAction* next = last ? nullptr : recorded[i + 1];
    // Of two separators in a row, the first is hidden and the second stays when an item follows
    // it.
    if (last || next->isSeparator() || next->text() == u"-") a->setVisible(false);
  }
}

// ---- The grid ----

TVODBGrid::TVODBGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      VOControl(this),
      model_(new TVOGridModel(this)),
      titles_(new TVOGridTitles(this)),
      options_(GridDefaultOptions),
      style_(nullptr),
      titleFont_(new TVOFont(titles_)),
      commandMenu_(new TVODBGridPopupMenu(this)) {
  // The style reads the grid's colour in its own constructor, so it is made here, after the
  // members are set. SetColor checks style_ for null until then.
  style_ = new TVODBGridStyle(this);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->grabGesture(Qt::PanGesture);
  // One caption per CommandItem, in enum order. A caption of "-" becomes a separator.
  static const char* const captions[] = {"Open",    "New",     "Edit",    "Delete",          "-",
                                         "Print ...", "Export", "Export as CSV", "Copy to Clipboard", "-",
                                         "Save changes", "Discard changes", "Refresh", "-", "Select all",
                                         "Clear select", "-", "Save layout", "Restore layout", "-",
                                         "View Settings"};
  QMenu* exportMenu = nullptr;
  // ciExport has to come before ciExportCSV and ciCopyClipboard, because those two are added to
  // the submenu that is made when ciExport is reached.
  for (int i = 0; i < CommandItemCount; ++i) {
    const auto which = CommandItem(i);
    // The items belong to the menu, so the screen's stream never holds them.
    auto* item = new TVOMenuItem(which == ciExportCSV || which == ciCopyClipboard ? nullptr : commandMenu_);
    item->setText(QString::fromLatin1(captions[i]));
    if (item->text() == u"-") item->setSeparator(true);
    // The menu item can outlive the grid. The guarded pointer turns a click after the grid is gone
    // into no action.
    QPointer<TVODBGrid> self(this);
    item->OnClick = [self, which](TVOMenuItem*) {
      if (self) self->RunCommand(which);
    };
    items_[size_t(i)] = item;
    // The CSV and clipboard items go only into the Export submenu, never into the main menu.
    if (which == ciExportCSV || which == ciCopyClipboard) {
      item->setParent(exportMenu);
      exportMenu->addAction(item);
      continue;
    }
    commandMenu_->addAction(item);
    // The submenu is a child of the command menu, so it is destroyed with it.
    if (which == ciExport) {
      exportMenu = new QMenu(commandMenu_);
      item->setMenu(exportMenu);
    }
  }
  // Vertical actions move the record rather than just the view, so they go through VerticalAction
  // instead of the scroll value.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) { VerticalAction(action); });
  // The horizontal scroll value is the first movable column shown. Scrolling hides the editor and
  // repaints both the cells and the titles.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value == leftColumn_) return;
    leftColumn_ = value;
    HideEditor();
    viewport()->update();
    titles_->update();
  });
  // Applies the starting options and scroll bars through their setters, so their side effects run
  // once before the first layout.
  SetOptions(options_);
  SetScrollBars(scrollBars_);
  UpdateGeometry();
}

TVODBGrid::~TVODBGrid() {
  // Unregisters from the data source, so it never calls back into a destroyed grid.
  if (link_) link_->RemoveDataLink(this);
}

void TVODBGrid::ScaleTo(int percent) {
  // The title size is taken once, before the first scaling, so scaling repeatedly always starts
  // from the unscaled size.
  if (!OriginalGeometry.Saved) {
    const QFont title = titles_->font();
    TitleFontSize = title.pointSize() > 0 ? title.pointSize() : VoFont()->GetSize();
  }
  VOControl::ScaleTo(percent);
  GridZoom = percent;
  QFont title = titles_->font();
  // A title of 10 points at 150 percent becomes 15 points. A result of zero is raised to 1.
  if (TitleFontSize > 0) title.setPointSize(qMax(1, MulDiv(TitleFontSize, percent, 100)));
  titles_->setFont(title);
  LayoutChanged();
}

void TVODBGrid::SetOptions(TVODBGridOptions options) {
  // A whole-row selection edits nothing.
  if (options & dgRowSelect) options &= ~TVODBGridOptions(dgEditing | dgAlwaysShowEditor);
  const TVODBGridOptions old = options_;
  options_ = options;
  // Without multi-select, any existing selection is dropped.
  if (!(options & dgMultiSelect)) ClearSelection();
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // Only these options change the columns, the row height or the editor. The layout is rebuilt
  // when one of them flips.
  constexpr TVODBGridOptions layoutOptions = dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColLines |
                                            dgRowLines | dgRowSelect | dgAlwaysShowSelection | dgRowHighLight |
                                            dgRowSizing;
  // Turning off row highlight forgets the row under the mouse, so nothing stays highlighted.
  if (!(options & dgRowHighLight)) mouseRow_ = -1;
  // XOR keeps only the bits that changed. Turning on dgRowLines rebuilds the layout, while
  // changing only dgMultiSelect does not.
  if ((old ^ options) & layoutOptions) LayoutChanged();
  if (!CanEditShow()) HideEditor();
}

void TVODBGrid::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (!CanEditShow()) HideEditor();
}

void TVODBGrid::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  UpdateScrollBars();
}

void TVODBGrid::SetColor(int colour) {
  color_ = colour;
  // Going to gsCustom and back defeats SetRowStyle's unchanged-style check, so both row colours
  // pick up the new grid colour.
  if (style_ && style_->GetRowStyle() == TVODBGridStyle::gsNormal) {
    // gsNormal takes the grid's colour for both rows.
    style_->SetRowStyle(TVODBGridStyle::gsCustom);
    style_->SetRowStyle(TVODBGridStyle::gsNormal);
  }
  viewport()->update();
}

void TVODBGrid::SetLinesPerRow(int lines) {
  if (lines == linesPerRow_) return;
  // While loading, or with no data source, there is no saved layout to carry over, so only the
  // geometry is rebuilt.
  if (Loading || !link_) {
    linesPerRow_ = lines;
    LayoutChanged();
    return;
  }
  // The current widths and order are saved under the old line count, then the layout for the new
  // count is restored. If nothing is stored for it, the columns are rebuilt instead.
  SaveLayout(false);
  linesPerRow_ = lines;
  if (!RestoreLayout(false)) LayoutChanged();
}

// ---- Data ----

void TVODBGrid::SetDataLink(TDataSource* source) {
  // The old source must stop calling this grid before the link moves to the new one.
  if (link_) link_->RemoveDataLink(this);
  HideEditor();
  ClearSelection();
  link_ = source;
  if (source) {
    // The source holds this callback, so the guard keeps an event arriving after destruction from
    // reaching the grid.
    QPointer<TVODBGrid> self(this);
    source->AddDataLink(this, [self](TDataEvent event) {
      if (self) self->FollowDataSet(int(event));
    });
  }
  // The columns and rows are rebuilt for the new source. With no source, the grid is left empty.
  LayoutChanged();
}

TDataSource* TVODBGrid::DataLink() const { return link_.data(); }

TDataSet* TVODBGrid::ActiveDataSet() const {
  TDataSet* ds = link_ ? link_->DataSet() : nullptr;
  // A closed data set counts as no data set, so callers never read fields from an inactive table.
  return ds && ds->Active() ? ds : nullptr;
}

bool TVODBGrid::BeginLayoutChange() {
  // This lock does not nest. Call EndLayoutChange only when this returned true, or an outer lock
  // is released early.
  if (layoutLock_ > 0) return false;
  ++layoutLock_;
  return true;
}

void TVODBGrid::EndLayoutChange() {
  // Any LayoutChanged calls held back during the lock run once, when the lock is released.
  if (layoutLock_ > 0 && --layoutLock_ == 0 && layoutPending_) LayoutChanged();
}

void TVODBGrid::LayoutChanged() {
  // Under the lock, a change is only marked as pending, so a series of column edits rebuilds once.
  if (layoutLock_ > 0) {
    layoutPending_ = true;
    return;
  }
  layoutPending_ = false;
  // The order matters: ReadCurrentInto sizes each row by columns_, and UpdateGeometry needs the
  // new widths, so rows are read last.
  HideEditor();
  BuildColumns();
  UpdateGeometry();
  ReadRows();
}

void TVODBGrid::ColumnsChanged() {
  // A pending edit or insert goes: the columns it was typed into may be gone.
  if (TDataSet* ds = ActiveDataSet(); ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
    try {
      ds->Cancel();
    } catch (const std::exception&) {
    }
  }
  LayoutChanged();
}

bool TVODBGrid::ColumnShownForLines(int index, int lines) const {
  // A line count of 0 means the grid's current linesPerRow_.
  if (lines == 0) lines = linesPerRow_;
  const QString entry = GridEntry(ColumnFieldLines, index).trimmed();
  if (entry.isEmpty()) return true;
  // An entry lists the line counts that show the column, such as "1,>2". For 3 lines, "1" fails
  // and ">2" matches, so the column shows.
  const QStringList items = entry.split(u',', Qt::SkipEmptyParts);
  if (items.isEmpty()) return true;
  for (QString item : items) {
    item = item.trimmed();
    // A bare number must equal the line count exactly.
    if (item == QString::number(lines)) return true;
    // Any other item needs at least an operator and a digit. A one-character item that is not the
    // count is skipped.
    if (item.size() < 2) continue;
    // "<=" and ">=" are tried before "<" and ">", so "<=2" is read as less-or-equal and not as "<"
    // followed by "=2".
    for (const char* op : {"<=", ">=", ">", "<"}) {
      const QLatin1String o(op);
      if (!item.contains(o)) continue;
      // Only the first operator found is tried. "2>" or a non-number after the operator rejects
      // the item without trying the others.
      if (!item.startsWith(o)) break;  // the operator must lead the item
      bool ok = false;
      const int n = item.mid(o.size()).trimmed().toInt(&ok);
      if (!ok) break;
      if ((o == QLatin1String("<=") && lines <= n) || (o == QLatin1String(">=") && lines >= n) ||
          (o == QLatin1String(">") && lines > n) || (o == QLatin1String("<") && lines < n))
        return true;
      break;
    }
  }
  return false;
}

int TVODBGrid::ColumnIndexOfField(const QString& name, int lines) const {
  for (int i = 0; i < ColumnFields.size(); ++i)
    if (GridBareField(ColumnFields[i]).compare(name, Qt::CaseInsensitive) == 0 && ColumnShownForLines(i, lines))
      return i;
  return -1;
}

int TVODBGrid::MaxLinesPerRow() const {
  int most = 0;
  for (const QString& e : ColumnFieldNames) most = qMax(most, int(e.split(u',', Qt::SkipEmptyParts).size()));
  // One line for the column's own field, plus the most further fields any entry lists. Entries
  // "A,B" and "C" give 3.
  return 1 + most;
}

// Every list is padded to ColumnFields before anything moves, so that a
// short list can neither stop the move half-way nor fall out of step.
void TVODBGrid::MoveEntry(int from, int to) {
  const int n = int(ColumnFields.size());
  // Any position outside the list does nothing.
  if (from < 0 || to < 0 || from >= n || to >= n) return;
  QStringList* lists[] = {&ColumnFields, &ColumnTitles, &ColumnTitleVars, &RealColumnWidths, &ColumnColors,
                          &ColumnEnabled, &ColumnFonts, &ColumnFontColor, &ColumnFontSize, &ColumnFontStyle,
                          &ColumnEditButtons, &ColumnFieldNames, &ColumnFieldLines, &ColumnVisibleIF};
  // Lists that are empty are left alone, as being unconfigured. The others are padded with empty
  // entries up to ColumnFields.
  for (QStringList* list : lists)
    if (!list->isEmpty())
      while (list->size() < n) list->append(QString());
  // Every list moves in the same way, so entry n still describes column n afterwards.
  for (QStringList* list : lists)
    if (!list->isEmpty()) list->move(from, to);
}

void TVODBGrid::MoveColumn(int from, int to) {
  // The full range check is done in MoveEntry.
  if (from < 0 || to >= ColumnFields.size()) return;
  MoveEntry(from, to);
  LayoutChanged();
}

void TVODBGrid::SetColumnOrder(const QString& names) {
  // The named columns are put into the order given, using the slots they already hold. Other
  // columns keep their places, and unknown names are skipped.
  std::vector<int> positions;
  for (const QString& name : names.split(u',', Qt::SkipEmptyParts)) {
    const int p = ColumnIndexOfField(name.trimmed());
    if (p >= 0) positions.push_back(p);
  }
  // Slot k of the result is the k-th lowest position among the named columns.
  std::vector<int> sorted = positions;
  std::sort(sorted.begin(), sorted.end());
  const int n = int(ColumnFields.size());
  QStringList* lists[] = {&ColumnFields, &ColumnTitles, &ColumnTitleVars, &RealColumnWidths, &ColumnColors,
                          &ColumnEnabled, &ColumnFonts, &ColumnFontColor, &ColumnFontSize, &ColumnFontStyle,
                          &ColumnEditButtons, &ColumnFieldNames, &ColumnFieldLines, &ColumnVisibleIF};
  for (QStringList* list : lists)
    if (!list->isEmpty())
      while (list->size() < n) list->append(QString());
  bool changed = false;
  // Example: "B,A" with A at 0 and B at 1 gives positions [1,0] and sorted [0,1]. At k=0, entries
  // 0 and 1 are swapped and the position list becomes [0,1], so k=1 is already in place.
  for (size_t k = 0; k < positions.size(); ++k) {
    if (positions[k] == sorted[k]) continue;
    for (QStringList* list : lists)
      if (!list->isEmpty()) list->swapItemsAt(sorted[k], positions[k]);
    // The named column that was standing in the target slot has moved to positions[k]. Its record
    // is updated so that later steps find it there.
    const auto held = std::find(positions.begin() + qsizetype(k), positions.end(), sorted[k]);
    if (held != positions.end()) *held = positions[k];
    positions[k] = sorted[k];
    changed = true;
  }
  if (changed) LayoutChanged();
}

void TVODBGrid::SetColumnVisible(int column, bool visible) {
  if (column < 0 || size_t(column) >= columns_.size()) return;
  columns_[size_t(column)].Visible = visible;
  // Hiding a column also removes it from tabbing. Showing it again does not restore tabbing.
  columns_[size_t(column)].TabStop = visible && columns_[size_t(column)].TabStop;
  UpdateGeometry();
  viewport()->update();
  titles_->update();
}

int TVODBGrid::RowHeightFor(int textHeight, int linesPerRow, bool rowLines, int voRowHeight, int zoom) {
  const int lineWidth = rowLines ? 1 : 0;
  // Text height plus the row line plus 3 pixels of padding.
  const int line = textHeight + lineWidth + 3;
  const int minimum = MulDiv(voRowHeight, zoom, 100);
  // The configured minimum, scaled by zoom, applies per line. With text height 10, row lines on, a
  // minimum of 18 and 3 lines, the row is 54.
  if (line < minimum) return minimum * qMax(1, linesPerRow);
  if (linesPerRow <= 1) return line;
  // Lines after the first add only the text height. With text height 16, row lines on and 3 lines,
  // the row is 3*(20-1-3)+3 = 51.
  return linesPerRow * (line - lineWidth - 3) + 3;
}

int TVODBGrid::IndicatorOffset() const { return (options_ & dgIndicator) ? 1 : 0; }

int TVODBGrid::TitleHeight() const {
  // The font's height plus 4, or the configured title height scaled by zoom, whichever is larger.
  const int most = QFontMetrics(titles_->font()).height() + 4;
  return qMax(most, MulDiv(VoTitleHeight, GridZoom, 100));
}

// The columns: the data set's fields, or the configured entries whose fields
// the data set has, when there are as many widths as fields. A list entry
// that is not a whole number takes the default for that entry.
void TVODBGrid::BuildColumns() {
  columns_.clear();
  hiddenFieldCount_ = 0;
  TDataSet* ds = ActiveDataSet();
  // Width in characters is converted to pixels using the digit zero. It is kept at least 1 so that
  // widths are never zero.
  const int zero = qMax(1, fontMetrics().horizontalAdvance(u'0'));
  if (ds) {
    // ColumnWidths is in characters. It is turned into pixel widths once and then cleared, so a
    // later rebuild does not apply it again. With a zero 7 pixels wide, "12" becomes 88.
    if (!ColumnFields.isEmpty() && !ColumnWidths.isEmpty()) {
      RealColumnWidths.clear();
      for (int i = 0; i < ColumnWidths.size(); ++i)
        RealColumnWidths << QString::number(GridEntryNumber(ColumnWidths, i, 10) * zero + 4);
      ColumnWidths.clear();
    }
    // The configured columns are used only when every entry has a pixel width. Otherwise every
    // field is shown with default settings.
    if (!ColumnFields.isEmpty() && RealColumnWidths.size() == ColumnFields.size()) {
      // These lists are padded so that later reads by entry index line up with ColumnFields.
      for (QStringList* list : {&ColumnTitleVars, &ColumnFieldNames, &ColumnFieldLines, &ColumnVisibleIF})
        while (list->size() < ColumnFields.size()) list->append(QString());
      for (int n = 0; n < ColumnFields.size(); ++n) {
        const QString field = GridBareField(ColumnFields[n]);
        TField* f = ds->FindField(field);
        if (!f) continue;
        // A hidden entry whose field exists counts toward the frozen-column adjustment but is not
        // shown.
        if (GridHiddenEntry(ColumnFields[n])) {
          ++hiddenFieldCount_;
          continue;
        }
        // An entry that is not shown at this line count does not become a column. Its entry index
        // stays in c.Entry.
        if (!ColumnShownForLines(n)) continue;
        TVOGridColumn c;
        c.FieldName = field;
        c.Entry = n;
        c.Title = GridEntry(ColumnTitles, n).isEmpty() ? f->DisplayName() : ColumnTitles[n];
        // A width that is not a number defaults to 64 pixels before zoom. The result is never
        // below 1.
        c.Width = qMax(1, MulDiv(GridEntryNumber(RealColumnWidths, n, 64), GridZoom, 100));
        c.EditButton = GridEntry(ColumnEditButtons, n) == u"True";
        // Only "True" makes a column editable. A missing entry falls back to the field's own
        // read-only flag.
        c.ReadOnly = n < ColumnEnabled.size() ? ColumnEnabled[n] != u"True" : f->ReadOnly;
        // "DEFAULT", an empty entry, or an entry that is not a number leaves the column in the
        // grid's colour.
        if (n < ColumnColors.size() && ColumnColors[n] != u"DEFAULT" && !ColumnColors[n].isEmpty()) {
          bool ok = false;
          const int colour = ColumnColors[n].trimmed().toInt(&ok);
          if (ok) c.Color = colour, c.HasColor = true;
        }
        // A font entry applies its family, colour, size and style to a copy of the grid's font. A
        // size that is 0 or not a number keeps the grid's size.
        if (n < ColumnFonts.size() && ColumnFonts[n] != u"DEFAULT" && !ColumnFonts[n].isEmpty()) {
          c.HasFont = true;
          c.Font = font();
          c.Font.setFamily(ColumnFonts[n].left(255));
          c.FontColor = GridEntryNumber(ColumnFontColor, n, 0);
          const int size = GridEntryNumber(ColumnFontSize, n, 0);
          if (size > 0) c.Font.setPointSize(qMax(1, MulDiv(size, GridZoom, 100)));
          // The style is read as a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out.
          const int styles = TextToFontStyles(GridEntry(ColumnFontStyle, n));
          c.Font.setBold(styles & 1);
          c.Font.setItalic(styles & 2);
          c.Font.setUnderline(styles & 4);
          c.Font.setStrikeOut(styles & 8);
        }
        c.FieldNames = GridEntry(ColumnFieldNames, n).split(u',', Qt::SkipEmptyParts);
        for (QString& name : c.FieldNames) name = name.trimmed();
        // A column with further fields shows several lines, so it wraps, as memo fields do.
        c.WordWrap = f->DataType() == ftMemo || !c.FieldNames.isEmpty();
        c.TabStop = !c.ReadOnly && !f->Calculated();
        columns_.push_back(c);
      }
    } else {
      for (TField* f : ds->FieldList()) {
        TVOGridColumn c;
        c.FieldName = f->FieldName;
        c.Title = f->DisplayName();
        const int chars = f->DataType() == ftString && f->Size > 0 ? f->Size : 10;
        c.Width = MulDiv(zero * chars + 4, GridZoom, 100);
        c.ReadOnly = f->ReadOnly;
        c.WordWrap = f->DataType() == ftMemo;
        c.TabStop = !c.ReadOnly && !f->Calculated();
        columns_.push_back(c);
      }
    }
  }
  // When scroll bars are required, both are always forced on.
  if (HasScrollBars && scrollBars_ != ControlTypes::ssBoth) scrollBars_ = ControlTypes::ssBoth;
  // Frozen columns: the hidden entries do not count; the indicator does.
  const int colCount = int(columns_.size()) + IndicatorOffset();
  // Hidden entries do not count toward the frozen columns. With FixedColsRequired 3 and one hidden
  // entry, 2 data columns are frozen.
  const int frozen = qMax(FixedColsRequired - hiddenFieldCount_, 0);
  // The frozen count includes the indicator but always leaves at least one column free. With 5
  // columns and the indicator on, it is min(2+1, 5) = 3.
  fixedCols_ = ds && IndicatorOffset() < colCount ? qMin(frozen + IndicatorOffset(), colCount - 1) : IndicatorOffset();
  for (int i = 0; i < fixedCols_ - IndicatorOffset() && size_t(i) < columns_.size(); ++i) columns_[size_t(i)].TabStop = false;
  const int firstMovable = fixedCols_ - IndicatorOffset();
  // The current column is kept among the movable ones when there are any, and never beyond the
  // last column.
  currentColumn_ = qBound(qMin(firstMovable, qMax(0, int(columns_.size()) - 1)), currentColumn_,
                          qMax(0, int(columns_.size()) - 1));
  // The row height is worked out after the columns, since it depends on the current line count and
  // zoom.
  rowHeight_ = RowHeightFor(QFontMetrics(font()).height(), linesPerRow_, options_ & dgRowLines, VoRowHeight, GridZoom);
  model_->Reset();
}

QString TVODBGrid::CellText(int row, int column) const {
  // Any position outside the rows or columns read gives empty text.
  if (row < 0 || size_t(row) >= rows_.size()) return {};
  const auto& r = rows_[size_t(row)].Cells;
  return column >= 0 && size_t(column) < r.size() ? r[size_t(column)] : QString();
}

QAbstractItemModel* TVODBGrid::model() const { return model_; }

QModelIndex TVODBGrid::currentIndex() const {
  // There is no current index when the data set's record is not among the rows held, or when there
  // are no columns.
  if (recordRow_ < 0 || recordRow_ >= int(rows_.size()) || columns_.empty()) return {};
  return model_->index(recordRow_, currentColumn_);
}

void TVODBGrid::setCurrentIndex(const QModelIndex& index) {
  if (!index.isValid() || index.model() != model_) return;
  // The record is moved by the difference in rows. The column number is then shifted past the
  // indicator for MoveCol.
  if (recordRow_ >= 0 && index.row() != recordRow_) MoveBy(index.row() - recordRow_);
  MoveCol(index.column() + IndicatorOffset());
}

int TVODBGrid::columnWidth(int column) const {
  return column >= 0 && size_t(column) < columns_.size() ? columns_[size_t(column)].Width : 0;
}

QLineEdit* TVODBGrid::Editor() const { return EditorShowing() ? editor_ : nullptr; }

// ---- The window onto the data set ----
//
// The grid never reads the whole table: it holds the rows it shows and a
// margin, each with its bookmark, and reads them through the data set's own
// cursor. A move onto a row held only changes the current cell; a move off
// the window reads a new one around the record. Nothing here asks for record
// numbers or counts, which a table answers by counting.

namespace {
constexpr int WindowMargin = 8;  // rows read beyond the shown ones, on either side
}

int TVODBGrid::WindowRows() const {
  // One row beyond those that fit on screen, plus the margin on each side. 20 visible rows give a
  // window of 21 + 16 = 37.
  const int shown = VisibleRowCount() + 1;
  return shown + 2 * WindowMargin;
}

int TVODBGrid::RowOfBookmark(const QByteArray& mark) const {
  // The inserted row's mark is empty, so it is never found here by bookmark.
  if (mark.isEmpty()) return -1;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Mark == mark) return int(i);
  return -1;
}

// One record's cells as shown: the field's text, then each further field's
// on a line of its own while the row has lines for it; picture fields keep
// their bytes. A value that cannot be read shows empty.
void TVODBGrid::ReadCurrentInto(GridRow& row) {
  TDataSet* ds = ActiveDataSet();
  // Every row has one cell and one picture slot per column, even when the field is missing or
  // fails to read.
  row.Cells.assign(columns_.size(), QString());
  row.Pictures.assign(columns_.size(), QByteArray());
  if (!ds) return;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const TVOGridColumn& c = columns_[i];
    TField* f = ds->FindField(c.FieldName);
    if (!f) continue;
    try {
      if (GridPictureType(f->DataType())) row.Pictures[i] = f->AsBytes();
      else row.Cells[i] = f->DisplayText();
    } catch (const std::exception&) {
    }
    // Further field j is shown only when the row has a line for it. With 2 lines and fields [B,
    // C], only B is added.
    for (int j = 0; j < c.FieldNames.size() && linesPerRow_ >= j + 2; ++j) {
      TField* more = ds->FindField(c.FieldNames[j]);
      if (!more) continue;
      try {
        const QString text = more->DisplayText();
        row.Cells[i] += QStringLiteral("\r\n") + text;
      } catch (const std::exception&) {
      }
    }
  }
}

void TVODBGrid::ShowCurrentRow(int row) {
  const int before = recordRow_;
  recordRow_ = row;
  if (row >= 0 && row < int(rows_.size())) EnsureRowShown(row);
  // The editor closes only when the current row changes. A repaint of the same row keeps it open.
  if (before != row) HideEditor();
  UpdateScrollBars();
  viewport()->update();
}

// The rows around the current record, read with its controls held; the data
// set is left on its record, at the same end of the table as it stood. A
// record being edited is read as it stands now, into its own row.
void TVODBGrid::ReadRows(int before) {
  // Moving the cursor below raises scroll events. This guard stops them from starting a second
  // read.
  if (reading_) return;
  TDataSet* ds = ActiveDataSet();
  // During an insert, the window stays as it is and only the new record's row changes.
  if (ds && ds->State() == dsInsert) {
    ShowInsertRow();
    return;
  }
  // In edit or another non-browse state, the cursor must not move. Only the edited record's own
  // row is read again, if it is held.
  if (ds && ds->State() != dsBrowse) {
    const int row = RowOfBookmark(ds->GetBookmark());
    if (row >= 0) {
      ReadCurrentInto(rows_[size_t(row)]);
      ++fetchedRows_;
      model_->RowChanged(row);
    }
    viewport()->update();
    return;
  }
  // A full read replaces any pending post tracking and any stale window.
  editedMark_.clear();
  stale_ = false;
  std::vector<GridRow> rows;
  int current = -1;  // the row of the data set's record
  bool atStart = true, atEnd = true;
  if (ds && !ds->IsEmpty()) {
    const int capacity = WindowRows();
    // By default the record sits WindowMargin rows below the window's top. The value is kept
    // inside the window.
    if (before < 0) before = WindowMargin;
    before = qMin(before, capacity - 1);
    reading_ = true;
    const QByteArray mark = ds->GetBookmark();
    const bool atBof = ds->Bof(), atEof = ds->Eof();
    ds->DisableControls();
    int at = 0;  // the row the data set stands on
    try {
      // MoveBy returns how far it actually moved, as a signed count. back is how many records lie
      // before the record in the window, so fewer than asked means the table starts there.
      const int back = -ds->MoveBy(-before);
      atStart = back < before;
      atEnd = false;
      // Each row keeps the bookmark of the record it was read from.
      auto read = [&] {
        GridRow r;
        r.Mark = ds->GetBookmark();
        ReadCurrentInto(r);
        ++fetchedRows_;
        return r;
      };
      rows.push_back(read());
      current = back;
      // Reads forward until the window is full or the table ends. at tracks which row the cursor
      // stands on.
      while (int(rows.size()) < capacity) {
        if (ds->MoveBy(1) != 1) {
          atEnd = true;
          break;
        }
        rows.push_back(read());
        ++at;
      }
      // Near the end the window reaches further back instead.
      if (int(rows.size()) < capacity && back == before) {
        // Only when the start was not reached, the cursor goes back to the first row read and the
        // window is filled backwards. In a 10-record table with record 9 current, rows 1 to 10 are
        // read with the record at row 8.
        ds->MoveBy(-at);
        at = 0;
        while (int(rows.size()) < capacity) {
          // Each earlier record is put at the front, so the record's row index moves down by one
          // each time.
          if (ds->MoveBy(-1) != -1) {
            atStart = true;
            break;
          }
          rows.insert(rows.begin(), read());
          // After this loop the cursor stands on row 0, the last one read, so at is reset to 0.
          ++current;
        }
        at = 0;
      }
    } catch (const std::exception&) {
    }
    try {
      // The cursor goes from row at to the record's row. With record 3 of 10, at is 9 and current
      // is 2, so it moves back 7.
      if (current >= 0 && current < int(rows.size())) ds->MoveBy(current - at);
      // A read that ran into either end left its flag set: the record is
      // gone back to by bookmark, which clears both, and the flags it had are
      // set again below.
      if (!mark.isEmpty() && (ds->GetBookmark() != mark || ds->Eof() || ds->Bof())) ds->GotoBookmark(mark);
      // Moving past the end again restores the Eof or Bof flag the data set had before the read.
      if (atEof) ds->MoveBy(1);
      else if (atBof) ds->MoveBy(-1);
    } catch (const std::exception&) {
    }
    ds->EnableControls();
    reading_ = false;
    // If the rows do not hold the original bookmark where expected, the record's row is found
    // again by bookmark below.
    if (current >= int(rows.size()) || rows.empty() || rows[size_t(qMax(0, current))].Mark != mark)
      current = -1;
  }
  windowAtStart_ = atStart;
  windowAtEnd_ = atEnd;
  // The record keeps its place on screen where the new window allows.
  const int screenRow = recordRow_ >= 0 ? recordRow_ - topRow_ : 0;
  // A window of the same size repaints in place. A change in size resets the model, so views
  // recount the rows.
  const bool sameShape = rows.size() == rows_.size();
  rows_ = std::move(rows);
  if (sameShape && !rows_.empty() && !columns_.empty())
    emit model_->dataChanged(model_->index(0, 0), model_->index(int(rows_.size()) - 1, int(columns_.size()) - 1));
  else if (!sameShape)
    model_->Reset();
  // No current row is found when the read failed or the bookmark moved. The row is then looked up
  // by the data set's present bookmark.
  if (current < 0 && ds) current = RowOfBookmark(ds->GetBookmark());
  // topRow_ is kept within the rows, so the last screen is never left part empty while there are
  // more rows above.
  topRow_ = qBound(0, current - qMax(0, screenRow), qMax(0, int(rows_.size()) - VisibleRowCount()));
  ShowCurrentRow(current);
}

// A record being inserted shows as a row of its own: after the window's
// last row when it is appended, else above the row it is inserted before.
void TVODBGrid::ShowInsertRow() {
  TDataSet* ds = ActiveDataSet();
  if (!ds) return;
  int at = -1;
  // A row with an empty mark is the insert row already shown. It is reused, so a second row is not
  // added.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Mark.isEmpty()) at = int(i);
  if (at < 0) {
    // On Eof, or with no current row, the new row goes after the window's last row. Otherwise it
    // goes at the current row, pushing that row down.
    at = ds->Eof() || recordRow_ < 0 ? int(rows_.size()) : qMin(recordRow_, int(rows_.size()));
    rows_.insert(rows_.begin() + at, GridRow());
    model_->Reset();
  }
  ReadCurrentInto(rows_[size_t(at)]);
  ++fetchedRows_;
  model_->RowChanged(at);
  ShowCurrentRow(at);
}

void TVODBGrid::RowPosted() {
  TDataSet* ds = ActiveDataSet();
  const QByteArray mark = ds ? ds->GetBookmark() : QByteArray();
  // Only the record this grid saw being edited can be updated in place. Any other post rereads the
  // whole window.
  const int row = mark == editedMark_ ? RowOfBookmark(mark) : -1;
  editedMark_.clear();
  const int n = int(rows_.size());
  if (row < 0 || n < 2) {
    ReadRows();
    return;
  }
  // A record that moved in the order has another neighbour on either side.
  const int step = row + 1 < n ? 1 : -1;
  bool same = false;
  reading_ = true;
  ds->DisableControls();
  try {
    const int moved = ds->MoveBy(step);
    // The step is trusted only when the cursor moved the full distance and reached the row held
    // beside the record.
    same = moved == step && ds->GetBookmark() == rows_[size_t(row + step)].Mark;
    // The cursor returns by the distance it actually moved, not by step.
    if (moved != 0) ds->MoveBy(-moved);
    // After a post the record stands at neither end.
    if (ds->GetBookmark() != mark || ds->Eof() || ds->Bof()) ds->GotoBookmark(mark);
  } catch (const std::exception&) {
    same = false;
  }
  ds->EnableControls();
  reading_ = false;
  // A record that moved in the order means the window no longer matches the table, so the whole
  // window is read again.
  if (!same) {
    ReadRows();
    return;
  }
  ReadCurrentInto(rows_[size_t(row)]);
  ++fetchedRows_;
  model_->RowChanged(row);
  ShowCurrentRow(row);
}

void TVODBGrid::FollowPendingRow() {
  followPending_ = false;
  TDataSet* ds = ActiveDataSet();
  // A queued call can run after the data set has left browse or while another read runs. It then
  // does nothing, and the next event reads again.
  if (reading_ || moving_ || !ds || ds->State() != dsBrowse) return;
  if (stale_) {
    // Moving down, the record lands WindowMargin rows from the top. Moving up, it lands
    // WindowMargin rows from the bottom: with 37 rows, 28 rows come before it.
    ReadRows(staleDown_ ? WindowMargin : WindowRows() - WindowMargin - 1);
    return;
  }
  const int row = RowOfBookmark(ds->GetBookmark());
  if (row >= 0) ShowCurrentRow(row);
}

void TVODBGrid::FollowDataSet(int event) {
  // Events raised by the grid's own cursor moves during a read or a move are ignored.
  if (reading_ || moving_) return;
  TDataSet* ds = ActiveDataSet();
  const bool browsing = ds && ds->State() == dsBrowse;
  switch (TDataEvent(event)) {
    case deDataSetScroll:
      if (browsing) {
        // A move follows when events are next handled: the current cell, or
        // off the window a new window around the record (going down it opens
        // below the record's margin, going up above it). A program walking
        // the table reads and repaints nothing a record.
        const int row = RowOfBookmark(ds->GetBookmark());
        if (row >= 0) {
          recordRow_ = row;
          stale_ = false;  // only moves since: the rows held are still the table's
        } else if (!stale_) {
          stale_ = true;
          // The direction is fixed by the first move off the window: a record in the lower half of
          // the rows counts as moving down.
          staleDown_ = recordRow_ >= int(rows_.size()) / 2;
        }
        // At most one follow is queued at a time, however many scrolls arrive before it runs.
        if (!followPending_) {
          followPending_ = true;
          QMetaObject::invokeMethod(this, [this] { FollowPendingRow(); }, Qt::QueuedConnection);
        }
        return;
      }
      ReadRows();
      return;
    case deFieldChange:
    case deRecordChange:
      // The edited record's bookmark is remembered, so the post that follows can update just that
      // row.
      if (ds && ds->State() == dsEdit) editedMark_ = ds->GetBookmark();
      ReadRows();
      return;
    case deDataSetChange:
      // A change back in browse with a remembered edit is taken as a post. Any other data set
      // change rereads the window.
      if (browsing && !editedMark_.isEmpty()) RowPosted();
      else ReadRows();
      return;
    case deLayoutChange:
      LayoutChanged();
      return;
    default:
      // A check of the browse mode or a write-back of the controls: only a
      // record being edited changes what the grid shows.
      if (columns_.empty() && ds) BuildColumns();
      if (!browsing || rows_.empty()) ReadRows();
      return;
  }
}

// ---- Command menu ----

TVODBGrid* TVODBGrid::OfCommandItem(const QObject* item) {
  // The search starts at the item's parent and climbs through menus only. Export submenu items
  // reach the grid through the command menu.
  for (const QObject* o = item ? item->parent() : nullptr; o; o = o->parent()) {
    if (auto* grid = qobject_cast<TVODBGrid*>(const_cast<QObject*>(o))) return grid;
    // A parent that is neither a menu nor a grid stops the search, so an item in another widget's
    // menu gives no grid.
    if (!qobject_cast<const QMenu*>(o)) return nullptr;
  }
  return nullptr;
}

// A popup menu that was assigned is used while it exists. Otherwise the built-in command menu is
// used.
QMenu* TVODBGrid::ActivePopup() const { return popupMenu_ ? popupMenu_.data() : commandMenu_; }

void TVODBGrid::PopUpAt(const QPoint& global) {
  QMenu* menu = ActivePopup();
  // Only the built-in menu has its items refreshed. An assigned popup is shown as it is.
  if (menu == commandMenu_) UpdateMenuState();
  menu->popup(global);
}

void TVODBGrid::UpdateMenuState() {
  TDataSet* ds = link_ ? link_->DataSet() : nullptr;
  const bool DS = ds != nullptr && ds->Active();
  const bool REC = DS && ds->RecordCount() > 0;
  const bool BR = DS && ds->State() == dsBrowse;
  const bool CM = DS && ds->CanModify();
  const bool RO = readOnly_;
  const bool editing = DS && (ds->State() == dsEdit || ds->State() == dsInsert);
  // An item counts as program-bound only when its program, label and caption are all set. Such an
  // item ignores the grid's own options.
  auto prog = [&](CommandItem i) {
    const TVOMenuItem* item = items_[size_t(i)];
    return !item->OnClickProg.isEmpty() && !item->OnClickLabel.isEmpty() && !item->text().isEmpty();
  };
  auto set = [&](CommandItem i, bool visible, bool enabled) {
    items_[size_t(i)]->setVisible(visible);
    items_[size_t(i)]->setEnabled(enabled);
  };
  // Each item is visible when a data set is open and its rule holds. It is enabled only when the
  // data set is also browsing, and for most items has records.
  const bool a1 = prog(ciNew) || (!(options_ & dgPreventCreate) && !(options_ & dgRowSelect) && !RO && CM);
  const bool a2edit = prog(ciEdit) || (!RO && CM && !(options_ & dgRowSelect));
  const bool a3 = prog(ciDelete) || (!(options_ & dgPreventDelete) && !RO && CM);
  set(ciOpen, DS && REC && prog(ciOpen), DS && BR && REC && prog(ciOpen));
  set(ciNew, DS && a1, DS && BR && a1);
  set(ciEdit, DS && a2edit, DS && BR && REC && a2edit);
  set(ciDelete, DS && a3, DS && BR && REC && a3);
  // Each separator is made visible when any item in its group is. TidySeparators then hides those
  // left leading, trailing or doubled.
  const bool top = items_[ciOpen]->isVisible() || items_[ciNew]->isVisible() || items_[ciEdit]->isVisible() ||
                   items_[ciDelete]->isVisible();
  set(ciSep1, top, true);
  set(ciPrint, DS && prog(ciPrint), DS && BR && REC && prog(ciPrint));
  // Export shows when the option allows it or a program is bound to it, but only when there are
  // records to export.
  const bool exportOk = prog(ciExport) || (options_ & dgExport);
  set(ciExport, DS && REC && exportOk, DS && BR && REC && exportOk);
  set(ciSep2, items_[ciPrint]->isVisible() || items_[ciExport]->isVisible(), true);
  const bool a2save = prog(ciSave) || (!RO && CM && !(options_ & dgRowSelect));
  const bool a2discard = prog(ciDiscard) || (!RO && CM && !(options_ & dgRowSelect));
  set(ciSave, DS && a2save, editing && a2save);
  set(ciDiscard, DS && a2discard, editing && a2discard);
  // Refresh is hidden while cached updates are still pending, unless a program is bound to it.
  const bool a4 = prog(ciRefresh) || !DS || !ds->CachedUpdates() || !ds->UpdatesPending();
  set(ciRefresh, DS && a4, DS && BR && a4);
  set(ciSep3, items_[ciSave]->isVisible() || items_[ciDiscard]->isVisible() || items_[ciRefresh]->isVisible(), true);
  const bool multi = DS && (options_ & dgMultiSelect);
  set(ciSelectAll, multi, multi);
  set(ciClearSelect, multi, multi);
  const bool layout = options_ & dgSaveLayout;
  set(ciSep4, layout, layout);
  set(ciSaveLayout, layout, layout);
  set(ciRestoreLayout, layout, layout);
  const bool lines = MaxLinesPerRow() > 1;
  set(ciSep5, lines, lines);
  set(ciViewSettings, lines, lines);
  // Visibility is fully set before tidying, since TidySeparators skips hidden items.
  commandMenu_->TidySeparators();
}

// The word of each command item in the grid's VoParams, by menu position.
void TVODBGrid::BindCommandItems() {
  // Each word is a key prefix. For example, "EDIT CAPTION" in the grid's VoParams sets the Edit
  // item's caption.
  static const std::pair<CommandItem, const char*> words[] = {
      {ciOpen, "OPEN"},   {ciNew, "CREATE"}, {ciEdit, "EDIT"},   {ciDelete, "DELETE"},  {ciPrint, "PRINT"},
      {ciExport, "EXPORT"}, {ciSave, "STORE"}, {ciDiscard, "CANCEL"}, {ciRefresh, "REFRESH"}};
  for (const auto& [which, word] : words) {
    TVOMenuItem* item = items_[size_t(which)];
    const QString w = QString::fromLatin1(word);
    // The condition values are copied to the item's own VoParams under keys without the prefix,
    // even when they are empty.
    SetVoParam(item->VoParams, QStringLiteral("TEXT VAR"), VoParam(VoParams, w + QStringLiteral(" TEXT VAR")));
    const QString caption = VoParam(VoParams, w + QStringLiteral(" CAPTION"));
    // An empty caption keeps the built-in caption.
    if (!caption.isEmpty()) item->setText(caption);
    SetVoParam(item->VoParams, QStringLiteral("ENABLED IF"), VoParam(VoParams, w + QStringLiteral(" ENABLED IF")));
    SetVoParam(item->VoParams, QStringLiteral("VISIBLE IF"), VoParam(VoParams, w + QStringLiteral(" VISIBLE IF")));
    const QString prog = VoParam(VoParams, w + QStringLiteral(" CLICK PROG"));
    const QString label = VoParam(VoParams, w + QStringLiteral(" CLICK LABEL"));
    SetVoParam(item->VoParams, QStringLiteral("CLICK PROG"), prog);
    SetVoParam(item->VoParams, QStringLiteral("CLICK LABEL"), label);
    item->OnClickProg = prog;
    item->OnClickLabel = label;
  }
}

// What a command does when no program is bound to it.
void TVODBGrid::RunCommand(CommandItem item) {
  // Any exception thrown by the data set is swallowed, so a failed command leaves the grid and the
  // menu as they were.
  TDataSet* ds = ActiveDataSet();
  try {
    switch (item) {
      case ciNew:
        if (ds) {
          // The current row is left before the append and the new row entered after it, so the row
          // handlers see the switch.
          RowExit();
          ds->Append();
          RowEnter();
        }
        break;
      case ciEdit:
        if (ds) ds->Edit();
        break;
      case ciDelete:
        DeleteRecords();
        break;
      case ciSave:
        if (ds) ds->Post();
        break;
      case ciDiscard:
        if (ds) ds->Cancel();
        break;
      case ciRefresh:
        RefreshData();
        break;
      case ciSelectAll:
        if (options_ & dgMultiSelect) SelectAll();
        break;
      case ciClearSelect:
        if (options_ & dgMultiSelect) ClearSelection();
        break;
      case ciSaveLayout:
        SaveLayout(true);
        break;
      case ciRestoreLayout:
        RestoreLayout(false);
        break;
      // Open, Print, Export and the export items have no built-in action here.
      default:
        break;
    }
  } catch (const std::exception&) {
  }
}
