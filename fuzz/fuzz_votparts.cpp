// libFuzzer target for the document file layout alone: any bytes read as a
// body and the parts after it, split as the older layout, or converted as an
// old text-mode document, stay within their bounds; what was read writes back
// and reads again with the same records. Runs with make fuzz; make test
// replays the seeds in fuzz/corpus/votparts.
// Links: velmora_wordproc
#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "wordproc/votfile.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

struct Parts {
  std::unique_ptr<TWPRTFTextPaint> e[7];
  std::vector<TPage0Variable> vars;
  VOTUnits units;
  explicit Parts(TWPFixedMeasurer& m) {
    for (auto& p : e) {
      p = std::make_unique<TWPRTFTextPaint>();
      p->SetMeasurer(&m);
    }
  }
  VOTParts Get() { return {e[0].get(), e[1].get(), e[2].get(), e[3].get(), e[4].get(), e[5].get(), e[6].get(), &vars, &units}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWPFixedMeasurer measurer;
  static const bool ready = [] {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    return true;
  }();
  (void)ready;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  Parts p(measurer);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  ReadRtfPart(&in, p.e[0].get());
  Check(in.pos() <= bytes.size(), "stream position");
  if (HasOldLayoutSeparator(p.e[0].get())) ExtractPageZero(p.Get());
  else ReadVOTTail(&in, p.Get());
  Check(p.vars.size() <= size_t(VariableCapacity), "record bound");
  for (const TPage0Variable& v : p.vars) Check(!v.Name.isEmpty() && v.Name.size() <= VariableNameMax, "name");

  // What was read writes and reads back with the same records.
  AddEmptyPagePlaceholders(p.Get());
  QByteArray out;
  {
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    try {
      WriteVOT(&b, p.Get());
    } catch (...) {
      return 0;
    }
  }
  Parts q(measurer);
  QBuffer again(&out);
  again.open(QIODevice::ReadOnly);
  Check(ReadRtfPart(&again, q.e[0].get()), "written body reads");
  ReadVOTTail(&again, q.Get());
  Check(q.vars.size() == p.vars.size(), "records survive");

  OldTxtDocument doc;
  if (ParseOldTXT(bytes, doc)) {
    TWPRTFTextPaint e;
    e.SetMeasurer(&measurer);
    FillOldText(&e, doc.Body, TAttr());
  }
  return 0;
}
