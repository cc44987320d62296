// The reference printer: the device the layout measures against in printer
// metrics, and the printer directory it is chosen from.
//
// The printers come from a printer directory service: the Qt one that the editor
// side installs on a real system (docengine/editor/qtprinters.h), a fixed list
// in tests; until one is installed, an empty list. While no printer is selected as reference
// (none installed, "none" chosen, or the device failed) the reference is a
// fixed virtual device, so that printer-metric layouts come out the same on
// every machine.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Device technologies as the device reports them.
enum TWPDeviceTechnology { dtPlotter = 0, dtRasterDisplay = 1, dtRasterPrinter = 2, dtCharStream = 4 };

struct TWPDeviceCaps {
  int Technology = dtRasterPrinter;
  int XPixelsPerInch = 0;
  int YPixelsPerInch = 0;
};

class TWPPrinterDirectory {
 public:
  virtual ~TWPPrinterDirectory() = default;
  virtual QStringList PrinterNames() const = 0;
  virtual QString CurrentPrinter() const = 0;
  virtual void SetCurrentPrinter(const QString& name) = 0;
  // The device's capabilities; nothing when it cannot be opened.
  virtual std::optional<TWPDeviceCaps> OpenDevice(const QString& name) const = 0;
};

// A fixed list of printers (tests, and machines that must not look).
class TWPFixedPrinterDirectory : public TWPPrinterDirectory {
 public:
  struct Printer {
    QString Name;
    TWPDeviceCaps Caps;
    bool Opens = true;
  };
  explicit TWPFixedPrinterDirectory(std::vector<Printer> printers = {});
  QStringList PrinterNames() const override;
  QString CurrentPrinter() const override { return current_; }
  void SetCurrentPrinter(const QString& name) override { current_ = name; }
  std::optional<TWPDeviceCaps> OpenDevice(const QString& name) const override;

 private:
  std::vector<Printer> printers_;
  QString current_;
};

TWPPrinterDirectory& PrinterDirectory();
// Installs a directory; nullptr puts the empty list back.
void SetPrinterDirectory(std::unique_ptr<TWPPrinterDirectory> directory);

struct TWPReferencePrinter {
  static constexpr int VirtualPixelsPerInch = 600;
  bool Selected = false;   // a real printer is the reference
  bool NoPrinter = false;  // none installed, or the last selection failed
  QString DeviceName;
  int XPixelsPerInch = VirtualPixelsPerInch;  // the virtual device while none is selected
  int YPixelsPerInch = VirtualPixelsPerInch;
};

TWPReferencePrinter& ReferencePrinter();

// Selects a printer of the directory as reference (nullptr: the current one;
// "none": no reference).
void SelectReferencePrinter(const QString* name);
void SelectDefaultReferencePrinter();
void ReleaseReferencePrinter();
