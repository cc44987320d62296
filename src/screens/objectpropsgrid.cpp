// The grid and window properties by name: the data grid's options, its
// column lists by column number or field name, its layouts, CSV export and
// row selection through the grid's public face; the windows' state, frame,
// buttons, menu, tool bar and zoom (rows of the table in objectpropsrows.h).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QSaveFile>

#include "controls/vocontrols.h"
#include "core/convert.h"
#include "core/statuscodes.h"
#include "interpreter/interpstate.h"
#include "memfiles/memeditor.h"
#include "platform/database/dataset.h"
#include "platform/database/fields.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "screens/browseform.h"
#include "screens/objectpropsrows.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

using namespace objprops;
using ControlTypes::TVODBGridOption;

namespace {

// ---- The grid ----

TVODBGrid* PropGridOf(Call& c) {
  // Casts the called object to the data grid; on failure it reports NoProperty and returns null,
  // so every caller below stops at a null result without reporting anything more.
  auto* grid = qobject_cast<TVODBGrid*>(c.Object);
  if (!grid) NoProperty(c);
  return grid;
}

// The yes/no value is parsed before the object is checked, so a bad value is reported even on an
// object that is not a grid. The options are read, changed in one flag and written back, so the
// other flags keep their settings.
void SetGridOption(Call& c, TVODBGridOption option) {
  bool on = false;
  if (!YesNo(c, on)) return;
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  auto options = grid->GetOptions();
  options.setFlag(option, on);
  grid->SetOptions(options);
}
// Leaves the result unset when the object is not a grid.
void GetGridOption(Call& c, TVODBGridOption option) {
  if (TVODBGrid* grid = PropGridOf(c)) c.Result = YN(grid->GetOptions().testFlag(option));
}

// The entry of the column named after the prefix in list: by number from 1,
// else by field name; -1 with 48 when there is none.
int PropColumnEntry(Call& c, const TVODBGrid* grid, const QStringList& list, bool* byNumber = nullptr) {
  // An argument counts as a number only when it is non-empty, unchanged by KeepDigits, has no
  // leading minus and parses above zero. For example "3" gives entry 2, while "0" is looked up as
  // a field name.
  const QString& a = c.Arg;
  const bool number = !a.isEmpty() && KeepDigits(a) == a && !a.startsWith(u'-') && a.toInt() > 0;
  if (byNumber) *byNumber = number;
  const int entry = number ? a.toInt() - 1 : grid->ColumnIndexOfField(a);
  // The range is checked against the list passed in, not the grid's column count, and a failed
  // field lookup gives -1, so both cases land here.
  if (entry < 0 || entry >= list.size()) {
    BadValue(c);
    return -1;
  }
  return entry;
}

// The list is passed as a pointer to a member, so this one routine serves the titles, widths and
// colours. ColumnsChanged runs only after a successful write.
void SetColumnEntry(Call& c, QStringList TVODBGrid::*list, const QString& value) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const int entry = PropColumnEntry(c, grid, grid->*list);
  if (entry < 0) return;
  (grid->*list)[entry] = value;
  grid->ColumnsChanged();
}
void GetColumnEntry(Call& c, QStringList TVODBGrid::*list) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const int entry = PropColumnEntry(c, grid, grid->*list);
  if (entry >= 0) c.Result = (grid->*list)[entry];
}

// Only the exact upper-case text "DEFAULT" is kept as it is. Any other value, including "default",
// is stored as the decimal text of ColourValue.
void SetColumnColour(Call& c) {
  const QString stored = c.Value == QLatin1String("DEFAULT") ? c.Value : QString::number(ColourValue(c.Value));
  SetColumnEntry(c, &TVODBGrid::ColumnColors, stored);
}

