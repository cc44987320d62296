// The printer directory over Qt's print support; see qtprinters.h.
#include "docengine/editor/qtprinters.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include "docengine/model/settings.h"

QStringList TWPQtPrinterDirectory::PrinterNames() const {
  return QPrinterInfo::availablePrinterNames();
}

// An empty current_ falls back to the system's default printer, so a name once set takes
// precedence.
QString TWPQtPrinterDirectory::CurrentPrinter() const {
  return current_.isEmpty() ? QPrinterInfo::defaultPrinterName() : current_;
}

// An unknown name or a printer Qt cannot use gives no device; otherwise its high-resolution dpi
// serves for both axes.
std::optional<TWPDeviceCaps> TWPQtPrinterDirectory::OpenDevice(const QString& name) const {
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return std::nullopt;
  QPrinter printer(info, QPrinter::HighResolution);
  if (!printer.isValid()) return std::nullopt;
  const int dpi = printer.resolution();
  return TWPDeviceCaps{dtRasterPrinter, dpi, dpi};
}

// Replaces the engine's printer directory and routes its beeps to the platform's.
void InstallQtEngineServices() {
  SetPrinterDirectory(std::make_unique<TWPQtPrinterDirectory>());
  EngineSettings().BeepHook = [] { QApplication::beep(); };
}
