// Evaluation into the document and reading values back (see wpeditform.h).
//
// A value goes to the place page 0 gives its variable, on the body's current
// page; when the variable comes round again after its last place, a new page
// is started from the page-0 template, so a loop of assignments makes one page
// per record. Values are written straight into the body.
#include <QRegularExpression>
#include <algorithm>

#include "core/convert.h"
#include "interpreter/interpstate.h"
#include "language/evalstate.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"
#include "wordproc/pagezero.h"
#include "wordproc/wpeditform.h"

namespace {

// Callers pass the name upper-cased and with a trailing '~' removed; with Prefix set, "NAM"
// matches table names "NAME" and "NAMES", and without it only "NAM" itself.
bool Matches(const TPage0Variable& v, const QString& name, bool prefix) {
  return prefix ? v.Name.startsWith(name) : v.Name == name;
}

// Accepts an optional sign, then digits with at most one '.' or ',' and more digits, or a
// separator followed by digits, with spaces allowed around: " -12,5 " and ".5" match, "1.2.3" and
// "12a" do not.
bool LooksNumeric(const QString& s) {
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+[.,]?\\d*|[.,]\\d+)\\s*$"));
  return number.match(s).hasMatch();
}

// The variable's attribute with the parts the command's font options name
// (";FONTNAME", ";FONTSTYLE", ";FONTSIZE", ";FONTCOLOR" and, where asked,
// ";FONTEXTRA"); the rest as the variable has it.
TAttr EvalOptionAttr(TWPRTFTextInput* engine, TAttr a, bool withExtra) {
  const CommandOptions& cmd = Interp().Cmd;
  const KeptOptions& k = Interp().Kept;
  // With no font option on the command, the variable's own attribute comes back unchanged.
  if (!cmd.OptFontAny) return a;
  if (cmd.OptFontName && !k.OptionFont.family().isEmpty()) {
    // The family name is cut to 31 characters before it goes into the header; a slot at or past
    // UsableFontSlots leaves the variable's font in place.
    const int slot = engine->Header.AddFont(k.OptionFont.family().left(31));
    if (slot < TTextHeader::UsableFontSlots) a.Font = uint8_t(slot);
  }
  if (cmd.OptFontStyle) {
    // Only the four style bits are rebuilt from the kept font; the other bits of the variable's
    // style are kept.
    a.Style &= ~(afsBold | afsItalic | afsUnderline | afsStrikeOut);
    if (k.OptionFont.bold()) a.Style |= afsBold;
    if (k.OptionFont.italic()) a.Style |= afsItalic;
    if (k.OptionFont.underline()) a.Style |= afsUnderline;
    if (k.OptionFont.strikeOut()) a.Style |= afsStrikeOut;
  }
  // The point size is clamped into one byte: QFont gives -1 when the size was set in pixels, which
  // becomes 1, and 300 becomes 255.
  if (cmd.OptFontSize) a.Size = uint8_t(std::clamp(k.OptionFont.pointSize(), 1, 255));
  if (cmd.OptFontColor) {
    int index = 0;
    // A colour the header cannot map, or a negative index, falls back to colour index 0.
    if (!engine->Header.ColorToIndex(ColourToRGB(k.OptionFontColor), index) || index < 0) index = 0;
    a.SetTextColor(index);
  }
  if (withExtra && cmd.OptFontExtra) {
    a.Style &= ~(afsSub | afsSuper);
    // An extra value of 1 gives subscript and 2 superscript; any other value leaves both bits
    // cleared.
    if (k.OptionFontExtra == 1) a.Style |= afsSub;
    if (k.OptionFontExtra == 2) a.Style |= afsSuper;
  }
  return a;
}

}  // namespace

bool TSysWPEditForm::FindPlace(const QString& name, bool prefix, int& first, int& target, bool reading) const {
  first = target = -1;
  for (int i = 0; i < int(VariableTable.size()); ++i) {
    const TPage0Variable& v = VariableTable[size_t(i)];
    if (v.Name.isEmpty()) break;
    if (!Matches(v, name, prefix)) continue;
    if (first < 0) first = i;
    const bool after = v.Line > EvalCursor.Line ||
                       (v.Line == EvalCursor.Line &&
                        (reading && !CharBasedEval ? v.Start > EvalCursor.Pos : v.Start >= EvalCursor.Pos));
    if (target < 0 && after) target = i;
  }
  return first >= 0;
}

