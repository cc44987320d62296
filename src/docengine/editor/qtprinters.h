// The printer directory over Qt's print support (CUPS): the system's printers
// and their resolutions. The program installs it at start-up; tests keep the
// engine's fixed list so that layouts do not depend on the machine.
#pragma once

#include "docengine/model/refprinter.h"

class TWPQtPrinterDirectory : public TWPPrinterDirectory {
 public:
  QStringList PrinterNames() const override;
  QString CurrentPrinter() const override;
  void SetCurrentPrinter(const QString& name) override { current_ = name; }
  std::optional<TWPDeviceCaps> OpenDevice(const QString& name) const override;

 private:
  QString current_;  // empty: the system's default printer
};

// Installs the Qt printer directory and the platform's beep into the engine.
void InstallQtEngineServices();