// A hidden column is marked by a "%%%" prefix on its field name in ColumnFields. For example,
// showing "%%%NAME" turns it back into "NAME".
void SetVisibleColumn(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const int entry = PropColumnEntry(c, grid, grid->ColumnFields);
  bool on = false;
  if (entry < 0 || !YesNo(c, on)) return;
  QString& field = grid->ColumnFields[entry];
  const bool hidden = field.startsWith(QLatin1String("%%%"));
  // Asking for the state the column already has returns early, so LayoutChanged is not called.
  if (on == !hidden) return;
  if (on) field.remove(0, 3);
  else field.prepend(QLatin1String("%%%"));
  grid->LayoutChanged();
}
void GetVisibleColumn(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const int entry = PropColumnEntry(c, grid, grid->ColumnFields);
  if (entry >= 0) c.Result = YN(!grid->ColumnFields[entry].startsWith(QLatin1String("%%%")));
}

// ColumnEnabled holds the texts "True" or "False", so read-only is stored as the inverse, with
// "False" meaning read-only.
void SetReadOnlyColumn(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const int entry = PropColumnEntry(c, grid, grid->ColumnEnabled);
  bool on = false;
  if (entry < 0 || !YesNo(c, on)) return;
  grid->ColumnEnabled[entry] = on ? QStringLiteral("False") : QStringLiteral("True");
  grid->ColumnsChanged();
}
void GetReadOnlyColumn(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const int entry = PropColumnEntry(c, grid, grid->ColumnEnabled);
  // Any text other than exactly "True", an empty entry for example, reads as read-only.
  if (entry >= 0) c.Result = YN(grid->ColumnEnabled[entry] != QLatin1String("True"));
}

// A position that is no number, or a negative one, moves nothing and is 48.
void SetColumnPos(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const int entry = PropColumnEntry(c, grid, grid->ColumnFields);
  if (entry < 0) return;
  int position = 0;
  if (!WholeNumber(c, position, false)) return;
  if (position >= grid->ColumnFields.size()) return;
  grid->MoveEntry(entry, position);
  grid->ColumnsChanged();
}
// A numbered argument is echoed back as given, but a field name gives the zero-based entry. For
// example COLUMNPOS_3 reads "3", while COLUMNPOS_NAME for the third column reads "2".
void GetColumnPos(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  bool byNumber = false;
  const int entry = PropColumnEntry(c, grid, grid->ColumnFields, &byNumber);
  if (entry >= 0) c.Result = byNumber ? c.Arg : QString::number(entry);
}

// Each listed field is moved to the next position in turn, and blank items are skipped. For
// example "B, A" on columns A,B,C moves B to 0, giving B,A,C; A is then already at 1 and stays. An
// unknown name stops with BadValue, keeps the moves already made, and skips ColumnsChanged.
void SetColumnOrder(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  const QStringList names = c.Value.split(u',');
  int position = 0;
  for (const QString& raw : names) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) continue;
    const int entry = grid->ColumnIndexOfField(name);
    if (entry < 0) return BadValue(c);
    if (entry != position) grid->MoveEntry(entry, position);
    ++position;
  }
  grid->ColumnsChanged();
}

// The records of the grid's data set as lines of the columns shown.
QStringList PropGridRecordLines(TVODBGrid* grid, QChar separator, bool quoted, bool titles) {
  // Columns whose field is not in the data set are skipped for both the titles and the cells, so
  // every line has the same number of items.
  QStringList lines;
  TDataSet* data = grid->ActiveDataSet();
  // The exception is not caught here; it reaches the property's caller.
  if (!data) throw std::runtime_error("the grid shows no data");
  std::vector<TField*> fields;
  QStringList titleLine;
  for (const TVOGridColumn& column : grid->Columns()) {
    TField* field = data->FindField(column.FieldName);
    if (!field) continue;
    fields.push_back(field);
    titleLine << (quoted ? QuoteWith(column.Title, u'"') : column.Title);
  }
  if (titles) lines << titleLine.join(separator);
  // The grid's record is put back afterwards, and the controls follow again whatever happens.
  struct ControlsBack {
    TDataSet* Data;
    TBookmark Place;
    ~ControlsBack() {
      try {
        if (!Place.isEmpty()) Data->GotoBookmark(Place);
      } catch (const std::exception&) {
        // a record with no bookmark (a blank new one) leaves the set on its first record
      }
      Data->EnableControls();
    }
  };
  // The bookmark is taken before the controls are disabled. If no bookmark can be had, it stays
  // empty and no move back is tried.
  TBookmark place;
  try {
    place = data->GetBookmark();
  } catch (const std::exception&) {
  }
  data->DisableControls();
  // This is built right after DisableControls, so every disable is paired with exactly one
  // EnableControls.
  ControlsBack back{data, place};
  // The export always starts at the first record, whatever record the grid is on.
  data->First();
  while (!data->Eof()) {
    QStringList cells;
    for (TField* f : fields) cells << (quoted ? QuoteWith(f->AsString(), u'"') : f->AsString());
    lines << cells.join(separator);
    data->Next();
  }
  return lines;
}