// The body's current page begins after the last page break before the cursor.
int TSysWPEditForm::CurrentPageFirstPar() const {
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  int first = 0, index = 0;
  for (TParagraph* p = body->FirstPar; p; p = p->Next, ++index) {
    // Index counts paragraphs from 0, and paragraph 0 never counts as a break. If the cursor
    // paragraph is never reached, the result is the last break in the text.
    if (index > 0 && p->Has(pfPageBreak)) first = index;
    // The break test comes before the stop, so a cursor on a break paragraph gives that
    // paragraph's own index.
    if (p == body->CursorPar) break;
  }
  return first;
}

void TSysWPEditForm::AppendTemplatePage() {
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  TWPRTFTextInput* temp = SysWPPage0Temp->GetEngine();
  // An empty body takes the template whole. Otherwise the template's paragraphs are inserted, and
  // the first paragraph past the old count is marked as a page break.
  if (body->IsEmpty()) {
    body->Assign(temp);
  } else {
    const int count = body->ParagraphCount();
    body->PrepareImportMaps(temp);
    // CopySource points at the template only for this insert and is set back to nullptr right
    // after it.
    body->CopySource = temp;
    body->InsertParagraphs(temp->FirstPar, nullptr);
    body->CopySource = nullptr;
    if (TParagraph* p = body->ParagraphByNumber(count + 1)) p->Flags |= pfPageBreak;
    body->NoteTextChanged();
  }
  // The body is refreshed before the cursor is placed.
  SysWPEditor->Refresh();
  // The cursor goes to the new page, whose first line is where evaluation starts.
  const int pars = body->ParagraphCount();
  // The last page break is the start of the page just added. A body that took the template by
  // Assign has no break, so the start stays at 0.
  int start = 0;
  int index = 0;
  for (TParagraph* p = body->FirstPar; p; p = p->Next, ++index)
    if (index > 0 && p->Has(pfPageBreak)) start = index;
  (void)pars;
  SysWPEditor->SetCursorPosition(ParagraphStartPosition(body, body->ParagraphByNumber(start + 1)));
}

