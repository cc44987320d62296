// The HTML writer.
#include "docengine/formats/htmlwriter.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <cstring>

#include "docengine/formats/htmlformat.h"
#include "docengine/model/rtftextio.h"
#include "docengine/model/wpobject.h"
#include "core/codec.h"
#include "core/convert.h"
#include "core/numeric.h"

// Called once at start-up so the writer class can be found by its registered name.
void WPWrtHTInitialization() { RegisterClassOnce<TWPHTMLWriter>(QStringLiteral("TWPHTMLWriter")); }

namespace {

// Line ending written after block tags and list tags.
const QString kCrLf = QStringLiteral("\r\n");

// A paragraph counts as having text when its first line holds characters or when it has more than
// one line. An empty one-line paragraph gets "&nbsp;" or no tag at all instead.
bool HasText(const TParagraph* p) { return p->FirstLine->Length > 0 || p->FirstLine->Next; }

// Each value taken from the document (faces, names, targets) goes through here, so a quote or "<"
// in it is written escaped.
QString Quoted(const QString& value) { return u'"' + HTMLEscape(value) + u'"'; }

}  // namespace

// sink_ is out_ normally and capture_ while a hyperlink's text is gathered. That is how text
// written in link state 1 ends up inside the anchor written by WriteLink.
void TWPHTMLWriter::Out(const QString& s) { *sink_ += s; }

// result_ stays ioFailed once a write fails or no stream is set, so every later Flush reports the
// failure. An empty buffer writes nothing and returns that earlier result.
int TWPHTMLWriter::Flush() {
  if (out_.isEmpty()) return result_;
  // Text is all entities beyond ASCII; only kept comments may hold more.
  const QByteArray bytes = out_.toUtf8();
  if (!Stream || Stream->write(bytes) != bytes.size()) result_ = ioFailed;
  out_.clear();
  return result_;
}

// The node saves listLevel_ as it is at the push. PopOne uses the node below to restore the level
// of the enclosing list.
void TWPHTMLWriter::Push(uint8_t kind, const QString& closing, bool forCell, bool heading) {
  Node n;
  n.Kind = kind;
  n.Closing = closing;
  n.ForCell = forCell;
  n.Heading = heading;
  n.ListLevel = listLevel_;
  nodes_.push_back(n);
}

// Popping a list lowers openLists_ (never below 0) and restores listLevel_ from the node now on
// top, or 0 on an empty stack. It also clears styleInForce_, so the next numbered paragraph
// compares its style anew.
void TWPHTMLWriter::PopOne() {
  if (nodes_.empty()) return;
  Node n = nodes_.back();
  nodes_.pop_back();
  Out(n.Closing);
  if (n.Kind == hnList) {
    openLists_ = std::max(openLists_ - 1, 0);
    listLevel_ = nodes_.empty() ? 0 : nodes_.back().ListLevel;
    styleInForce_ = false;
  }
}

// When the innermost open node is a heading, WriteAttribute writes no character tags.
bool TWPHTMLWriter::HeadingOpen() const { return !nodes_.empty() && nodes_.back().Heading; }

