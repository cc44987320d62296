// libFuzzer target for the toolbar file reader: any bytes either load or raise
// one of the toolbar's failures; whatever loaded lays out, and each sub-panel
// writes itself back to a stream that reads again.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_controls
#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "controls/toolbar.h"
#include "core/errors.h"
#include "platform/componentclasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_toolbarfile";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    RegisterControlClasses();
    return true;
  }();
  (void)ready;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TVOToolbar bar;
  bar.resize(300, 30);
  try {
    bar.LoadFromBytes(bytes);
  } catch (const Exception&) {
  }
  bar.LayoutSubPanels();
  bar.ScrollRight();
  bar.ScrollLeft();
  for (TVOToolSubPanel* panel : bar.SubPanels()) {
    try {
      const QByteArray again = WriteComponentToBytes(panel);
      TVOToolSubPanel copy;
      qsizetype pos = 0;
      ReadComponentFromBytes(again, pos, &copy, StreamMode::Strict);
      if (pos != again.size()) abort();
    } catch (const Exception& e) {
      fprintf(stderr, "round trip failed: %s\n", e.what());
      abort();
    }
  }
  return 0;
}