void TSysWPEditForm::WritePlace(const TPage0Variable& v, const QString& value) {
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  TWPRTFTextInput* temp = SysWPPage0Temp->GetEngine();
  const int first = CurrentPageFirstPar();
  // Wanted is the 0-based paragraph of the place: the page's first paragraph plus the variable's
  // line.
  const int wanted = first + v.Line;
  // Missing lines of the page come from the template.
  while (body->ParagraphCount() <= wanted) {
    const int line = body->ParagraphCount() - first;
    TParagraph* source = temp->ParagraphByNumber(line + 1);
    if (source) {
      body->PrepareImportMaps(temp);
      body->CopySource = temp;
      body->InsertParagraphs(source, source->FirstLine);
      body->CopySource = nullptr;
    } else {
      body->AppendChar(v.BraceFont, 13, nullptr);
    }
    body->NoteTextChanged();
  }
  SysWPEditor->Refresh();
  TParagraph* par = body->ParagraphByNumber(wanted + 1);
  if (!par) return;
  QString text = ParagraphText(par);
  const int start = ParagraphStartPosition(body, par);
  const bool lok = Interp().Kept.Page0Lok;
  SysWPEditor->HideSelection();
  if (CharBasedEval) {
    // With Page0Lok, Start and Extent are used as they are. Without it, one character is skipped
    // on each side: Start 4 and Extent 8 give column 5 and width 6.
    const int col = lok ? v.Start : v.Start + 1;
    const int width = lok ? v.Extent : v.Extent - 2;
    if (width <= 0 || col < 0) return;
    // A short line is padded with spaces up to column plus width, so the block selected below
    // exists.
    if (text.size() < col + width) {
      SysWPEditor->SetCursorPosition(start + int(text.size()));
      SysWPEditor->InsertText(QString(col + width - int(text.size()), u' '));
    }
    QString shown = value.left(width);
    // The value is cut to the width, then padded to it. Numbers in a result that is not text, or
    // any value with the align option set to RIGHT, go to the right: "42" in width 6 becomes "
    // 42".
    const bool right = (Ev().LastResultType != rtText && LooksNumeric(value)) ||
                       (Interp().Cmd.OptFontAlign && Interp().Kept.OptionFontAlign.toUpper() == u"RIGHT");
    shown = right ? shown.rightJustified(width, u' ') : shown.leftJustified(width, u' ');
    // Exactly the width is selected and replaced, so the line keeps its length.
    SysWPEditor->SelectBlock(start + col, width);
    // The option attribute applies only to the inserted text; the variable's attribute is put back
    // afterwards.
    SysWPEditor->GetEngine()->CurrentAttr = EvalOptionAttr(body, v.NameFont, true);
    SysWPEditor->InsertText(shown);
    SysWPEditor->GetEngine()->CurrentAttr = v.NameFont;
    if (Interp().Cmd.OptParBorder)
      if (TParagraph* p = body->ParagraphByNumber(wanted + 1))
        p->BorderFlags = uint16_t(Interp().Kept.ParagraphBorderFlags | bfBorder | bfBorderEnds);
  } else {
    // The character at x Start; a shorter line is padded with tabs.
    int c = -1;
    // Looks for the first character at or past Start minus 10 twips. If there is none, a tab is
    // appended and the line is measured again, for up to 64 tries; after that the place is the end
    // of the text.
    for (int tries = 0; tries < 64 && c < 0; ++tries) {
      text = ParagraphText(par);
      for (int i = 0; i <= text.size(); ++i)
        if (CharXTwips(body, par, i) >= v.Start - 10) {
          c = i;
          break;
        }
      if (c >= 0) break;
      SysWPEditor->SetCursorPosition(start + int(text.size()));
      SysWPEditor->InsertText(QStringLiteral("\t"));
      SysWPEditor->Refresh();
      par = body->ParagraphByNumber(wanted + 1);
    }
    if (c < 0) c = int(text.size());
    // The place runs from that character to the next tab, or to the end of the line.
    int end = int(text.indexOf(u'\t', c));
    if (end < 0) end = int(text.size());
    // A tab goes before the value when the character before it is not a tab and the place is more
    // than 10 twips from Start.
    const bool tabBefore = c > 0 && text[c - 1] != u'\t' && std::abs(CharXTwips(body, par, c) - v.Start) > 10;
    const bool tabAfter = end < text.size() ? text[end] != u'\t' : false;
    // An empty value is written as one space.
    QString shown = value.isEmpty() ? QStringLiteral(" ") : value;
    SysWPEditor->SelectBlock(start + c, end - c);
    SysWPEditor->GetEngine()->CurrentAttr = EvalOptionAttr(body, v.NameFont, false);
    SysWPEditor->InsertText((tabBefore ? QStringLiteral("\t") : QString()) + shown +
                            (tabAfter ? QStringLiteral("\t") : QString()));
    // Cut from the end to the variable's width.
    const int from = c + (tabBefore ? 1 : 0);
    // The value may take Extent minus Start minus 50 twips: with Start 1440 and Extent 2880, that
    // is 1390 twips.
    const int limit = v.Extent - v.Start - 50;
    SysWPEditor->Refresh();
    par = body->ParagraphByNumber(wanted + 1);
    int len = int(shown.size());
    // Characters are removed from the end one at a time, with a refresh and a new measure after
    // each, until the value fits; at least one character always stays.
    while (len > 1 && par && CharXTwips(body, par, from + len) - CharXTwips(body, par, from) > limit) {
      SysWPEditor->SelectBlock(start + from + len - 1, 1);
      SysWPEditor->ClearSelection();
      --len;
      SysWPEditor->Refresh();
      par = body->ParagraphByNumber(wanted + 1);
    }
    SysWPEditor->HideSelection();
    SysWPEditor->SetCursorPosition(start + from + len);
  }
}

// Finds the same place WritePlace uses on the current page. It reads the column and width in
// character mode, or from the first character at Start minus 10 twips up to the next tab.
QString TSysWPEditForm::ReadPlace(const TPage0Variable& v) {
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  TParagraph* par = body->ParagraphByNumber(CurrentPageFirstPar() + v.Line + 1);
  // A line that is missing from the page reads as an empty string.
  if (!par) return QString();
  const QString text = ParagraphText(par);
  QString out;
  if (CharBasedEval) {
    const bool lok = Interp().Kept.Page0Lok;
    out = text.mid(lok ? v.Start : v.Start + 1, lok ? v.Extent : v.Extent - 2);
  } else {
    SysWPEditor->Refresh();
    int c = int(text.size());
    for (int i = 0; i <= text.size(); ++i)
      if (CharXTwips(body, par, i) >= v.Start - 10) {
        c = i;
        break;
      }
    int end = int(text.indexOf(u'\t', c));
    if (end < 0) end = int(text.size());
    out = text.mid(c, end - c);
  }
  out = out.trimmed();
  // After trimming, a leading "VV" or "V V" is removed: "VV12" reads as "12".
  if (out.startsWith(QLatin1String("VV"))) out = out.mid(2);
  else if (out.startsWith(QLatin1String("V V"))) out = out.mid(3);
  return out;
}

