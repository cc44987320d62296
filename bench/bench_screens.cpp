// Loading a screen file into a screen window at 100 and 1,000 controls: the
// header, the component resource, the hidden settings components, the naming
// of unnamed controls and the event binding, then releasing it; items are
// controls, so the report gives the load time per control. Each run checks
// that every control arrived. With the data links of one table (relink and
// release) as a second measure, the load with the screen scaled to a fixed
// 150 % (the ScaleToRes setting) against the same load unscaled, and routing
// clicks on a button to a one-line program (items are clicks: the time per
// event), switching the active window of the real main window between two
// screens that each bring their own menu into its menu bar (items are
// switches; each checks the bar shows the menu of the screen switched to),
// and a 20-column grid that gets its stored layout back while its screen
// loads and then shows its linked table. The first paint of a loaded screen
// at 800 by 600 (items are paints) shows what a paint costs as the controls
// behind the visible ones grow.

#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>

#include "benchsize.h"
#include "benchsystem.h"
#include "controls/controls.h"
#include "database/datafiles.h"
#include "language/varstore.h"
#include "platform/database/database.h"
#include "interpreter/interpstate.h"
#include "runtime/folders.h"
#include "platform/database/datasource.h"
#include "platform/registry.h"
#include "screens/screens.h"
#include "shell/application.h"
#include "shell/mainform.h"
#include "shell/startup.h"

namespace {

StreamProperty Text(const char* name, const QString& value) { return {QString::fromLatin1(name), StreamValue::Str(value)}; }
StreamProperty Int(const char* name, qint64 value) { return {QString::fromLatin1(name), StreamValue::Integer(value)}; }

// A screen as the writer stores it: rows of labels, data edits, check boxes
// and buttons with their pairs, one table, and the usual hidden components.
QByteArray ScreenBytes(int controls, const QString& table) {
  StreamObject form;
  form.ClassName = QStringLiteral("TSysDBBrowseForm");
  form.Name = QStringLiteral("BrowseForm");
  form.Properties = {Int("Width", 800), Int("Height", 600), Text("Caption", QStringLiteral("Bench"))};
  static const char* classes[] = {"TVOLabel", "TVODBEdit", "TVOCheckBox", "TVOButton"};
  for (int i = 0; i < controls; ++i) {
    StreamObject c;
    c.ClassName = QString::fromLatin1(classes[i % 4]);
    c.Name = QStringLiteral("Control%1").arg(i);
    c.Properties = {Int("Left", 8 + (i % 4) * 150), Int("Top", 8 + (i / 4) * 24), Int("Width", 140), Int("Height", 21)};
    if (i % 4 == 1) c.Properties.push_back(Text("DataField", QStringLiteral("NAME")));
    else c.Properties.push_back(Text("Caption", QStringLiteral("Item %1").arg(i)));
    if (i % 4 >= 2) {
      c.Properties.push_back(Text("OnClickProg", QStringLiteral("SCREEN")));
      c.Properties.push_back(Text("OnClickLabel", QStringLiteral("L%1").arg(i)));
    }
    form.Children.push_back(c);
  }
  StreamObject t;
  t.ClassName = QStringLiteral("TTable");
  t.Name = QStringLiteral("Table1");
  t.Properties = {Text("TableName", table)};
  StreamObject s;
  s.ClassName = QStringLiteral("TDataSorcerer");
  s.Name = QStringLiteral("DataSorcerer1");
  s.Properties = {{QStringLiteral("DataSet"), StreamValue::Identifier(QStringLiteral("Table1"))}, Int("Tag", 1)};
  form.Children.push_back(t);
  form.Children.push_back(s);
  for (const char* hidden : {"VODummyCoordinatePanel", "ColourRememberingDummy", "ShowOnFlagRememberingDummy"}) {
    StreamObject h;
    h.ClassName = QStringLiteral("TVOPanel");
    h.Name = QString::fromLatin1(hidden);
    h.Properties = {Text("Caption", QStringLiteral("10|20"))};
    form.Children.push_back(h);
  }
  ScreenFileContent content;
  content.Form = form;
  content.TableId = QStringLiteral("BENCH.DB");
  return WriteScreenFile(content);
}

struct Fixture {
  QTemporaryDir dir;
  QString table, screen;
  explicit Fixture(int controls) {
    table = dir.filePath(QStringLiteral("BENCH.DB"));
    TTable t;
    t.TableName = table;
    t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    t.CreateTable();
    screen = dir.filePath(QStringLiteral("BENCH.SCR"));
    QFile f(screen);
    f.open(QIODevice::WriteOnly);
    f.write(ScreenBytes(controls, table));
  }
};

void BM_LoadScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  Fixture fx(controls);
  for (auto _ : state) {
    TSysDBBrowseForm form;
    Rt().ErrorCode = 0;
    form.SysDBBrowseOpen(fx.screen, QString(), 0);
    if (Rt().ErrorCode != 0 || !form.findChild<QWidget*>(QStringLiteral("Control%1").arg(controls - 1))) {
      state.SkipWithError("the screen did not load whole");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * controls);
}

// The first paint of a loaded screen shown at 800 by 600: only what the window
// shows is painted, so the time per paint should not follow the controls the
// screen holds (items are paints).
void BM_FirstPaintScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  Fixture fx(controls);
  TSysDBBrowseForm form;
  Rt().ErrorCode = 0;
  form.SysDBBrowseOpen(fx.screen, QString(), 0);
  if (Rt().ErrorCode != 0 || !form.findChild<QWidget*>(QStringLiteral("Control%1").arg(controls - 1))) {
    state.SkipWithError("the screen did not load whole");
    return;
  }
  form.resize(800, 600);
  form.show();
  QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    form.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  if (image.pixel(10, 10) == 0 && image.pixel(400, 300) == 0) state.SkipWithError("nothing was painted");
  state.SetItemsProcessed(state.iterations());
}

