// Printing a memory file: the page layout of its variable list, drawn on a
// print device.
//
// The device is a seam: the Qt one prints on the system's printers, tests
// install one that records the lines. Every page starts with a header (the
// product line, "Memory File %s, Page %d", the column headings) and every row
// with a name prints as name and value in two columns.
#pragma once

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

#include "language/memfile.h"

class MemPrintDevice {
 public:
  virtual ~MemPrintDevice() = default;
  // The installed printers; empty when none is installed.
  virtual QStringList PrinterNames() const = 0;
  // Starts a job on the printer of that name (empty: the default printer).
  virtual bool Begin(const QString& printer, const QString& title) = 0;
  // Physical page height and printing offset in device pixels; -1 unknown.
  virtual int PageHeight() const = 0;
  virtual QPoint PrintingOffset() const = 0;
  virtual int FontHeight(const QFont& font) = 0;
  // Draws one line with its top at y; false when the device failed.
  virtual bool DrawLine(int x, int y, const QFont& font, const QString& text) = 0;
  virtual bool NewPage() = 0;
  virtual bool End() = 0;
};

// The system's printers through Qt print support.
class QtMemPrintDevice : public MemPrintDevice {
 public:
  QtMemPrintDevice();
  ~QtMemPrintDevice() override;
  QStringList PrinterNames() const override;
  bool Begin(const QString& printer, const QString& title) override;
  int PageHeight() const override;
  QPoint PrintingOffset() const override;
  int FontHeight(const QFont& font) override;
  bool DrawLine(int x, int y, const QFont& font, const QString& text) override;
  bool NewPage() override;
  bool End() override;

 private:
  struct Job;
  std::unique_ptr<Job> job_;
};

MemPrintDevice& MemPrinter();
// Installs a device; nullptr puts the Qt one back.
void SetMemPrinter(std::unique_ptr<MemPrintDevice> device);

// "%-30s %s": the name padded to 30 characters, a blank, the value.
QString MemPrintLine(const QString& name, const QString& value);

// Prints the rows of fileName on the printer named by printerSetting ("DEFAULT"
// or empty for the default printer). Returns 0, or the error code of the
// failure: 22 "Connect Printer" when no printer is installed or the device
// fails during the job, 45 "Invalid Printer" for a printer that is not
// installed.
int PrintMemoryFile(const QString& fileName, const MemVarList& rows, const QString& printerSetting);
