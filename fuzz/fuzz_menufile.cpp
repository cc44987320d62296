// Fuzz target for standalone menu files (.MNU): any bytes either are refused
// as a damaged stream or build a main menu that belongs to the menu panel.
#include <QApplication>
#include <QMenu>
#include <memory>

#include "fuzzsupport.h"
#include "controls/menuitem.h"
#include "core/errors.h"
#include "shell/usermenu.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_menufile";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QByteArray bytes = FuzzBytes(data, size);
  auto panel = std::make_unique<TMenuPanel>();
  TMainMenu* menu = nullptr;
  try {
    menu = ReadMenuFile(bytes, panel.get());
  } catch (const Exception&) {
    return 0;
  }
  if (menu) {
    FuzzCheck(menu->parent() == panel.get(), "the menu belongs to the panel");
    for (QAction* a : menu->actions()) FuzzCheck(a != nullptr, "an item");
  }
  return 0;
}
