// Printing of engine texts; see wpprint.h.
#include "docengine/editor/wpprint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include <malloc.h>

#include "core/errors.h"
#include "core/numeric.h"
#include "docengine/model/pagesize.h"
#include "docengine/model/qtcanvas.h"

// ---- The adapter ----

namespace {

std::unique_ptr<TWPPrinterWrapper>& AdapterSlot() {
  // A function-local static: the slot exists from first use until the program ends.
  static std::unique_ptr<TWPPrinterWrapper> adapter;
  return adapter;
}

// Jobs nest: only the outermost one opens and closes the printer's document.
int jobNesting = 0;
// The copy count before the outermost job changed it, restored when that job ends.
int savedCopies = 0;

QPageSize QtPageSize(const TWPDeviceMode& mode) {
  // Known paper codes map to named Qt sizes. Any other code uses PaperWidth and PaperLength in
  // tenths of a millimetre, so 2100 by 2970 gives 210 by 297 mm; without both, Letter is used.
  switch (mode.PaperSize) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 7: return QPageSize(QPageSize::Executive);
    case 8: return QPageSize(QPageSize::A3);
    case 9: return QPageSize(QPageSize::A4);
    case 11: return QPageSize(QPageSize::A5);
    case 70: return QPageSize(QPageSize::A6);
    default: break;
  }
  if (mode.PaperWidth > 0 && mode.PaperLength > 0)
    return QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter);
  return QPageSize(QPageSize::Letter);
}

}  // namespace

TWPPrinterWrapper& PrinterAdapter() {
  auto& slot = AdapterSlot();
  // The default adapter is created on first use.
  if (!slot) slot = std::make_unique<TWPPagedDevicePrinter>();
  return *slot;
}

void SetPrinterAdapter(std::unique_ptr<TWPPrinterWrapper> adapter) {
  AdapterSlot() = std::move(adapter);
  // The nesting count is reset, so the next PrintPages opens its own document on the new adapter.
  jobNesting = 0;
}

TWPPagedDevicePrinter::TWPPagedDevicePrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // printer_ is a raw alias for calls only QPrinter has; the PDF constructor leaves it null, and
  // device_ owns the device in both cases.
  printer_ = printer.get();
  device_ = std::move(printer);
  ApplyMode();
}

