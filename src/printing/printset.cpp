// The Windows-printer settings over QPrinter (see printset.h).
#include "printing/printset.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/errors.h"
#include "core/numeric.h"

TPrintSet::TPrintSet(QObject* owner) : QObject(owner) {}
TPrintSet::~TPrintSet() = default;

// Guard for every setter: a device mode must have been loaded, otherwise EPrinterError is raised.
// Setters never load one themselves.
void TPrintSet::Require() const {
  if (!loaded_) throw EPrinterError(QStringLiteral("Error retrieving DeviceMode"));
}

// The quiet flag is ignored. With no default printer the state is cleared before throwing, so
// HasDeviceMode and Printer() report nothing stale. Otherwise a fresh QPrinter is built and mode_
// is reset, so Fields starts empty and DefaultSource is 0.
void TPrintSet::LoadDeviceMode(bool) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    loaded_ = false;
    printer_.reset();
    throw EPrinterError(QStringLiteral("Error retrieving DeviceMode"));
  }
  printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  mode_ = DeviceMode();
  mode_.Orientation = printer_->pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE
                                                                                      : DMORIENT_PORTRAIT;
  // windowsId gives the Windows paper code of the page size, the same kind of code that
  // SetPaperSize takes.
  mode_.PaperSize = printer_->pageLayout().pageSize().windowsId();
  mode_.Copies = printer_->copyCount();
  mode_.PrintQuality = printer_->resolution();
  loaded_ = true;
}

void TPrintSet::RefreshPrinter() { LoadDeviceMode(true); }

// Pushes the whole of mode_ into the QPrinter and does nothing when none is loaded. DefaultSource
// has no counterpart here and is only stored. A paper size is applied only when it is valid, and a
// quality of 0 or less leaves the resolution as it is.
void TPrintSet::HandToDriver() {
  if (!printer_) return;
  printer_->setPageOrientation(mode_.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
  const QPageSize size(QPageSize::id(mode_.PaperSize));
  if (size.isValid()) printer_->setPageSize(size);
  printer_->setCopyCount(mode_.Copies);
  if (mode_.PrintQuality > 0) printer_->setResolution(mode_.PrintQuality);
}

// Every setter keeps this order: Require first, so nothing changes without a loaded mode. It then
// stores the value, marks its Fields bit and hands the mode over.
void TPrintSet::SetOrientation(int orientation) {
  Require();
  mode_.Orientation = orientation;
  mode_.Fields |= DeviceMode::dmOrientation;
  HandToDriver();
}

void TPrintSet::SetPaperSize(int code) {
  Require();
  mode_.PaperSize = code;
  mode_.Fields |= DeviceMode::dmPaperSize;
  HandToDriver();
}

void TPrintSet::SetDefaultSource(int bin) {
  Require();
  mode_.DefaultSource = bin;
  mode_.Fields |= DeviceMode::dmDefaultSource;
  HandToDriver();
}

void TPrintSet::SetPrintQuality(int quality) {
  Require();
  mode_.PrintQuality = quality;
  mode_.Fields |= DeviceMode::dmPrintQuality;
  HandToDriver();
}

void TPrintSet::SetCopies(int copies) {
  Require();
  mode_.Copies = copies;
  mode_.Fields |= DeviceMode::dmCopies;
  HandToDriver();
}

// Builds its own printer on the default device instead of using a TPrintSet's. The minimum margins
// in points become twips at 20 per point, rounded half away from zero; for example, 4.23 pt gives
// 84.6 and so 85 twips.
QPoint UnprintableOffsetTwips() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return {};
  QPrinter printer(info, QPrinter::HighResolution);
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Point);
  const QMarginsF edge = layout.minimumMargins();
  return QPoint(int(RoundHalfAway(edge.left() * 20)), int(RoundHalfAway(edge.top() * 20)));
}
