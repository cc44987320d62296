// The canonical dump of a document.
#include "docengine/model/modeldump.h"

#include <QTextStream>

#include "docengine/model/rtftext.h"

namespace {

// Writes lowercase hexadecimal with a 0x prefix and no padding, so 255 becomes "0xff" and 0
// becomes "0x0".
QString Hex(uint64_t v) { return QStringLiteral("0x") + QString::number(v, 16); }

// Text with control characters, quotes and backslashes escaped.
QString DumpQuoted(QStringView s) {
  QString out = QStringLiteral("\"");
  // Keeps each dumped string on one line: a quote or backslash gets a backslash before it, and a
  // code point below 32 or equal to 127 becomes \x plus two hex digits, so a CR (13) is written as
  // \x0d.
  for (QChar c : s) {
    if (c == u'"' || c == u'\\') out += u'\\' + QString(c);
    else if (c.unicode() < 32 || c.unicode() == 127)
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
    else out += c;
  }
  return out + u'"';
}

// The measured width, height and ascent are written only when metrics are asked for, so documents
// measured differently dump the same by default.
QString AttrText(const TAttr& a, bool metrics) {
  QString s = QStringLiteral("f%1 s%2 c%3 st%4 n%5")
                  .arg(a.Font)
                  .arg(a.Size)
                  .arg(Hex(a.Colors))
                  .arg(Hex(a.Style))
                  .arg(a.Number);
  if (metrics) s += QStringLiteral(" w%1 h%2 a%3").arg(a.Width).arg(a.Height).arg(a.Ascent);
  return s;
}

// Without metrics it compares exactly the five fields that AttrText writes, so neighbouring
// characters join one run exactly when their dumped attribute text would match.
bool SameForDump(const TAttr& x, const TAttr& y, bool metrics) {
  if (metrics) return x == y;
  return x.Font == y.Font && x.Size == y.Size && x.Colors == y.Colors && x.Style == y.Style &&
         x.Number == y.Number;
}

// Writes the effective page values, then the defaults, then only the slots that carry something:
// fonts with a name, palette entries that are in use or differ from their default, and tabs with a
// position.
void DumpHeader(QTextStream& out, const TTextHeader& h) {
  out << "page " << h.PageWidth() << 'x' << h.PageHeight() << " landscape " << int(h.Landscape())
      << " size " << int(h.PageSize()) << " margins " << h.LeftMargin() << ',' << h.RightMargin()
      << ',' << h.TopMargin() << ',' << h.BottomMargin() << " hf " << h.MarginHeader() << ','
      << h.MarginFooter() << " deftab " << h.DefaultTabstop() << '\n';
  out << "defaults " << h.DefaultPageWidth << 'x' << h.DefaultPageHeight << " margins "
      << h.DefaultLeftMargin << ',' << h.DefaultRightMargin << ',' << h.DefaultTopMargin << ','
      << h.DefaultBottomMargin << " hf " << h.DefaultMarginHeader << ',' << h.DefaultMarginFooter
      << " landscape " << int(h.DefaultLandscape) << '\n';
  for (int i = 0; i < TTextHeader::FontSlots; ++i) {
    const auto& f = h.Fonts[size_t(i)];
    if (!f.Name.isEmpty())
      out << "font " << i << ' ' << DumpQuoted(f.Name) << " pf " << f.PitchAndFamily << " cs "
          << f.Charset << '\n';
  }
  for (int i = 0; i < TTextHeader::PaletteSize; ++i) {
    const TColor c = h.Palette[size_t(i)];
    // A palette entry still at its default colour is written when it is marked in use, and then
    // gets the " used" suffix.
    if (c != TTextHeader::DefaultPaletteColor(i) || h.PaletteInUse[size_t(i)])
      out << "color " << i << ' ' << Hex(uint32_t(c)) << (h.PaletteInUse[size_t(i)] ? " used" : "")
          << '\n';
  }
  for (int i = 0; i < TTextHeader::TabSlots; ++i) {
    const auto& t = h.Tabs[size_t(i)];
    if (t.Pos != 0) out << "tab " << i << " pos " << t.Pos << " kind " << int(t.Kind) << '\n';
  }
}

void DumpParagraph(QTextStream& out, const TParagraph& p, int index, const TWPDumpOptions& o) {
  // The needs-format bit is masked out unless metrics are asked for, so whether a paragraph is
  // still to be formatted does not change its dump.
  const uint32_t flags = o.Metrics ? p.Flags : (p.Flags & ~uint32_t(pfNeedsFormat));
  out << "par " << index << " flags " << Hex(flags) << " indent " << p.Indent << ','
      << p.IndentLeft << ',' << p.IndentRight << " space " << p.SpaceBefore << ',' << p.SpaceAfter
      << ',' << p.LineSpacing << " align " << int(p.Align) << " number " << int(p.NumberStyle)
      << ',' << int(p.OutlineLevel) << ',' << p.OutlineNumber << " style " << p.StyleId << " id "
      << p.ParId << " colors " << Hex(p.Colors) << " shading " << int(p.Shading) << " tabs "
      << Hex(p.TabSet) << " border " << Hex(p.BorderFlags) << ',' << int(p.BorderWidth) << ','
      << Hex(p.BorderColors[0]) << ',' << Hex(p.BorderColors[1]) << ',' << int(p.BorderSpacing)
      << '\n';
  out << "  end " << AttrText(p.EndAttr, o.Metrics) << '\n';
  out << "  text " << DumpQuoted(ParagraphText(p)) << '\n';

  // Attribute runs over the whole paragraph.
  int pos = 0, runStart = 0;
  const TAttr* run = nullptr;
  // Each range is inclusive: a run that starts at 0 and is cut by a new attribute at 5 is written
  // as "attr 0-4".
  auto flush = [&](int end) {
    if (run) out << "  attr " << runStart << '-' << end - 1 << ' ' << AttrText(*run, o.Metrics) << '\n';
  };
  for (const TLine* l = p.FirstLine; l; l = l->Next) {
    // A line without attributes only advances the position, so its characters fall inside the
    // range of the run around them instead of ending it.
    if (!l->HasAttrs()) {
      pos += l->Length;
      continue;
    }
    for (int i = 0; i < l->Length; ++i, ++pos) {
      const TAttr& a = l->Attr[size_t(i)];
      if (!run || !SameForDump(*run, a, o.Metrics)) {
        flush(pos);
        run = &a;
        runStart = pos;
      }
    }
  }
  // Closes the last run at the paragraph's length; if no line had attributes, run is still null
  // and no attr line is written.
  flush(pos);

  if (o.Lines)
    for (const TLine* l = p.FirstLine; l; l = l->Next) {
      out << "  line len " << l->Length << " cap " << l->Capacity << " flags "
          << Hex(o.Metrics ? l->Flags : (l->Flags & lfStartsPage));
      if (o.Metrics)
        out << " y " << l->Y << " h " << l->Height << " a " << l->Ascent << " page " << l->PageIndex;
      out << '\n';
    }
  // Only table cells and bands are written; any other kind of paragraph object is passed over.
  for (const TParObject* obj = p.Objects.get(); obj; obj = obj->Next.get()) {
    if (auto* t = dynamic_cast<const TParObjectTable*>(obj))
      out << "  cell width " << int(t->WidthShare) << " start " << int(t->StartShare) << " span "
          << int(t->Span) << " name " << DumpQuoted(t->CellName) << " command "
          << DumpQuoted(t->CellCommand) << " format " << t->CellFormat << " table " << t->TableId
          << '\n';
    else if (auto* b = dynamic_cast<const TParBandObject*>(obj))
      out << "  band " << DumpQuoted(b->Data) << '\n';
  }
}

}  // namespace

