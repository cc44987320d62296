// Mail merge: the engine's walk over the insert points (mailmerge.h).
//
// Each paragraph with work is rebuilt into pieces held aside: the paragraph
// itself and, when an RTF or HTML answer brings paragraphs of its own, those
// read paragraphs, each with the characters it ends up with. Only when every
// insert point of the paragraph has been answered are the pieces swapped in,
// so an exception from a handler or a reader leaves the text whole.
#include <QBuffer>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/codec.h"
#include "core/errors.h"
#include "docengine/model/classregistry.h"
#include "docengine/model/messages.h"
#include "docengine/model/rtftextio.h"
#include "docengine/model/settings.h"
#include "docengine/model/wpobject.h"

// ---- The answer record ----

void TWPMMInsertTextContents::SetText(const QString& text) {
  Text = text;
  // The Has flags choose the source: insertAnswer tries text first, then the stream, then the
  // source engine, then the object.
  HasText = true;
}

void TWPMMInsertTextContents::SetStream(QIODevice* stream) {
  if (!stream) return;
  // Seekable devices are rewound, so the whole content is read whatever the current position.
  if (!stream->isSequential()) stream->seek(0);
  SetStream(stream->readAll());
}

void TWPMMInsertTextContents::SetStream(const QByteArray& bytes) {
  Stream = bytes;
  HasStream = true;
}

void TWPMMInsertTextContents::SetImage(QObject* object) {
  Object = object;
  // Setting an object also sets mmAsObject, so insertAnswer tries it as an embedded object first.
  Options |= mmAsObject;
}

void TWPMMInsertTextContents::Reset() {
  // Called before each insert point's handler, so nothing from one answer carries over to the
  // next.
  HasText = HasStream = false;
  Text.clear();
  Stream.clear();
  Object = nullptr;
  SourceEngine = nullptr;
  Options = 0;
}

namespace {

// The characters and attributes one paragraph will hold once every answer is in.
struct Piece {
  TParagraph* Par = nullptr;  // a read paragraph; null for the merged one itself
  std::vector<char16_t> Text;
  std::vector<TAttr> Attrs;
  std::optional<TParagraphProps> Props;  // new properties of the merged paragraph
  std::unique_ptr<TParObject> Objects;   // paragraph objects it takes over
};

enum AnswerKind { akPlain, akRTF, akHTML };

bool IsBlankOrBreak(QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; }

// Strips spaces and line breaks at both ends, and NULs at the end only; tabs are kept.
QString TrimPlain(QString s) {
  qsizetype start = 0;
  while (start < s.size() && IsBlankOrBreak(s[start])) ++start;
  qsizetype end = s.size();
  while (end > start && (IsBlankOrBreak(s[end - 1]) || s[end - 1] == QChar(0))) --end;
  return s.mid(start, end - start);
}

AnswerKind KindOf(const QByteArray& head, uint16_t options) {
  // Explicit option flags win, HTML before RTF; otherwise the case-sensitive start of the content
  // decides.
  if (options & mmIsHTML) return akHTML;
  if (options & mmIsRTF) return akRTF;
  if (head.startsWith("{\\rtf")) return akRTF;
  if (head.startsWith("<html>")) return akHTML;
  return akPlain;
}

AnswerKind KindOf(const QString& head, uint16_t options) {
  if (options & mmIsHTML) return akHTML;
  if (options & mmIsRTF) return akRTF;
  if (head.startsWith(QLatin1String("{\\rtf"))) return akRTF;
  if (head.startsWith(QLatin1String("<html>"))) return akHTML;
  return akPlain;
}

void Append(Piece& piece, char16_t c, const TAttr& a) {
  // Text and Attrs are always pushed together, so index i refers to the same character in both.
  piece.Text.push_back(c);
  piece.Attrs.push_back(a);
}

void AppendParagraph(Piece& piece, const TParagraph* p) {
  for (const TLine* l = p->FirstLine; l; l = l->Next)
    for (int i = 0; i < l->Length; ++i)
      Append(piece, l->Text[size_t(i)], l->HasAttrs() ? l->Attr[size_t(i)] : TAttr());
}

// Cell flags that a read paragraph keeps when it takes over the merged paragraph's properties.
constexpr uint32_t CellFlags = pfTableCell | pfCellHasPrev | pfCellHasNext;

}  // namespace