// Searches from the current page's first paragraph to the end of the body, ignoring case, for "{"
// followed by the name. Only the first match is replaced: from the brace to the next "}", using
// the attribute of the name's first character.
bool TSysWPEditForm::WriteIntoBraces(const QString& name, bool exact, const QString& value) {
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  TParagraph* par = body->ParagraphByNumber(CurrentPageFirstPar() + 1);
  for (; par; par = par->Next) {
    const QString text = ParagraphText(par);
    for (qsizetype at = text.indexOf(u'{' + name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u'{' + name, at + 1, Qt::CaseInsensitive)) {
      const qsizetype after = at + 1 + name.size();
      // An exact match needs a tab, a space or "}" right after the name, so "{NAMEX}" is skipped
      // for NAME; a prefix match takes any following text.
      if (exact && (after >= text.size() || !(text[after] == u'\t' || text[after] == u' ' || text[after] == u'}'))) continue;
      const qsizetype close = text.indexOf(u'}', after);
      if (close < 0) continue;
      const int start = ParagraphStartPosition(body, par);
      const TAttr attr = CharAttr(par, int(at + 1));
      SysWPEditor->SelectBlock(start + int(at), int(close - at + 1));
      body->CurrentAttr = attr;
      SysWPEditor->InsertText(value.isEmpty() ? QStringLiteral(" ") : value);
      SysWPEditor->HideSelection();
      return true;
    }
  }
  return false;
}

void TSysWPEditForm::TypeDirect(int occurrence, const QString& value) {
  RunTimeState& rt = Rt();
  SysWPSetNormalEval();
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  // A positive occurrence first moves the cursor to the start of paragraph number Occurrence; if
  // there is no such paragraph, ErrLabelNotFound is set.
  if (occurrence > 0) {
    TParagraph* par = body->ParagraphByNumber(occurrence);
    if (!par) {
      rt.ErrorCode = ErrLabelNotFound;
      return;
    }
    SysWPEditor->SetCursorPosition(ParagraphStartPosition(body, par));
  }
  // Every value is typed, one character long or more; "#13", "#10", "#127"
  // and "#8" stand for CR, LF, delete and backspace.
  static const QRegularExpression codes(QStringLiteral("#(13|10|127|8)(?!\\d)"));
  qsizetype from = 0;
  auto typeText = [&](const QString& s) {
    if (!s.isEmpty()) SysWPEditor->InsertText(s);
  };
  for (auto it = codes.globalMatch(value); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    typeText(value.mid(from, m.capturedStart() - from));
    from = m.capturedEnd();
    const int code = m.captured(1).toInt();
    // CR and LF both type a paragraph break, so "#13#10" gives two breaks.
    if (code == 13 || code == 10) {
      typeText(QStringLiteral("\r"));
    } else {
      const int pos = SysWPEditor->GetCursorPosition();
      // A backspace at position 0 has nothing to remove and is skipped. A delete removes the
      // character at the cursor, and a backspace removes the one before it.
      if (code == 8 && pos == 0) continue;
      SysWPEditor->SelectBlock(code == 8 ? pos - 1 : pos, 1);
      SysWPEditor->ClearSelection();
    }
  }
  // Text after the last code is typed here.
  typeText(value.mid(from));
  SysWPEditor->Modified = true;
}