// The value "Y" or "N" only switches the grid's export option. Any other value is taken as a file
// name to write. A title line is written when the command's OptAll is set.
void SetCsvFile(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  if (c.Upper == QLatin1String("Y") || c.Upper == QLatin1String("N")) {
    auto options = grid->GetOptions();
    options.setFlag(ControlTypes::dgExport, c.Upper == QLatin1String("Y"));
    return grid->SetOptions(options);
  }
  const QStringList lines = PropGridRecordLines(grid, u',', true, Interp().Cmd.OptAll);
  // A bare name goes to the project's folder, as the other files a program writes.
  const QString& folder = Rt().DefDirectory;
  // A name with a folder part, or any name when DefDirectory is empty, is used as given. Otherwise
  // the name is appended to the folder after WithTrailingBackslash.
  const QString name = HasFolderPart(c.Value) || folder.isEmpty() ? c.Value : WithTrailingBackslash(folder) + c.Value;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed open
  // or commit leaves any existing file as it was.
  QSaveFile file(LocalFileName(name));
  if (!file.open(QIODevice::WriteOnly)) return BadValue(c);
  // Lines are encoded as UTF-8 and end with CR LF.
  for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
  if (!file.commit()) BadValue(c);
}

// As with the CSV file, "Y" or "N" only switches the export option. Any other value copies the
// records as tab-separated, unquoted cells, with a line end after every line, the last one
// included.
void SetCopyToClip(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  if (c.Upper == QLatin1String("Y") || c.Upper == QLatin1String("N")) {
    auto options = grid->GetOptions();
    options.setFlag(ControlTypes::dgExport, c.Upper == QLatin1String("Y"));
    return grid->SetOptions(options);
  }
  const QStringList lines = PropGridRecordLines(grid, u'\t', false, Interp().Cmd.OptAll);
  QApplication::clipboard()->setText(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

// On a browse form, the value "Y" saves or restores all of its grid layouts and "N" does nothing.
// On a grid, "N" clears the save-layout option for both SAVELAYOUT and LOADLAYOUT.
void SetLayout(Call& c, bool save) {
  bool on = false;
  if (!YesNo(c, on)) return;
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) {
    if (on) save ? form->SaveGridLayouts() : form->RestoreGridLayouts();
    return;
  }
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  if (on) {
    if (save) grid->SaveLayout(true);
    else grid->RestoreLayout(true);
    return;
  }
  auto options = grid->GetOptions();
  options.setFlag(ControlTypes::dgSaveLayout, false);
  grid->SetOptions(options);
}
// A browse form gives no result and no error.
void GetLayout(Call& c) {
  if (Is<TSysDBBrowseForm>(c.Object)) return;
  GetGridOption(c, ControlTypes::dgSaveLayout);
}

// Gives -1 when the grid has no current cell.
int PropCurrentGridRow(TVODBGrid* grid) { return grid->currentIndex().isValid() ? grid->currentIndex().row() : -1; }

// Without a current row, the call does nothing and reports no error.
void SetRowSelected(Call& c) {
  bool on = false;
  if (!YesNo(c, on)) return;
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  if (PropCurrentGridRow(grid) < 0) return;
  grid->SetCurrentRowSelected(on);
}
void GetRowSelected(Call& c) {
  TVODBGrid* grid = PropGridOf(c);
  if (!grid) return;
  c.Result = YN(PropCurrentGridRow(grid) >= 0 && grid->CurrentRowSelected());
}

// A tree view keeps the inverse in its HideSelection property. Every other object is treated as a
// grid.
void SetShowSelect(Call& c) {
  bool on = false;
  if (!YesNo(c, on)) return;
  if (auto* tree = qobject_cast<TVOTreeView*>(c.Object)) return void(tree->setProperty("HideSelection", !on));
  SetGridOption(c, ControlTypes::dgAlwaysShowSelection);
}
void GetShowSelect(Call& c) {
  if (auto* tree = qobject_cast<TVOTreeView*>(c.Object)) return void(c.Result = YN(!tree->property("HideSelection").toBool()));
  GetGridOption(c, ControlTypes::dgAlwaysShowSelection);
}

// ---- Windows ----

QWidget* PropWindowOf(Call& c) {
  // Returns c.Widget rather than c.Object. It relies on IsWindow having accepted the object.
  if (!IsWindow(c.Object)) {
    NoProperty(c);
    return nullptr;
  }
  return c.Widget;
}
// A main window is its own frame; any other window goes through WindowFrame.
QWidget* PropFrameOf(QWidget* w) { return qobject_cast<QMainWindow*>(w) ? w : WindowFrame(w); }

// In Qt, changing window flags hides a visible widget, so it is shown again. A window that was
// hidden stays hidden.
void PropSetWindowFlag(QWidget* frame, Qt::WindowType flag, bool on) {
  const bool shown = frame->isVisible();
  frame->setWindowFlag(flag, on);
  if (shown) frame->show();
}

// The value is compared in upper case, so any case is accepted. FULLSCREEN acts on the inner
// widget through MaximiseInClient rather than on the frame's state.
void SetState(Call& c) {
  QWidget* w = PropWindowOf(c);
  if (!w) return;
  QWidget* frame = PropFrameOf(w);
  if (c.Upper == QLatin1String("MAXIMIZED")) frame->setWindowState(Qt::WindowMaximized);
  else if (c.Upper == QLatin1String("MINIMIZED")) frame->setWindowState(Qt::WindowMinimized);
  else if (c.Upper == QLatin1String("NORMAL")) frame->setWindowState(Qt::WindowNoState);
  else if (c.Upper == QLatin1String("FULLSCREEN")) MaximiseInClient(w);
  else BadValue(c);
}
void GetState(Call& c) {
  QWidget* w = PropWindowOf(c);
  if (!w) return;
  // WindowActive is masked off so that an active window still matches. Combined states, or full
  // screen, read as "Unknown".
  const Qt::WindowStates s = PropFrameOf(w)->windowState() & ~Qt::WindowActive;
  if (s == Qt::WindowNoState) c.Result = QStringLiteral("Normal");
  else if (s == Qt::WindowMinimized) c.Result = QStringLiteral("Minimized");
  else if (s == Qt::WindowMaximized) c.Result = QStringLiteral("Maximized");
  else c.Result = QStringLiteral("Unknown");
}

void SetWindowYesNo(Call& c, Qt::WindowType flag) {
  QWidget* w = PropWindowOf(c);
  bool on = false;
  if (!w || !YesNo(c, on)) return;
  PropSetWindowFlag(PropFrameOf(w), flag, on);
}
void GetWindowYesNo(Call& c, Qt::WindowType flag) {
  if (QWidget* w = PropWindowOf(c)) c.Result = YN(PropFrameOf(w)->windowFlags().testFlag(flag));
}

void SetHeaderless(Call& c) {
  QWidget* w = PropWindowOf(c);
  bool on = false;
  if (!w || !YesNo(c, on)) return;
  PropSetWindowFlag(PropFrameOf(w), Qt::FramelessWindowHint, on);
}

// Turning sizing off pins the frame to its current size. Turning it on removes both the minimum
// and maximum limits.
void SetSizeable(Call& c) {
  QWidget* w = PropWindowOf(c);
  bool on = false;
  if (!w || !YesNo(c, on)) return;
  QWidget* frame = PropFrameOf(w);
  if (on) {
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    frame->setFixedSize(frame->size());
  }
}
// A window reads as sizeable whenever its minimum and maximum sizes differ, whatever set them.
void GetSizeable(Call& c) {
  if (QWidget* w = PropWindowOf(c)) c.Result = YN(PropFrameOf(w)->minimumSize() != PropFrameOf(w)->maximumSize());
}

// A browse form also takes the value as its AutoScroll. Every window records it in the
// VoScrollBars dynamic property.
void SetScrollBars(Call& c) {
  QWidget* w = PropWindowOf(c);
  bool on = false;
  if (!w || !YesNo(c, on)) return;
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(w)) form->AutoScroll = on;
  w->setProperty("VoScrollBars", on);
}
void GetScrollBars(Call& c) {
  QWidget* w = PropWindowOf(c);
  if (!w) return;
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(w)) return void(c.Result = YN(form->AutoScroll));
  const QVariant v = w->property("VoScrollBars");
  // A window whose property was never set reads as having scroll bars.
  c.Result = YN(!v.isValid() || v.toBool());
}

