// libFuzzer target for text pasted or dropped into a document: any bytes read
// by the plain-text reader at the cursor of a text, as the clipboard and drops
// do, leave a well-formed text (every paragraph has its lines, every line its
// bounds), and the same bytes loaded as a whole document do too.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_docformats
#include <QBuffer>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

void CheckWellFormed(const TWPRTFTextInput& e) {
  if (!e.FirstPar) abort();
  for (const TParagraph* p = e.FirstPar; p; p = p->Next) {
    if (!p->FirstLine || (p->Next && p->Next->Prev != p)) abort();
    for (const TLine* l = p->FirstLine; l; l = l->Next)
      if (l->Length > l->Capacity) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    // Measuring the text needs the fonts, which need an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_pastetext";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    InitDocFormats();
    return true;
  }();
  (void)ready;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  TWPRTFTextInput e;
  e.SetParagraphText(1, u"first paragraph", nullptr);
  e.InsertParagraphText(1, u"second", nullptr);
  e.SetCursorPosition(6);
  std::unique_ptr<TWPCustomTextReader> reader =
      CreateWPClassAs<TWPCustomTextReader>(EngineSettings().DefaultReaderWriter.TextReader);
  if (!reader) abort();
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  e.PasteFlag = true;
  e.InsertSourceKind = 12;
  try {
    e.ReadWith(&in, reader.get());
  } catch (...) {
  }
  e.PasteFlag = false;
  e.InsertSourceKind = 0;
  CheckWellFormed(e);

  TWPRTFTextInput whole;
  QBuffer again(&bytes);
  again.open(QIODevice::ReadOnly);
  try {
    whole.LoadFromStream(&again);
  } catch (...) {
  }
  CheckWellFormed(whole);
  return 0;
}
