// Fuzz target for the plain-text reader: any bytes read into a document whose
// records hold together, into an empty text and into one that has some; what
// was read writes back as text that reads to the same text.
// Links: velmora_docformats
#include <QBuffer>
#include <memory>

#include "fuzzsupport.h"
#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

// The text must have a first paragraph. Each paragraph must have at least one line, and each Next
// link must be matched by the next node's Prev. Each line's Length must stay below its Capacity.
// Its Text must hold at least Capacity entries and have a zero at index Length; for example, with
// Length 3 and Capacity 4, Text[3] must be 0.
void CheckChain(const TParagraph* first) {
  FuzzCheck(first != nullptr, "a text has a paragraph");
  for (const TParagraph* p = first; p; p = p->Next) {
    FuzzCheck(p->FirstLine != nullptr, "paragraph without line");
    FuzzCheck(!p->Next || p->Next->Prev == p, "paragraph links");
    for (const TLine* l = p->FirstLine; l; l = l->Next) {
      FuzzCheck(l->Length < l->Capacity, "line length");
      FuzzCheck(l->Text.size() >= size_t(l->Capacity) && l->Text[size_t(l->Length)] == 0, "line text");
      FuzzCheck(!l->Next || l->Next->Prev == l, "line links");
    }
  }
}

// Each engine shares the one fixed measurer and both reads and writes ANSI, so the first and the
// second save use the same encoding.
std::unique_ptr<TWPRTFTextPaint> NewEngine(TWPFixedMeasurer& m) {
  auto e = std::make_unique<TWPRTFTextPaint>();
  e->SetMeasurer(&m);
  e->TextLoadFormat = "ANSI";
  e->TextSaveFormat = "ANSI";
  return e;
}

// The caller checks LastIOResult for the outcome of the read.
void Load(TWPRTFTextPaint& e, QByteArray bytes) {
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  e.LoadFromStream(&b);
}

QByteArray Save(TWPRTFTextPaint& e) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  e.SaveToStream(&b);
  FuzzCheck(e.LastIOResult == 0, "write");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWPFixedMeasurer measurer;
  // Setup runs only once per process, on the first input.
  static const bool ready = [] {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    return true;
  }();
  (void)ready;
  const QByteArray input = FuzzBytes(data, size);

  auto e = NewEngine(measurer);
  Load(*e, input);
  // The chain is checked even when the read failed: a refused input must still leave a consistent
  // document.
  CheckChain(e->FirstPar);
  // The round trip checks that the written text is a fixed point: the second save must equal the
  // first, not the input.
  if (e->LastIOResult == 0) {
    const QByteArray once = Save(*e);
    auto again = NewEngine(measurer);
    Load(*again, once);
    FuzzCheck(again->LastIOResult == 0, "written text reads");
    CheckChain(again->FirstPar);
    FuzzCheck(Save(*again) == once, "written text reads to the same text");
  }

  // The input is also read into an engine that already holds two paragraphs, with the cursor at
  // index 1 of the first line.
  auto host = NewEngine(measurer);
  Load(*host, "one\r\ntwo");
  host->CursorPar = host->FirstPar;
  host->CursorLine = host->FirstPar->FirstLine;
  host->CursorIndex = 1;
  Load(*host, input);
  CheckChain(host->FirstPar);
  return 0;
}