// Only document and screen windows with a frame take a system menu; any other
// window ignores the property, whatever the value.
void SetSysMenu(Call& c) {
  // The check for which windows take the property comes before the value is parsed, so a bad value
  // on any other window reports nothing.
  QWidget* w = PropWindowOf(c);
  if (!w) return;
  auto* screen = qobject_cast<TSysDBBrowseForm*>(w);
  const bool takes = (screen && !screen->Headless) || Is<TSysWPEditForm>(w);
  if (!takes) return;
  bool on = false;
  if (!YesNo(c, on)) return;
  if (screen) screen->SystemMenu = on;
  PropSetWindowFlag(PropFrameOf(w), Qt::WindowSystemMenuHint, on);
}
// A browse form reads its stored SystemMenu field, not the frame's flag.
void GetSysMenu(Call& c) {
  QWidget* w = PropWindowOf(c);
  if (!w) return;
  if (auto* screen = qobject_cast<TSysDBBrowseForm*>(w)) return void(c.Result = YN(screen->SystemMenu));
  c.Result = YN(PropFrameOf(w)->windowFlags().testFlag(Qt::WindowSystemMenuHint));
}

void SetModified(Call& c) {
  auto* doc = qobject_cast<TSysWPEditForm*>(c.Object);
  if (!doc) return NoProperty(c);
  bool on = false;
  if (YesNo(c, on)) doc->SysWPEditor->Modified = on;
}
void GetModified(Call& c) {
  auto* doc = qobject_cast<TSysWPEditForm*>(c.Object);
  if (!doc) return NoProperty(c);
  c.Result = YN(doc->SysWPEditor->Modified);
}

