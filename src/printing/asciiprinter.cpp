// The text-mode printer's settings (see asciiprinter.h).
#include "printing/asciiprinter.h"

#include "platform/errors.h"
#include "shell/runtime.h"

void TAsciiPrinter::SetLeftOffset(int n) {
  if (n < 0) throw EPrinterError(QStringLiteral("Invalid Offset! Value must be positive"));
  if (n > MaxLeftOffset)
    throw EPrinterError(QStringLiteral("Invalid Offset! Maximum ") + QString::number(MaxLeftOffset));
  leftOffset_ = n;
}

// No port map yet: nothing can be written, which is the failure callers handle.
void TAsciiPrinter::SendString(const QByteArray&) {
  throw EInOutError(QStringLiteral("Failed to open port"));
}

bool TAsciiPrinter::EditControlCodes() {
  Rt().ErrorCode = 998;
  return false;
}

bool TAsciiPrinter::EditTranslationTable() {
  Rt().ErrorCode = 998;
  return false;
}

void TAsciiPrinter::LoadControlCodes(const QString& fileName) {
  throw EReadError(QStringLiteral("Cannot read printer control codes from ") + fileName);
}

void TAsciiPrinter::SaveControlCodes(const QString& fileName) {
  throw EInOutError(QStringLiteral("Cannot write printer control codes to ") + fileName);
}

void TAsciiPrinter::LoadTranslationTable(const QString& fileName) {
  throw EReadError(QStringLiteral("Cannot read translation table from ") + fileName);
}

void TAsciiPrinter::SaveTranslationTable(const QString& fileName) {
  throw EInOutError(QStringLiteral("Cannot write translation table to ") + fileName);
}
