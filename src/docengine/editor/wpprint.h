// Printing of engine texts: the printer adapter every job goes through, the
// paper format written into the printer's settings, the print parameters
// (pages, sides, mirrored margins, copies, header and footer rules), the print
// job and the page painter that also serves print preview and PDF.
//
// Pages are painted from the 1440-units layout onto any QPainter: the painter
// is scaled so that the engine paints as on a 96-dpi screen at the page's
// zoom, so the screen, the printer and a PDF show the same layout.
//
// The adapter is a service: the program uses the Qt one (QPrinter over CUPS,
// or QPdfWriter for a file); tests install a fake that records the pages.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "docengine/model/rtftextpaint.h"

class QPagedPaintDevice;
class QPrinter;

// The printer settings the paper format is written into (device-mode fields).
enum TWPDeviceModeField : uint32_t {
  dmOrientationField = 0x1,
  dmPaperSizeField = 0x2,
  dmPaperLengthField = 0x4,
  dmPaperWidthField = 0x8,
  dmDefaultSourceField = 0x200,
};
enum TWPDeviceOrientation { dmPortrait = 1, dmLandscape = 2 };

struct TWPDeviceMode {
  uint32_t Fields = dmOrientationField | dmPaperSizeField;  // what the printer supports / what changed
  int PaperSize = 1;     // paper code; 0 custom
  int PaperWidth = 0;    // tenths of a millimetre, custom paper
  int PaperLength = 0;
  int Orientation = dmPortrait;
  int DefaultSource = 0;  // paper bin
};

// The one printer adapter of all printing.
class TWPPrinterWrapper {
 public:
  virtual ~TWPPrinterWrapper() = default;
  virtual void SetTitle(const QString& title) = 0;
  virtual QString GetTitle() const = 0;
  // The painter of the open document (null outside BeginDoc..EndDoc).
  virtual QPainter* Canvas() = 0;
  virtual int GetCopies() const = 0;
  virtual void SetCopies(int copies) = 0;
  virtual TWPDeviceMode GetPrinter() const = 0;
  virtual void SetPrinter(const TWPDeviceMode& mode) = 0;
  // While printing: the settings for the pages still to come; false when the
  // device could not take them.
  virtual bool ResetForPage(const TWPDeviceMode& mode) = 0;
  virtual bool Printing() const = 0;
  // The printable area in device pixels and the device's resolution.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  // The unprintable border at the paper's top left, device pixels.
  virtual QPoint PhysicalOffset() const { return {}; }
  virtual bool Aborted() const = 0;
  virtual void NewPage() = 0;
  virtual bool BeginDoc() = 0;
  virtual void EndDoc() = 0;
};

// A paged Qt device (a QPrinter or a QPdfWriter) as printer adapter.
class TWPPagedDevicePrinter : public TWPPrinterWrapper {
 public:
  // The system's current printer (CUPS).
  TWPPagedDevicePrinter();
  // A PDF file.
  explicit TWPPagedDevicePrinter(const QString& pdfFileName);
  ~TWPPagedDevicePrinter() override;
  void SetTitle(const QString& title) override;
  QString GetTitle() const override { return title_; }
  QPainter* Canvas() override { return painter_.get(); }
  int GetCopies() const override;
  void SetCopies(int copies) override;
  TWPDeviceMode GetPrinter() const override { return mode_; }
  void SetPrinter(const TWPDeviceMode& mode) override;
  bool ResetForPage(const TWPDeviceMode& mode) override;
  bool Printing() const override { return painter_ != nullptr; }
  int PageWidth() const override;
  int PageHeight() const override;
  int DpiX() const override;
  int DpiY() const override;
  bool Aborted() const override { return aborted_; }
  void NewPage() override;
  bool BeginDoc() override;
  void EndDoc() override;
  QPagedPaintDevice* Device() const { return device_.get(); }

 private:
  void ApplyMode();
  std::unique_ptr<QPagedPaintDevice> device_;
  QPrinter* printer_ = nullptr;  // device_ when it is a printer
  std::unique_ptr<QPainter> painter_;
  TWPDeviceMode mode_;
  QString title_;
  int copies_ = 1;
  bool aborted_ = false;
};

