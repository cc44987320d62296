// The data grid's geometry and painting (see vogrid.h): the title row, the
// indicator, frozen and scrolled columns, the row colours bound to the rows
// on screen, several lines and fields per cell, word wrap and pictures.
#include <QBuffer>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionButton>

#include "controls/vogrid.h"
#include "core/convert.h"
#include "platform/database/datasource.h"
#include "platform/database/fields.h"

using namespace ControlTypes;

namespace {

// Width in pixels of the indicator column, which sits left of column 0 when IndicatorOffset() is
// nonzero.
constexpr int GridIndicatorWidth = 12;
// Width in pixels of a cell's ellipsis button; EditButtonRect and PaintCell both take this many
// pixels off the cell's right side.
constexpr int GridEditButtonWidth = 16;

// Unpacks the ColourToRGB value with red in the lowest byte, green in the next and blue in the
// third; any higher byte is ignored.
QColor GridColour(int colour) {
  const int32_t rgb = ColourToRGB(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Any alignment other than right or centre, taLeftJustify included, is drawn left-aligned.
int GridAlignFlags(int alignment) {
  if (alignment == taRightJustify) return Qt::AlignRight;
  if (alignment == taCenter) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

// One cell's text: wrapped into the cell when asked, else one line clipped to it.
void GridWriteText(QPainter& p, const QRect& cell, int dx, int dy, bool wordWrap, int alignment, const QString& text) {
  // Save and restore keep the clip from reaching the cells painted after this one.
  p.save();
  p.setClipRect(cell);
  if (wordWrap) {
    // Wrapped text starts dx and dy inside the cell and leaves one pixel free on the right and at
    // the bottom.
    const QRect r(cell.left() + dx, cell.top() + dy, cell.width() - dx - 1, cell.height() - dy - 1);
    p.drawText(r, GridAlignFlags(alignment) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, text);
  } else {
    const QFontMetrics fm(p.font());
    QString line = text;
    // Unwrapped, only the text before the first carriage return is drawn, so "a\r\nb" shows just
    // "a".
    const qsizetype end = line.indexOf(u'\r');
    if (end >= 0) line.truncate(end);
    const int w = fm.horizontalAdvance(line);
    int x = cell.left() + dx;
    // Right-aligned text ignores dx and keeps 3 pixels from the right edge: a cell at left 10 and
    // 100 wide with text 40 wide puts x at 110 - 40 - 3 = 67. Centred text ignores dx as well.
    if (alignment == taRightJustify) x = cell.right() + 1 - w - 3;
    else if (alignment == taCenter) x = cell.left() + cell.width() / 2 - w / 2;
    // drawText at a point takes the baseline, so the ascent is added to put the top of the text dy
    // below the cell's top.
    p.drawText(QPoint(x, cell.top() + dy + fm.ascent()), line);
  }
  p.restore();
}

}  // namespace

// The picture of a cell: as high as the cell with its proportions, narrowed
// to the cell's width when wider, centred, one pixel inside its area.
QRect TVODBGridPictureRect(const QRect& cell, int width, int height) {
  // An image that failed to load has no size, so it gets an empty rectangle and PaintCell draws
  // nothing.
  if (width <= 0 || height <= 0) return {};
  const double ratio = double(width) / double(height);
  int h = cell.height();
  int w = int(h * ratio);
  // Example: a 200x100 image in a 100x40 cell is 80x40 and fits; in a 50x40 cell it narrows to
  // 50x25.
  if (cell.width() < w) {
    w = cell.width();
    h = int(w / ratio);
  }
  const int right = cell.left() + cell.width(), bottom = cell.top() + cell.height();
  const int left = (cell.left() + right - w) / 2, top = (cell.top() + bottom - h) / 2;
  // Both corners are inclusive, so the result is w-2 by h-2, one pixel in on each side: 80x40 at
  // left 10 in a 100x40 cell gives (11,1) to (88,38).
  return QRect(QPoint(left + 1, top + 1), QPoint(left + w - 2, top + h - 2));
}

// ---- The title row ----

TVOGridTitles::TVOGridTitles(TVODBGrid* grid) : QWidget(grid), grid_(grid) {
  // Mouse tracking delivers move events with no button held, so TitlesMouse sees the pointer
  // passing over the titles.
  setMouseTracking(true);
  // PaintTitles fills the whole widget itself, so Qt need not fill the background first.
  setAutoFillBackground(false);
}

void TVOGridTitles::paintEvent(QPaintEvent*) {
  QPainter p(this);
  grid_->PaintTitles(p);
}

// All three mouse events go to the grid, which decides what a press, drag or release on a title
// does.
void TVOGridTitles::mousePressEvent(QMouseEvent* event) { grid_->TitlesMouse(event); }
void TVOGridTitles::mouseMoveEvent(QMouseEvent* event) { grid_->TitlesMouse(event); }
void TVOGridTitles::mouseReleaseEvent(QMouseEvent* event) { grid_->TitlesMouse(event); }

// ---- Geometry ----

int TVODBGrid::VisibleRowCount() const {
  // With row lines each row takes one more pixel: a 20 pixel row in a 205 pixel viewport gives 205
  // / 21 = 9. The pitch is kept at least 1 against division by zero, and the count is at least 1
  // even when the viewport is shorter than a row.
  const int pitch = rowHeight_ + ((options_ & dgRowLines) ? 1 : 0);
  return qMax(1, viewport()->height() / qMax(1, pitch));
}

// Returns the viewport x of the column's left edge, or -1 when the column is out of range, not
// Visible or scrolled off to the left.
int TVODBGrid::ColumnX(int column) const {
  if (column < 0 || size_t(column) >= columns_.size() || !columns_[size_t(column)].Visible) return -1;
  const int line = (options_ & dgColLines) ? 1 : 0;
  int x = IndicatorOffset() ? GridIndicatorWidth + line : 0;
  // fixedCols_ counts the indicator as a column, so taking IndicatorOffset() off leaves the number
  // of frozen data columns.
  const int frozen = fixedCols_ - IndicatorOffset();
  for (int i = 0; i < int(columns_.size()); ++i) {
    // The leftColumn_ columns after the frozen ones are scrolled off and take no space: with one
    // frozen column and leftColumn_ 2, columns 1 and 2 return -1 and column 3 follows column 0.
    if (i >= frozen && i < frozen + leftColumn_) {
      if (i == column) return -1;
      continue;
    }
    if (i == column) return x;
    if (columns_[size_t(i)].Visible) x += columns_[size_t(i)].Width + line;
  }
  return -1;
}

// Returns the first shown column whose span holds x; the pixel of a column line between two
// columns belongs to none and gives -1.
int TVODBGrid::DataColumnAt(int x) const {
  for (int i = 0; i < int(columns_.size()); ++i) {
    const int left = ColumnX(i);
    if (left >= 0 && x >= left && x < left + columns_[size_t(i)].Width) return i;
  }
  return -1;
}

int TVODBGrid::RowAt(int y) const {
  if (y < 0) return -1;
  const int pitch = rowHeight_ + ((options_ & dgRowLines) ? 1 : 0);
  // The row line belongs to the row above it: with a 21 pixel pitch and topRow_ 3, y 45 gives row
  // 3 + 2 = 5. A row past the loaded rows_ gives -1.
  const int row = topRow_ + y / qMax(1, pitch);
  return row < int(rows_.size()) ? row : -1;
}

QRect TVODBGrid::visualRect(const QModelIndex& index) const {
  // Rows above topRow_ give an empty rectangle, but rows below the viewport still get one lying
  // past its bottom.
  if (!index.isValid() || index.row() < topRow_ || index.row() >= int(rows_.size())) return {};
  const int x = ColumnX(index.column());
  if (x < 0) return {};
  const int pitch = rowHeight_ + ((options_ & dgRowLines) ? 1 : 0);
  // The height is rowHeight_ alone, leaving out the row line that the pitch includes.
  return QRect(x, (index.row() - topRow_) * pitch, columns_[size_t(index.column())].Width, rowHeight_);
}

QModelIndex TVODBGrid::indexAt(const QPoint& point) const {
  const int row = RowAt(point.y()), column = DataColumnAt(point.x());
  // Model rows and columns are numbered as rows_ and columns_, so row and column pass straight to
  // model_.
  return row >= 0 && column >= 0 ? model_->index(row, column) : QModelIndex();
}

QRect TVODBGrid::EditButtonRect(int row, int column) const {
  if (column < 0 || size_t(column) >= columns_.size() || !columns_[size_t(column)].EditButton) return {};
  const QRect cell = visualRect(model_->index(row, column));
  if (cell.isEmpty()) return {};
  // The same rectangle PaintCell gives the ellipsis button: the last GridEditButtonWidth pixels of
  // the cell, at full height.
  return QRect(cell.right() - GridEditButtonWidth + 1, cell.top(), GridEditButtonWidth, cell.height());
}

void TVODBGrid::EnsureRowShown(int row) {
  const int shown = VisibleRowCount();
  // The top row moves only as far as needed: with 10 rows shown and topRow_ 0, row 12 makes
  // topRow_ 3 so rows 3 to 12 are on screen.
  if (row < topRow_) topRow_ = row;
  else if (row >= topRow_ + shown) topRow_ = row - shown + 1;
  topRow_ = qMax(0, topRow_);
}

void TVODBGrid::EnsureColumnShown(int column) {
  const int frozen = fixedCols_ - IndicatorOffset();
  // Frozen columns are never scrolled off, so nothing is done for them or for a column out of
  // range.
  if (column < frozen || size_t(column) >= columns_.size()) return;
  const int at = column - frozen;
  if (at < leftColumn_) {
    leftColumn_ = at;
  } else {
    // Scrolls on until the whole column fits, or it is the first one shown.
    while (leftColumn_ < at) {
      // ColumnX is worked out again after each one-column step, as every step moves the column
      // left by the width of the one scrolled off; a hidden column never fits and scrolls on until
      // it is the first shown.
      const int x = ColumnX(column);
      if (x >= 0 && x + columns_[size_t(column)].Width <= viewport()->width()) break;
      ++leftColumn_;
    }
  }
  // Blocking the bar's signals keeps setValue from calling back into the scroll area while
  // leftColumn_ is already set.
  const QSignalBlocker block(horizontalScrollBar());
  horizontalScrollBar()->setValue(leftColumn_);
}

void TVODBGrid::UpdateGeometry() {
  const bool titles = options_ & dgTitles;
  const int line = (options_ & dgRowLines) ? 1 : 0;
  // The title widget is as tall as TitleHeight() plus the row line under it, and the viewport
  // starts below that margin.
  const int top = titles ? TitleHeight() + line : 0;
  setViewportMargins(0, top, 0, 0);
  titles_->setVisible(titles);
  // The viewport's geometry is read after the margin is set, so the titles land exactly in the
  // margin above it.
  const QRect vp = viewport()->geometry();
  titles_->setGeometry(vp.left(), vp.top() - top, vp.width(), top);
  UpdateScrollBars();
  titles_->update();
  viewport()->update();
}

void TVODBGrid::UpdateScrollBars() {
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  const bool both = scrollBars_ == ControlTypes::ssBoth;
  TDataSet* ds = ActiveDataSet();
  bool records = false;
  try {
    // A failing IsEmpty leaves records false, which hides the vertical bar.
    records = both && isEnabled() && ds && !ds->IsEmpty();
  } catch (const std::exception&) {
  }
  setVerticalScrollBarPolicy(records ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  {
    // The record-position bar: 0 at the first record, 4 at the last, 2 between.
    const QSignalBlocker block(vertical);
    vertical->setRange(0, 4);
    vertical->setPageStep(1);
    int position = 2;
    if (records) {
      // The thumb goes to an end only when the current row is first or last in rows_ and the
      // loaded rows also start or end the data; the first loaded row with more records before it
      // still shows 2.
      const bool first = recordRow_ == 0 && windowAtStart_;
      const bool last = recordRow_ == int(rows_.size()) - 1 && windowAtEnd_;
      position = first ? 0 : last ? 4 : 2;
    }
    vertical->setValue(position);
  }
  const int frozen = fixedCols_ - IndicatorOffset();
  int movable = 0, width = 0;
  // Everything from the first non-frozen column on can scroll; their widths add up to the scrolled
  // part of the content.
  for (int i = qMax(0, frozen); i < int(columns_.size()); ++i, ++movable) width += columns_[size_t(i)].Width;
  int fixedWidth = IndicatorOffset() ? GridIndicatorWidth : 0;
  for (int i = 0; i < frozen && size_t(i) < columns_.size(); ++i) fixedWidth += columns_[size_t(i)].Width;
  // Example: indicator 12 plus a frozen column of 80 plus three scrollable columns of 100 is 392;
  // in a 350 pixel viewport the bar shows with range 0 to 2, one step per column as leftColumn_
  // counts. A single scrollable column never gets a bar.
  const bool needed = both && movable > 1 && fixedWidth + width > viewport()->width();
  setHorizontalScrollBarPolicy(needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const QSignalBlocker block(horizontal);
  horizontal->setRange(0, needed ? movable - 1 : 0);
  horizontal->setPageStep(1);
  // Without a bar no column may stay scrolled off, so leftColumn_ goes back to 0.
  if (!needed) leftColumn_ = 0;
  horizontal->setValue(leftColumn_);
}

void TVODBGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateGeometry();
  // A smaller viewport shows fewer rows, so the current record is brought back into view.
  if (recordRow_ >= 0) EnsureRowShown(recordRow_);
}

void TVODBGrid::scrollContentsBy(int, int) {
  // The bars do not scroll pixels: the vertical one moves records, the
  // horizontal one columns; both repaint.
  viewport()->update();
}

// ---- Painting ----

bool TVODBGrid::HighlightCell(int row, int column) const {
  if (options_ & dgMultiSelect) {
    // With multi-select the whole row is highlighted when its bookmark is selected, whether the
    // grid has focus or not.
    return link_ && ActiveDataSet() && row >= 0 && row < int(rows_.size()) && IsSelected(rows_[size_t(row)].Mark);
  }
  if (row != recordRow_) return false;
  const bool selected = (options_ & dgRowSelect) || column == currentColumn_;
  // Otherwise only the current record's row is highlighted, whole with dgRowSelect or else just
  // the current column, and only while the grid or its editor has focus unless
  // dgAlwaysShowSelection is set.
  return selected && ((options_ & dgAlwaysShowSelection) || hasFocus() || (editor_ && editor_->hasFocus()));
}

void TVODBGrid::paintEvent(QPaintEvent* event) {
  // Qt clips the painter to the event's region, so PaintCells may paint beyond the given rect.
  QPainter p(viewport());
  PaintCells(p, event->rect());
}

void TVODBGrid::PaintIndicator(QPainter& p, int row, const QRect& rect) {
  p.fillRect(rect, GridColour(FixedColor));
  TDataSet* ds = ActiveDataSet();
  if (!ds || row != recordRow_) return;
  // The mark is 9 pixels tall or 2 less than the row, centred vertically: a 20 pixel row puts its
  // top 5 pixels down.
  const int h = qMin(9, rect.height() - 2);
  const int x = rect.right() - 8 - 1, y = rect.top() + (rect.height() - h) / 2;
  p.save();
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  if (ds->State() == dsEdit) {
    // The text cursor of a record being edited.
    p.drawLine(x + 3, y, x + 3, y + h - 1);
    p.drawLine(x + 1, y, x + 5, y);
    p.drawLine(x + 1, y + h - 1, x + 5, y + h - 1);
  } else if (ds->State() == dsInsert) {
    p.drawText(QRect(x - 1, y - 2, 10, h + 4), Qt::AlignCenter, QStringLiteral("*"));
  } else {
    // Browsing shows a triangle pointing right at the current record.
    const QPoint arrow[] = {QPoint(x + 1, y), QPoint(x + 5, y + h / 2), QPoint(x + 1, y + h - 1)};
    p.drawPolygon(arrow, 3);
  }
  p.restore();
}

void TVODBGrid::PaintCell(QPainter& p, int row, int column, const QRect& rect) {
  const TVOGridColumn& c = columns_[size_t(column)];
  TDataSet* ds = ActiveDataSet();
  const int screenRow = row - topRow_;
  const bool highlight = HighlightCell(row, column);
  QColor brush;
  QFont font = c.HasFont ? c.Font : this->font();
  QColor pen = GridColour(c.HasFont ? c.FontColor : VoFont()->Color);
  // The row under the mouse is tinted only with dgRowHighLight and a data set, and never on the
  // current record or a highlighted cell.
  const bool hover = (options_ & dgRowHighLight) && ds && mouseRow_ >= 0 && screenRow == mouseRow_ &&
                     row != recordRow_ && !highlight;
  if (hover) {
    brush = GridColour(style_->MouseColor);
  } else if (style_->GetRowStyle() != TVODBGridStyle::gsNormal) {
    // The colours belong to the rows on screen, whatever records they show.
    brush = GridColour(screenRow % 2 == 0 ? style_->GetOddColor() : style_->GetEvenColor());
  } else {
    brush = GridColour(c.HasColor ? c.Color : color_);
  }
  // The highlight overrides the background and text colour from the hover, row style and column
  // colour.
  if (highlight) {
    brush = palette().color(QPalette::Highlight);
    pen = palette().color(QPalette::HighlightedText);
  }
  p.fillRect(rect, brush);
  // Without a data set a cell is only its background.
  if (!ds) return;
  TField* f = ds->FindField(c.FieldName);
  const TFieldType type = f ? f->DataType() : ftUnknown;
  const GridRow& r = rows_[size_t(row)];
  if (type == ftBlob || type == ftGraphic) {
    // The picture comes from the bytes kept for this column in the row; missing or unreadable
    // bytes leave a null image, which draws nothing.
    const QByteArray bytes = size_t(column) < r.Pictures.size() ? r.Pictures[size_t(column)] : QByteArray();
    QImage image;
    if (!bytes.isEmpty()) image.loadFromData(bytes);
    const QRect target = TVODBGridPictureRect(rect, image.width(), image.height());
    if (!target.isEmpty()) p.drawImage(target, image);
  } else {
    p.setFont(font);
    p.setPen(pen);
    // Memo, byte, unknown and missing fields follow the column's WordWrap; other fields do so only
    // when a row holds several lines, and are otherwise one clipped line.
    const bool wrap = type == ftUnknown || type == ftVarBytes || type == ftMemo ? c.WordWrap
                      : linesPerRow_ > 1                                         ? c.WordWrap
                                                                                 : false;
    GridWriteText(p, rect, 2, 2, wrap, c.Alignment, CellText(row, column));
  }
  // The ellipsis button of the current cell.
  if (c.EditButton && row == recordRow_ && column == currentColumn_) {
    QStyleOptionButton button;
    button.rect = QRect(rect.right() - GridEditButtonWidth + 1, rect.top(), GridEditButtonWidth, rect.height());
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // The button is drawn with the widget style's push button look, in the same place
    // EditButtonRect reports.
    style()->drawControl(QStyle::CE_PushButton, &button, &p, this);
  }
  // The focus rectangle.
  if (row == recordRow_ && column == currentColumn_ && !(options_ & dgRowSelect) && hasFocus()) {
    p.save();
    p.setPen(QPen(pen, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The rectangle is taken in by one pixel on the right and bottom so its one pixel pen stays
    // inside the cell; it is drawn only while the grid itself, not its editor, has focus.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    p.restore();
  }
}

void TVODBGrid::PaintCells(QPainter& p, const QRect& area) {
  // The grid colour is laid first, so space below the last row and right of the last column shows
  // it.
  p.fillRect(area, GridColour(color_));
  const int colLine = (options_ & dgColLines) ? 1 : 0, rowLine = (options_ & dgRowLines) ? 1 : 0;
  const int pitch = rowHeight_ + rowLine;
  const QColor lineColour = palette().color(QPalette::Mid);
  int lastX = 0;
  // Rows are painted from topRow_ until the rows run out or the viewport's bottom is passed; the
  // last one may be cut off.
  for (int row = topRow_, y = 0; row < int(rows_.size()) && y < viewport()->height(); ++row, y += pitch) {
    if (IndicatorOffset()) {
      PaintIndicator(p, row, QRect(0, y, GridIndicatorWidth, rowHeight_));
      // Column lines span the whole pitch so they meet the row line below.
      if (colLine) p.fillRect(QRect(GridIndicatorWidth, y, 1, pitch), lineColour);
    }
    for (int column = 0; column < int(columns_.size()); ++column) {
      // A hidden or scrolled-off column is not painted.
      const int x = ColumnX(column);
      if (x < 0) continue;
      const QRect cell(x, y, columns_[size_t(column)].Width, rowHeight_);
      PaintCell(p, row, column, cell);
      if (colLine) p.fillRect(QRect(cell.right() + 1, y, 1, pitch), lineColour);
      // lastX tracks the right end of the painted columns with their line, so each row line stops
      // there.
      lastX = qMax(lastX, cell.right() + 1 + colLine);
    }
    // With no columns shown the row line still runs under the indicator, when there is one.
    if (rowLine) p.fillRect(QRect(0, y + rowHeight_, qMax(lastX, IndicatorOffset() ? GridIndicatorWidth + colLine : 0), 1), lineColour);
  }
}

void TVODBGrid::PaintTitles(QPainter& p) {
  const QRect all(0, 0, titles_->width(), titles_->height());
  p.fillRect(all, GridColour(color_));
  const int colLine = (options_ & dgColLines) ? 1 : 0;
  const bool bothLines = (options_ & dgColLines) && (options_ & dgRowLines);
  // h leaves out the bottom pixel, where the separator line goes when row lines are on.
  const int h = titles_->height() - ((options_ & dgRowLines) ? 1 : 0);
  // Each title cell and the indicator's title get the fixed colour; with both kinds of lines they
  // also get a bevel, light on the top and left and dark on the bottom and right.
  auto frame = [&](const QRect& r) {
    p.fillRect(r, GridColour(FixedColor));
    if (!bothLines) return;
    p.save();
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
  };
  if (IndicatorOffset()) frame(QRect(0, 0, GridIndicatorWidth, h));
  p.setFont(titles_->font());
  p.setPen(GridColour(titleFont_->Color));
  for (int column = 0; column < int(columns_.size()); ++column) {
    const int x = ColumnX(column);
    if (x < 0) continue;
    const QRect cell(x, 0, columns_[size_t(column)].Width, h);
    frame(cell);
    // With the bevel the cell moves in by 1 and the text by 1 more, without it the text moves in
    // by 2, so titles start 2 pixels in either way.
    const int offset = bothLines ? 1 : 2;
    GridWriteText(p, cell.adjusted(bothLines ? 1 : 0, bothLines ? 1 : 0, 0, 0), offset, offset, true,
                  columns_[size_t(column)].Alignment, columns_[size_t(column)].Title);
    // The column line runs the full widget height, through the bottom separator.
    if (colLine) p.fillRect(QRect(cell.right() + 1, 0, 1, titles_->height()), palette().color(QPalette::Mid));
  }
  // The separator sits at h, the bottom pixel row the cells left free.
  if (options_ & dgRowLines) p.fillRect(QRect(0, h, all.width(), 1), palette().color(QPalette::Mid));
}
