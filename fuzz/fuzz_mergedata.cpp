// Fuzz target for mail-merge data: the answer to an insert point, as text, RTF
// or HTML bytes, with the merge options the first byte chooses, goes into a
// letter whose records must hold together; a second merge answers again.
// Links: velmora_docformats
#include <QBuffer>
#include <memory>

#include "fuzzsupport.h"
#include "core/errors.h"
#include "docengine/formats/formats.h"
#include "docengine/model/mailmerge.h"
#include "docengine/model/model.h"
#include "docengine/model/rtftextinput.h"

namespace {

void MergeDataCheck(const TParagraph* first) {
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
  if (size < 1 || size > 65536) return 0;
  const uint16_t options = uint16_t(data[0]) << 1;  // trim .. delete empty paragraph
  const QByteArray answer = FuzzBytes(data + 1, size - 1);

  auto e = std::make_unique<TWPRTFTextInput>();
  e->SetMeasurer(&measurer);
  e->InputText(QStringLiteral("Dear "));
  e->InsertInsertpoint(u'@', 0, QStringLiteral("X"), QStringLiteral("Name"), QString());
  e->CurrentAttr = TAttr();
  e->InputText(QStringLiteral(", hello\rend"));
  e->SetCursorPosition(0);
  int asked = 0;
  e->MailMerge.OnMailMergeGetText = [&](QObject*, const QString&, TWPMMInsertTextContents& c) {
    if (asked++ == 0) {
      c.SetStream(answer);
      c.Options |= options & ~uint16_t(mmAsObject | mmStopMerging);
    } else {
      c.SetText(QStringLiteral("v"));
    }
  };
  try {
    e->MergeText();
  } catch (const Exception&) {
  }
  MergeDataCheck(e->FirstPar);
  try {
    e->MergeText();
  } catch (const Exception&) {
  }
  MergeDataCheck(e->FirstPar);
  return 0;
}