// The adapter in use; SetPrinterAdapter(nullptr) puts the system printer back.
TWPPrinterWrapper& PrinterAdapter();
void SetPrinterAdapter(std::unique_ptr<TWPPrinterWrapper> adapter);

// The paper code of a page size in twips (within 30 twips of a known paper),
// else 0.
int PaperCodeOf(int widthTwips, int heightTwips);

enum TWPPageRange { wprAllPages, wprPageList };
enum TWPPageSides { wpsAll, wpsEven, wpsOdd };
enum TWPHeaderFooterOnLastPage : uint8_t { wprHeader = 0x1, wprFooter = 0x2 };

// The PrintHeader / PrintFooter events: the painter, the margin's rectangle in
// device pixels, the 1-based page number and the lines before (header) or up
// to the end of (footer) the page.
using TWPPrintEvent = std::function<void(QPainter* canvas, int x, int y, int w, int h, int pageNumber, int lineNumber)>;

// Options of PaintPageTo.
enum TWPPaintPageOption : int {
  ppWholePage = 0x01,
  ppPageFrame = 0x02,
  ppFitWidth = 0x04,
  ppFitHeight = 0x08,
  ppFireEvents = 0x40,
  ppMeasureOnly = 0x80,
};

// The print parameters of an editor (PrintParameter).
class TWPPrinterEngine {
 public:
  int NumberOfCopies = 1;  // 0 or less: the printer's own count stays
  QString PrintTitle;
  bool PageMirror = false;
  TWPPageRange PageRange = wprAllPages;
  QString PageList;  // "1,3,5-7"
  TWPPageSides PageSides = wpsAll;
  uint8_t PrintHeaderFooterOnLastPage = wprHeader | wprFooter;
  bool RespectPhysicalMargins = true;
  bool KeepPaper = false;  // the printer's paper size and orientation stay
  TWPPrintEvent PrintHeader;
  TWPPrintEvent PrintFooter;

  // Copies the page choice, copies and title of another parameter set.
  void Assign(const TWPPrinterEngine& source);

  // The 0-based pages a job of pages first..last (1-based) prints, in order,
  // on a text of pageCount pages. The end of the text ends only the range
  // being printed: later entries of the list still print.
  std::vector<int> PageSequence(int first, int last, int pageCount) const;
  bool PassesSideFilter(int pageNumber) const;
  // Whether the header (or footer) text prints on page index of a text whose
  // last page is lastPage, under the engine's rule mode.
  bool HeaderFooterPrints(TWPPrintHeaderFooter mode, bool header, int pageIndex, bool lastPage) const;

  // Writes the header's paper size and orientation (unless KeepPaper or while
  // printing) and a paper bin (0 none) into the adapter's printer settings.
  // True only when a running job's device took the change for its next page.
  bool ApplyPageFormatToPrinter(const TTextHeader& header, int bin);
  int LastBin() const { return lastBin_; }

  // Set by the page painter: the zoom used and the painted size in pixels.
  int PaintedZoom = 100;
  int PaintedWidth = 0, PaintedHeight = 0;
  QRect PageRect;
  bool PrintingNow = false;

 private:
  int lastBin_ = 0;
};

// Paints page (0-based) of an engine laid out in 1440 units per inch onto
// painter (null: only measures) inside rect (device pixels of the painter),
// at zoom percent or fitted as options say. True while text follows the
// page. Throws Exception when the engine is not in the 1440-units mode.
bool PaintPageTo(TWPRTFTextPaint& engine, TWPPrinterEngine& params, QPainter* painter, const QRect& rect, int page,
                 int options, int zoom);

// Prints pages from..to (1-based; 0 from is 1) of an engine's text through the
// printer adapter. The number of pages sent; throws what the printer or an
// event throws, after the engine's state is restored and the job has ended.
int PrintPages(TWPRTFTextPaint& engine, TWPPrinterEngine& params, int from, int to);
inline int Print(TWPRTFTextPaint& engine, TWPPrinterEngine& params) {
  return PrintPages(engine, params, 0, 16777215);
}

// Prints the whole text into a PDF file (the paper of the text's header).
int PrintToPdf(TWPRTFTextPaint& engine, TWPPrinterEngine& params, const QString& fileName);