// Argument 1: 0 no scaling, 1 every control scaled to 150 % while loading.
void BM_LoadScaledScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  const bool scaled = state.range(1) != 0;
  Fixture fx(controls);
  Rt().ScaleToRes = scaled ? 150 : 0;
  const int wantWidth = scaled ? 210 : 140;
  for (auto _ : state) {
    TSysDBBrowseForm form;
    Rt().ErrorCode = 0;
    form.SysDBBrowseOpen(fx.screen, QString(), 0);
    auto* last = form.findChild<QWidget*>(QStringLiteral("Control%1").arg(controls - 1));
    if (Rt().ErrorCode != 0 || !last || last->width() != wantWidth) {
      state.SkipWithError("the screen did not load whole at its scale");
      break;
    }
  }
  Rt().ScaleToRes = 0;
  state.SetItemsProcessed(state.iterations() * controls);
}

void BM_LoadAndLinkScreen(benchmark::State& state) {
  const int controls = int(state.range(0));
  Fixture fx(controls);
  for (auto _ : state) {
    TSysDBBrowseForm form;
    Rt().ErrorCode = 0;
    form.SysDBBrowseOpen(fx.screen, QString(), 0);
    ValidateScreenDataConnections(&form);
    form.SortOutDataLinks();
    if (Rt().ErrorCode != 0 || !form.HasDataFile || DataFiles().OpenDataFileTable.Count() != 1) {
      state.SkipWithError("the screen did not link its table");
      break;
    }
    form.TidyUp();
  }
  state.SetItemsProcessed(state.iterations() * controls);
}

// Clicks on a button whose pair runs CLICK of CLICKS.PRG, which counts them.
void BM_RouteClicks(benchmark::State& state) {
  const int clicks = int(state.range(0));
  QTemporaryDir dir;
  StreamObject form;
  form.ClassName = QStringLiteral("TSysDBBrowseForm");
  form.Name = QStringLiteral("BrowseForm");
  StreamObject button;
  button.ClassName = QStringLiteral("TVOButton");
  button.Name = QStringLiteral("Go");
  button.Properties = {Text("Caption", QStringLiteral("Go")), Text("OnClickProg", QStringLiteral("CLICKS")),
                       Text("OnClickLabel", QStringLiteral("CLICK"))};
  form.Children.push_back(button);
  ScreenFileContent content;
  content.Form = form;
  const QString screen = dir.filePath(QStringLiteral("CLICKS.SCR"));
  QFile scr(screen), prg(dir.filePath(QStringLiteral("CLICKS.PRG")));
  if (!scr.open(QIODevice::WriteOnly) || !prg.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the fixture");
    return;
  }
  scr.write(WriteScreenFile(content));
  scr.close();
  prg.write("CLICK\tEV N=N+1\n\tRE\n");
  prg.close();
  FreshSystemWithMemoryFile(QStringLiteral("BENCH.MEM"), {{"N", "0"}});
  TSysDBBrowseForm window;
  Rt().ErrorCode = 0;
  window.SysDBBrowseOpen(screen, QString(), 0);
  auto* go = window.findChild<TVOButton*>(QStringLiteral("Go"));
  if (Rt().ErrorCode != 0 || !go) {
    state.SkipWithError("the screen did not load");
    return;
  }
  int64_t total = 0;
  for (auto _ : state) {
    for (int i = 0; i < clicks; ++i) go->click();
    total += clicks;
  }
  const QString file = Vars().CurrentMemoryFile();
  const int row = Vars().FindVar(file, QStringLiteral("N"));
  if (row < 0 || Vars().VarValue(file, row).toDouble() != double(total) || Rt().ErrorCode != 0)
    state.SkipWithError("a click did not run the program");
  state.SetItemsProcessed(total);
}

