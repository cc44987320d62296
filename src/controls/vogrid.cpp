// The screen's data grid (see vogrid.h): columns from the data set or the
// column lists, a window of records around the data set's current one, the
// edit buttons, the command menu and the options.
#include "controls/vogrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "core/convert.h"
#include "core/numeric.h"
#include "platform/database/datasource.h"
#include "platform/database/fields.h"
#include "runtime/prompts.h"

using namespace ControlTypes;

namespace {

constexpr TVODBGridOptions DefaultOptions = TVODBGridOptions(3325);
constexpr int EditButtonWidth = 16;

QColor ColourOf(int colour) {
  const int32_t rgb = ColourToRGB(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

bool Hidden(const QString& field) { return field.startsWith(QLatin1String("%%%")); }
QString Bare(const QString& field) { return Hidden(field) ? field.mid(3) : field; }

QString Entry(const QStringList& list, int i) { return i >= 0 && i < list.size() ? list[i] : QString(); }

// The predefined odd and even row colours, by row style (RGB triples).
struct RowPair {
  int Odd, Even;
};
constexpr int Window = int(0x80000000u | 5), Light3D = int(0x80000000u | 22);
const RowPair kRowPairs[] = {
    {0, 0},
    {0, 0},
    {Light3D, Window},
    {RGBValue(240, 251, 255), Window},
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

// The ellipsis button drawn in the current cell of a column that has one.
class EditButtonDelegate : public QStyledItemDelegate {
 public:
  explicit EditButtonDelegate(TVODBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const auto& columns = grid_->Columns();
    if (index.column() >= int(columns.size()) || !columns[size_t(index.column())].EditButton) return;
    if (index != grid_->currentIndex()) return;
    QStyleOptionButton button;
    button.rect = QRect(option.rect.right() - EditButtonWidth + 1, option.rect.top(), EditButtonWidth,
                        option.rect.height());
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    grid_->style()->drawControl(QStyle::CE_PushButton, &button, painter, grid_);
  }

 private:
  TVODBGrid* grid_;
};

}  // namespace

// ---- The model over the window of records read ----

class TVOGridModel : public QAbstractTableModel {
 public:
  explicit TVOGridModel(TVODBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(grid_->rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(grid_->columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return grid_->CellText(index.row(), index.column());
    if (role == Qt::BackgroundRole) {
      const TVODBGridStyle* s = grid_->style_;
      if (s->GetRowStyle() == TVODBGridStyle::gsNormal) return {};
      return QBrush(ColourOf(index.row() % 2 == 0 ? s->GetOddColor() : s->GetEvenColor()));
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
      return section < int(grid_->columns_.size()) ? grid_->columns_[size_t(section)].Title : QString();
    return QString();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const auto& columns = grid_->columns_;
    if (index.isValid() && index.column() < int(columns.size()) && (grid_->options_ & dgEditing) &&
        !grid_->readOnly_ && !columns[size_t(index.column())].ReadOnly)
      f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    if (!grid_->WriteCell(index.row(), index.column(), value.toString())) return false;
    emit dataChanged(index, index);
    return true;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowChanged(int row) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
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

void TVODBGridStyle::SetRowStyle(TVOGridStyle style) {
  rowStyle_ = style;
  if (style == gsNormal) {
    odd_ = even_ = grid_->GetColor();
  } else if (style != gsCustom && size_t(style) < std::size(kRowPairs)) {
    odd_ = kRowPairs[style].Odd;
    even_ = kRowPairs[style].Even;
  }
  grid_->viewport()->update();
}

void TVODBGridStyle::SetOddColor(int colour) {
  odd_ = colour;
  rowStyle_ = gsCustom;
  grid_->viewport()->update();
}

void TVODBGridStyle::SetEvenColor(int colour) {
  even_ = colour;
  rowStyle_ = gsCustom;
  grid_->viewport()->update();
}

// ---- Menu ----

void TVODBGridPopupMenu::TidySeparators() {
  const QList<QAction*> all = actions();
  QList<QAction*> recorded;
  for (QAction* a : all) {
    if (!a->isVisible()) continue;
    const bool separator = a->isSeparator() || a->text() == u"-";
    if (!separator && a->text().isEmpty()) {
      a->setVisible(false);
      continue;
    }
    if (separator && recorded.isEmpty()) {
      a->setVisible(false);
      continue;
    }
    recorded << a;
  }
  for (qsizetype i = 0; i < recorded.size(); ++i) {
    QAction* a = recorded[i];
    const bool separator = a->isSeparator() || a->text() == u"-";
    if (!separator) continue;
    const bool last = i == recorded.size() - 1;
    QAction* next = last ? nullptr : recorded[i + 1];
    if (last || next->isSeparator() || next->text() == u"-") a->setVisible(false);
  }
}

// ---- The grid ----

TVODBGrid::TVODBGrid(QWidget* parent)
    : QTableView(parent),
      VOControl(this),
      model_(new TVOGridModel(this)),
      options_(DefaultOptions),
      style_(nullptr),
      titleFont_(new TVOFont(horizontalHeader())),
      commandMenu_(new TVODBGridPopupMenu(this)) {
  style_ = new TVODBGridStyle(this);
  setModel(model_);
  setItemDelegate(new EditButtonDelegate(this));
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3);
  verticalHeader()->setFixedWidth(12);
  static const char* const captions[] = {"Open",    "New",     "Edit",    "Delete",          "-",
                                         "Print ...", "Export", "Export as CSV", "Copy to Clipboard", "-",
                                         "Save changes", "Discard changes", "Refresh", "-", "Select all",
                                         "Clear select", "-", "Save layout", "Restore layout", "-",
                                         "View Settings"};
  QMenu* exportMenu = nullptr;
  for (int i = 0; i < CommandItemCount; ++i) {
    const auto which = CommandItem(i);
    // The items belong to the menu, so the screen's stream never holds them.
    auto* item = new TVOMenuItem(which == ciExportCSV || which == ciCopyClipboard ? nullptr : commandMenu_);
    item->setText(QString::fromLatin1(captions[i]));
    if (item->text() == u"-") item->setSeparator(true);
    QPointer<TVODBGrid> self(this);
    item->OnClick = [self, which](TVOMenuItem*) {
      if (self) self->RunCommand(which);
    };
    items_[size_t(i)] = item;
    if (which == ciExportCSV || which == ciCopyClipboard) {
      item->setParent(exportMenu);
      exportMenu->addAction(item);
      continue;
    }
    commandMenu_->addAction(item);
    if (which == ciExport) {
      exportMenu = new QMenu(commandMenu_);
      item->setMenu(exportMenu);
    }
  }
  SetOptions(options_);
  SetScrollBars(scrollBars_);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
    if (now.isValid()) MoveDataSetTo(now.row());
  });
}

TVODBGrid::~TVODBGrid() {
  if (link_) link_->RemoveDataLink(this);
}

void TVODBGrid::ScaleTo(int percent) {
  if (!OriginalGeometry.Saved) {
    const QFont title = horizontalHeader()->font();
    TitleFontSize = title.pointSize() > 0 ? title.pointSize() : VoFont()->GetSize();
  }
  VOControl::ScaleTo(percent);
  GridZoom = percent;
  QFont title = horizontalHeader()->font();
  if (TitleFontSize > 0) title.setPointSize(qMax(1, MulDiv(TitleFontSize, percent, 100)));
  horizontalHeader()->setFont(title);
  BuildColumns();
}

void TVODBGrid::SetOptions(TVODBGridOptions options) {
  // A whole-row selection edits nothing.
  if (options & dgRowSelect) options &= ~TVODBGridOptions(dgEditing | dgAlwaysShowEditor);
  options_ = options;
  horizontalHeader()->setVisible(options & dgTitles);
  verticalHeader()->setVisible(options & dgIndicator);
  setShowGrid(options & (dgColLines | dgRowLines));
  horizontalHeader()->setSectionsMovable(options & dgColumnResize);
  horizontalHeader()->setSectionResizeMode((options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode((options & dgRowSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
  setSelectionBehavior((options & dgRowSelect) ? SelectRows : SelectItems);
  setSelectionMode((options & dgMultiSelect) ? ExtendedSelection : SingleSelection);
  setTabKeyNavigation(options & dgTabs);
  setMouseTracking(options & dgRowHighLight);
  ApplyEditTriggers();
}

void TVODBGrid::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  ApplyEditTriggers();
}

void TVODBGrid::ApplyEditTriggers() {
  const bool editing = (options_ & dgEditing) && !readOnly_;
  setEditTriggers(editing ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void TVODBGrid::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  const bool horizontal = style == ControlTypes::ssHorizontal || style == ControlTypes::ssBoth;
  const bool vertical = style == ControlTypes::ssVertical || style == ControlTypes::ssBoth;
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TVODBGrid::SetColor(int colour) {
  color_ = colour;
  if (style_ && style_->GetRowStyle() == TVODBGridStyle::gsNormal) style_->SetRowStyle(TVODBGridStyle::gsNormal);
  QPalette p = palette();
  p.setColor(QPalette::Base, ColourOf(colour));
  setPalette(p);
}

void TVODBGrid::SetLinesPerRow(int lines) {
  if (lines == linesPerRow_) return;
  if (Loading || !link_) {
    linesPerRow_ = lines;
    return;
  }
  SaveLayout(false);
  linesPerRow_ = lines;
  if (!RestoreLayout(false)) LayoutChanged();
}

// ---- Data ----

void TVODBGrid::SetDataLink(TDataSource* source) {
  if (link_) link_->RemoveDataLink(this);
  link_ = source;
  if (source) {
    QPointer<TVODBGrid> self(this);
    source->AddDataLink(this, [self](TDataEvent event) {
      if (self) self->FollowDataSet(int(event));
    });
  }
  LayoutChanged();
}

TDataSource* TVODBGrid::DataLink() const { return link_.data(); }

TDataSet* TVODBGrid::ActiveDataSet() const {
  TDataSet* ds = link_ ? link_->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}

void TVODBGrid::LayoutChanged() {
  BuildColumns();
  ReadRows();
}

bool TVODBGrid::ColumnShownForLines(int index, int lines) const {
  if (lines == 0) lines = linesPerRow_;
  const QString entry = Entry(ColumnFieldLines, index).trimmed();
  if (entry.isEmpty()) return true;
  const QStringList items = entry.split(u',', Qt::SkipEmptyParts);
  if (items.isEmpty()) return true;
  for (QString item : items) {
    item = item.trimmed();
    if (item == QString::number(lines)) return true;
    if (item.size() < 2) continue;
    for (const char* op : {"<=", ">=", ">", "<"}) {
      const QLatin1String o(op);
      if (!item.contains(o)) continue;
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
    if (Bare(ColumnFields[i]).compare(name, Qt::CaseInsensitive) == 0 && ColumnShownForLines(i, lines)) return i;
  return -1;
}

int TVODBGrid::MaxLinesPerRow() const {
  int most = 0;
  for (const QString& e : ColumnFieldNames) most = qMax(most, int(e.split(u',', Qt::SkipEmptyParts).size()));
  return 1 + most;
}

void TVODBGrid::MoveEntry(int from, int to) {
  for (QStringList* list : {&ColumnFields, &ColumnTitles, &ColumnTitleVars, &RealColumnWidths, &ColumnColors,
                            &ColumnEnabled, &ColumnFonts, &ColumnFontColor, &ColumnFontSize, &ColumnFontStyle,
                            &ColumnEditButtons, &ColumnFieldNames, &ColumnFieldLines, &ColumnVisibleIF})
    if (from >= 0 && from < list->size() && to >= 0 && to < list->size()) list->move(from, to);
}

// The columns: the data set's fields, or the configured entries whose fields
// the data set has, when there are as many widths as fields.
void TVODBGrid::BuildColumns() {
  columns_.clear();
  TDataSet* ds = ActiveDataSet();
  if (ds) {
    const int zero = qMax(1, fontMetrics().horizontalAdvance(u'0'));
    if (!ColumnFields.isEmpty() && !ColumnWidths.isEmpty()) {
      RealColumnWidths.clear();
      for (const QString& w : ColumnWidths) RealColumnWidths << QString::number(w.toInt() * zero + 4);
      ColumnWidths.clear();
    }
    if (!ColumnFields.isEmpty() && RealColumnWidths.size() == ColumnFields.size()) {
      for (QStringList* list : {&ColumnTitleVars, &ColumnFieldNames, &ColumnFieldLines, &ColumnVisibleIF})
        while (list->size() < ColumnFields.size()) list->append(QString());
      for (int n = 0; n < ColumnFields.size(); ++n) {
        const QString field = Bare(ColumnFields[n]);
        if (!ds->FindField(field) || Hidden(ColumnFields[n]) || !ColumnShownForLines(n)) continue;
        TVOGridColumn c;
        c.FieldName = field;
        c.Entry = n;
        c.Title = Entry(ColumnTitles, n).isEmpty() ? field : ColumnTitles[n];
        c.Width = MulDiv(RealColumnWidths[n].toInt(), GridZoom, 100);
        c.EditButton = Entry(ColumnEditButtons, n) == u"True";
        c.ReadOnly = n < ColumnEnabled.size() && ColumnEnabled[n] != u"True";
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
        columns_.push_back(c);
      }
    }
  }
  if (HasScrollBars && scrollBars_ != ControlTypes::ssBoth) SetScrollBars(ControlTypes::ssBoth);
  model_->Reset();
  for (size_t i = 0; i < columns_.size(); ++i) setColumnWidth(int(i), columns_[i].Width);
}

QString TVODBGrid::CellText(int row, int column) const {
  if (row < 0 || size_t(row) >= rows_.size()) return {};
  const auto& r = rows_[size_t(row)].Cells;
  return column >= 0 && size_t(column) < r.size() ? r[size_t(column)] : QString();
}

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
  const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
  const int shown = qMax(1, viewport()->height() / rowHeight + 1);
  return shown + 2 * WindowMargin;
}

int TVODBGrid::RowOfBookmark(const QByteArray& mark) const {
  if (mark.isEmpty()) return -1;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Mark == mark) return int(i);
  return -1;
}

void TVODBGrid::ReadCurrentInto(std::vector<QString>& cells) {
  TDataSet* ds = ActiveDataSet();
  cells.clear();
  for (const TVOGridColumn& c : columns_) {
    TField* f = ds ? ds->FindField(c.FieldName) : nullptr;
    cells.push_back(f ? f->AsString() : QString());
  }
}

void TVODBGrid::ShowCurrentRow(int row) {
  recordRow_ = row;
  if (row < 0 || row >= int(rows_.size()) || currentIndex().row() == row) return;
  const bool was = moving_;
  moving_ = true;
  setCurrentIndex(model_->index(row, qMax(0, currentIndex().column())));
  moving_ = was;
}

// The rows around the current record, read with its controls held; the data
// set is left on its record, at the same end of the table as it stood. A
// record being edited is read as it stands now, into its own row.
void TVODBGrid::ReadRows(int before) {
  if (reading_) return;
  TDataSet* ds = ActiveDataSet();
  if (ds && ds->State() != dsBrowse) {
    const int row = RowOfBookmark(ds->GetBookmark());
    if (row >= 0) {
      ReadCurrentInto(rows_[size_t(row)].Cells);
      ++fetchedRows_;
      model_->RowChanged(row);
    }
    return;
  }
  editedMark_.clear();
  stale_ = false;
  std::vector<GridRow> rows;
  int current = -1;  // the row of the data set's record
  if (ds && !ds->IsEmpty()) {
    const int capacity = WindowRows();
    if (before < 0) before = WindowMargin;
    before = qMin(before, capacity - 1);
    reading_ = true;
    const QByteArray mark = ds->GetBookmark();
    const bool atBof = ds->Bof(), atEof = ds->Eof();
    ds->DisableControls();
    int at = 0;  // the row the data set stands on
    try {
      const int back = -ds->MoveBy(-before);
      auto read = [&] {
        GridRow r;
        r.Mark = ds->GetBookmark();
        ReadCurrentInto(r.Cells);
        ++fetchedRows_;
        return r;
      };
      rows.push_back(read());
      current = back;
      while (int(rows.size()) < capacity && ds->MoveBy(1) == 1) {
        rows.push_back(read());
        ++at;
      }
      // Near the end the window reaches further back instead.
      if (int(rows.size()) < capacity && back == before) {
        ds->MoveBy(-at);
        at = 0;
        while (int(rows.size()) < capacity && ds->MoveBy(-1) == -1) {
          rows.insert(rows.begin(), read());
          ++current;
        }
        at = 0;
      }
    } catch (const std::exception&) {
    }
    try {
      if (current >= 0 && current < int(rows.size())) ds->MoveBy(current - at);
      // A read that ran into either end left its flag set: the record is
      // gone back to by bookmark, which clears both, and the flags it had are
      // set again below.
      if (!mark.isEmpty() && (ds->GetBookmark() != mark || ds->Eof() || ds->Bof())) ds->GotoBookmark(mark);
      if (atEof) ds->MoveBy(1);
      else if (atBof) ds->MoveBy(-1);
    } catch (const std::exception&) {
    }
    ds->EnableControls();
    reading_ = false;
    if (current >= int(rows.size()) || rows.empty() || rows[size_t(qMax(0, current))].Mark != mark)
      current = -1;
  }
  // The same number of rows repaints in place, so the current cell stays.
  const bool sameShape = rows.size() == rows_.size() && model_->columnCount() == int(columns_.size());
  rows_ = std::move(rows);
  moving_ = true;
  if (sameShape && !rows_.empty()) {
    emit model_->dataChanged(model_->index(0, 0), model_->index(int(rows_.size()) - 1, int(columns_.size()) - 1));
  } else if (!sameShape) {
    model_->Reset();
  }
  moving_ = false;
  if (current < 0 && ds) current = RowOfBookmark(ds->GetBookmark());
  ShowCurrentRow(current);
}

void TVODBGrid::RowPosted() {
  TDataSet* ds = ActiveDataSet();
  const QByteArray mark = ds ? ds->GetBookmark() : QByteArray();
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
    same = moved == step && ds->GetBookmark() == rows_[size_t(row + step)].Mark;
    if (moved != 0) ds->MoveBy(-moved);
    // After a post the record stands at neither end.
    if (ds->GetBookmark() != mark || ds->Eof() || ds->Bof()) ds->GotoBookmark(mark);
  } catch (const std::exception&) {
    same = false;
  }
  ds->EnableControls();
  reading_ = false;
  if (!same) {
    ReadRows();
    return;
  }
  ReadCurrentInto(rows_[size_t(row)].Cells);
  ++fetchedRows_;
  model_->RowChanged(row);
  ShowCurrentRow(row);
}

void TVODBGrid::FollowPendingRow() {
  followPending_ = false;
  TDataSet* ds = ActiveDataSet();
  if (reading_ || moving_ || !ds || ds->State() != dsBrowse) return;
  if (stale_) {
    ReadRows(staleDown_ ? WindowMargin : WindowRows() - WindowMargin - 1);
    return;
  }
  const int row = RowOfBookmark(ds->GetBookmark());
  if (row >= 0) ShowCurrentRow(row);
}

void TVODBGrid::FollowDataSet(int event) {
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
          staleDown_ = recordRow_ >= int(rows_.size()) / 2;
        }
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
      if (ds && ds->State() == dsEdit) editedMark_ = ds->GetBookmark();
      ReadRows();
      return;
    case deDataSetChange:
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

// A row chosen in the grid becomes the data set's current record.
void TVODBGrid::MoveDataSetTo(int row) {
  if (reading_ || moving_) return;
  TDataSet* ds = ActiveDataSet();
  if (!ds || row < 0 || row >= int(rows_.size())) return;
  const QByteArray mark = rows_[size_t(row)].Mark;
  if (mark.isEmpty() || ds->GetBookmark() == mark) return;
  moving_ = true;
  try {
    ds->GotoBookmark(mark);
  } catch (const std::exception&) {
  }
  moving_ = false;
}

bool TVODBGrid::WriteCell(int row, int column, const QString& text) {
  TDataSet* ds = ActiveDataSet();
  if (!ds || column < 0 || size_t(column) >= columns_.size()) return false;
  TField* f = ds->FindField(columns_[size_t(column)].FieldName);
  if (!f) return false;
  try {
    MoveDataSetTo(row);
    if (ds->State() == dsBrowse) ds->Edit();
    f->SetAsString(text);
    ds->Post();
  } catch (const std::exception&) {
    try {
      ds->Cancel();
    } catch (const std::exception&) {
    }
    ReadRows();
    return false;
  }
  // The post has shown the row already.
  return true;
}

// ---- Mouse and keys ----

QRect TVODBGrid::EditButtonRect(const QModelIndex& index) const {
  if (!index.isValid() || index.column() >= int(columns_.size()) || !columns_[size_t(index.column())].EditButton)
    return {};
  const QRect cell = visualRect(index);
  return QRect(cell.right() - EditButtonWidth + 1, cell.top(), EditButtonWidth, cell.height());
}

void TVODBGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    // A right click on a data cell opens the menu; the current record stays.
    if (at.isValid()) PopUpAt(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && at.isValid() && at == currentIndex() &&
      EditButtonRect(at).contains(event->position().toPoint())) {
    event->accept();
    emit EditButtonClicked(this);
    return;
  }
  QTableView::mousePressEvent(event);
}

void TVODBGrid::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & Qt::ControlModifier) && EditButtonRect(currentIndex()).isValid()) {
    event->accept();
    emit EditButtonClicked(this);
    return;
  }
  // Keys that would leave the window move the data set; the window follows.
  TDataSet* ds = ActiveDataSet();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (ds && state() != EditingState && ds->State() == dsBrowse && !rows_.empty()) {
    const int row = currentIndex().row(), last = int(rows_.size()) - 1;
    const int page = qMax(1, WindowRows() - 2 * WindowMargin - 1);
    int by = 0;
    bool first = false, lastRecord = false;
    if (mods == Qt::NoModifier) {
      if (event->key() == Qt::Key_Down && row >= last) by = 1;
      else if (event->key() == Qt::Key_Up && row <= 0) by = -1;
      else if (event->key() == Qt::Key_PageDown) by = page;
      else if (event->key() == Qt::Key_PageUp) by = -page;
    } else if (mods == Qt::ControlModifier) {
      first = event->key() == Qt::Key_Home;
      lastRecord = event->key() == Qt::Key_End;
    }
    if (by != 0 || first || lastRecord) {
      event->accept();
      try {
        if (first) ds->First();
        else if (lastRecord) ds->Last();
        else ds->MoveBy(by);
      } catch (const std::exception&) {
      }
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

// The wheel walks the records, three a notch, as the keys do.
void TVODBGrid::wheelEvent(QWheelEvent* event) {
  TDataSet* ds = ActiveDataSet();
  const int notches = event->angleDelta().y() / 120;
  if (!ds || ds->State() != dsBrowse || notches == 0) {
    QTableView::wheelEvent(event);
    return;
  }
  event->accept();
  try {
    ds->MoveBy(-3 * notches);
  } catch (const std::exception&) {
  }
}

// ---- Command menu ----

TVODBGrid* TVODBGrid::OfCommandItem(const QObject* item) {
  for (const QObject* o = item ? item->parent() : nullptr; o; o = o->parent()) {
    if (auto* grid = qobject_cast<TVODBGrid*>(const_cast<QObject*>(o))) return grid;
    if (!qobject_cast<const QMenu*>(o)) return nullptr;
  }
  return nullptr;
}

QMenu* TVODBGrid::ActivePopup() const { return popupMenu_ ? popupMenu_.data() : commandMenu_; }

void TVODBGrid::PopUpAt(const QPoint& global) {
  QMenu* menu = ActivePopup();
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
  auto prog = [&](CommandItem i) {
    const TVOMenuItem* item = items_[size_t(i)];
    return !item->OnClickProg.isEmpty() && !item->OnClickLabel.isEmpty() && !item->text().isEmpty();
  };
  auto set = [&](CommandItem i, bool visible, bool enabled) {
    items_[size_t(i)]->setVisible(visible);
    items_[size_t(i)]->setEnabled(enabled);
  };
  const bool a1 = prog(ciNew) || (!(options_ & dgPreventCreate) && !(options_ & dgRowSelect) && !RO && CM);
  const bool a2edit = prog(ciEdit) || (!RO && CM && !(options_ & dgRowSelect));
  const bool a3 = prog(ciDelete) || (!(options_ & dgPreventDelete) && !RO && CM);
  set(ciOpen, DS && REC && prog(ciOpen), DS && BR && REC && prog(ciOpen));
  set(ciNew, DS && a1, DS && BR && a1);
  set(ciEdit, DS && a2edit, DS && BR && REC && a2edit);
  set(ciDelete, DS && a3, DS && BR && REC && a3);
  const bool top = items_[ciOpen]->isVisible() || items_[ciNew]->isVisible() || items_[ciEdit]->isVisible() ||
                   items_[ciDelete]->isVisible();
  set(ciSep1, top, true);
  set(ciPrint, DS && prog(ciPrint), DS && BR && REC && prog(ciPrint));
  const bool exportOk = prog(ciExport) || (options_ & dgExport);
  set(ciExport, DS && REC && exportOk, DS && BR && REC && exportOk);
  set(ciSep2, items_[ciPrint]->isVisible() || items_[ciExport]->isVisible(), true);
  const bool a2save = prog(ciSave) || (!RO && CM && !(options_ & dgRowSelect));
  const bool a2discard = prog(ciDiscard) || (!RO && CM && !(options_ & dgRowSelect));
  set(ciSave, DS && a2save, editing && a2save);
  set(ciDiscard, DS && a2discard, editing && a2discard);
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
  commandMenu_->TidySeparators();
}

// The word of each command item in the grid's VoParams, by menu position.
void TVODBGrid::BindCommandItems() {
  static const std::pair<CommandItem, const char*> words[] = {
      {ciOpen, "OPEN"},   {ciNew, "CREATE"}, {ciEdit, "EDIT"},   {ciDelete, "DELETE"},  {ciPrint, "PRINT"},
      {ciExport, "EXPORT"}, {ciSave, "STORE"}, {ciDiscard, "CANCEL"}, {ciRefresh, "REFRESH"}};
  for (const auto& [which, word] : words) {
    TVOMenuItem* item = items_[size_t(which)];
    const QString w = QString::fromLatin1(word);
    SetVoParam(item->VoParams, QStringLiteral("TEXT VAR"), VoParam(VoParams, w + QStringLiteral(" TEXT VAR")));
    const QString caption = VoParam(VoParams, w + QStringLiteral(" CAPTION"));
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
  TDataSet* ds = ActiveDataSet();
  try {
    switch (item) {
      case ciNew:
        if (ds) ds->Append();
        break;
      case ciEdit:
        if (ds) ds->Edit();
        break;
      case ciDelete:
        if (!ds || ds->IsEmpty()) break;
        if ((options_ & dgConfirmDelete) &&
            Prompts().MessageBox(QStringLiteral("Confirm"), QStringLiteral("Do you really want to delete record??"),
                                 mtConfirmation, mbYes | mbNo, mbNo) != mrYes)
          break;
        ds->Delete();
        break;
      case ciSave:
        if (ds) ds->Post();
        break;
      case ciDiscard:
        if (ds) ds->Cancel();
        break;
      case ciRefresh:
        if (ds) {
          if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
          ds->Refresh();
        }
        LayoutChanged();
        break;
      case ciSelectAll:
        if (options_ & dgMultiSelect) selectAll();
        break;
      case ciClearSelect:
        if (options_ & dgMultiSelect) clearSelection();
        break;
      case ciSaveLayout:
        SaveLayout(true);
        break;
      case ciRestoreLayout:
        RestoreLayout(false);
        break;
      default:
        break;
    }
  } catch (const std::exception&) {
  }
}