// Replaces the lines of a paragraph by lines holding the given characters.
static void SetParagraphContent(TWPRTFTextIo& e, TParagraph* par, const Piece& piece,
                                const std::function<TLine*(int)>& alloc,
                                const std::function<void(TLine*)>& free) {
  for (TLine* l = par->FirstLine; l;) {
    TLine* next = l->Next;
    free(l);
    l = next;
  }
  par->FirstLine = nullptr;
  const int n = int(piece.Text.size());
  // Long pieces are split into lines of at most MaxLineCapacity - 8 characters. The do-while still
  // makes one line for an empty piece.
  const int chunk = TWPRTFText::MaxLineCapacity - 8;
  TLine* last = nullptr;
  int at = 0;
  do {
    const int len = std::min(chunk, n - at);
    // Capacity is the length plus 4, and at least 8, leaving room for the terminating NUL written
    // below.
    TLine* line = alloc(len < 8 ? 8 : len + 4);
    for (int i = 0; i < len; ++i) {
      line->Text[size_t(i)] = piece.Text[size_t(at + i)];
      if (line->HasAttrs()) {
        line->Attr[size_t(i)] = piece.Attrs[size_t(at + i)];
        if (piece.Attrs[size_t(at + i)].Has(afsIsObject)) line->Flags |= lfHasObject;
      }
    }
    // An empty line's first attribute becomes the paragraph's end attribute, so MeasureLine
    // measures it by that.
    if (len == 0 && line->HasAttrs()) line->Attr[0] = par->EndAttr;
    line->Length = uint16_t(len);
    line->Text[size_t(len)] = 0;
    // Lines are flagged as changed and the paragraph marked, so the next layout pass redoes them.
    line->Flags |= lfChanged;
    line->Prev = last;
    if (last) last->Next = line;
    else par->FirstLine = line;
    last = line;
    at += len;
  } while (at < n);
  TWPRTFText::MarkForFormat(par);
  (void)e;
}

