// Page size and margin setters of the document window (see pagesettings.h).
#include "wordproc/pagesettings.h"

#include <QFontMetricsF>
#include <QPoint>

#include "printing/printset.h"
#include "core/numeric.h"
#include "runtime/runtime.h"
#include "wordproc/wpeditform.h"
#include "runtime/windowlists.h"

// Searches the open document list from its end, so when several windows show the same file the
// last one wins. File names are compared without regard to case. Entries whose object is not a
// TSysWPEditForm are skipped. Returns nullptr when no window matches.
TSysWPEditForm* CurrentDocumentWindow() {
  const auto& list = Windows().OpenWPDocuments;
  for (int i = list.Count() - 1; i >= 0; --i) {
    auto* form = qobject_cast<TSysWPEditForm*>(list[i].Object.data());
    if (form && form->FileName.compare(Rt().CurrentDocumentFile, Qt::CaseInsensitive) == 0)
      return form;
  }
  return nullptr;
}

int WPUnitsToTwips(TSysWPEditForm* form, const QString& unit, double value, bool vertical) {
  // The unit is trimmed and upper-cased, so "c", " C" and "C" all mean centimetres.
  const QString u = unit.trimmed().toUpper();
  if (u == QStringLiteral("C")) return int(RoundHalfAway(value * 567));
  // 1440 twips make an inch, so 2 inches give 2880.
  if (u == QStringLiteral("I")) return int(RoundHalfAway(value * 1440));
  if (u == QStringLiteral("F")) {
    const QWidget* editor = form->SysWPEditor;
    QFontMetricsF metrics(editor->font(), editor);
    // The cell size is in device pixels: the line spacing for vertical values and the advance of
    // "M" for horizontal ones.
    const double cell = vertical ? metrics.lineSpacing() : metrics.horizontalAdvance(u'M');
    const int dpi = vertical ? editor->logicalDpiY() : editor->logicalDpiX();
    // Converts pixels to twips at the editor's logical resolution, then scales by the count of
    // cells. Example: a 16-pixel line spacing at 96 dpi is 16 * 1440 / 96 = 240 twips, so 3 cells
    // give 720.
    return int(RoundHalfAway(cell * 1440.0 / dpi * value));
  }
  // The form is read only for "F", so the other units do not touch it.
  return -1;
}

namespace {

enum class Setting { Width, Length, Left, Right, Top, Bottom };

void SetPageValue(Setting which, const QString& unit, double value) {
  TSysWPEditForm* form = CurrentDocumentWindow();
  if (!form) {
    Rt().ErrorCode = ErrFileNotFound;
    return;
  }
  // Page length, top and bottom are measured along the vertical axis, so an "F" value counts line
  // heights for them and "M" widths for the others.
  const bool vertical = which == Setting::Length || which == Setting::Top || which == Setting::Bottom;
  const int twips = WPUnitsToTwips(form, unit, value, vertical);
  WPPageSettings& page = form->Page;
  const QPoint edge = UnprintableOffsetTwips();
  bool ok = false;
  // Each check compares against the values stored before this call. Example: with a page width of
  // 12240 and a right margin of 1440, a left margin is accepted from edge.x() up to 10800.
  switch (which) {
    case Setting::Width: ok = twips >= page.LeftMargin + page.RightMargin; break;
    case Setting::Length: ok = twips >= page.TopMargin + page.BottomMargin; break;
    case Setting::Left: ok = twips <= page.PageWidth - page.RightMargin && twips >= edge.x(); break;
    case Setting::Right: ok = twips <= page.PageWidth - page.LeftMargin && twips >= edge.x(); break;
    case Setting::Top: ok = twips <= page.PageLength - page.BottomMargin && twips >= edge.y(); break;
    case Setting::Bottom: ok = twips <= page.PageLength - page.TopMargin; break;
  }
  // A refused value stores nothing and does not lay out the document again.
  if (!ok) {
    Rt().ErrorCode = ErrInvalidArgument;
    return;
  }
  switch (which) {
    case Setting::Width: page.PageWidth = twips; break;
    case Setting::Length: page.PageLength = twips; break;
    case Setting::Left: page.LeftMargin = twips; break;
    case Setting::Right: page.RightMargin = twips; break;
    case Setting::Top: page.TopMargin = twips; break;
    case Setting::Bottom: page.BottomMargin = twips; break;
  }
  // Lays out the document again only after a value has been stored.
  form->SysWPUpdateLayout();
}

}  // namespace

// Each public setter only chooses which page value SetPageValue checks and stores.
void SetWPPageWidth(const QString& unit, double value) { SetPageValue(Setting::Width, unit, value); }
void SetWPPageLength(const QString& unit, double value) { SetPageValue(Setting::Length, unit, value); }
void SetWPLeftMargin(const QString& unit, double value) { SetPageValue(Setting::Left, unit, value); }
void SetWPRightMargin(const QString& unit, double value) { SetPageValue(Setting::Right, unit, value); }
void SetWPTopMargin(const QString& unit, double value) { SetPageValue(Setting::Top, unit, value); }
void SetWPBottomMargin(const QString& unit, double value) { SetPageValue(Setting::Bottom, unit, value); }