// Paragraphs are numbered from 0 in chain order, and the object references follow in the order the
// engine holds them.
QString DumpModel(const TWPRTFText& e, const TWPDumpOptions& o) {
  QString result;
  QTextStream out(&result);
  out << "format " << (e.PlainFormat ? "plain" : "rich") << '\n';
  if (o.Header) DumpHeader(out, e.Header);
  int index = 0;
  for (const TParagraph* p = e.FirstPar; p; p = p->Next) DumpParagraph(out, *p, index++, o);
  for (const TTextObj& r : e.ObjectRefs)
    out << "obj " << r.Number << " tag " << r.ObjTag << " size " << r.Width << 'x' << r.Height
        << " mode " << int(r.PositionMode) << " rel " << r.RelX << ',' << r.RelY << " wrap "
        << int(r.Wrap) << " anchor " << r.Anchor << " layer " << int(r.Layer) << " inuse "
        << int(r.InUse) << " extra " << DumpQuoted(r.Extra) << " field " << DumpQuoted(r.FieldText) << '\n';
  // The stream buffers its output, so it must be flushed before result holds the whole text.
  out.flush();
  return result;
}

// Paragraphs are joined by CR with none after the last, so a document of one empty paragraph gives
// an empty string.
QString PlainText(const TWPRTFText& e) {
  QString s;
  for (const TParagraph* p = e.FirstPar; p; p = p->Next) {
    s += ParagraphText(*p);
    if (p->Next) s += u'\r';
  }
  return s;
}