// A screen whose own menu has one top-level item of that caption.
QByteArray MenuScreenBytes(const QString& caption) {
  ScreenFileContent content;
  content.Form.ClassName = QStringLiteral("TSysDBBrowseForm");
  content.Form.Name = QStringLiteral("BrowseForm");
  content.Form.Properties = {Int("Width", 400), Int("Height", 300), Text("Caption", caption)};
  StreamObject panel;
  panel.ClassName = QStringLiteral("TMenuPanel");
  panel.Name = QStringLiteral("MenuPanel1");
  content.Form.Children.push_back(panel);
  StreamObject menu, top, item;
  menu.ClassName = QStringLiteral("TMainMenu");
  menu.Name = QStringLiteral("MainMenu1");
  top.ClassName = item.ClassName = QStringLiteral("TVOMenuItem");
  top.Name = QStringLiteral("Top1");
  top.Properties = {Text("Caption", caption)};
  item.Name = QStringLiteral("Item1");
  item.Properties = {Text("Caption", QStringLiteral("Go")), Text("OnClickProg", QStringLiteral("VOSCRIPT:EV N=1"))};
  top.Children.push_back(item);
  menu.Children.push_back(top);
  content.Menu = menu;
  return WriteScreenFile(content);
}

void BM_SwitchScreensWithMenus(benchmark::State& state) {
  const int switches = int(state.range(0));
  QTemporaryDir project;
  const QByteArray folder = project.path().toUtf8() + '/';
  const QString ini = project.filePath(QStringLiteral("bench.ini"));
  QFile f(ini), a(project.filePath(QStringLiteral("A.SCR"))), b(project.filePath(QStringLiteral("B.SCR")));
  if (!f.open(QIODevice::WriteOnly) || !a.open(QIODevice::WriteOnly) || !b.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the fixture");
    return;
  }
  f.write("[Velmora_Main]\r\nDefDirectory=" + folder + "\r\nDefScreenDir=" + folder + "\r\nDefProgramDir=" + folder +
          "\r\nDefMemDir=" + folder + "\r\n");
  f.close();
  a.write(MenuScreenBytes(QStringLiteral("&Orders")));
  a.close();
  b.write(MenuScreenBytes(QStringLiteral("&Stock")));
  b.close();
  ResetSystem();
  SetCommandLine({QStringLiteral("velmora"), ini});
  CreateApplicationForms();
  TSysIntMainForm* main = Forms().MainForm;
  if (!main || !main->StartupSucceeded()) {
    state.SkipWithError("the main window did not start");
    DestroyApplicationForms();
    return;
  }
  main->show();
  RunIssuedCommand(QStringLiteral("GE [A.SCR"));
  RunIssuedCommand(QStringLiteral("GE [B.SCR"));
  QList<QMdiSubWindow*> subs = main->MdiArea->subWindowList();
  if (subs.size() != 2) {
    state.SkipWithError("the screens did not open");
    DestroyApplicationForms();
    return;
  }
  // The caption each screen's menu shows in the bar.
  auto shows = [main](const QString& caption) {
    for (QAction* action : main->SysIntMainMenu->actions())
      if (action->text() == caption) return true;
    return false;
  };
  const QString captions[2] = {qobject_cast<TSysDBBrowseForm*>(subs[0]->widget())->windowTitle(),
                               qobject_cast<TSysDBBrowseForm*>(subs[1]->widget())->windowTitle()};
  bool right = true;
  int64_t total = 0;
  for (auto _ : state) {
    for (int i = 0; i < switches; ++i) {
      main->MdiArea->setActiveSubWindow(subs[i % 2]);
      right = right && shows(captions[i % 2]) && !shows(captions[1 - i % 2]);
    }
    total += switches;
  }
  if (!right) state.SkipWithError("the bar did not show the active screen's menu");
  state.SetItemsProcessed(total);
  DestroyApplicationForms();
  RemoveWorkingFolder();
}

