// TVODBGrid: the screen's data grid. One row per record of the data set its
// data source holds, one column per field, or per entry of its column lists
// when the designer configured them (ColumnFields with the widths, titles,
// edit buttons ... at the same positions; an entry "%%%NAME" is a hidden
// field). The grid paints itself over a window of records read through the
// data set's cursor around its current record (the data link), and every
// move it starts goes through the data set, wrapped in its row-exit and
// row-enter steps.
//
// Its command menu (TVODBGridPopupMenu) opens on the right mouse button over
// a data cell unless the screen gave the grid a PopupMenu of its own; each
// command either runs the program the screen bound it to or does its own
// work. The layouts (field order and widths per number of lines per row and
// screen size) are kept in the registry (vogridlayout.cpp).
//
// The grid runs no programs itself: it signals its edit-button clicks and
// the menus about to pop up, and the screen window runs the pairs.
#pragma once

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <array>
#include <vector>

#include "controls/menuitem.h"
#include "controls/vocontrol.h"
#include "platform/componentclasses.h"

class TDataSource;
class TDataSet;
class TField;
class TVODBGrid;

// A gradient of the grid style: kept with the screen, drawn by nothing.
class TVOGradientDrawGrid : public QObject {
  Q_OBJECT
 public:
  enum TVOGradientDirection { fdNone, fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };
  Q_ENUM(TVOGradientDirection)
 private:
  Q_PROPERTY(TVOGradientDirection Direction MEMBER Direction)
  Q_PROPERTY(int StartColor MEMBER StartColor)
  Q_PROPERTY(int EndColor MEMBER EndColor)
 public:
  explicit TVOGradientDrawGrid(QObject* owner) : QObject(owner) {}
  TVOGradientDirection Direction = fdNone;
  int StartColor = 16777215, EndColor = 14540253;
};

// The row colours: a predefined pair, or two colours of the designer's
// (setting either makes the style custom), and the colour of the row under
// the mouse.
class TVODBGridStyle : public QObject {
  Q_OBJECT
 public:
  enum TVOGridStyle {
    gsNormal, gsCustom, gsPriceList, gsMSMoney, gsBrick, gsDesert, gsEggplant, gsLilac, gsMaple, gsMarine,
    gsRose, gsSpruce, gsWheat, gsSoftWheat, gsSoftRose, gsAquaBlue, gsSoftMaple, gsSoftLilac, gsSoftDesert,
    gsSoftEggPlant, gsSoftBrick, gsSoftSpruce, gsSoftYellowGreen, gsSoftGray
  };
  Q_ENUM(TVOGridStyle)
 private:
  Q_PROPERTY(int MouseColor MEMBER MouseColor)
  Q_PROPERTY(TVOGridStyle RowStyle READ GetRowStyle WRITE SetRowStyle)
  Q_PROPERTY(int OddColor READ GetOddColor WRITE SetOddColor)
  Q_PROPERTY(int EvenColor READ GetEvenColor WRITE SetEvenColor)
  Q_PROPERTY(StreamValue Background MEMBER Background)
  Q_PROPERTY(TVOGradientDrawGrid* Title READ GetTitle)
  Q_PROPERTY(TVOGradientDrawGrid* Wallpaper READ GetWallpaper)
  Q_PROPERTY(TVOGradientDrawGrid* Selection READ GetSelection)

 public:
  explicit TVODBGridStyle(TVODBGrid* grid);
  int MouseColor;
  StreamValue Background;
  TVOGridStyle GetRowStyle() const { return rowStyle_; }
  void SetRowStyle(TVOGridStyle style);
  int GetOddColor() const { return odd_; }
  int GetEvenColor() const { return even_; }
  void SetOddColor(int colour);
  void SetEvenColor(int colour);
  TVOGradientDrawGrid* GetTitle() const { return title_; }
  TVOGradientDrawGrid* GetWallpaper() const { return wallpaper_; }
  TVOGradientDrawGrid* GetSelection() const { return selection_; }

 private:
  TVODBGrid* grid_;
  TVOGridStyle rowStyle_ = gsNormal;
  int odd_, even_;
  TVOGradientDrawGrid *title_, *wallpaper_, *selection_;
};

// The grid's command menu. Its pair runs when it pops up on a screen.
class TVODBGridPopupMenu : public QMenu {
  Q_OBJECT
  VO_PARAMS
  VO_EVENT_PAIR(PopUp)
 public:
  explicit TVODBGridPopupMenu(QWidget* grid) : QMenu(grid) {}
  QStringList VoParams;
  // Hides captionless items, separators with nothing shown before them, and
  // separators that end the menu or stand before another separator.
  void TidySeparators();
};