void SetMenu(Call& c) {
  auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object);
  if (!form) return NoProperty(c);
  form->LoadMenuFile(c.Value);
}
void GetMenu(Call& c) {
  auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object);
  if (!form) return NoProperty(c);
  c.Result = form->MenuFile;
}

void SetToolbar(Call& c) {
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) return form->LoadScreenToolbar(c.Value);
  // The document, program and memory-file windows load their own tool bar files
  // through services that are not in yet.
  if (Is<TSysWPEditForm, TSysProgEditForm, TSysMemEditor>(c.Object)) return ReportNotSupported();
  NoProperty(c);
}
void GetToolbar(Call& c) {
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) return void(c.Result = form->ToolbarFile);
  if (auto* mem = qobject_cast<TSysMemEditor*>(c.Object)) return void(c.Result = mem->ToolbarFileName);
  if (Is<TSysWPEditForm, TSysProgEditForm>(c.Object)) return;
  NoProperty(c);
}

// The number is parsed before the object is checked, and negative numbers are accepted. The layout
// is updated after the zoom dialog.
void SetZoom(Call& c) {
  int n = 0;
  if (!WholeNumber(c, n, true)) return;
  auto* doc = qobject_cast<TSysWPEditForm*>(c.Object);
  if (!doc) return NoProperty(c);
  ShowZoomDialog(doc, n);
  doc->SysWPUpdateLayout();
}
void GetZoom(Call& c) {
  auto* doc = qobject_cast<TSysWPEditForm*>(c.Object);
  if (!doc) return NoProperty(c);
  c.Result = QString::number(doc->Zoom);
}

