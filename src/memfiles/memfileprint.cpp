// Printing a memory file; see memfileprint.h.
#include "memfiles/memfileprint.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

// The device MemPrinter hands out: made as the Qt device on first use and replaced by
// SetMemPrinter; after a nullptr is installed, the next MemPrinter call makes a Qt device again.
std::unique_ptr<MemPrintDevice> g_device;

constexpr int UnknownMeasure = 100;  // what a measure the device cannot give counts as

QFont MakeFont(const char* family, int points, bool boldUnderlined = false) {
  QFont f(QString::fromLatin1(family), points);
  f.setBold(boldUnderlined);
  f.setUnderline(boldUnderlined);
  return f;
}

QString PrintNameWithoutFolder(const QString& name) {
  // Either separator counts; with none, both searches give -1 and mid(0) keeps the whole name,
  // e.g. "C:\data/a.mem" gives "a.mem".
  qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
  return name.mid(cut + 1);
}

// Lines one after another down the pages.
struct PageWriter {
  MemPrintDevice& Device;
  int Left = 0, Top = 0, PageHeight = 0;
  int Y = 0;
  bool Failed = false;

  // Once a draw has failed, later lines neither draw nor advance Y; an empty text draws nothing
  // but still takes its height.
  void Line(const QFont& font, const QString& text) {
    if (Failed) return;
    if (!text.isEmpty() && !Device.DrawLine(Left, Y, font, text)) Failed = true;
    // Each line advances 1.2 font heights, rounded: a height of 50 moves Y by 60.
    Y += int(std::lround(1.2 * Device.FontHeight(font)));
  }
};

}  // namespace

MemPrintDevice& MemPrinter() {
  if (!g_device) g_device = std::make_unique<QtMemPrintDevice>();
  return *g_device;
}

void SetMemPrinter(std::unique_ptr<MemPrintDevice> device) { g_device = std::move(device); }

QString MemPrintLine(const QString& name, const QString& value) {
  // Padding never truncates, so a name longer than 30 characters pushes its value right.
  return name.leftJustified(30, u' ') + u' ' + value;
}

int PrintMemoryFile(const QString& fileName, const MemVarList& rows, const QString& printerSetting) {
  MemPrintDevice& device = MemPrinter();
  const QStringList printers = device.PrinterNames();
  if (printers.isEmpty()) return 22;
  QString printer;
  const bool useDefault = printerSetting.isEmpty() || printerSetting.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0;
  if (!useDefault) {
    // The last case-insensitive match wins, and the device gets the name as the system spells it.
    for (const QString& p : printers)
      if (p.compare(printerSetting, Qt::CaseInsensitive) == 0) printer = p;
    if (printer.isEmpty()) return 45;
  }
  if (!device.Begin(printer, PrintNameWithoutFolder(fileName) + QStringLiteral(" - Velmora Vivede"))) return 22;

  PageWriter w{device};
  // A device that gives no positive height or a negative offset gets 100 device pixels instead.
  w.PageHeight = device.PageHeight() > 0 ? device.PageHeight() : UnknownMeasure;
  const QPoint offset = device.PrintingOffset();
  w.Left = offset.x() >= 0 ? offset.x() : UnknownMeasure;
  w.Top = offset.y() >= 0 ? offset.y() : UnknownMeasure;

  const QFont title = MakeFont("Arial", 16), subtitle = MakeFont("Arial", 14);
  const QFont headings = MakeFont("Courier New", 10, true), body = MakeFont("Courier New", 10);
  int page = 0;
  // Each page starts at Top with the page number raised by one, so the first header prints page 1.
  auto header = [&] {
    ++page;
    w.Y = w.Top;
    w.Line(title, QStringLiteral("Velmora Vivede for Windows"));
    w.Line(subtitle, QStringLiteral("Memory File %1, Page %2").arg(fileName).arg(page));
    w.Line(subtitle, QString());
    w.Line(subtitle, QString());
    w.Line(headings, MemPrintLine(QStringLiteral("VARIABLE NAME"), QStringLiteral("VALUE")));
    w.Line(body, QString());
  };
  header();
  const int bodyHeight = device.FontHeight(body);
  for (const MemVar& v : rows) {
    if (w.Failed) break;
    // Rows without a name are neither printed nor counted.
    if (v.Name.isEmpty()) continue;
    // Breaks when the next line would end below PageHeight less three Top margins: with PageHeight
    // 3300 and Top 100, a line at Y 2960 with height 50 reaches 3010, past 3000, so a new page
    // starts.
    if (w.PageHeight - 3 * w.Top < w.Y + bodyHeight) {
      if (!device.NewPage()) {
        w.Failed = true;
        break;
      }
      header();
    }
    w.Line(body, MemPrintLine(v.Name, v.Value));
  }
  // End runs even after a failure, so an open job is always closed before returning.
  const bool ended = device.End();
  return w.Failed || !ended ? 22 : 0;
}

// The Qt device: a QPrinter and a painter on it while a job runs.
struct QtMemPrintDevice::Job {
  QPrinter Printer{QPrinter::HighResolution};
  QPainter Painter;
};

QtMemPrintDevice::QtMemPrintDevice() = default;
QtMemPrintDevice::~QtMemPrintDevice() = default;

QStringList QtMemPrintDevice::PrinterNames() const { return QPrinterInfo::availablePrinterNames(); }

bool QtMemPrintDevice::Begin(const QString& printer, const QString& title) {
  // A new Begin discards any job still held.
  job_ = std::make_unique<Job>();
  if (!printer.isEmpty()) job_->Printer.setPrinterName(printer);
  job_->Printer.setDocName(title);
  // On failure no job is kept, so the other methods answer -1, {-1, -1} or false.
  if (!job_->Printer.isValid() || !job_->Painter.begin(&job_->Printer)) {
    job_.reset();
    return false;
  }
  return true;
}

int QtMemPrintDevice::PageHeight() const {
  return job_ ? job_->Printer.pageLayout().fullRectPixels(job_->Printer.resolution()).height() : -1;
}

QPoint QtMemPrintDevice::PrintingOffset() const {
  if (!job_) return {-1, -1};
  const QRect paint = job_->Printer.pageLayout().paintRectPixels(job_->Printer.resolution());
  return paint.topLeft();
}

int QtMemPrintDevice::FontHeight(const QFont& font) {
  // Without a job the height comes from default metrics, not the printer's resolution.
  if (!job_) return QFontMetrics(font).height();
  return QFontMetrics(font, &job_->Printer).height();
}

bool QtMemPrintDevice::DrawLine(int x, int y, const QFont& font, const QString& text) {
  if (!job_) return false;
  job_->Painter.setFont(font);
  // drawText takes a baseline; adding the ascent puts the line's top at y.
  job_->Painter.drawText(x, y + QFontMetrics(font, &job_->Printer).ascent(), text);
  return job_->Painter.isActive();
}

bool QtMemPrintDevice::NewPage() { return job_ && job_->Printer.newPage(); }

bool QtMemPrintDevice::End() {
  if (!job_) return false;
  const bool ok = job_->Painter.end();
  job_.reset();
  return ok;
}