// The index is clamped to the 16 palette entries, and a system colour is first converted to RGB.
// TColor keeps red in the low byte, green in the next and blue in the third, so 0x0000FF gives red
// 255.
QString TWPHTMLWriter::ColorText(int index) const {
  TColor c = Engine->Header.Palette[size_t(std::clamp(index, 0, 15))];
  if (IsSystemColour(c)) c = ColourToRGB(c);
  return HTMLColorText(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Left and any unknown value give "LEFT" only when withLeft is set, else an empty string.
QString TWPHTMLWriter::AlignWord(int align, bool withLeft) const {
  switch (align) {
    case paralCenter: return QStringLiteral("CENTER");
    case paralRight: return QStringLiteral("RIGHT");
    case paralBlock: return QStringLiteral("JUSTIFY");
    default: return withLeft ? QStringLiteral("LEFT") : QString();
  }
}

// Returns an empty string for no style or an id the engine does not find. A name with any
// character that is not an ASCII letter or digit becomes "p": "Heading 1" gives "p" because of its
// blank, while "H1" stays.
QString TWPHTMLWriter::StyleName(const TParagraph* p) const {
  if (p->StyleId == 0) return QString();
  QString name;
  int id = p->StyleId;
  if (!Engine->FindParStyle(name, id)) return QString();
  // A style name becomes a tag name: letters and digits only.
  for (QChar c : name)
    if (!c.isLetterOrNumber() || c.unicode() > 127) return QStringLiteral("p");
  return name;
}

// ---- Document ----

void TWPHTMLWriter::Prepare() {
  // Resets all walk state so one writer can write several times. MostUsedFont and MostUsedSize
  // start at font 0 and size 10 and feed the BASEFONT line of WriteHeader.
  TWPTextWriter::Prepare();
  nodes_.clear();
  charClosings_.clear();
  out_.clear();
  capture_.clear();
  sink_ = &out_;
  linkState_ = 0;
  rule_ = false;
  target_.clear();
  linkText_.clear();
  pendingBookmark_.clear();
  lastBookmark_ = -1;
  openLists_ = 0;
  listLevel_ = 0;
  styleInForce_ = false;
  MostUsedFont = 0;
  MostUsedSize = 10;
  WantStatistics = true;
  result_ = 0;
}

// Without an engine nothing is written and ioFailed is returned.
int TWPHTMLWriter::WriteHeader(QIODevice* stream) {
  Stream = stream;
  if (!Engine) return ioFailed;
  const TTextHeader& h = Engine->Header;
  // Hidden text is left out of body-only output too.
  SkipHidden = true;
  // With soOnlyHTMLBody the HEAD and BODY tags are left out, and WriteFooter leaves out their
  // closings as well.
  if (!(h.StoreOptions & OptionBit(soOnlyHTMLBody))) {
    Out(QStringLiteral("<HTML><HEAD>") + kCrLf);
    if (!h.Title.isEmpty()) Out(QStringLiteral("<title>") + HTMLEscape(h.Title) + QStringLiteral("</title>") + kCrLf);
    Out(QStringLiteral("<BASEFONT FACE=") + Quoted(h.FontName(MostUsedFont)));
    // A most-used size of 0 leaves out the SIZE attribute. Palette entry 0 gives the base colour.
    if (MostUsedSize != 0) Out(QStringLiteral(" SIZE=\"%1\"").arg(PointsToHTMLSize(MostUsedSize)));
    Out(QStringLiteral(" COLOR=\"%1\">").arg(ColorText(0)) + kCrLf);
    Out(QStringLiteral("</HEAD>") + kCrLf);
    if (Engine->BackgroundSaveToFile && !Engine->BackgroundFileName.isEmpty())
      Out(QStringLiteral("<BODY background=") + Quoted(Engine->BackgroundFileName) + u'>' + kCrLf);
    else
      Out(QStringLiteral("<BODY>") + kCrLf);
  }
  // Lists and links start closed for the body walk.
  openLists_ = 0;
  linkState_ = 0;
  return Flush();
}

int TWPHTMLWriter::WriteBody(QIODevice* stream) {
  // A nonzero result from the base walk is returned as it is, without flushing what was gathered.
  const int r = TWPTextWriter::WriteBody(stream);
  if (r) return r;
  return Flush();
}

int TWPHTMLWriter::WriteFooter(QIODevice* stream) {
  Stream = stream;
  // Order matters: character tags are innermost, then a link still being gathered is written out,
  // then every open paragraph, list and table node is closed.
  CloseCharacterTags();
  if (linkState_) WriteLink();
  while (!nodes_.empty()) PopOne();
  if (!(Engine->Header.StoreOptions & OptionBit(soOnlyHTMLBody))) Out(QStringLiteral("</BODY></HTML>"));
  return Flush();
}

// ---- Paragraphs ----

void TWPHTMLWriter::StartCell(TParagraph* p) {
  // The low nibble of Span is the column span minus 1 and the high nibble the row span minus 1.
  // Span 0x21 therefore gives COLSPAN=2 and ROWSPAN=3.
  TParObjectTable* t = Engine->GetParObjectTable(p);
  int span = (t->Span & 0x0F) + 1;
  // A cell with no column span whose share is exactly twice that of the next cell gets span 2. For
  // example, shares 100 and 50 give COLSPAN=2.
  if ((t->Span & 0x0F) == 0 && p->Next && p->Next->Has(pfTableCell)) {
    // A cell exactly twice as wide as the next one spans two columns.
    TParObjectTable* next = Engine->GetParObjectTable(p->Next);
    if (next->WidthShare > 0 && t->WidthShare == 2 * next->WidthShare && t->Span < 240) span = 2;
  }
  // Inside a table only the first cell of a row (next but no previous cell) opens a new row.
  // Otherwise this cell starts a whole table: an aligned div, the table and its first row.
  const bool inTable = !nodes_.empty() && nodes_.back().ForCell;
  if (inTable) {
    if (p->Has(pfCellHasNext) && !p->Has(pfCellHasPrev)) {
      Out(QStringLiteral("<tr>"));
      Push(hnBlock, QStringLiteral("</tr>") + kCrLf, true);
    }
  } else {
    TWPTableData data{};
    QString name;
    Engine->Tables.GetItem(name, &data, t->TableId);
    const QString border = (p->BorderFlags & bfBorder) ? QStringLiteral("1") : QStringLiteral("0");
    const int left = data.RowLeft, right = data.RightSpace;
    QString width = QStringLiteral("100");
    QString align = QStringLiteral("center");
    // The margins turn into a width percentage and an alignment. With a text width of 9000 twips,
    // RowLeft 900 and RightSpace 0: (9000-900)/9000*100 = 90 percent, aligned right. With both
    // margins set the table is centered.
    if (left != 0 || right != 0) {
      // Clamped to 1 so that a zero text width cannot divide by zero.
      const int textWidth = std::max(Engine->TextWidthTwips(), 1);
      width = QString::number(qRound(double(textWidth - left - right) / textWidth * 100.0));
      align = left > 0 && right > 0 ? QStringLiteral("center") : left > 0 ? QStringLiteral("right") : QStringLiteral("left");
    }
    Out(QStringLiteral("<div align=\"%1\">").arg(align) + kCrLf +
        QStringLiteral("<table BORDER=\"%1\" cellspacing=\"0\" width = \"%2%\">").arg(border, width));
    // The table's closing is pushed below the row's, so the row closes first.
    Push(hnBlock, QStringLiteral("</table><div align=\"left\">") + kCrLf, true);
    Out(QStringLiteral("<tr>"));
    Push(hnBlock, QStringLiteral("</tr>") + kCrLf, true);
  }
  // A covered cell writes no td and pushes nothing. WriteParagraphEnd likewise pops nothing for
  // it.
  if (t->Span >= TParObjectTable::CoveredCell) return;
  // WidthShare is on a 0..255 scale: a share of 128 gives width="50%".
  QString tag = QStringLiteral("<td width=\"%1%\"").arg(qRound(t->WidthShare * 100.0 / 255.0));
  if (span > 1) tag += QStringLiteral(" COLSPAN=%1").arg(span);
  const int rows = (t->Span >> 4) + 1;
  if (rows > 1) tag += QStringLiteral(" ROWSPAN=%1").arg(rows);
  if (p->Align != paralLeft) tag += QStringLiteral(" ALIGN=\"%1\"").arg(AlignWord(p->Align, false));
  tag += u'>';
  // An empty cell gets a no-break blank as its content.
  if (!HasText(p)) tag += QStringLiteral("&nbsp;");
  Out(tag);
  Push(hnBlock, QStringLiteral("</td>") + kCrLf, true);
}

void TWPHTMLWriter::StartNumbered(TParagraph* p) {
  TWPNumberStyleRec rec{};
  // Outline levels 1 to 9 take their outline record, otherwise the paragraph's number style by id.
  // With neither, the record stays all zero.
  if (p->OutlineLevel >= 1 && p->OutlineLevel <= 9) rec = Engine->Outline.Level[size_t(p->OutlineLevel - 1)];
  else if (const void* d = Engine->NumberStyles.ItemDataById(p->NumberStyle))
    rec = *static_cast<const TWPNumberStyleRec*>(d);
  QString number;
  Engine->GetNumberText(p, number);
  // Lists change only when no style is in force or the record differs byte for byte from the one
  // in force.
  if (!styleInForce_ || std::memcmp(&rec, &currentStyle_, sizeof rec) != 0) {
    // Lists deeper than this paragraph's level close.
    while (openLists_ > 0 && listLevel_ > p->OutlineLevel && !nodes_.empty()) PopOne();
    // A new list opens when the level changes, when the paragraph has its own number style, or
    // when no list is open. The five styles wp_lg_a to wp_1 map in order onto the TYPE letters;
    // other styles get a plain "ol".
    if (p->OutlineLevel != listLevel_ || p->NumberStyle != 0 || openLists_ == 0) {
      static const char* const kTypes[] = {"A", "a", "I", "i", "1"};
      if (rec.Style == wp_bullet) {
        Out(QStringLiteral("<ul>"));
        listLevel_ = p->OutlineLevel;
        Push(hnList, QStringLiteral("</ul>") + kCrLf);
      } else if (rec.Style >= wp_lg_a && rec.Style <= wp_1) {
        Out(QStringLiteral("<ol TYPE=%1>").arg(QLatin1String(kTypes[rec.Style - wp_lg_a])));
        listLevel_ = p->OutlineLevel;
        Push(hnList, QStringLiteral("</ol>") + kCrLf);
      } else {
        Out(QStringLiteral("<ol>"));
        listLevel_ = p->OutlineLevel;
        Push(hnList, QStringLiteral("</ol>") + kCrLf);
      }
      ++openLists_;
    }
    currentStyle_ = rec;
    styleInForce_ = true;
  }
  // A paragraph with text becomes a list item. An empty one becomes a "p", which is still pushed
  // as a list item so that its end pops it.
  if (HasText(p)) {
    Out(QStringLiteral("<li>"));
    Push(hnListItem, QStringLiteral("</li>") + kCrLf);
  } else {
    Out(QStringLiteral("<p>"));
    Push(hnListItem, QStringLiteral("</p>") + kCrLf);
  }
}

int TWPHTMLWriter::WriteParagraphStart() {
  TParagraph* p = CurPar;
  rule_ = false;
  const bool numbered = p->NumberStyle != 0 || p->OutlineLevel != 0;
  // A plain paragraph that is not a cell closes every open list before its own tag is written.
  if (!numbered && openLists_ > 0 && !p->Has(pfTableCell))
    while (openLists_ > 0 && !nodes_.empty()) PopOne();
  if (p->Has(pfTableCell)) {
    StartCell(p);
    return Flush();
  }
  const QString style = StyleName(p);
  // The empty last paragraph writes no break and no "&nbsp;".
  const bool last = !p->Next;
  if (style.isEmpty()) {
    if (numbered) {
      StartNumbered(p);
    } else if (p->BorderFlags & bfBorder) {
      // A bordered paragraph holding one attributed character smaller than 10 is written as
      // "<hr>". rule_ then makes WriteChars drop that lone no-break blank, and the empty closing
      // keeps the push and pop in step.
      const bool ruleLine = ParagraphLength(*p) == 1 && p->FirstLine->HasAttrs() &&
                            p->FirstLine->Length == 1 && p->FirstLine->Attr[0].EffectiveSize() < 10;
      if (ruleLine) {
        Out(QStringLiteral("<hr>"));
        rule_ = true;
        Push(hnBlock, QString());
      } else {
        // Other bordered paragraphs become a bordered one-cell table.
        Out(kCrLf + QStringLiteral("<table BORDER><td>"));
        Push(hnBlock, QStringLiteral("</td></table>") + kCrLf);
      }
    } else if (HasText(p)) {
      // A left-aligned plain paragraph opens no tag; its closing is a line break.
      if (p->Align == paralLeft) {
        Push(hnPlain, QStringLiteral("<br>") + kCrLf);
      } else {
        Out(QStringLiteral("<p ALIGN=\"%1\">").arg(AlignWord(p->Align, false)));
        Push(hnPlain, QStringLiteral("</p>") + kCrLf);
      }
    } else {
      if (!last) Out(QStringLiteral("<br>") + kCrLf);
      Push(hnPlain, QString());
    }
  } else {
    // Styles starting with "H", or two-letter styles starting with "h" such as "h2", become
    // heading tags. Their alignment is always written, LEFT included.
    const bool heading = style.startsWith(u'H') || (style.size() == 2 && style.startsWith(u'h'));
    if (heading) {
      Out(QStringLiteral("<%1 ALIGN=\"%2\">").arg(style, AlignWord(p->Align, true)));
      Push(hnBlock, QStringLiteral("</%1>").arg(style) + kCrLf, false, true);
    } else if (HasText(p)) {
      if (p->Align != paralLeft) Out(QStringLiteral("<p ALIGN=\"%1\">").arg(AlignWord(p->Align, false)));
      else Out(QStringLiteral("<p>") + kCrLf);
      Push(hnBlock, QStringLiteral("</p>") + kCrLf);
    } else {
      // An empty styled paragraph writes "<p>&nbsp;" with nothing to close; the last one writes
      // nothing.
      if (!last) Out(QStringLiteral("<p>&nbsp;"));
      Push(hnBlock, QString());
    }
  }
  return Flush();
}

int TWPHTMLWriter::WriteParagraphEnd() {
  // The link and the character tags close before the paragraph's own node, so they nest inside it.
  if (linkState_) WriteLink();
  CloseCharacterTags();
  TParagraph* p = CurPar;
  if (p->Has(pfTableCell)) {
    TParObjectTable* t = Engine->GetParObjectTable(p);
    if (t->Span < TParObjectTable::CoveredCell) PopOne();
    // The last cell of a row pops its row. When the next paragraph does not begin a row (it has no
    // following cell), the table node is popped as well.
    if (p->Has(pfCellHasPrev) && !p->Has(pfCellHasNext)) {
      PopOne();
      if (!p->Next || !p->Next->Has(pfCellHasNext)) PopOne();
    }
  } else if (p->Next) {
    PopOne();
  }
  return Flush();
}

int TWPHTMLWriter::WriteLineEnd() {
  // With soHardLineBreaks each line except a paragraph's last ends in "<br>".
  if ((Engine->Header.StoreOptions & OptionBit(soHardLineBreaks)) && CurLine && CurLine->Next)
    Out(QStringLiteral("<br>") + kCrLf);
  return 0;
}

// ---- Runs ----

void TWPHTMLWriter::CloseCharacterTags() {
  // Closings are written in reverse order of opening, so the tags nest properly.
  while (!charClosings_.empty()) {
    Out(charClosings_.back());
    charClosings_.pop_back();
  }
}

void TWPHTMLWriter::WriteLink() {
  sink_ = &out_;
  // The href is the collected target when there is one (state 2 or a non-empty target), else the
  // link text itself. A pending bookmark becomes the anchor's NAME.
  const QString href = linkState_ == 2 || !target_.isEmpty() ? target_ : linkText_;
  QString tag = QStringLiteral("<A HREF=") + Quoted(href);
  if (!pendingBookmark_.isEmpty()) {
    tag += QStringLiteral(" NAME=") + Quoted(pendingBookmark_);
    pendingBookmark_.clear();
    lastBookmark_ = -1;
  }
  Out(tag + u'>' + capture_ + QStringLiteral("</A>"));
  capture_.clear();
  target_.clear();
  linkText_.clear();
  linkState_ = 0;
}

int TWPHTMLWriter::WriteAttribute() {
  const TAttr a = RunAttr;
  // Each run starts by closing the previous run's character tags, then reopens all the tags it
  // needs.
  CloseCharacterTags();
  // Bookmarks.
  if (a.Has(afsBookmark) && a.Number != lastBookmark_) {
    if (a.Number < Engine->Strings.size()) {
      pendingBookmark_ = Engine->Strings.at(a.Number);
      lastBookmark_ = a.Number;
      // Outside a link, a bookmark becomes its own anchor closed with the run's tags. Inside a
      // link, it waits for WriteLink to add it as NAME.
      if (linkState_ == 0 && !a.Has(afsHyperLink)) {
        Out(QStringLiteral("<a NAME=") + Quoted(pendingBookmark_) + u'>');
        charClosings_.push_back(QStringLiteral("</a>"));
        pendingBookmark_.clear();
      }
    } else {
      pendingBookmark_.clear();
    }
  }
  // Hyperlinks: the link text, then its hidden target.
  if (linkState_ == 0 && a.Has(afsHyperLink)) {
    target_.clear();
    linkText_.clear();
    capture_.clear();
    sink_ = &capture_;
    linkState_ = 1;
  } else if (linkState_ == 1 && !a.Has(afsHyperLink)) {
    sink_ = &out_;
    if (a.Has(afsHidden)) linkState_ = 2;
    else WriteLink();
  } else if (linkState_ == 2 && !a.Has(afsHidden)) {
    WriteLink();
    if (a.Has(afsHyperLink)) {
      sink_ = &capture_;
      linkState_ = 1;
    }
  }
  // No character tags are written while a target is gathered, for skipped hidden text, or inside a
  // heading.
  if (linkState_ == 2 || (a.Has(afsHidden) && SkipHidden) || HeadingOpen()) return 0;
  const auto open = [&](const char* tag, const char* closing) {
    Out(QLatin1String(tag));
    charClosings_.push_back(QLatin1String(closing));
  };
  if (a.Has(afsBold)) open("<b>", "</b>");
  if (a.Has(afsUnderline)) open("<u>", "</u>");
  if (a.Has(afsItalic)) open("<i>", "</i>");
  // Superscript wins over subscript when both are set.
  if (a.Has(afsSuper)) open("<sup>", "</sup>");
  else if (a.Has(afsSub)) open("<sub>", "</sub>");
  // Size 0 leaves out SIZE, and colour index 0 leaves out COLOR or BGCOLOR.
  if (!(Engine->Header.StoreOptions & OptionBit(soIgnoreHTMLFont))) {
    QString font = QStringLiteral("<FONT FACE=") + Quoted(Engine->Header.FontName(a.Font));
    if (a.Size != 0) font += QStringLiteral(" SIZE=%1").arg(PointsToHTMLSize(a.Size));
    if (a.TextColor()) font += QStringLiteral(" COLOR=\"%1\"").arg(ColorText(a.TextColor()));
    if (a.BackColor()) font += QStringLiteral(" BGCOLOR=\"%1\"").arg(ColorText(a.BackColor()));
    Out(font + u'>');
    charClosings_.push_back(QStringLiteral("</FONT>"));
  }
  return 0;
}

int TWPHTMLWriter::WriteChars(int count) {
  if (count <= 0 || !CurLine) return 0;
  // The characters are taken from TextPos, and TextPos advances before any early return, so
  // dropped text is still consumed. The run's attribute is that of its first character.
  const QStringView chars(CurLine->Text.data() + TextPos, count);
  const bool rich = CurLine->HasAttrs();
  const TAttr a = rich ? CurLine->Attr[size_t(TextPos)] : TAttr();
  TextPos += count;
  if (rule_ && count == 1 && chars[0] == QChar(0xA0)) return 0;
  // Target characters are kept raw here; Quoted escapes them when the anchor is written.
  if (linkState_ == 2) {
    target_ += chars;
    return 0;
  }
  // The raw link text is kept as a possible href, and the same text also goes escaped into
  // capture_.
  if (linkState_ == 1) linkText_ += chars;
  if (a.Has(afsHidden) && SkipHidden) return 0;
  QString text;
  for (qsizetype i = 0; i < chars.size(); ++i) {
    const char16_t c = chars[i].unicode();
    // Three blanks, for example, become "&nbsp;&nbsp; ".
    if (c == u' ') {
      // A run of blanks keeps its width: all but the last are no-break blanks.
      qsizetype n = 1;
      while (i + n < chars.size() && chars[i + n] == u' ') ++n;
      for (qsizetype k = 1; k < n; ++k) text += QStringLiteral("&nbsp;");
      text += u' ';
      i += n - 1;
    } else if (c == 10) {
      Out(text);
      text.clear();
      if (linkState_) WriteLink();
      Out(QStringLiteral("<br>") + kCrLf);
    } else if (c == 9 || c < 4) {
      continue;
    } else if (QChar::isHighSurrogate(c) && i + 1 < chars.size()) {
      text += HTMLEscape(chars.mid(i, 2));
      ++i;
    } else {
      text += HTMLEscape(chars.mid(i, 1));
    }
  }
  Out(text);
  // Output is flushed once more than 4096 characters are gathered in out_.
  if (out_.size() > 4096) return Flush();
  return 0;
}

int TWPHTMLWriter::WriteObject(int number, QObject* object) {
  TTextObj* ref = nullptr;
  // The reference is looked up by object pointer, or by number when no object is given. A missing
  // reference or one that is not a TWPObject writes nothing.
  for (TTextObj& r : Engine->ObjectRefs)
    if ((object && r.Obj == object) || (!object && r.Number == number)) {
      ref = &r;
      break;
    }
  auto* obj = ref ? qobject_cast<TWPObject*>(ref->Obj.data()) : nullptr;
  if (!obj) return 0;
  // The object writes its own tag; the writer passes it on.
  QBuffer html;
  html.open(QIODevice::WriteOnly);
  TTextObj* previous = obj->CurrentRef();
  // The object's current reference is set for the call and restored afterwards, also when
  // WriteHTML throws before the exception is rethrown.
  obj->SetCurrentRef(ref);
  try {
    obj->WriteHTML(html, HTMLFilePath);
  } catch (...) {
    obj->SetCurrentRef(previous);
    throw;
  }
  obj->SetCurrentRef(previous);
  // The object's bytes are decoded as ANSI before they join the output.
  Out(codec::fromAnsi(html.data()));
  return 0;
}

int TWPHTMLWriter::WriteFootnote(int number) {
  TWPFootnoteRec* f = Engine->FindFootnote(number);
  if (!f) return 0;
  if (!f->Comment.isEmpty()) {
    // A comment kept from reading goes back as a comment, its inner "--"
    // broken so that nothing in it can end it early.
    QString inner = f->Comment;
    // The kept comment's own delimiters are stripped before it is wrapped again.
    if (inner.startsWith(QLatin1String("<!--"))) inner.remove(0, 4);
    if (inner.endsWith(QLatin1String("-->"))) inner.chop(3);
    // Replaced until none is left: one pass leaves "--" of a "---".
    while (inner.contains(QLatin1String("--"))) inner.replace(QLatin1String("--"), QLatin1String("- -"));
    // A trailing "-" gets a blank so the ending is not "--->". For example, "a-" gives "<!--a-
    // -->".
    if (inner.endsWith(u'-')) inner += u' ';
    Out(QStringLiteral("<!--") + inner + QStringLiteral("-->"));
  } else if (!f->Text.isEmpty()) {
    // A footnote without a kept comment writes its text escaped.
    Out(HTMLEscape(f->Text));
  }
  return 0;
}