void TSysWPEditForm::SysWPEvalIntoText(const QString& rawName, const QString& value, int occurrence, QObject* source) {
  RunTimeState& rt = Rt();
  if (Evaluating) return;  // a value that arrives while one is written waits for nothing: it is dropped
  if (source) {
    ReportNotSupported();  // memo and picture values come with data fields in documents
    return;
  }
  // With no variable name, the value is typed at the cursor, or at the paragraph given by
  // Occurrence.
  if (rawName.isEmpty()) {
    TypeDirect(occurrence, value);
    return;
  }
  WPProcessPageZero();
  LastEvalLine = LastEvalX = 0;
  // Names are trimmed and upper-cased, and a trailing '~' asks for a prefix match.
  QString name = rawName.trimmed().toUpper();
  const bool prefix = name.endsWith(u'~');
  if (prefix) name.chop(1);
  int first = -1, target = -1;
  if (!FindPlace(name, prefix, first, target, false)) {
    // Not in the table: a "{NAME}" typed into the body itself.
    if (!WriteIntoBraces(name, !prefix, value)) rt.ErrorCode = ErrLabelNotFound;
    else SysWPEditor->Modified = true;
    return;
  }
  // The whole table is counted, and fewer matches than Occurrence is an error. Otherwise the
  // cursor is reset so that the walk counts from the top.
  if (occurrence > 0) {
    int count = 0;
    for (const TPage0Variable& v : VariableTable)
      if (Matches(v, name, prefix)) ++count;
    if (count < occurrence) {
      rt.ErrorCode = ErrLabelNotFound;
      return;
    }
    ResetEvalCursor();
  }
  const int times = std::max(1, occurrence);
  const WPEvalCursor before = EvalCursor;
  const bool hold = Interp().Cmd.OptHold;
  Evaluating = true;
  // An empty document gets its first page from the template before the search.
  if (SysWPEditor->IsEmpty()) AppendTemplatePage();
  for (int k = 1; k <= times; ++k) {
    FindPlace(name, prefix, first, target, false);
    if (target < 0) {
      if (!Interp().Cmd.PageOverflowTarget.isEmpty()) {
        Evaluating = false;
        rt.ErrorCode = -1;  // the run loop calls the page label
        return;
      }
      // With no place left on the page, a new template page is added and the first matching place
      // of the table is used.
      AppendTemplatePage();
      ResetEvalCursor();
      target = first;
    }
    const TPage0Variable v = VariableTable[size_t(target)];
    EvalCursor.Line = v.Line;
    // Setting Pos to Start plus 1 lets the next assignment of the same name, which searches with
    // >=, find the following place rather than this one.
    EvalCursor.Pos = v.Start + 1;
    if (k < times) {
      // Skipped places move the cursor to their end: Start plus Extent in character mode, or
      // Extent as an x position otherwise.
      EvalCursor.Pos = CharBasedEval ? v.Start + v.Extent : v.Extent;
      continue;
    }
    WritePlace(v, value);
  }
  LastEvalLine = EvalCursor.Line;
  LastEvalX = EvalCursor.Pos;
  // With the hold option, the cursor goes back to where it was, so the next assignment finds the
  // same place.
  if (hold) EvalCursor = before;
  Evaluating = false;
  SysWPEditor->Modified = true;
  SysWPEditor->Refresh();
}

void TSysWPEditForm::SysWPEvalFromText(const QString& rawName, int occurrence, QString& text, bool hold) {
  RunTimeState& rt = Rt();
  // The output is emptied first, so every error leaves Text empty.
  text.clear();
  WPProcessPageZero();
  QString name = rawName.trimmed().toUpper();
  const bool prefix = name.endsWith(u'~');
  if (prefix) name.chop(1);
  int first = -1, target = -1;
  if (!FindPlace(name, prefix, first, target, true)) {
    rt.ErrorCode = ErrLabelNotFound;
    return;
  }
  const WPEvalCursor before = EvalCursor;
  // A positive occurrence takes the nth matching entry in table order, whatever the cursor says.
  // If it is missing, the cursor is restored and ErrLabelNotFound is set.
  if (occurrence > 0) {
    ResetEvalCursor();
    int seen = 0;
    target = -1;
    for (int i = 0; i < int(VariableTable.size()); ++i)
      if (Matches(VariableTable[size_t(i)], name, prefix) && ++seen == occurrence) target = i;
    if (target < 0) {
      EvalCursor = before;
      rt.ErrorCode = ErrLabelNotFound;
      return;
    }
  } else if (target < 0) {
    // The next page, when there is one.
    TWPRTFTextInput* body = SysWPEditor->GetEngine();
    int index = 0;
    TParagraph* next = nullptr;
    const int current = CurrentPageFirstPar();
    for (TParagraph* p = body->FirstPar; p; p = p->Next, ++index)
      if (index > current && p->Has(pfPageBreak)) {
        next = p;
        break;
      }
    if (!next) {
      rt.ErrorCode = ErrLabelNotFound;
      return;
    }
    SysWPEditor->SetCursorPosition(ParagraphStartPosition(body, next));
    ResetEvalCursor();
    target = first;
  }
  const TPage0Variable& v = VariableTable[size_t(target)];
  text = ReadPlace(v);
  EvalCursor.Line = v.Line;
  // The cursor moves to the end of the place read, so the next read goes on to a later place.
  EvalCursor.Pos = CharBasedEval ? v.Start + v.Extent : v.Extent;
  if (hold) EvalCursor = before;
}
