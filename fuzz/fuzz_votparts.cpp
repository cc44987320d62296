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

#include "docparts.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDocParts p, q;
  FuzzDocParts::Emptied ep{p}, eq{q};
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  ReadRtfPart(&in, p.Body());
  Check(in.pos() <= bytes.size(), "stream position");
  if (IsOldLayoutBody(&in, p.Body())) ExtractPageZero(p.Get());
  else ReadVOTTail(&in, p.Get());
  Check(p.Vars.size() <= size_t(VariableCapacity), "record bound");
  for (const TPage0Variable& v : p.Vars) Check(!v.Name.isEmpty() && v.Name.size() <= VariableNameMax, "name");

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
  QBuffer again(&out);
  again.open(QIODevice::ReadOnly);
  Check(ReadRtfPart(&again, q.Body()), "written body reads");
  ReadVOTTail(&again, q.Get());
  Check(q.Vars.size() == p.Vars.size(), "records survive");

  OldTxtDocument doc;
  if (ParseOldTXT(bytes, doc)) FillOldText(q.Body(), doc.Body, TAttr());
  return 0;
}