// The value is stored as given, with no check.
void SetRegistry(Call& c, bool key) {
  auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object);
  if (!form) return NoProperty(c);
  (key ? form->RegistryKey : form->RegistrySection) = c.Value;
}
void GetRegistry(Call& c, bool key) {
  auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object);
  if (!form) return NoProperty(c);
  c.Result = key ? form->RegistryKey : form->RegistrySection;
}

// Each row pairs a property name and its match kind with a setter and a getter; SELECTEDFIELD has
// no setter. Getters that only call PropGridOf give no value but still report NoProperty on
// objects that are not grids.
const Row kGridAndWindowRows[] = {
    {"ROWSELECT", Match::Exact, [](Call& c) { SetGridOption(c, ControlTypes::dgRowSelect); },
     [](Call& c) { GetGridOption(c, ControlTypes::dgRowSelect); }},
    {"SHOWSELECT", Match::Exact, SetShowSelect, GetShowSelect},
    {"MULTISELECT", Match::Exact, [](Call& c) { SetGridOption(c, ControlTypes::dgMultiSelect); },
     [](Call& c) { GetGridOption(c, ControlTypes::dgMultiSelect); }},
    {"SAVELAYOUT", Match::Exact, [](Call& c) { SetLayout(c, true); }, GetLayout},
    {"LOADLAYOUT", Match::Exact, [](Call& c) { SetLayout(c, false); }, GetLayout},
    {"TITLEOFCOLUMN_", Match::Numbered, [](Call& c) { SetColumnEntry(c, &TVODBGrid::ColumnTitles, c.Value); },
     [](Call& c) { GetColumnEntry(c, &TVODBGrid::ColumnTitles); }},
    {"WIDTHOFCOLUMN_", Match::Numbered,
     [](Call& c) { SetColumnEntry(c, &TVODBGrid::RealColumnWidths, IsFloatText(c.Value) ? RoundNumberText(c.Value) : c.Value); },
     [](Call& c) { GetColumnEntry(c, &TVODBGrid::RealColumnWidths); }},
    {"COLOUROFCOLUMN_", Match::Numbered, SetColumnColour, [](Call& c) { GetColumnEntry(c, &TVODBGrid::ColumnColors); }},
    {"VISIBLECOLUMN_", Match::Numbered, SetVisibleColumn, GetVisibleColumn},
    {"READONLYCOLUMN_", Match::Numbered, SetReadOnlyColumn, GetReadOnlyColumn},
    {"COLUMNPOS_", Match::Numbered, SetColumnPos, GetColumnPos},
    {"COLUMNORDER", Match::Leading, SetColumnOrder,
     [](Call& c) {
       // The reading lists the raw field names, hidden "%%%" markers included, one per CR LF line,
       // while the setter takes commas.
       if (TVODBGrid* grid = PropGridOf(c)) c.Result = grid->ColumnFields.join(QLatin1String("\r\n"));
     }},
    {"LINESPERROW", Match::Leading,
     [](Call& c) {
       // Negative numbers are rejected by WholeNumber before the grid is checked.
       int n = 0;
       if (!WholeNumber(c, n, false)) return;
       if (TVODBGrid* grid = PropGridOf(c)) grid->SetLinesPerRow(n);
     },
     [](Call& c) {
       if (TVODBGrid* grid = PropGridOf(c)) c.Result = QString::number(grid->GetLinesPerRow());
     }},
    {"EXPORT", Match::Leading, [](Call& c) { SetGridOption(c, ControlTypes::dgExport); },
     [](Call& c) { GetGridOption(c, ControlTypes::dgExport); }},
    {"CSVFILE", Match::Leading, SetCsvFile, [](Call& c) { PropGridOf(c); }},
    {"COPYTOCLIP", Match::Leading, SetCopyToClip, [](Call& c) { PropGridOf(c); }},
    {"ROWSELECTED", Match::Exact, SetRowSelected, GetRowSelected},
    {"ROWSELECTCOUNT", Match::Exact,
     [](Call& c) {
       // Any accepted number clears the whole selection.
       int n = 0;
       if (!WholeNumberNoDecimals(c, n, false)) return;
       if (TVODBGrid* grid = PropGridOf(c)) grid->ClearSelection();
     },
     [](Call& c) {
       TVODBGrid* grid = PropGridOf(c);
       if (grid) c.Result = QString::number(grid->SelectedCount());
     }},
    {"VISIBLEROWCOUNT", Match::Exact,
     [](Call& c) {
       int n = 0;
       if (WholeNumberNoDecimals(c, n, false)) PropGridOf(c);
     },
     [](Call& c) {
       TVODBGrid* grid = PropGridOf(c);
       if (!grid) return;
       // The row height is clamped to 1 so the division cannot fail. For example, a 200-pixel
       // viewport with 20-pixel rows gives 10, capped at 6 if the model has six rows.
       const int rowHeight = std::max(1, grid->DefaultRowHeight());
       c.Result = QString::number(std::min(grid->model() ? grid->model()->rowCount() : 0, grid->viewport()->height() / rowHeight));
     }},
    {"SCROLLBY", Match::Exact,
     [](Call& c) {
       // Negative numbers are accepted. The data set's current record moves by n, and a grid with
       // no data set does nothing.
       int n = 0;
       if (!WholeNumberNoDecimals(c, n, true)) return;
       TVODBGrid* grid = PropGridOf(c);
       if (grid && grid->ActiveDataSet()) grid->ActiveDataSet()->MoveBy(n);
     },
     [](Call& c) { PropGridOf(c); }},
    {"SELECTEDFIELD", Match::Exact, nullptr,
     [](Call& c) {
       // The view column of the current cell indexes Columns(). No current cell, or a column
       // outside Columns(), leaves the result unset.
       TVODBGrid* grid = PropGridOf(c);
       if (!grid || !grid->currentIndex().isValid()) return;
       const int column = grid->currentIndex().column();
       if (column >= 0 && size_t(column) < grid->Columns().size()) c.Result = grid->Columns()[size_t(column)].FieldName;
     }},
    {"STATE", Match::Exact, SetState, GetState},
    {"HEADERLESS", Match::Exact, SetHeaderless,
     [](Call& c) {
       // Reads back the frame flag that SetHeaderless sets.
       if (QWidget* w = PropWindowOf(c)) c.Result = YN(PropFrameOf(w)->windowFlags().testFlag(Qt::FramelessWindowHint));
     }},
    {"SIZEABLE", Match::Exact, SetSizeable, GetSizeable},
    {"SCROLLBARS", Match::Exact, SetScrollBars, GetScrollBars},
    {"MAXBUTTON", Match::Exact, [](Call& c) { SetWindowYesNo(c, Qt::WindowMaximizeButtonHint); },
     [](Call& c) { GetWindowYesNo(c, Qt::WindowMaximizeButtonHint); }},
    {"MINBUTTON", Match::Exact, [](Call& c) { SetWindowYesNo(c, Qt::WindowMinimizeButtonHint); },
     [](Call& c) { GetWindowYesNo(c, Qt::WindowMinimizeButtonHint); }},
    {"SYSMENU", Match::Exact, SetSysMenu, GetSysMenu},
    {"MODIFIED", Match::Exact, SetModified, GetModified},
    {"MENU", Match::Exact, SetMenu, GetMenu},
    {"TOOLBAR", Match::Exact, SetToolbar, GetToolbar},
    {"ZOOM", Match::Exact, SetZoom, GetZoom},
    {"REGISTRYKEY", Match::Exact, [](Call& c) { SetRegistry(c, true); }, [](Call& c) { GetRegistry(c, true); }},
    {"REGISTRYSECTION", Match::Exact, [](Call& c) { SetRegistry(c, false); }, [](Call& c) { GetRegistry(c, false); }},
};

}  // namespace

// Exposes the table as a span over the static array, which stays valid for the program's lifetime.
std::span<const Row> objprops::GridAndWindowRows() { return kGridAndWindowRows; }