// Returns false when a handler stops merging or the paragraph has no attributed lines. par ends on
// the last paragraph that was built, and emptied reports whether it holds only insert point
// markers.
bool TWPRTFTextIo::MergeParagraph(TParagraph*& par, bool& emptied) {
  emptied = false;
  TParagraph* const p = par;
  if (!p || !p->FirstLine || !p->FirstLine->HasAttrs()) return false;
  TWPMailMergeState& mm = MailMerge;
  // Pages are counted even for paragraphs with no insert point work.
  if (p->Has(pfPageBreak)) ++mm.PageCounter;

  std::vector<char16_t> text;
  std::vector<TAttr> attrs;
  for (TLine* l = p->FirstLine; l; l = l->Next) {
    // Block and painted-mark flags are cleared on every line, even when no merge follows.
    l->Flags &= uint8_t(~(lfInBlock | lfPaintedMarked));
    if (l->Flags & lfStartsPage) ++mm.PageCounter;
    for (int i = 0; i < l->Length; ++i) {
      text.push_back(l->Text[size_t(i)]);
      attrs.push_back(l->HasAttrs() ? l->Attr[size_t(i)] : TAttr());
    }
  }
  // Without a filter, automatic text alone also counts as work.
  const bool noFilter = mm.FilterMarker == 0 && mm.FilterNumber == 0;
  auto matches = [&](size_t i) {
    return attrs[i].Has(afsIsInsertpoint) && (mm.FilterMarker == 0 || text[i] == mm.FilterMarker) &&
           (mm.FilterNumber == 0 || attrs[i].Number == mm.FilterNumber);
  };
  bool work = false;
  for (size_t i = 0; i < text.size() && !work; ++i)
    work = matches(i) || (noFilter && attrs[i].Has(afsAutomatic));
  // Paragraphs without work stay as they are and merging continues.
  if (!work) return true;
  MarkForFormat(p);
  if (text.empty()) return true;

  // The first piece is the merged paragraph itself; read paragraphs follow as further pieces.
  std::vector<Piece> pieces(1);
  std::vector<int> newRefs;
  bool merging = true, dropping = false, allowDelete = false;
  TWPMMInsertTextContents contents;
  const TDefaultReaderWriter& names = EngineSettings().DefaultReaderWriter;

  auto readAnswer = [&](const QByteArray& bytes, AnswerKind kind, const TAttr& ma, uint16_t options) {
    const QString cls = kind == akRTF ? names.RTFReader : names.HTMLReader;
    // A reader class that is not registered, or cannot be created, raises an exception, which
    // rolls back the whole paragraph.
    if (!IsWPClassRegistered(cls)) throw Exception(EngineMessage(msgReaderNotFound) + cls);
    std::unique_ptr<TWPCustomTextReader> reader = CreateWPClassAs<TWPCustomTextReader>(cls);
    if (!reader) throw Exception(EngineMessage(msgReaderNotFound) + cls);
    reader->Engine = this;
    reader->Header = &Header;
    reader->HTMLFilePath = HTMLFilePath;
    reader->DefaultFont = ma.Font;
    reader->DefaultSize = ma.EffectiveSize();
    TAttr base = ma;
    // The reader starts from the insert point's attributes without its marker flags.
    base.Style &= ~WrtStyle(afsAutomatic | afsIsInsertpoint);
    reader->Attr = base;
    reader->AutomaticText = true;
    reader->Merge = true;
    reader->Inserting = true;
    reader->CurPar = nullptr;
    reader->ParCounter = p->Index;
    reader->ParTemplate = static_cast<const TParagraphProps&>(*p);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TParagraph* chain = nullptr;
    try {
      reader->ReadText(&buffer, chain);
    } catch (...) {
      FreeParagraphChain(chain);
      throw;
    }
    if (!chain) return;
    Piece& cur = pieces.back();
    // The insert point starts the paragraph being built: only its marker so far.
    const bool atStart = cur.Text.size() == 1 && cur.Par == nullptr;
    if (options & mmTakeParProps) {
      // mmTakeParProps gives every read paragraph the merged paragraph's properties, but each
      // keeps its own cell flags.
      for (TParagraph* r = chain; r; r = r->Next) {
        const uint32_t cells = r->Flags & CellFlags;
        static_cast<TParagraphProps&>(*r) = static_cast<const TParagraphProps&>(*p);
        r->Flags = (r->Flags & ~CellFlags) | cells;
      }
    } else {
      const TParagraphProps& target = cur.Par ? *cur.Par : (cur.Props ? *cur.Props : *p);
      const bool tableIntoPlain = chain->Has(pfTableCell) && !target.Has(pfTableCell);
      // Otherwise the reader's first paragraph supplies properties when it brings a table cell
      // into non-table text, or at the paragraph start unless mmNoFirstParProps is set. For the
      // merged paragraph these are held in Props until the swap.
      if (tableIntoPlain || (atStart && !(options & mmNoFirstParProps))) {
        if (cur.Par) static_cast<TParagraphProps&>(*cur.Par) = *chain;
        else cur.Props = static_cast<const TParagraphProps&>(*chain);
        // Paragraph objects move over only when the target has none yet.
        const bool hasObjects = cur.Par ? cur.Par->Objects != nullptr : (cur.Objects || p->Objects);
        if (!hasObjects && chain->Objects) {
          if (cur.Par) cur.Par->Objects = std::move(chain->Objects);
          else cur.Objects = std::move(chain->Objects);
        }
      }
    }
    // The first read paragraph's characters join the current piece and its own record is freed.
    // The remaining read paragraphs become new pieces, so later characters of the merged paragraph
    // continue in the last of them.
    AppendParagraph(cur, chain);
    TParagraph* rest = chain->Next;
    chain->Next = nullptr;
    FreeParagraphChain(chain);
    while (rest) {
      TParagraph* next = rest->Next;
      rest->Next = rest->Prev = nullptr;
      Piece piece;
      piece.Par = rest;
      AppendParagraph(piece, rest);
      pieces.push_back(std::move(piece));
      rest = next;
    }
  };

  auto insertAnswer = [&](const TAttr& ipAttr) {
    TAttr ma = ipAttr;
    // Answer text takes the insert point's attributes, marked as automatic instead of as a marker.
    ma.Style = (ma.Style & ~WrtStyle(afsIsInsertpoint)) | afsAutomatic;
    const uint16_t options = contents.Options;
    if ((options & mmAsObject) && contents.Object) {
      auto* object = qobject_cast<TWPObjectBase*>(contents.Object);
      if (object) {
        int highest = 0;
        for (const TTextObj& r : ObjectRefs) highest = std::max(highest, int(r.Number));
        // Object numbers stop at 0xFFFF; past that the object is deleted and counted in
        // ObjectsLeftOut.
        if (highest >= 0xFFFF) {
          ++mm.ObjectsLeftOut;
          delete object;
          return;
        }
        TTextObj* ref = AddObjectRef(object);
        // New object refs are recorded, so an exception can remove them again.
        newRefs.push_back(ref->Number);
        if (Owner && !object->parent()) object->setParent(Owner);
        ref->Width = object->NaturalWidth();
        ref->Height = object->NaturalHeight();
        TAttr oa = ipAttr;
        oa.Style = afsIsObject | afsAutomatic;
        oa.Number = ref->Number;
        Append(pieces.back(), ObjectChar, oa);
        return;
      }
    }
    QByteArray bytes;
    QString plain;
    AnswerKind kind = akPlain;
    if (contents.HasText) {
      kind = KindOf(contents.Text, options);
      if (kind == akPlain) plain = contents.Text;
      else bytes = codec::encodePlainText(contents.Text);
    } else if (contents.HasStream) {
      bytes = contents.Stream;
      while (bytes.endsWith('\0')) bytes.chop(1);
      kind = KindOf(bytes, options);
      if (kind == akPlain) plain = codec::decodePlainText(bytes);
    } else if (contents.SourceEngine && contents.SourceEngine != this) {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      contents.SourceEngine->SaveToStream(&buffer);
      kind = KindOf(bytes, options);
      if (kind == akPlain) plain = codec::decodePlainText(bytes);
    } else if (contents.Object) {
      // A "Text" property is tried first, then "text".
      QVariant v = contents.Object->property("Text");
      if (!v.isValid()) v = contents.Object->property("text");
      plain = v.toString();
      kind = KindOf(plain, options);
      if (kind != akPlain) bytes = codec::encodePlainText(plain);
    } else {
      return;
    }
    if (kind != akPlain) {
      readAnswer(bytes, kind, ma, options);
      return;
    }
    if (mm.Trim || (options & mmTrim)) plain = TrimPlain(plain);
    for (qsizetype k = 0; k < plain.size(); ++k) {
      const char16_t c = plain[k].unicode();
      // NUL and line-feed characters are dropped, and a carriage return becomes a line break
      // unless it is the last character: "A\r\nB\r" yields "A", a break and "B".
      if (c == u'\n' || c == 0) continue;
      if (c == u'\r') {
        if (k + 1 < plain.size()) Append(pieces.back(), u'\n', ma);
        continue;
      }
      Append(pieces.back(), c, ma);
    }
  };

  try {
    for (size_t i = 0; i < text.size();) {
      const TAttr a = attrs[i];
      const char16_t c = text[i];
      // Once a handler stops merging, later insert points are copied unchanged.
      if (merging && matches(i)) {
        size_t j = i + 1;
        QString old;
        // The automatic characters after the marker are the previous answer; they are skipped, and
        // up to MaxOldText of them are passed to the handler as OldText.
        while (j < text.size() && attrs[j].Has(afsAutomatic) && !attrs[j].Has(afsIsInsertpoint)) {
          if (old.size() < TWPMMInsertTextContents::MaxOldText) old += QChar(text[j]);
          ++j;
        }
        // The marker itself stays, so the paragraph can be merged again.
        Append(pieces.back(), c, a);
        mm.Attr = a;
        contents.Reset();
        contents.OldText = old;
        contents.InsertPointNumber = a.Number;
        contents.MarkerChar = c;
        contents.Engine = this;
        contents.Attr = a;
        contents.Name.clear();
        contents.Value.clear();
        InsertPoints.GetName(a.Number, contents.Name);
        InsertPoints.GetValue(a.Number, contents.Value);
        mm.OnMailMergeGetText(Owner, contents.Name, contents);
        // These flags stay set for the rest of this paragraph only, because they are locals of
        // this call.
        if (contents.Options & mmStopMerging) merging = false;
        if (contents.Options & mmDropBlanks) dropping = true;
        if (contents.Options & mmDeleteEmptyPar) allowDelete = true;
        insertAnswer(a);
        i = j;
        continue;
      }
      // After mmDropBlanks, spaces and tabs are dropped until a character that is not an insert
      // point appears.
      if (dropping && (c == u' ' || c == u'\t')) {
        ++i;
        continue;
      }
      if (!a.Has(afsIsInsertpoint)) dropping = false;
      Append(pieces.back(), c, a);
      ++i;
    }
  } catch (...) {
    // Read paragraphs and new object refs are undone; the paragraph's own lines were not changed
    // yet.
    for (Piece& piece : pieces)
      if (piece.Par) FreeParagraphChain(piece.Par);
    for (int number : newRefs) DeleteObjectRef(number);
    throw;
  }

  // Every answer is in: the pieces take the place of the old lines.
  auto alloc = [this](int capacity) { return AllocLine(capacity); };
  auto free = [this](TLine* line) { FreeLine(line); };
  Piece& first = pieces.front();
  if (first.Props) {
    const TAttr end = p->EndAttr;
    // The reader's properties replace the paragraph's, but its end attribute is kept.
    static_cast<TParagraphProps&>(*p) = *first.Props;
    p->EndAttr = end;
  }
  if (first.Objects && !p->Objects) p->Objects = std::move(first.Objects);
  SetParagraphContent(*this, p, first, alloc, free);
  // The old lines are gone, so a cursor in this paragraph moves to its start.
  if (CursorPar == p) {
    CursorLine = p->FirstLine;
    CursorIndex = 0;
  }
  TParagraph* prev = p;
  // Read paragraphs are linked in after the merged one, in reading order.
  for (size_t k = 1; k < pieces.size(); ++k) {
    TParagraph* q = pieces[k].Par;
    SetParagraphContent(*this, q, pieces[k], alloc, free);
    q->Prev = prev;
    q->Next = prev->Next;
    if (prev->Next) prev->Next->Prev = q;
    prev->Next = q;
    prev = q;
  }
  NoteTextChanged();
  InvalidateLastPage();
  // The caller continues after the last inserted paragraph.
  par = prev;
  if (allowDelete) {
    bool any = false;
    // The last piece counts as empty when all its characters are insert point markers, or it has
    // none.
    for (size_t k = 0; k < pieces.back().Text.size() && !any; ++k)
      any = !pieces.back().Attrs[k].Has(afsIsInsertpoint);
    emptied = !any;
  }
  return merging;
}