// One column as the grid lays it out from its lists (or from a field).
struct TVOGridColumn {
  QString FieldName;
  int Entry = -1;  // the position in the column lists; -1 for a default column
  QString Title;
  int Width = 64;
  bool EditButton = false;
  bool ReadOnly = false;
  bool Visible = true;  // a hidden column takes no room and is not painted
  bool TabStop = true;
  bool WordWrap = false;  // memo fields and columns with further fields wrap
  int Alignment = 0;      // taLeftJustify, taRightJustify, taCenter
  int Color = 0;          // the cell colour; 0 with HasColor false: the grid's
  bool HasColor = false;
  bool HasFont = false;  // Font and FontColor from the lists, else the grid's
  QFont Font;
  int FontColor = 0;
  QStringList FieldNames;  // further fields shown one below the other
};

// The title row above the cells; it carries the title font.
class TVOGridTitles : public QWidget {
  Q_OBJECT
 public:
  explicit TVOGridTitles(TVODBGrid* grid);
 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
 private:
  TVODBGrid* grid_;
};

// Where a picture of width x height is drawn in a cell: the cell's height
// with the picture's proportions, narrowed to the cell, centred, 1 inside.
QRect TVODBGridPictureRect(const QRect& cell, int width, int height);

class TVODBGrid : public QAbstractScrollArea, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  VO_EVENT_PAIR(ColEnter)
  VO_EVENT_PAIR(EditButtonClick)
  VO_EVENT_PAIR(RowEnter)
  VO_EVENT_PAIR(RowExit)
  VO_EVENT_PAIR(ColExit)
  VO_EVENT_PAIR(DblClick)
  VO_EVENT_PAIR(Click)
  Q_PROPERTY(MethodName OnClick MEMBER OnClickMethod)
  Q_PROPERTY(QStringList ColumnFields MEMBER ColumnFields)
  Q_PROPERTY(QStringList ColumnWidths MEMBER ColumnWidths)
  Q_PROPERTY(QStringList ColumnTitles MEMBER ColumnTitles)
  Q_PROPERTY(QStringList ColumnTitleVars MEMBER ColumnTitleVars)
  Q_PROPERTY(QStringList RealColumnWidths MEMBER RealColumnWidths)
  Q_PROPERTY(QStringList ColumnColors MEMBER ColumnColors)
  Q_PROPERTY(QStringList ColumnEnabled MEMBER ColumnEnabled)
  Q_PROPERTY(QStringList ColumnFonts MEMBER ColumnFonts)
  Q_PROPERTY(QStringList ColumnFontColor MEMBER ColumnFontColor)
  Q_PROPERTY(QStringList ColumnFontSize MEMBER ColumnFontSize)
  Q_PROPERTY(QStringList ColumnFontStyle MEMBER ColumnFontStyle)
  Q_PROPERTY(QStringList ColumnEditButtons MEMBER ColumnEditButtons)
  Q_PROPERTY(QStringList ColumnFieldNames MEMBER ColumnFieldNames)
  Q_PROPERTY(QStringList ColumnFieldLines MEMBER ColumnFieldLines)
  Q_PROPERTY(QStringList ColumnVisibleIF MEMBER ColumnVisibleIF)
  Q_PROPERTY(ControlTypes::TScrollStyle ScrollBars READ GetScrollBars WRITE SetScrollBars)
  Q_PROPERTY(QString RegistryKey MEMBER RegistryKey)
  Q_PROPERTY(QString RegistrySection MEMBER RegistrySection)
  Q_PROPERTY(int LayoutVersion MEMBER LayoutVersion)
  Q_PROPERTY(int LayoutVersionMinor MEMBER LayoutVersionMinor)
  Q_PROPERTY(int FixedColsRequired MEMBER FixedColsRequired)
  Q_PROPERTY(int VoRowHeight MEMBER VoRowHeight)
  Q_PROPERTY(int VoTitleHeight MEMBER VoTitleHeight)
  Q_PROPERTY(int LinesPerRow READ GetLinesPerRow WRITE SetLinesPerRow)
  Q_PROPERTY(bool HasScrollBars MEMBER HasScrollBars)
  Q_PROPERTY(TVODBGridStyle* GridStyle READ GetGridStyle)
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(int FixedColor MEMBER FixedColor)
  Q_PROPERTY(TVOFont* TitleFont READ GetTitleFont)
  Q_PROPERTY(ControlTypes::TVODBGridOptions Options READ GetOptions WRITE SetOptions)
  Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
  Q_PROPERTY(QObject* PopupMenu READ GetPopupMenu WRITE SetPopupMenu)

 public:
  explicit TVODBGrid(QWidget* parent = nullptr);
  ~TVODBGrid() override;

  QString DataSource;
  MethodName OnClickMethod;
  int TitleFontSize = 0;  // the title font's size at 100 %
  int GridZoom = 100;     // the zoom the grid's column widths and heights follow
  // The title font scales whether or not the grid takes its parent's font.
  void ScaleTo(int percent) override;

  // ---- Column lists: entry n of each belongs to the field of ColumnFields n ----
  QStringList ColumnFields, ColumnWidths, ColumnTitles, ColumnTitleVars, RealColumnWidths, ColumnColors,
      ColumnEnabled, ColumnFonts, ColumnFontColor, ColumnFontSize, ColumnFontStyle, ColumnEditButtons,
      ColumnFieldNames, ColumnFieldLines, ColumnVisibleIF;
  QString RegistryKey = QStringLiteral("Software\\Velmora Vivede Software\\Velmora Vivede\\Saved Grids");
  QString RegistrySection;
  int LayoutVersion = 1, LayoutVersionMinor = 1;
  int FixedColsRequired = 0, VoRowHeight = 0, VoTitleHeight = 0;
  bool HasScrollBars = false;
  int FixedColor = int(0x80000000u | 15);

  ControlTypes::TVODBGridOptions GetOptions() const { return options_; }
  // A whole-row selection edits nothing; the selection goes with multi-select.
  void SetOptions(ControlTypes::TVODBGridOptions options);
  bool GetReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  ControlTypes::TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(ControlTypes::TScrollStyle style);
  QObject* GetPopupMenu() const { return popupMenu_.data(); }
  void SetPopupMenu(QObject* menu) { popupMenu_ = qobject_cast<QMenu*>(menu); }
  int GetLinesPerRow() const { return linesPerRow_; }
  // A new line count saves the layout of the old one and restores the new one's.
  void SetLinesPerRow(int lines);
  TVODBGridStyle* GetGridStyle() const { return style_; }
  int GetColor() const { return color_; }
  void SetColor(int colour);
  TVOFont* GetTitleFont() const { return titleFont_; }

  // ---- Data ----
  // The data source whose data set the grid shows; the grid follows its events.
  void SetDataLink(TDataSource* source);
  TDataSource* DataLink() const;
  TDataSet* ActiveDataSet() const;
  // Lays the columns out from the lists and reads the records again.
  void LayoutChanged();
  // Layout changes inside a Begin/End pair are laid out once, at the last End.
  bool BeginLayoutChange();
  void EndLayoutChange();
  // The grid is following its data set (reading or moving to its record):
  // a move of the current cell now is none of the user's.
  bool Syncing() const { return reading_ || moving_; }
  const std::vector<TVOGridColumn>& Columns() const { return columns_; }
  // The text shown in a cell (its lines joined by CR LF).
  QString CellText(int row, int column) const;
  // The grid holds a window onto the data set: the rows it shows and a few
  // more on either side, read through the data set's cursor. The rows read
  // into it so far, all told (the tests hold the window to its size).
  qint64 FetchedRows() const { return fetchedRows_; }

  // ---- The cells as an item model (rows of the window, laid-out columns) ----
  QAbstractItemModel* model() const;
  QModelIndex currentIndex() const;
  // Makes a cell current: its record through the data set, its column through MoveCol.
  void setCurrentIndex(const QModelIndex& index);
  // The cell's rectangle in the viewport; empty when it is not on screen.
  QRect visualRect(const QModelIndex& index) const;
  QModelIndex indexAt(const QPoint& point) const;
  // Opens the in-place editor on a cell when the cell can be edited.
  void edit(const QModelIndex& index);
  int columnWidth(int column) const;
  QWidget* horizontalHeader() const { return titles_; }
  // The in-place editor, while it shows.
  class QLineEdit* Editor() const;

  // ---- Layout figures ----
  // Rows: the text line is "Wg"'s height plus 3 (and the grid line with row
  // lines); VoRowHeight at the zoom is each line's minimum.
  static int RowHeightFor(int textHeight, int linesPerRow, bool rowLines, int voRowHeight, int zoom);
  int DefaultRowHeight() const { return rowHeight_; }
  int TitleHeight() const;
  // Frozen data columns plus the indicator: the cells Tab and the arrows never reach.
  int FixedCols() const { return fixedCols_; }
  int HiddenFieldCount() const { return hiddenFieldCount_; }
  int IndicatorOffset() const;
  // The row under the mouse pointer (a screen row), -1 for none.
  int MouseRow() const { return mouseRow_; }
  // The rows shown in full.
  int VisibleRowCount() const;
  // The window row shown at the top.
  int TopRow() const { return topRow_; }

  // ---- Moves started from the grid ----
  // RowExit, the data set's move by distance and, when it moved, RowEnter.
  void MoveBy(int distance);
  // Selects a grid column (indicator counted), clamped past the frozen ones.
  void MoveCol(int gridColumn);
  void RowExit();
  void RowEnter();
  // Writes the editor's text into the current field. A date or time that does
  // not read sets StateCode 7, a value the field refuses 51; the field keeps
  // its value and false is returned.
  bool UpdateData();
  // Reads the data set again and comes back to the same record.
  void RefreshData();

  // ---- Multi-selection (bookmarks of the selected records) ----
  int SelectedCount() const { return int(selected_.size()); }
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool selected);
  void ClearSelection();
  void SelectAll();
  bool IsSelected(const QByteArray& mark) const;
  // The default of the Delete command: asks, then deletes the selected records or the current one.
  void DeleteRecords();

  // ---- Column lists ----
  // The list position whose field (without "%%%") is name and which shows at
  // lines (0: the current LinesPerRow); -1 when none.
  int ColumnIndexOfField(const QString& name, int lines = 0) const;
  bool ColumnShownForLines(int index, int lines = 0) const;
  int MaxLinesPerRow() const;
  // Moves entry from to position to in every list but ColumnWidths; the
  // lists are padded to ColumnFields first so they stay in step.
  void MoveEntry(int from, int to);
  void MoveColumn(int from, int to);
  // The named fields take, in the order named, the positions they held together.
  void SetColumnOrder(const QString& names);
  void ColumnsChanged();
  void FieldsChanged() { ColumnsChanged(); }
  // Shows or hides a laid-out column until the next layout.
  void SetColumnVisible(int column, bool visible);

  // ---- Layouts in the registry (vogridlayout.cpp) ----
  void SaveLayout(bool withLinesPerRow);
  bool RestoreLayout(bool withLinesPerRow);

  // ---- Command menu ----
  enum CommandItem {
    ciOpen, ciNew, ciEdit, ciDelete, ciSep1, ciPrint, ciExport, ciExportCSV, ciCopyClipboard, ciSep2, ciSave,
    ciDiscard, ciRefresh, ciSep3, ciSelectAll, ciClearSelect, ciSep4, ciSaveLayout, ciRestoreLayout, ciSep5,
    ciViewSettings, CommandItemCount
  };
  TVODBGridPopupMenu* CommandMenu() const { return commandMenu_; }
  TVOMenuItem* CommandMenuItem(CommandItem item) const { return items_[size_t(item)]; }
  // The top-level items shown and enabled for the data set's state, the
  // options and the programs bound; then the separators tidied.
  void UpdateMenuState();
  // The menu a right click on a data cell opens: the PopupMenu, else the command menu.
  QMenu* ActivePopup() const;
  // Opens it at a point of the grid (global coordinates).
  void PopUpAt(const QPoint& global);
  // The grid's action words in its VoParams bound to the command menu's items.
  void BindCommandItems();
  // After the stream is read: the command items take their words.
  Q_INVOKABLE void Loaded() { BindCommandItems(); }
  // The grid a command item (or an item of its submenu) belongs to.
  static TVODBGrid* OfCommandItem(const QObject* item);

  // Paints the title row (the title widget calls it).
  void PaintTitles(QPainter& painter);
  void TitlesMouse(QMouseEvent* event);

 signals:
  // The ellipsis button of the current cell was clicked (or Ctrl+Enter typed on it).
  void EditButtonClicked(TVODBGrid* grid);
  // The steps around the grid's own moves, for the screen's programs.
  void RowExitEvent(TVODBGrid* grid);
  void RowEnterEvent(TVODBGrid* grid);
  void ColExitEvent(TVODBGrid* grid);
  void ColEnterEvent(TVODBGrid* grid);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TVOGridModel;
  friend class TVOGridTitles;
  void BuildColumns();
  void UpdateGeometry();
  // Reads the window again around the current record, with before rows
  // above it where the table has them (-1: the margin).
  void ReadRows(int before = -1);
  int WindowRows() const;
  int RowOfBookmark(const QByteArray& mark) const;
  struct GridRow;
  void ReadCurrentInto(GridRow& row);
  // After a post of the record edited: its row read again, the window kept
  // when the record still stands between the same neighbours.
  void RowPosted();
  void ShowInsertRow();
  void ShowCurrentRow(int row);
  // The current cell, and a window the record moved off, catch up with the
  // data set once events are handled.
  void FollowPendingRow();
  void FollowDataSet(int event);
  void RunCommand(CommandItem item);
  QRect EditButtonRect(int row, int column) const;
  // Cell geometry: x of a laid-out column in the viewport (-1: not shown).
  int ColumnX(int column) const;
  int DataColumnAt(int x) const;
  int RowAt(int y) const;
  void EnsureColumnShown(int column);
  void EnsureRowShown(int row);
  void UpdateScrollBars();
  void PaintCells(QPainter& painter, const QRect& area);
  void PaintCell(QPainter& painter, int row, int column, const QRect& rect);
  void PaintIndicator(QPainter& painter, int row, const QRect& rect);
  bool HighlightCell(int row, int column) const;
  // Next or previous record (Down and Up) with the selection rules.
  void NextRecord(bool forward, bool select, bool extend);
  void NextCell(bool forward);
  void SelectionMove(const QByteArray& from, bool forward, bool extend);
  void ShowEditor(const QString& start = QString(), bool selectAll = true);
  void HideEditor();
  bool EditorShowing() const;
  bool CommitEditor();
  bool CanEditShow() const;
  bool CanEditModify() const;
  bool ConfirmDelete(int count);
  void DeleteCurrentOrSelected();
  void ResetLink();
  void ClickAt(const QPoint& point, Qt::KeyboardModifiers mods);
  void VerticalAction(int action);
  void PanBy(const QPoint& point, int state);
  void CancelEmptyInsert();

  class TVOGridModel* model_;
  TVOGridTitles* titles_;
  class QLineEdit* editor_ = nullptr;
  QPointer<TDataSource> link_;
  std::vector<TVOGridColumn> columns_;
  struct GridRow {
    QByteArray Mark;  // the record's bookmark
    std::vector<QString> Cells;
    std::vector<QByteArray> Pictures;  // by column: the bytes of a picture field
  };
  std::vector<GridRow> rows_;
  std::vector<QByteArray> selected_;  // bookmarks, in the order selected
  QByteArray anchor_;                 // where a Shift range began
  bool selecting_ = false;
  int selectionOffset_ = 0;  // records from the anchor to the current one
  QByteArray editedMark_;  // the record whose edit the grid has seen, until its post
  qint64 fetchedRows_ = 0;
  int recordRow_ = -1;  // the row of the data set's record, as last followed
  int topRow_ = 0;      // the window row on the top screen row
  int currentColumn_ = 0;  // the laid-out column of the current cell
  int leftColumn_ = 0;     // the first scrolling column shown past the frozen ones
  int fixedCols_ = 0, hiddenFieldCount_ = 0;
  int rowHeight_ = 18;
  int mouseRow_ = -1;
  int layoutLock_ = 0;
  bool layoutPending_ = false;
  bool followPending_ = false;
  bool stale_ = false, staleDown_ = false;  // the record moved off the window (down): read it again
  bool reading_ = false, moving_ = false;
  bool windowAtStart_ = false, windowAtEnd_ = false;  // the window holds the first (last) record
  bool inRowExit_ = false, inRowEnter_ = false, inColExit_ = false;
  bool widthsChangedByUser_ = false;
  int sizingColumn_ = -1, sizingFrom_ = 0, movingColumn_ = -1;
  QPoint panOrigin_;
  bool panStartedAtTop_ = false;
  ControlTypes::TVODBGridOptions options_;
  bool readOnly_ = false;
  ControlTypes::TScrollStyle scrollBars_ = ControlTypes::ssHorizontal;
  QPointer<QMenu> popupMenu_;
  int linesPerRow_ = 1;
  TVODBGridStyle* style_;
  int color_ = int(0x80000000u | 5);  // the window colour
  TVOFont* titleFont_;
  TVODBGridPopupMenu* commandMenu_;
  std::array<TVOMenuItem*, CommandItemCount> items_{};
};
