// libFuzzer target for the RTF reader: any input reads (or fails cleanly) into
// a document whose records hold together, whether it replaces an empty text or
// is inserted into one; what was read writes back as balanced RTF that reads
// again. Runs with make fuzz; make test replays the seeds in fuzz/corpus/rtf.
// Links: velmora_docformats
#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

// The records a reader builds must keep the model's invariants.
void CheckChain(const TWPRTFText& e, const TParagraph* first) {
  for (const TParagraph* p = first; p; p = p->Next) {
    Check(p->FirstLine != nullptr, "paragraph without line");
    Check(!p->Next || p->Next->Prev == p, "paragraph links");
    for (const TLine* l = p->FirstLine; l; l = l->Next) {
      Check(l->Length < l->Capacity, "line length");
      Check(l->Text.size() >= l->Capacity && l->Text[l->Length] == 0, "line text");
      Check(e.PlainFormat || l->Attr.size() >= l->Capacity, "line attributes");
      Check(!l->Next || l->Next->Prev == l, "line links");
      for (int i = 0; i < l->Length; ++i)
        if (l->Text[size_t(i)] == ObjectChar && !e.PlainFormat && l->Attr[size_t(i)].Has(afsIsObject))
          Check(l->Attr[size_t(i)].Number != 0, "object without number");
    }
  }
}

void CheckDocument(const TWPRTFText& e) {
  CheckChain(e, e.FirstPar);
  for (int i = 0; i < e.SpecialTextCount(); ++i) CheckChain(e, e.GetSpecialTextByIndex(i)->FirstPar);
  for (const TTextHeader::FontSlot& f : e.Header.Fonts) Check(f.Name.size() <= TTextHeader::FontNameMax, "font name");
}

bool Balanced(const QByteArray& rtf) {
  int depth = 0;
  bool code = false;  // RTF-code runs hold braces as text
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    if (code) {
      if (rtf.mid(i, 7) == "\\wprtf0") code = false, i += 6;
      continue;
    }
    if (rtf[i] == '\\') {
      if (rtf.mid(i, 8) == "\\wprtf1 ") code = true, i += 7;
      else ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

std::unique_ptr<TWPRTFTextPaint> NewEngine(TWPFixedMeasurer& m) {
  auto e = std::make_unique<TWPRTFTextPaint>();
  e->SetMeasurer(&m);
  e->TextLoadFormat = "RTF";
  e->TextSaveFormat = "RTF";
  return e;
}

void Load(TWPRTFTextPaint& e, QByteArray bytes) {
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  e.LoadFromStream(&b);
  Check(b.pos() <= bytes.size(), "stream position");
}

}  // namespace

int FuzzRtfReader(const uint8_t* data, size_t size) {
  static TWPFixedMeasurer measurer;
  static const bool ready = [] {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    return true;
  }();
  (void)ready;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

  // Into an empty text.
  auto e = NewEngine(measurer);
  Load(*e, input);
  CheckDocument(*e);
  // A document cut short keeps what it held: that writes and reads back too.
  if (e->LastIOResult == 0 || e->LastIOResult == ioIncomplete) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    e->SaveToStream(&b);
    Check(e->LastIOResult == 0, "write");
    Check(Balanced(out), "balanced output");
    auto again = NewEngine(measurer);
    Load(*again, out);
    Check(again->LastIOResult == 0, "written document reads");
    CheckDocument(*again);
  }

  // Into a text that has some.
  auto host = NewEngine(measurer);
  Load(*host, "{\\rtf1 one\\par two}");
  host->CursorPar = host->FirstPar;
  host->CursorLine = host->FirstPar->FirstLine;
  host->CursorIndex = 1;
  Load(*host, input);
  CheckDocument(*host);
  return 0;
}

#ifndef VELMORA_FUZZ_NO_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRtfReader(data, size); }
#endif