namespace {

// For every page a PDF device sets up and drops a compressor (some 300 KB) and
// two 10 MB buffers of which it touches a few pages; as separate mappings or a
// trimmed heap top, that memory went back to the system and was faulted in
// again on each page. Kept in the heap, the same pages serve every page.
void KeepHeapForPdfPages() {
  static const bool kept = [] {
    // Runs once per process. With a 32 MiB mapping threshold, 10 MB buffers come from the heap,
    // and a 64 MiB trim threshold keeps freed heap top memory.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)kept;
}

}  // namespace

TWPPagedDevicePrinter::TWPPagedDevicePrinter(const QString& pdfFileName) {
  KeepHeapForPdfPages();
  auto writer = std::make_unique<QPdfWriter>(pdfFileName);
  // Pages are written at 600 dots per inch.
  writer->setResolution(600);
  device_ = std::move(writer);
  ApplyMode();
}

TWPPagedDevicePrinter::~TWPPagedDevicePrinter() {
  // Ends a painter that is still open so the device finishes its output.
  if (painter_) painter_->end();
}

void TWPPagedDevicePrinter::SetTitle(const QString& title) {
  title_ = title;
  // A QPrinter gets a document name and a PDF writer gets a title; other devices only keep title_.
  if (printer_) printer_->setDocName(title);
  else if (auto* pdf = dynamic_cast<QPdfWriter*>(device_.get())) pdf->setTitle(title);
}

// Without a QPrinter, the count is only stored.
int TWPPagedDevicePrinter::GetCopies() const { return printer_ ? printer_->copyCount() : copies_; }

void TWPPagedDevicePrinter::SetCopies(int copies) {
  copies_ = copies;
  if (printer_) printer_->setCopyCount(copies);
}

void TWPPagedDevicePrinter::ApplyMode() {
  const QPageLayout::Orientation orientation =
      mode_.Orientation == dmLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  // Zero margins make the whole page the paintable area.
  device_->setPageLayout(QPageLayout(QtPageSize(mode_), orientation, QMarginsF()));
}

void TWPPagedDevicePrinter::SetPrinter(const TWPDeviceMode& mode) {
  // Fields of the old and new modes are combined, so a field once reported stays set.
  // ApplyPageFormatToPrinter passes only the changed fields, and this keeps earlier ones such as
  // dmDefaultSourceField.
  const uint32_t supported = mode_.Fields | mode.Fields;
  mode_ = mode;
  mode_.Fields = supported;
  ApplyMode();
}

bool TWPPagedDevicePrinter::ResetForPage(const TWPDeviceMode& mode) {
  // Always reports success.
  SetPrinter(mode);  // a paged device takes a new layout for the next page
  return true;
}

int TWPPagedDevicePrinter::PageWidth() const { return device_->width(); }
int TWPPagedDevicePrinter::PageHeight() const { return device_->height(); }
int TWPPagedDevicePrinter::DpiX() const { return device_->logicalDpiX(); }
int TWPPagedDevicePrinter::DpiY() const { return device_->logicalDpiY(); }

void TWPPagedDevicePrinter::NewPage() {
  // A new page is asked for only while a painter is open. A failure marks the job aborted, and
  // PrintPages checks that before the next page.
  if (painter_ && !device_->newPage()) aborted_ = true;
}

bool TWPPagedDevicePrinter::BeginDoc() {
  aborted_ = false;
  painter_ = std::make_unique<QPainter>();
  // If the device cannot be opened, the painter is dropped and the job is marked aborted.
  if (!painter_->begin(device_.get())) {
    painter_.reset();
    aborted_ = true;
    return false;
  }
  return true;
}

void TWPPagedDevicePrinter::EndDoc() {
  if (painter_) painter_->end();
  painter_.reset();
}

int PaperCodeOf(int widthTwips, int heightTwips) {
  TWPPageSettings index = wp_Custom;
  const int code = PageSizeLookup(widthTwips, heightTwips, index);
  // A non-positive lookup result gives 0, the code for a custom size.
  return code > 0 ? code : 0;
}

// ---- Print parameters ----

void TWPPrinterEngine::Assign(const TWPPrinterEngine& source) {
  // Only these six print options are copied.
  NumberOfCopies = source.NumberOfCopies;
  PageRange = source.PageRange;
  PageList = source.PageList;
  PageSides = source.PageSides;
  PageMirror = source.PageMirror;
  PrintTitle = source.PrintTitle;
}

bool TWPPrinterEngine::PassesSideFilter(int pageNumber) const {
  switch (PageSides) {
    // Page numbers are 1-based here: wpsOdd keeps 1, 3, 5 and so on.
    case wpsOdd: return pageNumber % 2 == 1;
    case wpsEven: return pageNumber % 2 == 0;
    default: return true;
  }
}

// With the list "3, 5-7, 9-x", first 1 and last 10, the pairs are (3,0) and (5,7). "9-x" fails to
// parse, and the result is the 0-based pages 2, 4, 5 and 6.
std::vector<int> TWPPrinterEngine::PageSequence(int first, int last, int pageCount) const {
  if (first <= 0) first = 1;
  // Up to 20 pairs (from, to); to 0 is the single page "from".
  std::vector<std::pair<int, int>> pairs;
  if (PageRange == wprPageList) {
    for (const QString& item : PageList.split(u',', Qt::SkipEmptyParts)) {
      if (pairs.size() >= 20) break;
      // "4" gives one part, so its end stays 0; "1-2-3" gives three parts and is skipped below.
      const QStringList ends = item.trimmed().split(u'-');
      bool ok1 = false, ok2 = true;
      const int a = ends[0].trimmed().toInt(&ok1);
      int b = 0;
      if (ends.size() == 2) b = ends[1].trimmed().toInt(&ok2);
      // A zero or negative start, or a negative end, drops the item. "5-0" parses to (5,0) and so
      // prints page 5 alone.
      if (!ok1 || !ok2 || ends.size() > 2 || a <= 0 || b < 0) continue;
      pairs.emplace_back(a, b);
    }
  } else {
    pairs.emplace_back(first, last);
  }
  std::vector<int> pages;
  for (auto [from, to] : pairs) {
    if (to != 0) {
      // A reversed range such as "7-5" becomes 5-7, and a range that overlaps first to last is
      // then clipped to it.
      if (to < from) std::swap(from, to);
      if (last < to && last >= from) to = last;
      if (first > from && first <= to) from = first;
      // A range lying wholly outside first to last is skipped.
      if (to < first || from > last) continue;
    } else {
      if (from < first || from > last) continue;
      to = from;
    }
    // The end of the text ends this range only.
    for (int n = from; n <= to && n <= pageCount; ++n)
      if (PassesSideFilter(n)) pages.push_back(n - 1);
  }
  return pages;
}

bool TWPPrinterEngine::HeaderFooterPrints(TWPPrintHeaderFooter mode, bool header, int pageIndex,
                                          bool lastPage) const {
  // pageIndex is 0-based. On the last page, the matching bit of PrintHeaderFooterOnLastPage must
  // also be set.
  switch (mode) {
    case wprNever: return false;
    case wprNotOnFirstPage:
      if (pageIndex == 0) return false;
      break;
    case wprOnlyOnFirstPage:
      if (pageIndex != 0) return false;
      break;
    default: break;
  }
  return !lastPage || (PrintHeaderFooterOnLastPage & (header ? wprHeader : wprFooter));
}

// Returns true only while printing and only if ResetForPage succeeds. Before a job the mode is
// applied and false is returned.
bool TWPPrinterEngine::ApplyPageFormatToPrinter(const TTextHeader& header, int bin) {
  TWPPrinterWrapper& printer = PrinterAdapter();
  TWPDeviceMode mode = printer.GetPrinter();
  bool changed = false;
  uint32_t mask = 0;
  // The bin changes only when non-zero, when the printer reports the field and when it differs
  // from the current one; lastBin_ records it.
  if (bin != 0 && (mode.Fields & dmDefaultSourceField) && mode.DefaultSource != bin) {
    mode.DefaultSource = bin;
    mask |= dmDefaultSourceField;
    changed = true;
    lastBin_ = bin;
  }
  // Paper and orientation change only before a job starts and while KeepPaper is off.
  if (!printer.Printing() && !KeepPaper) {
    const int width = header.PageWidth(), height = header.PageHeight();
    const int code = PaperCodeOf(width, height);
    if (code > 0) {
      if (code != mode.PaperSize) {
        mode.PaperSize = code;
        mask |= dmPaperSizeField;
        changed = true;
      }
    } else {
      mode.PaperSize = 0;
      // The custom size is in tenths of a millimetre: 11906 twips is about 21.0 cm, which gives
      // 2100, as QtPageSize expects.
      mode.PaperWidth = int(std::lround(TwipsToCm(width) * 100));
      mode.PaperLength = int(std::lround(TwipsToCm(height) * 100));
      mask |= dmPaperSizeField | dmPaperLengthField | dmPaperWidthField;
      changed = true;
    }
    const int orientation = header.Landscape() ? dmLandscape : dmPortrait;
    if (orientation != mode.Orientation) {
      mode.Orientation = orientation;
      mask |= dmOrientationField;
      changed = true;
    }
  }
  if (!changed || mask == 0) return false;
  // Only the changed fields are sent; SetPrinter ORs in the earlier ones.
  mode.Fields = mask;
  if (printer.Printing()) return printer.ResetForPage(mode);
  printer.SetPrinter(mode);
  return false;
}

// ---- The page painter ----

namespace {

// Where a page begins: its paragraph and line, and the count of lines before it in the whole text.
struct PageStart {
  TParagraph* Par;
  TLine* Line;
  int LinesBefore;
};

// The first line always starts a page. Later starts are lines flagged lfStartsPage, or the first
// line of a paragraph with pfPageBreak. The vector index is the 0-based page.
std::vector<PageStart> PageStarts(TWPRTFTextPaint& e) {
  std::vector<PageStart> starts;
  int lines = 0;
  for (TParagraph* p = e.FirstPar; p; p = p->Next)
    for (TLine* l = p->FirstLine; l; l = l->Next, ++lines)
      if (starts.empty() || (l->Flags & lfStartsPage) || (l == p->FirstLine && p->Has(pfPageBreak)))
        starts.push_back({p, l, lines});
  return starts;
}

int LineCount(const TWPRTFTextPaint& e) {
  int n = 0;
  for (const TParagraph* p = e.FirstPar; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next) ++n;
  return n;
}

// The engine's state that painting pages changes, restored whatever happens.
class PaintSetup {
 public:
  // Saves every engine field PaintOnePage changes. The caret callbacks are moved out so painting
  // never hides or shows the caret, and drawing to the window is suspended.
  explicit PaintSetup(TWPRTFTextPaint& e)
      : e_(e),
        canvas_(e.Canvas()),
        paintState_(e.PaintState),
        zoom_(e.Zoom),
        scrollX_(e.ScrollX),
        scrollY_(e.ScrollY),
        windowW_(e.WindowWidth),
        windowH_(e.WindowHeight),
        pageDisplay_(e.PageDisplay),
        xOffset_(e.XOffset),
        xOffset2_(e.XOffset2),
        areaLeft_(e.TextAreaLeft),
        areaTop_(e.TextAreaTop),
        printOffsetY_(e.PrintOffsetY),
        controlClip_(e.ControlClip),
        suspended_(e.PaintingSuspended),
        hide_(std::move(e.OnHideCaret)),
        show_(std::move(e.OnShowCaret)) {
    e.OnHideCaret = nullptr;
    e.OnShowCaret = nullptr;
    e.PaintingSuspended = true;  // nothing reaches the window meanwhile
    e.PageDisplay = 0;
    e.XOffset = e.XOffset2 = 0;
    e.TextAreaLeft = e.TextAreaTop = 0;
    e.PrintOffsetY = 0;
  }
  ~PaintSetup() {
    // Painting stays suspended while fields are restored, so none of the setters below paints.
    // Zoom, window size and page offsets are set through the engine only when a canvas exists, and
    // PaintingSuspended is restored last.
    e_.PaintingSuspended = true;
    e_.SetCanvas(canvas_);
    e_.PageDisplay = pageDisplay_;
    e_.XOffset = xOffset_;
    e_.XOffset2 = xOffset2_;
    e_.TextAreaLeft = areaLeft_;
    e_.TextAreaTop = areaTop_;
    e_.PrintOffsetY = printOffsetY_;
    e_.ControlClip = controlClip_;
    if (canvas_ && e_.Zoom != zoom_) e_.SetZooming(zoom_);
    e_.Zoom = zoom_;
    if (canvas_) {
      e_.SetWindowSize(windowW_, windowH_);
      e_.UpdatePageOffsets(0);
    }
    e_.ScrollX = scrollX_;
    e_.ScrollY = scrollY_;
    e_.PaintState = paintState_;
    e_.OnHideCaret = std::move(hide_);
    e_.OnShowCaret = std::move(show_);
    e_.PaintingSuspended = suspended_;
  }
  // The canvas for a painter whose world transform is set (a new one for
  // each page). Setting a canvas paginates the whole text again: once a job
  // is enough, the pages that follow change nothing in the layout.
  void Use(TWPCanvas* canvas, int zoom, int windowW, int windowH) {
    if (canvasSet_) {
      const bool locked = e_.FormatLocked;
      // FormatLocked is forced only for this call and then put back.
      e_.FormatLocked = true;
      e_.SetCanvas(canvas);
      e_.FormatLocked = locked;
    } else {
      e_.SetCanvas(canvas);
    }
    if (e_.Zoom != zoom) e_.SetZooming(zoom);
    // The window size is set on first use and afterwards only when it changes.
    if (!canvasSet_ || e_.WindowWidth != windowW || e_.WindowHeight != windowH) e_.SetWindowSize(windowW, windowH);
    canvasSet_ = true;
  }
  // Header and footer texts are laid out once a job, not once a page.
  void FormatSpecialTexts() {
    if (specialFormatted_) return;
    e_.FormatSpecialTexts();
    specialFormatted_ = true;
  }

