// Fuzz target for the text-mode printer's control-code (.PCC) and translation
// (.CTT) files: any file loads or is refused with an input/output error, and
// what loaded saves and loads back the same.
// Links: velmora_printing
#include "fuzzsupport.h"
#include "core/errors.h"
#include "printing/asciiprinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  TAsciiPrinter printer;
  try {
    printer.LoadControlCodes(FuzzFile(QStringLiteral("FUZZ.PCC"), bytes));
    printer.SaveControlCodes(FuzzFolder() + QStringLiteral("/AGAIN.PCC"));
    TAsciiPrinter again;
    again.LoadControlCodes(FuzzFolder() + QStringLiteral("/AGAIN.PCC"));
    FuzzCheck(again.ControlCodes == printer.ControlCodes, "control codes save and load back");
  } catch (const EInOutError&) {
  }
  try {
    printer.LoadTranslationTable(FuzzFile(QStringLiteral("FUZZ.CTT"), bytes));
    printer.SaveTranslationTable(FuzzFolder() + QStringLiteral("/AGAIN.CTT"));
    TAsciiPrinter again;
    again.LoadTranslationTable(FuzzFolder() + QStringLiteral("/AGAIN.CTT"));
    FuzzCheck(again.TransIn == printer.TransIn && again.TransOut == printer.TransOut,
              "translation table saves and loads back");
  } catch (const EInOutError&) {
  }
  return 0;
}
