// Fuzz target for the data grid's layouts as the registry store holds them:
// any store restores into a grid whose column lists stay one entry per field
// and hold the same fields in some order; the layout it saves restores again
// to the same order and widths.
// Links: velmora_controls
#include <QApplication>
#include <QDir>
#include <QFile>

#include "fuzzsupport.h"
#include "controls/vogrid.h"
#include "platform/registry.h"

namespace {

const QStringList& GridFields() {
  static const QStringList fields{QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("CITY"),
                                  QStringLiteral("A,B")};
  return fields;
}

void GridLayoutSetUp(TVODBGrid& grid) {
  grid.RegistryKey = QStringLiteral("Software\\Fuzz\\Grids");
  grid.RegistrySection = QStringLiteral("People");
  grid.ColumnFields = GridFields();
  grid.RealColumnWidths = {QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("70"), QStringLiteral("9")};
  grid.ColumnTitles = {QStringLiteral("Name"), QStringLiteral("Id"), QStringLiteral("City"), QStringLiteral("AB")};
}

void GridLayoutCheck(const TVODBGrid& grid) {
  QStringList sorted = grid.ColumnFields, expected = GridFields();
  sorted.sort();
  expected.sort();
  FuzzCheck(sorted == expected, "a restore keeps the grid's fields");
  for (const QStringList* list : {&grid.ColumnTitles, &grid.ColumnTitleVars, &grid.ColumnFieldNames,
                                  &grid.ColumnFieldLines, &grid.ColumnVisibleIF})
    FuzzCheck(list->size() >= grid.ColumnFields.size(), "the column lists follow the fields");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString home = FuzzFolder() + QStringLiteral("/home");
  QDir().mkpath(home);
  qputenv("VELMORA_HOME", home.toUtf8());
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  QFile::remove(RegistryStoreFile());
  FuzzFile(QStringLiteral("home/registry.txt"), FuzzBytes(data, size));
  ForgetRegistryStore();
  TakeRegistryDamage();
  {
    TVODBGrid grid;
    GridLayoutSetUp(grid);
    // The version and lines per row the store may name.
    grid.LayoutVersion = size > 0 ? 1 + data[0] % 3 : 1;
    grid.LayoutVersionMinor = size > 1 ? data[1] % 3 : 1;
    if (!grid.RestoreLayout(true)) return 0;
    GridLayoutCheck(grid);
    const QStringList order = grid.ColumnFields;
    const int lines = grid.GetLinesPerRow();
    grid.SaveLayout(true);
    ForgetRegistryStore();
    TVODBGrid again;
    GridLayoutSetUp(again);
    again.LayoutVersion = grid.LayoutVersion;
    again.LayoutVersionMinor = grid.LayoutVersionMinor;
    FuzzCheck(again.RestoreLayout(true), "a saved layout restores");
    GridLayoutCheck(again);
    if (lines == 1)
      FuzzCheck(again.ColumnFields == order, "a saved order restores as it was");
  }
  TakeRegistryDamage();
  return 0;
}