 private:
  TWPRTFTextPaint& e_;
  TWPCanvas* canvas_;
  uint32_t paintState_;
  int zoom_, scrollX_, scrollY_, windowW_, windowH_;
  uint8_t pageDisplay_;
  int xOffset_, xOffset2_, areaLeft_, areaTop_, printOffsetY_;
  QRect controlClip_;
  bool suspended_;
  std::function<void()> hide_, show_;
  bool canvasSet_ = false;
  bool specialFormatted_ = false;
};

// Data shared by every page of one job; PhysicalOffset is subtracted when whole pages are painted.
struct PaintJob {
  TWPRTFTextPaint& E;
  TWPPrinterEngine& Params;
  const std::vector<PageStart>& Starts;
  int LineTotal;
  QPoint PhysicalOffset;  // device pixels
};

// Paints the lines of a header or footer text with their top at y (layout
// units of the body's frame).
void PaintSpecialText(TWPRTFTextPaint& e, TWPSpecialTextProperty* t, int pageIndex, int y) {
  if (!t || !t->FirstPar) return;
  const int firstY = t->FirstPar->FirstLine ? t->FirstPar->FirstLine->Y : 0;
  const uint32_t state = e.PaintState;
  const int scroll = e.ScrollY;
  e.PaintState |= psAllLines;
  // Setting ScrollY this way puts the first line's top at y. Each line's PageIndex is set to the
  // printed page during its paint and then put back.
  e.ScrollY = firstY - y;
  for (TParagraph* p = t->FirstPar; p; p = p->Next)
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      const uint16_t page = l->PageIndex;
      l->PageIndex = uint16_t(pageIndex);
      e.PaintLine(p, l);
      l->PageIndex = page;
    }
  e.ScrollY = scroll;
  e.PaintState = state;
}

int SpecialTextHeight(const TWPSpecialTextProperty* t) {
  int h = 0;
  for (const TParagraph* p = t ? t->FirstPar : nullptr; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next) h += l->SpaceAbove + l->Height + l->SpaceBelow;
  return h;
}

bool PaintOnePage(PaintJob& job, PaintSetup& setup, QPainter* painter, const QRect& rect, int page, int options,
                  int zoom) {
  TWPRTFTextPaint& e = job.E;
  TWPPrinterEngine& params = job.Params;
  const TTextHeader& h = e.Header;
  const int pages = std::max(int(job.Starts.size()), 1);
  // An out-of-range page returns false, just like the last page.
  if (page < 0 || page >= int(job.Starts.size())) return false;
  const int pageW = h.CurrentWidth(), pageH = h.CurrentHeight();
  int left = h.LeftMargin(), right = h.RightMargin();
  const int top = h.TopMargin(), bottom = h.BottomMargin();
  const bool whole = options & ppWholePage;
  // On whole pages, odd 0-based indices, which are page numbers 2, 4 and so on, swap left and
  // right margins when mirroring.
  if (whole && params.PageMirror && page % 2 == 1) std::swap(left, right);
  const int resX = painter && painter->device() ? painter->device()->logicalDpiX() : 96;
  const int resY = painter && painter->device() ? painter->device()->logicalDpiY() : 96;

  // The zoom: given, or fitted into the rectangle. A page whose margins leave
  // no text area fits by the whole page instead of dividing by nothing.
  const int areaW = whole ? pageW : pageW - left - right;
  const int areaH = whole ? pageH : pageH - top - bottom;
  // Twips become pixels at 100% as twips·res/1440, and the zoom is the ratio in percent. A
  // 9360-twip area at 96 dpi is 624 pixels, so a 1248-pixel rectangle gives zoom 200.
  auto fit = [](int pixels, int twips, int res) {
    const int at100 = MulDiv(std::max(twips, 0), res, 1440);
    return at100 > 0 ? MulDiv(pixels, 100, at100) : 0;
  };
  int fitW = fit(rect.width(), areaW > 0 ? areaW : pageW, resX);
  int fitH = fit(rect.height(), areaH > 0 ? areaH : pageH, resY);
  int z = zoom;
  if ((options & ppFitWidth) && (options & ppFitHeight)) z = std::min(fitW, fitH);
  else if (options & ppFitWidth) z = fitW;
  else if (options & ppFitHeight) z = fitH;
  // A zoom below 1, including a fit that returned 0, becomes 100.
  if (z < 1) z = 100;
  params.PaintedZoom = z;
  // 144000 is 1440 twips per inch times 100 percent.
  params.PaintedWidth = MulDiv(std::max(areaW, 0), resX * z, 144000);
  params.PaintedHeight = MulDiv(std::max(areaH, 0), resY * z, 144000);
  params.PageRect = QRect(0, 0, MulDiv(pageW, resX, 1440), MulDiv(pageH, resY, 1440));

  const PageStart& start = job.Starts[size_t(page)];
  const bool last = page + 1 >= int(job.Starts.size());
  // Measuring only, or without a painter, still sets the metrics above and reports whether more
  // pages follow.
  if (options & ppMeasureOnly || !painter) return !last;

  // Device pixels per layout unit at this zoom; the engine paints as on a
  // 96-dpi screen, the painter's scale makes the rest.
  auto dev = [&](int twips, int res) { return MulDiv(twips, res * z, 144000); };
  // For a whole page, rect is the paper less the printer's physical offset. Otherwise rect is the
  // body, and the page origin lies one margin to the left of it and one above.
  const QPoint pageOrigin = whole ? rect.topLeft() - job.PhysicalOffset
                                  : rect.topLeft() - QPoint(dev(left, resX), dev(top, resY));
  const QPoint bodyOrigin = pageOrigin + QPoint(dev(left, resX), dev(top, resY));

  painter->save();
  painter->resetTransform();
  painter->translate(bodyOrigin);
  // After this scale, 96 units make one inch on the device.
  painter->scale(resX / 96.0, resY / 96.0);
  TWPQtCanvas canvas(painter, 96, true);
  const int textW = MulDiv(pageW - left - right, 96 * z, 144000);
  const int textH = MulDiv(pageH - top - bottom, 96 * z, 144000);
  // Width and height are kept at least 1.
  setup.Use(&canvas, z, std::max(textW, 1), std::max(textH, 1));
  e.PaintState = psNoScroll | psNoSelection | psNoFillBelow;
  e.ScrollX = 0;
  e.PaintingSuspended = false;

  // The body: from the page's first line to the next page's.
  const int bandTop = start.Line->Y;
  // The last page's band reaches the end of the text and is at least one unit tall.
  const int nextTop = last ? std::max(e.TextHeightValue, bandTop + 1) : job.Starts[size_t(page) + 1].Line->Y;
  e.ScrollY = bandTop;
  // Only the page's own lines: the painter would also draw the neighbours
  // that reach into the rectangle, and a clip hides ink, not text.
  const int bandHeight = std::max(nextTop - bandTop, 1);
  const int paintWidth = e.ScreenToLayout(MulDiv(pageW, 96 * z, 144000));
  e.ControlClip = QRect(0, 1, paintWidth, std::max(bandHeight - 1, 1));
  e.PaintRect(0, 0, bandHeight, paintWidth);
  e.ControlClip = QRect();

  // Header and footer texts in the margins.
  const TWPPrintHeaderFooter mode = e.PrintHeaderFooter;
  // Header and footer texts are painted only while none of them is being edited.
  if (e.SpecialTextEdited == 0 && e.SpecialTextCount() > 0) {
    setup.FormatSpecialTexts();
    if (params.HeaderFooterPrints(mode, true, page, last)) {
      TWPSpecialTextProperty* t = e.GetHeaderFooterForPage(page, true, last);
      // The header's top lies MarginHeader below the page top, so it is placed above the body at a
      // negative y.
      if (t && !t->IsEmpty()) PaintSpecialText(e, t, page, h.MarginHeader() - top);
    }
    if (params.HeaderFooterPrints(mode, false, page, last)) {
      TWPSpecialTextProperty* t = e.GetHeaderFooterForPage(page, false, last);
      // The footer ends MarginFooter above the page bottom, so its top is that point minus the
      // footer's height, relative to the body's top.
      if (t && !t->IsEmpty())
        PaintSpecialText(e, t, page, pageH - top - h.MarginFooter() - SpecialTextHeight(t));
    }
  }
  e.PaintingSuspended = true;
  // Text runs are flushed before the painter's state is restored.
  canvas.EndTextRuns();
  painter->restore();

  if (options & ppFireEvents) {
    painter->save();
    painter->resetTransform();
    painter->translate(pageOrigin);
    const int x = MulDiv(left, resX, 1440) - job.PhysicalOffset.x();
    const int w = MulDiv(pageW - left - right, resX, 1440);
    // The callbacks get 1-based page numbers, the line count before the page for the header and
    // the count up to the page's end for the footer.
    const int linesAfter = last ? job.LineTotal : job.Starts[size_t(page) + 1].LinesBefore;
    if (params.PrintHeader) params.PrintHeader(painter, x, 0, w, MulDiv(top, resY, 1440), page + 1, start.LinesBefore);
    if (params.PrintFooter)
      params.PrintFooter(painter, x, MulDiv(pageH - bottom, resY, 1440) - job.PhysicalOffset.y(), w,
                         MulDiv(bottom, resY, 1440), page + 1, linesAfter);
    painter->restore();
  }
  if (options & ppPageFrame) {
    painter->save();
    painter->resetTransform();
    painter->setPen(QPen(Qt::gray, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // A dotted frame is drawn one pixel outside the body area.
    painter->drawRect(QRect(bodyOrigin, QSize(dev(pageW - left - right, resX), dev(pageH - top - bottom, resY)))
                          .adjusted(-1, -1, 0, 0));
    painter->restore();
  }
  (void)pages;
  return !last;
}

void CheckLayoutMode(const TWPRTFTextPaint& e) {
  // Painting to a device needs the 1440-units layout and throws otherwise.
  if (e.ScreenResMode != rm1440) throw Exception(QStringLiteral("Wrong setting for property ScreenResMode"));
}

}  // namespace

bool PaintPageTo(TWPRTFTextPaint& engine, TWPPrinterEngine& params, QPainter* painter, const QRect& rect, int page,
                 int options, int zoom) {
  // A locked format returns false without measuring or painting.
  if (engine.FormatLocked) return false;
  if (painter) CheckLayoutMode(engine);
  const std::vector<PageStart> starts = PageStarts(engine);
  PaintJob job{engine, params, starts, LineCount(engine), QPoint()};
  // The engine's state is restored when setup leaves scope, even if painting throws.
  PaintSetup setup(engine);
  return PaintOnePage(job, setup, painter, rect, page, options, zoom);
}

namespace {

// A text laid out for the screen is laid out in 1440 units per inch for the
// job (so that pages break as on paper) and without word wrap; both come back.
class JobLayout {
 public:
  explicit JobLayout(TWPRTFTextPaint& e) : e_(e), wrap_(e.WordWrap), mode_(e.ScreenResMode) {
    if (wrap_) e_.SetWordWrap(false);
    if (mode_ != rm1440) {
      e_.SetScreenResMode(rm1440);
      e_.FormatText(true);
    }
  }
  ~JobLayout() {
    if (mode_ != rm1440) {
      e_.SetScreenResMode(mode_);
      e_.FormatText(true);
    }
    if (wrap_) e_.SetWordWrap(true);
  }

 private:
  TWPRTFTextPaint& e_;
  bool wrap_;
  TWPScreenResMode mode_;
};

}  // namespace

int PrintPages(TWPRTFTextPaint& engine, TWPPrinterEngine& params, int from, int to) {
  TWPPrinterWrapper& printer = PrinterAdapter();
  // Only the start is clamped to 1; the end goes to PageSequence as it is.
  if (from <= 0) from = 1;
  JobLayout layout(engine);
  const std::vector<PageStart> starts = PageStarts(engine);
  // The sequence is built from this job's layout, so page breaks are those of the 1440 layout.
  const std::vector<int> pages = params.PageSequence(from, to, int(starts.size()));
  printer.SetTitle(params.PrintTitle);
  // Start of the job; a job inside a running one joins it.
  if (jobNesting > 0) {
    // A nested job only joins: it neither opens a document nor changes the copy count.
    ++jobNesting;
  } else {
    if (!printer.Printing()) {
      // The copy count is set only for a count of 1 or more, and the old one is saved.
      if (params.NumberOfCopies >= 1) {
        savedCopies = printer.GetCopies();
        printer.SetCopies(params.NumberOfCopies);
      }
      // A failed open restores the copy count and returns 0 without touching the nesting count.
      if (!printer.BeginDoc()) {
        if (params.NumberOfCopies >= 1) printer.SetCopies(savedCopies);
        return 0;
      }
    }
    jobNesting = 1;
  }
  // Runs on normal and exceptional exits; only the outermost job ends the document and restores
  // copies.
  auto endJob = [&] {
    params.PrintingNow = false;
    if (--jobNesting == 0) {
      printer.EndDoc();
      if (params.NumberOfCopies >= 1) printer.SetCopies(savedCopies);
    }
  };
  int sent = 0;
  try {
    params.PrintingNow = true;
    PaintJob job{engine, params, starts, LineCount(engine),
                 params.RespectPhysicalMargins ? printer.PhysicalOffset() : QPoint()};
    PaintSetup setup(engine);
    bool started = false;
    for (int page : pages) {
      // An aborted device ends the loop early.
      if (printer.Aborted()) break;
      // Every page but the first begins with NewPage.
      if (started) printer.NewPage();
      QPainter* painter = printer.Canvas();  // a new page may bring a new painter
      if (!painter) break;
      PaintOnePage(job, setup, painter, QRect(0, 0, printer.PageWidth(), printer.PageHeight()), page,
                   ppWholePage | ppFireEvents, 100);
      started = true;
      // Counts pages handed to the device.
      ++sent;
    }
  } catch (...) {
    endJob();
    throw;
  }
  endJob();
  return sent;
}

int PrintToPdf(TWPRTFTextPaint& engine, TWPPrinterEngine& params, const QString& fileName) {
  // The current adapter is set aside and a PDF adapter takes its place; nesting is cleared so the
  // PDF job opens its own document. Both are restored on return and on an exception.
  std::unique_ptr<TWPPrinterWrapper>& slot = AdapterSlot();
  std::unique_ptr<TWPPrinterWrapper> saved = std::move(slot);
  const int nesting = jobNesting;
  jobNesting = 0;
  slot = std::make_unique<TWPPagedDevicePrinter>(fileName);
  int sent = 0;
  try {
    const bool keep = params.KeepPaper;
    // KeepPaper is forced off for one call so the PDF takes the text's own page size and
    // orientation.
    params.KeepPaper = false;
    params.ApplyPageFormatToPrinter(engine.Header, 0);
    params.KeepPaper = keep;
    sent = Print(engine, params);
  } catch (...) {
    slot = std::move(saved);
    jobNesting = nesting;
    throw;
  }
  slot = std::move(saved);
  jobNesting = nesting;
  return sent;
}
