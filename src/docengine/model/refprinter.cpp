// The reference printer and the printer directories.
#include "docengine/model/refprinter.h"


// ---- Fixed directory ----

TWPFixedPrinterDirectory::TWPFixedPrinterDirectory(std::vector<Printer> printers)
    : printers_(std::move(printers)) {
  // The first listed printer starts as current, so a non-empty fixed list has a default.
  if (!printers_.empty()) current_ = printers_.front().Name;
}

QStringList TWPFixedPrinterDirectory::PrinterNames() const {
  QStringList names;
  for (const Printer& p : printers_) names << p.Name;
  return names;
}

// The first printer with a matching name decides; one whose Opens is false gives nothing, just
// like an unknown name.
std::optional<TWPDeviceCaps> TWPFixedPrinterDirectory::OpenDevice(const QString& name) const {
  for (const Printer& p : printers_)
    if (p.Name == name) return p.Opens ? std::optional(p.Caps) : std::nullopt;
  return std::nullopt;
}

// ---- Service ----

namespace {

// A function-local static, created on first use; null means no directory has been installed.
std::unique_ptr<TWPPrinterDirectory>& DirectorySlot() {
  static std::unique_ptr<TWPPrinterDirectory> directory;
  return directory;
}

}  // namespace

TWPPrinterDirectory& PrinterDirectory() {
  auto& slot = DirectorySlot();
  // Without an installed directory, an empty fixed list is created on first use and kept from then
  // on.
  if (!slot) slot = std::make_unique<TWPFixedPrinterDirectory>();
  return *slot;
}

void SetPrinterDirectory(std::unique_ptr<TWPPrinterDirectory> directory) {
  DirectorySlot() = std::move(directory);
}

TWPReferencePrinter& ReferencePrinter() {
  static TWPReferencePrinter printer;
  return printer;
}

// Does nothing unless a real printer is selected; otherwise it goes back to the virtual device
// while keeping NoPrinter.
void ReleaseReferencePrinter() {
  TWPReferencePrinter& ref = ReferencePrinter();
  if (!ref.Selected) return;
  const bool noPrinter = ref.NoPrinter;
  ref = TWPReferencePrinter();
  ref.NoPrinter = noPrinter;
}

// NoPrinter is updated first. An empty list returns before the current reference is released, and
// any exception marks NoPrinter.
void SelectReferencePrinter(const QString* name) {
  TWPReferencePrinter& ref = ReferencePrinter();
  try {
    TWPPrinterDirectory& dir = PrinterDirectory();
    const QStringList printers = dir.PrinterNames();
    ref.NoPrinter = printers.isEmpty();
    if (ref.NoPrinter) return;
    ReleaseReferencePrinter();
    if (name) {
      // "none", in any case, leaves the reference released on the virtual device. A name that is
      // not listed is ignored, and the current printer is used instead.
      if (name->compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return;
      if (printers.contains(*name)) dir.SetCurrentPrinter(*name);
    }
    const QString device = dir.CurrentPrinter();
    if (device.isEmpty()) {
      ref.NoPrinter = true;
      return;
    }
    const std::optional<TWPDeviceCaps> caps = dir.OpenDevice(device);
    // Character-stream devices and non-positive resolutions are refused; the reference stays
    // released while NoPrinter stays false.
    if (!caps || caps->Technology == dtCharStream || caps->XPixelsPerInch <= 0 ||
        caps->YPixelsPerInch <= 0)
      return;
    ref.Selected = true;
    ref.DeviceName = device;
    ref.XPixelsPerInch = caps->XPixelsPerInch;
    ref.YPixelsPerInch = caps->YPixelsPerInch;
  } catch (...) {
    ref.NoPrinter = true;
  }
}

void SelectDefaultReferencePrinter() { SelectReferencePrinter(nullptr); }