void TWPRTFTextIo::MergeText() {
  // Busy blocks a nested call. The Done guard clears Busy, sets Mode to 1 and puts the cursor at
  // the text start even when an exception leaves the loop.
  if (Busy) return;
  Busy = true;
  struct Done {
    TWPRTFTextIo& e;
    ~Done() {
      e.Busy = false;
      e.MailMerge.Mode = 1;
      if (e.FirstPar) {
        e.CursorPar = e.FirstPar;
        e.CursorLine = e.FirstPar->FirstLine;
        e.CursorIndex = 0;
      }
    }
  } done{*this};
  MailMerge.Mode = 0;
  MailMerge.PageCounter = 0;
  MailMerge.ObjectsLeftOut = 0;
  if (!MailMerge.OnMailMergeGetText || !FirstPar) return;
  ClearBlock();
  CursorPar = FirstPar;
  CursorLine = FirstPar->FirstLine;
  CursorIndex = 0;
  for (TParagraph* p = FirstPar; p;) {
    bool emptied = false;
    const bool go = MergeParagraph(p, emptied);
    // Emptied paragraphs are deleted unless they are the last one or a table cell; the cursor
    // moves off the paragraph first.
    if (emptied && p->Next && !p->Has(pfTableCell)) {
      if (CursorPar == p) {
        CursorPar = p->Next;
        CursorLine = p->Next->FirstLine;
        CursorIndex = 0;
      }
      DeleteParagraph(p);  // p moves on to the next one
    } else {
      p = p->Next;
    }
    // A false result ends the merge after the current paragraph has been handled.
    if (!go) break;
  }
}