// A screen whose 20-column grid gets its stored layout back while it loads
// (the screen names its registry key by an expression), then links its table
// of `rows` records, which the grid reads. Each run checks the restored order
// and the rows shown.
void BM_LoadGridLayoutScreen(benchmark::State& state) {
  const int rows = int(state.range(0));
  QTemporaryDir dir;
  const QString table = dir.filePath(QStringLiteral("WIDE.DB"));
  QStringList fields, widths, stored;
  {
    TTable t;
    t.TableName = table;
    for (int i = 0; i < 20; ++i) {
      fields << QStringLiteral("F%1").arg(i);
      widths << QStringLiteral("60");
      t.FieldDefs.Add(fields.last(), ftString, 10);
    }
    t.CreateTable();
    t.Open();
    for (int r = 0; r < rows; ++r) {
      t.Append();
      for (int i = 0; i < 20; ++i) t.Fields(i)->SetAsString(QStringLiteral("R%1C%2").arg(r).arg(i));
      t.Post();
    }
    t.Close();
  }
  for (qsizetype i = fields.size() - 1; i >= 0; --i) stored << fields[i];
  StreamObject form;
  form.ClassName = QStringLiteral("TSysDBBrowseForm");
  form.Name = QStringLiteral("BrowseForm");
  StreamObject tableObject;
  tableObject.ClassName = QStringLiteral("TTable");
  tableObject.Name = QStringLiteral("Table1");
  tableObject.Properties = {Text("TableName", table)};
  StreamObject source;
  source.ClassName = QStringLiteral("TDataSorcerer");
  source.Name = QStringLiteral("DataSorcerer1");
  source.Properties = {{QStringLiteral("DataSet"), StreamValue::Identifier(QStringLiteral("Table1"))}, Int("Tag", 1)};
  auto list = [](const char* name, const QStringList& items) {
    StreamValue v;
    v.Type = StreamValueType::List;
    for (const QString& item : items) v.List.push_back(StreamValue::Str(item));
    return StreamProperty{QString::fromLatin1(name), v};
  };
  StreamValue options;
  options.Type = StreamValueType::Set;
  options.Set = {QStringLiteral("dgTitles"), QStringLiteral("dgSaveLayout")};
  StreamObject grid;
  grid.ClassName = QStringLiteral("TVODBGrid");
  grid.Name = QStringLiteral("Grid1");
  grid.Properties = {Int("Width", 700), Int("Height", 400), Text("DataSource", QStringLiteral("DataSorcerer1")),
                     list("ColumnFields", fields), list("RealColumnWidths", widths),
                     {QStringLiteral("Options"), options}};
  StreamObject key;
  key.ClassName = QStringLiteral("TVOPanel");
  key.Name = QStringLiteral("RegistryKey");
  key.Properties = {Text("Caption", QStringLiteral("\"BENCH\""))};
  form.Children = {tableObject, source, grid, key};
  ScreenFileContent content;
  content.Form = form;
  const QString screen = dir.filePath(QStringLiteral("WIDE.SCR"));
  QFile f(screen);
  if (!f.open(QIODevice::WriteOnly)) {
    state.SkipWithError("cannot write the fixture");
    return;
  }
  f.write(WriteScreenFile(content));
  f.close();
  {
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    Registry reg;
    reg.OpenKey(QStringLiteral("\\Software\\Velmora Vivede Software\\Velmora Vivede\\BENCH\\Form LayOut\\WIDE.SCR\\Grid1\\1.1\\DEFAULT"), true);
    reg.WriteString(QStringLiteral("Line1Fields"), stored.join(u','));
    reg.WriteString(QStringLiteral("Line1Widths%1x%2").arg(size.width()).arg(size.height()), widths.join(u','));
  }
  for (auto _ : state) {
    TSysDBBrowseForm window;
    Rt().ErrorCode = 0;
    window.SysDBBrowseOpen(screen, QString(), 0);
    ValidateScreenDataConnections(&window);
    window.SortOutDataLinks();
    auto* g = window.findChild<TVODBGrid*>(QStringLiteral("Grid1"));
    // The linked table stands on a blank new record; without it the grid reads its window of records.
    if (g && g->DataLink() && g->DataLink()->DataSet()) g->DataLink()->DataSet()->Cancel();
    // The grid holds the rows it shows and a margin, not the whole table.
    const int shown = g ? g->model()->rowCount() : 0;
    if (Rt().ErrorCode != 0 || !g || g->ColumnFields != stored || shown < std::min<int64_t>(rows, 10) || shown > rows ||
        g->model()->columnCount() != 20) {
      state.SkipWithError("the grid did not come back in its stored layout");
      break;
    }
    window.TidyUp();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace

BENCHMARK(BM_SwitchScreensWithMenus)->Arg(BenchSize(1000, 10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteClicks)->Arg(BenchSize(10000, 100))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScreen)->ArgsProduct({SizesUpTo({100, 1000})})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaintScreen)->ArgsProduct({SizesUpTo({100, 1000, 10000})})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScaledScreen)->ArgsProduct({SizesUpTo({100, 1000}), {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndLinkScreen)->ArgsProduct({SizesUpTo({100, 1000})})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGridLayoutScreen)->ArgsProduct({SizesUpTo({100, 1000})})->Unit(benchmark::kMillisecond);

VELMORA_BENCHMARK_MAIN();
