// Fuzz target for memory files in all three forms: whatever form the bytes are
// taken for, reading never fails, and the variables read store as the new form
// and read back the same, but for empty rows, which are not stored.
// Links: velmora_language
#include "fuzzsupport.h"
#include "language/memfile.h"

namespace {

void StoreAndReadBack(const MemVarList& vars) {
  if (FirstOversizedRow(vars) >= 0) {
    QByteArray bytes;
    FuzzCheck(!WriteNewMemoryFile(vars, bytes), "an oversized row was written");
    return;
  }
  QByteArray bytes;
  FuzzCheck(WriteNewMemoryFile(vars, bytes), "store");
  FuzzCheck(DetectMemFileForm(bytes.left(MemHeadBytes), QStringLiteral("X.MEM")) == MemFileForm::New,
            "stored file reads as the new form");
  bool whole = false;
  const MemVarList again = ReadNewMemoryFile(bytes, &whole);
  FuzzCheck(whole, "stored file reads whole");
  // The empty row a grid shows is no variable and is not stored.
  MemVarList kept;
  for (const MemVar& v : vars)
    if (!v.Name.isEmpty() || !v.Value.isEmpty()) kept.push_back(v);
  FuzzCheck(again == (kept.empty() ? MemVarList{MemVar{}} : kept), "read -> store -> read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  switch (DetectMemFileForm(bytes.left(MemHeadBytes), QStringLiteral("FUZZ.MEM"))) {
    case MemFileForm::New: {
      bool whole = true;
      const MemVarList vars = ReadNewMemoryFile(bytes, &whole);
      if (whole) StoreAndReadBack(vars);
      break;
    }
    case MemFileForm::ComponentStream: {
      MemVarList vars;
      if (ReadComponentMemoryFile(bytes, vars)) StoreAndReadBack(vars);
      break;
    }
    case MemFileForm::TextMode:
      if (!IsCutMemoryFileHead(bytes)) StoreAndReadBack(LoadOldMemoryFile(bytes));
      break;
    case MemFileForm::Invalid:
      break;
  }
  // Every reader takes any bytes, whatever the opener would have chosen.
  bool whole = true;
  ReadNewMemoryFile(bytes, &whole);
  LoadOldMemoryFile(bytes);
  MemVarList vars;
  ReadComponentMemoryFile(bytes, vars);
  return 0;
}