// Returns the automatic text after the first insert point that passes the filter, without changing
// anything; the scan ends at the first paragraph without attributed lines.
QString TWPRTFTextIo::MergeTextToString() {
  if (Busy) return QString();
  Busy = true;
  struct Done {
    TWPRTFTextIo& e;
    ~Done() { e.Busy = false; }
  } done{*this};
  const TWPMailMergeState& mm = MailMerge;
  // Read only: the automatic text stays as it is, whatever it holds.
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    if (!p->FirstLine || !p->FirstLine->HasAttrs()) break;
    bool found = false;
    QString result;
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      for (int i = 0; i < l->Length; ++i) {
        const TAttr& a = l->Attr[size_t(i)];
        const char16_t c = l->Text[size_t(i)];
        if (found) {
          // Collecting stops at the first character that is not automatic text, at the next insert
          // point or at 200 characters.
          if (!a.Has(afsAutomatic) || a.Has(afsIsInsertpoint) || result.size() >= 200) goto finished;
          result += QChar(c);
          continue;
        }
        if (a.Has(afsIsInsertpoint) && (mm.FilterMarker == 0 || c == mm.FilterMarker) &&
            (mm.FilterNumber == 0 || a.Number == mm.FilterNumber))
          found = true;
      }
    }
  finished:
    if (found) {
      // Trim only removes trailing blanks and breaks here.
      if (mm.Trim) {
        while (!result.isEmpty() && IsBlankOrBreak(result.back())) result.chop(1);
      }
      return result;
    }
  }
  return QString();
}
