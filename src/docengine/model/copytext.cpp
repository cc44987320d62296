// Copying text between engines: a whole engine, a header or footer text, one
// line or table row at a time, and the engine's character stream.
//
// Whatever a character refers to (font, tab stops, number style, footnote,
// object, bookmark, insert point, table entry, floating object) is found or
// made again in the target's own tables, so the copy never points into the
// source. An object that cannot be cloned is left out of the copy and counted;
// the copy never shares an object with its source.
#include <QVariant>
#include <algorithm>
#include <map>

#include "docengine/model/rtftextio.h"
#include "docengine/model/wpobject.h"
#include "core/errors.h"

namespace {

// The first line of a copied paragraph is sized for all its characters, up to this cap. Each
// further line opened when one fills up gets FollowLineCapacity.
constexpr int MaxFirstLineCapacity = 500;
constexpr int FollowLineCapacity = 100;

// Engine objects give their ObjName. Other objects give a dynamic "ObjName" property, or else
// their Qt object name.
QString ObjectName(const QObject* o) {
  if (const auto* b = dynamic_cast<const TWPObjectBase*>(o)) return b->ObjName;
  const QVariant v = o->property("ObjName");
  return v.isValid() ? v.toString() : o->objectName();
}

bool IsControlObject(const QObject* o) {
  const auto* b = dynamic_cast<const TWPObjectBase*>(o);
  return b && b->ControlObject;
}

// A text object's own clone, or the engine's hook for other objects; null
// when neither can copy it.
QObject* CloneObject(TWPRTFTextIo& target, QObject* object) {
  // When the target engine's hook is set it handles every object, including text objects. A text
  // object's clone is attached to the target.
  if (target.OnCloneObject) return target.OnCloneObject(object, target.Owner);
  if (auto* o = dynamic_cast<TWPObject*>(object)) {
    TWPObject* copy = o->Clone(target.Owner);
    if (copy) copy->SetOwnerText(&target);
    return copy;
  }
  return nullptr;
}

// The zero-based position of par in the chain starting at first, or -1 when it is not there.
// Floating objects are anchored by this number.
int Ordinal(const TParagraph* first, const TParagraph* par) {
  int i = 0;
  for (const TParagraph* p = first; p; p = p->Next, ++i)
    if (p == par) return i;
  return -1;
}

// A paragraph counts as empty only with a single line holding no characters.
bool ParagraphEmpty(const TParagraph* p) { return !p->FirstLine->Next && p->FirstLine->Length == 0; }

}  // namespace

// ---- Import maps ----

void TWPRTFTextIo::PrepareImportMaps(TWPRTFTextIo* source) {
  // The maps start as identities, so a copy within one engine (no source, or the engine itself)
  // keeps every font and tab number.
  for (int i = 0; i < TTextHeader::FontSlots; ++i) FontMap[size_t(i)] = uint8_t(i);
  for (int i = 0; i < TTextHeader::TabSlots; ++i) {
    TabMap[size_t(i)] = uint8_t(i);
    TabMapped[size_t(i)] = true;
  }
  if (!source || source == this) return;
  for (int i = 0; i < TTextHeader::FontSlots; ++i) {
    const TTextHeader::FontSlot& f = source->Header.Fonts[size_t(i)];
    // An unused source font slot maps to slot 0.
    if (f.Name.isEmpty()) {
      FontMap[size_t(i)] = 0;
      continue;
    }
    // The name is checked before AddFont, so charset and pitch are copied only into a newly added
    // slot and never overwrite an existing font's values.
    const bool known = std::any_of(Header.Fonts.begin(), Header.Fonts.end(), [&](const TTextHeader::FontSlot& s) {
      return s.Name.compare(f.Name, Qt::CaseInsensitive) == 0;
    });
    const int slot = Header.AddFont(f.Name);
    if (!known && slot < TTextHeader::UsableFontSlots) {
      Header.Fonts[size_t(slot)].Charset = f.Charset;
      Header.Fonts[size_t(slot)].PitchAndFamily = f.PitchAndFamily;
    }
    // A font that landed beyond the usable slots falls back to 0.
    FontMap[size_t(i)] = uint8_t(slot < TTextHeader::UsableFontSlots ? slot : 0);
  }
  for (int i = 0; i < TTextHeader::TabSlots; ++i) {
    const TTextHeader::TabSlot& t = source->Header.Tabs[size_t(i)];
    TabMap[size_t(i)] = 0;
    TabMapped[size_t(i)] = false;
    // Tab stops at position 0 or below, and stops that AddTabStop cannot place, stay unmapped. Any
    // imported stop switches on exact tab positions.
    if (t.Pos <= 0) continue;
    Header.ExactTabPositions = true;
    const int slot = Header.AddTabStop(t.Pos, t.Kind);
    if (slot < 0) continue;
    TabMap[size_t(i)] = uint8_t(slot);
    TabMapped[size_t(i)] = true;
  }
}

// The tab set of a source paragraph in this engine's tab table. Entries that
// map nowhere are dropped rather than pointed at entry 0.
static uint64_t MapTabSet(const TWPRTFTextIo& e, uint64_t set) {
  // Translates a tab set bit by bit. Example: a set of bits 0 and 3, where 0 maps to 2 and 3 is
  // unmapped, gives bit 2 alone.
  uint64_t out = 0;
  for (int i = 0; i < TTextHeader::TabSlots; ++i)
    if ((set & TabBit(i)) && e.TabMapped[size_t(i)]) out |= TabBit(e.TabMap[size_t(i)]);
  return out;
}

// ---- Paragraph copies ----

void TWPRTFTextIo::InsertParagraphs(TParagraph* first, TLine* line) {
  // CopySource, when set, is the engine the paragraphs belong to. Null copies within this engine,
  // with identity maps.
  if (!first) return;
  TWPRTFTextIo* src = CopySource;
  PrepareImportMaps(src);
  TWPRTFText& from = src ? static_cast<TWPRTFText&>(*src) : *this;
  // Three modes. A null line copies first and every paragraph after it. The first line of a row's
  // first cell copies that row's cells. Any other line copies that one line only.
  const bool whole = line == nullptr;
  const bool rowMode = line && line == first->FirstLine && first->Has(pfTableCell) && !first->Has(pfCellHasPrev);
  const bool oneLine = !whole && !rowMode;

  // Where the copy goes: the last paragraph, or a new one after it.
  TParagraph* tp = LastParagraph();
  if (!tp) {
    NewParagraph(FirstPar, FirstParagraphCapacity);
    tp = FirstPar;
  }
  CursorPar = tp;
  CursorLine = LastLine(tp);
  CursorIndex = CursorLine->Length;
  // A single line that is not its paragraph's first continues the target's last paragraph as a new
  // line instead of opening a paragraph.
  bool continueLine = oneLine && line != first->FirstLine;
  // An empty last paragraph that is not a cell receives the first copied paragraph, so no empty
  // paragraph is left before the copy.
  bool fill = !continueLine && ParagraphEmpty(tp) && !tp->Has(pfTableCell);
  int targetOrdinal = Ordinal(FirstPar, tp);
  int sourceOrdinal = Ordinal(from.FirstPar, first);

  std::map<int, int> tableIds;  // source table id -> target table id
  int rowStartShare = 0;

  for (TParagraph* sp = first; sp; sp = sp->Next, ++sourceOrdinal) {
    if (!continueLine && !fill) {
      TParagraph* n = tp;
      // A new paragraph starts without a page break. Its flags are taken from the source paragraph
      // further down.
      NewParagraph(n, 8);
      n->Flags &= ~uint32_t(pfPageBreak);
      tp = n;
      ++targetOrdinal;
    }
    // Taken after the possible new paragraph, so only a filled target paragraph can hold a break
    // here. It is remembered because the property copy overwrites the flags.
    const bool keepPageBreak = tp->Has(pfPageBreak);
    fill = false;

    // The characters.
    const TLine* firstSrcLine = oneLine ? line : sp->FirstLine;
    // Counts the characters to size the first line. In one-line mode only that line counts.
    int total = 0;
    for (const TLine* l = firstSrcLine; l; l = l->Next) {
      total += l->Length;
      if (oneLine) break;
    }
    TLine* tl = LastLine(tp);
    if (continueLine) {
      NewLine(tl, std::min(total + 4, MaxFirstLineCapacity));
    } else if (tl->Length == 0 && tl == tp->FirstLine) {
      ResizeLine(tl, std::min(total + 4, MaxFirstLineCapacity));
    }
    auto put = [&](char16_t c, const TAttr& a) {
      // One slot is always kept free for the terminating 0. Example: Capacity 8 with Length 7
      // opens a new line. Attributes are written only into lines that keep them.
      if (tl->Length + 1 >= tl->Capacity) {
        TLine* n = tl;
        NewLine(n, FollowLineCapacity);
        tl = n;
      }
      tl->Text[tl->Length] = c;
      if (tl->HasAttrs()) tl->Attr[tl->Length] = a;
      ++tl->Length;
      tl->Text[tl->Length] = 0;
    };
    for (const TLine* l = firstSrcLine; l; l = l->Next) {
      for (int i = 0; i < l->Length; ++i) {
        const char16_t c = l->Text[size_t(i)];
        TAttr a = l->HasAttrs() ? l->Attr[size_t(i)] : CurrentAttr;
        // Insert points are dropped while they are hidden, except during a full copy, where
        // Copying is set.
        if (a.Has(afsIsInsertpoint) && HideInsertPoints && !Copying) continue;
        a.Font = FontMap[a.Font];
        // A mapped font outside the slot range falls back to 0.
        if (a.Font > 99) a.Font = 0;
        if (a.Has(afsIsFootnote)) {
          const TWPFootnoteRec* f = src ? src->FindFootnote(a.Number) : FindFootnote(a.Number);
          // A footnote from another engine is added again in this one. Within one engine the
          // number stays. A footnote that cannot be found loses its footnote style, and the
          // character stays as plain text.
          if (f && src) {
            a.Number = AddFootnote(f->Mark, f->Value, f->Text)->Id;
          } else if (!f) {
            a.Style &= ~WrtStyle(afsIsFootnote);
          }
        }
        if (c == ObjectChar && a.Has(afsIsObject)) {
          if (!src) {
            put(c, a);  // within one engine the reference stays
            continue;
          }
          TTextObj* ref = a.Number ? src->FindObjectRef(a.Number) : nullptr;
          QObject* object = nullptr;
          if (ref && ref->Obj) {
            const QString name = ObjectName(ref->Obj);
            // An object of the same name already in the target is reused unless it is a control
            // object. Otherwise the source object is cloned.
            if (!name.isEmpty())
              if (QObject* existing = FindObjectByName(name); existing && !IsControlObject(existing)) object = existing;
            if (!object) object = CloneObject(*this, ref->Obj);
          }
          if (!object) {
            // The placeholder character itself is dropped, so no reference into the source
            // remains.
            ++ObjectsLeftOut;  // nothing of the source's object is taken over
            continue;
          }
          // The new reference takes the source reference's size, tag, extra data, field text and
          // wrapping. The character's Number now names the target's reference, and the line is
          // flagged as holding an object.
          TTextObj* copy = AddObjectRef(object);
          copy->Width = ref->Width;
          copy->Height = ref->Height;
          copy->ObjTag = ref->ObjTag;
          copy->Extra = ref->Extra;
          copy->FieldText = ref->FieldText;
          copy->Wrap = ref->Wrap;
          copy->InUse = 1;
          a.Number = copy->Number;
          tl->Flags |= lfHasObject;
        }
        if (a.Has(afsBookmark) && src && a.Number) {
          // Bookmark numbers index Strings, so the name is found in the target's list or appended
          // to it.
          const QString name = src->Strings.value(a.Number);
          int at = Strings.indexOf(name);
          if (at < 0) {
            Strings.append(name);
            at = int(Strings.size()) - 1;
          }
          a.Number = uint16_t(at);
        }
        if (a.Has(afsIsInsertpoint) && src && a.Number) {
          QString name;
          // An insert point is translated by name, added with the source's value when the target
          // does not know it (index 0). A number the source cannot name is left as it is.
          if (src->InsertPoints.GetName(a.Number, name)) {
            int id = InsertPoints.IndexOfName(name);
            if (id == 0) {
              QString value;
              src->InsertPoints.GetValue(a.Number, value);
              id = InsertPoints.AddWithValue(name, value, nullptr);
            }
            a.Number = uint16_t(id);
          }
        }
        put(c, a);
      }
      if (oneLine) break;
    }

    // The paragraph's properties.
    if (!continueLine) {
      const uint32_t targetFlags = tp->Flags;
      // Assigning through the base class copies only the paragraph properties. Lines and links of
      // the target paragraph stay.
      static_cast<TParagraphProps&>(*tp) = static_cast<const TParagraphProps&>(*sp);
      tp->EndAttr.Font = FontMap[tp->EndAttr.Font];
      if (tp->Has(pfTableCell)) tp->SpaceAfter = 0;
      tp->TabSet = MapTabSet(*this, sp->TabSet);
      tp->NumberStyle = 0;
      // Number styles from another engine are found or added by content, and become 0 when the
      // source has none under that id. Within one engine the id is kept.
      if (src && sp->NumberStyle)
        if (const auto* rec = static_cast<const TWPNumberStyleRec*>(src->NumberStyles.ItemDataById(sp->NumberStyle)))
          tp->NumberStyle = uint8_t(NumberStyles.FindOrAddStyle(*rec));
      if (!src) tp->NumberStyle = sp->NumberStyle;
      tp->ParId = 0;
      tp->OutlineNumber = 0;
      // Paragraph ids and outline numbers are not taken over, and neither are protection or cell
      // selection. The target's own page break survives through keepPageBreak or targetFlags.
      tp->Flags &= ~uint32_t(pfProtected | pfCellSelected);
      if (keepPageBreak || (targetFlags & pfPageBreak)) tp->Flags |= pfPageBreak;
      tp->Flags |= pfNeedsFormat;
    }
    MarkForFormat(tp);

    // Table data: the width share, and the start where the cells before it end.
    if (sp->Has(pfTableCell)) {
      // A row's first cell restarts the running start. Each cell starts where the widths before it
      // end, capped at 255. Example: shares 30, 40 and 30 give starts 0, 30 and 70.
      if (!sp->Has(pfCellHasPrev)) rowStartShare = 0;
      TParObjectTable* st = from.GetParObjectTable(sp);
      TParObjectTable* tt = GetParObjectTable(tp);
      tt->WidthShare = st->WidthShare;
      tt->Span = st->Span;
      tt->CellName = st->CellName;
      tt->CellCommand = st->CellCommand;
      tt->CellFormat = st->CellFormat;
      tt->StartShare = uint8_t(std::min(rowStartShare, 255));
      rowStartShare += st->WidthShare;
      tt->TableId = st->TableId;
      // Each source table is added once, through tableIds, so all its cells share one target
      // table. A source table without data maps to id 0.
      if (src && st->TableId) {
        auto it = tableIds.find(st->TableId);
        if (it == tableIds.end()) {
          int id = 0;
          if (const auto* d = static_cast<const TWPTableData*>(src->Tables.ItemDataById(st->TableId))) {
            QString name;
            src->Tables.GetName(st->TableId, name);
            id = AddTable(name, d->RowLeft, d->RightSpace, d->HalfGap);
          }
          it = tableIds.emplace(st->TableId, id).first;
        }
        tt->TableId = it->second;
      }
    }

    // Floating objects anchored to the source paragraph.
    if (src) {
      // Paragraph-relative objects anchored to this source paragraph on the source's text layer
      // are always cloned, never reused by name. They are re-anchored to the target paragraph's
      // ordinal on this engine's text layer.
      for (const TTextObj& r : std::list<TTextObj>(src->ObjectRefs)) {
        if (r.PositionMode != tpParagraphRelative || r.Anchor != sourceOrdinal || r.Layer != src->TextLayer) continue;
        if (!r.Obj) continue;
        QObject* object = CloneObject(*this, r.Obj);
        if (!object) {
          ++ObjectsLeftOut;
          continue;
        }
        TTextObj* copy = AddObjectRef(object);
        copy->PositionMode = r.PositionMode;
        copy->Positioned = r.Positioned;
        copy->Wrap = r.Wrap;
        copy->RelX = r.RelX;
        copy->RelY = r.RelY;
        copy->Width = r.Width;
        copy->Height = r.Height;
        copy->ObjTag = r.ObjTag;
        copy->Extra = r.Extra;
        copy->FieldText = r.FieldText;
        copy->Anchor = targetOrdinal;
        copy->Layer = uint8_t(TextLayer);
      }
    }

    // Only the first copied paragraph can continue a line.
    continueLine = false;
    if (oneLine) {
      // A copied line that was not its paragraph's last gets pfJustifyLastLine.
      if (line->Next) tp->Flags |= pfJustifyLastLine;
      break;
    }
    // Row mode stops after the cell that has no following cell in its row.
    if (rowMode && !sp->Has(pfCellHasNext)) break;
  }
  // The cursor is left after the copy, which is where the next copy will be appended.
  CursorPar = tp;
  CursorLine = LastLine(tp);
  CursorIndex = CursorLine->Length;
  InvalidateLastPage();
  NoteTextChanged();
  CheckObjectProperties();
}

bool TWPRTFTextIo::InsertFromSourceCursor(TWPRTFTextIo* source) {
  if (!source || !source->CursorPar) return false;
  TParagraph* p = source->CursorPar;
  // Copies the line or table row at the source's cursor, then moves that cursor on. CopySource is
  // restored afterwards, so nested copies keep their own source.
  TLine* l = source->CursorLine ? source->CursorLine : p->FirstLine;
  TWPRTFTextIo* saved = CopySource;
  CopySource = source;
  InsertParagraphs(p, l);
  CopySource = saved;
  // Uses the same test as InsertParagraphs' row mode, so the cursor skips exactly the cells that
  // were copied.
  const bool row = l == p->FirstLine && p->Has(pfTableCell) && !p->Has(pfCellHasPrev);
  if (row) {
    while (p->Has(pfCellHasNext) && p->Next) p = p->Next;
    l = LastLine(p);
  }
  if (l->Next) {
    l = l->Next;
  } else if (p->Next) {
    p = p->Next;
    l = p->FirstLine;
  } else {
    // Nothing follows, so the copy is done. The source cursor is then left where it was.
    return false;
  }
  source->CursorPar = p;
  source->CursorLine = l;
  source->CursorIndex = 0;
  return true;
}

void TWPRTFTextIo::Assign(TWPRTFTextIo* source) {
  // A null source throws. Assigning an engine to itself does nothing, because Clear would empty
  // the source.
  if (!source) throw EConvertError(QStringLiteral("Cannot assign a nil to a TWPRTFTextIo"));
  if (source == this) return;
  Clear();
  const bool progress = ProgressSuppressed;
  ProgressSuppressed = true;
  // Copying keeps hidden insert points in the copy. Restore undoes these settings on return and
  // when an exception leaves the method.
  Copying = true;
  ObjectsLeftOut = 0;
  TWPRTFTextIo* saved = CopySource;
  CopySource = source;
  struct Restore {
    TWPRTFTextIo& e;
    bool progress;
    TWPRTFTextIo* saved;
    ~Restore() {
      e.ProgressSuppressed = progress;
      e.Copying = false;
      e.CopySource = saved;
    }
  } restore{*this, progress, saved};

  if (!(Header.LoadOptions & OptionBit(loIgnorePageSize))) Header.Assign(source->Header);
  // Insert points are copied before the text, so the name lookups in InsertParagraphs find them
  // already present.
  InsertPoints.Assign(source->InsertPoints);
  Header.UpdateTabAndTextMetrics();
  InsertParagraphs(source->FirstPar, nullptr);
  if (!(Header.LoadOptions & OptionBit(loIgnoreHeaderFooter))) {
    FreeSpecialTexts();
    for (TWPSpecialTextProperty* t : source->SpecialTexts) {
      if (!t || t->IsEmpty()) continue;
      // Each non-empty header or footer text is copied between SetEditing(true) and
      // SetEditing(false). The second call also runs when the copy throws.
      TWPSpecialTextProperty* mine = GetSpecialText(t->Kind, t->IsHeader != 0);
      mine->SetEditing(true);
      try {
        InsertParagraphs(t->FirstPar, nullptr);
      } catch (...) {
        mine->SetEditing(false);
        throw;
      }
      mine->SetEditing(false);
    }
  }
  CursorPar = LastParagraph();
  CursorLine = LastLine(CursorPar);
  CursorIndex = CursorLine->Length;
  // The first paragraph's end attribute is taken over from the source.
  if (source->FirstPar) FirstPar->EndAttr = source->FirstPar->EndAttr;
  UpdatePageOffsets(0);
  Reformat(1);
  int index = 0;
  // Paragraph indexes are numbered again from 0 in chain order.
  for (TParagraph* p = FirstPar; p; p = p->Next) p->Index = index++;
}

void TWPRTFTextIo::SetSpecialText(bool header, int pagesKind, TWPRTFTextIo* source) {
  TWPSpecialTextProperty* t = GetSpecialText(pagesKind, header);
  t->ClearText();
  // A null source deletes the cleared text instead of filling it.
  if (!source) {
    delete t;
    Reformat(1);
    return;
  }
  const bool progress = ProgressSuppressed;
  TWPRTFTextIo* saved = CopySource;
  ProgressSuppressed = true;
  Copying = true;
  CopySource = source;
  t->SetEditing(true);
  // The saved state is restored by hand on both the exception path and the normal path.
  try {
    InsertParagraphs(source->FirstPar, nullptr);
  } catch (...) {
    t->SetEditing(false);
    ProgressSuppressed = progress;
    Copying = false;
    CopySource = saved;
    throw;
  }
  t->SetEditing(false);
  ProgressSuppressed = progress;
  Copying = false;
  CopySource = saved;
  Reformat(1);
}

void TWPRTFTextIo::CopySpecialTextTo(bool header, int pagesKind, TWPRTFTextIo* target) {
  if (!target || target == this) return;
  // The target is cleared and takes this engine's header whether or not the special text has
  // content.
  target->Clear();
  target->Header.Assign(Header);
  const TWPSpecialTextProperty* t = FindSpecialText(pagesKind, header);
  if (t && !t->IsEmpty()) {
    TWPRTFTextIo* saved = target->CopySource;
    target->CopySource = this;
    target->Copying = true;
    target->InsertParagraphs(t->FirstPar, nullptr);
    target->Copying = false;
    target->CopySource = saved;
  }
  target->CursorPar = target->FirstPar;
  target->CursorLine = target->FirstPar->FirstLine;
  target->CursorIndex = 0;
  target->Reformat(1);
}

// ---- The character stream ----

bool TWPRTFTextIo::ReadNextChar(TAttr& attr, char16_t& character, TParagraph*& par) {
  // Lines that are used up are skipped. At a paragraph's end the cursor moves on and returns 13,
  // or 12 when the next paragraph starts with a page break. par is set only then.
  character = 0;
  if (!CursorPar || !CursorLine) return false;
  // A negative index is treated as the start of the line.
  if (CursorIndex < 0) CursorIndex = 0;
  while (CursorIndex >= CursorLine->Length && CursorLine->Next) {
    CursorLine = CursorLine->Next;
    CursorIndex = 0;
  }
  if (CursorIndex < CursorLine->Length) {
    character = CursorLine->Text[size_t(CursorIndex)];
    // CurrentAttr stands in for lines without attributes and for plain output.
    attr = CursorLine->HasAttrs() && !PlainFormat ? CursorLine->Attr[size_t(CursorIndex)] : CurrentAttr;
    ++CursorIndex;
    return true;
  }
  if (!CursorPar->Next) return false;
  CursorPar = CursorPar->Next;
  CursorLine = CursorPar->FirstLine;
  CursorIndex = 0;
  par = CursorPar;
  attr = CurrentAttr;
  character = CursorPar->Has(pfPageBreak) ? 12 : 13;
  return true;
}

void TWPRTFTextIo::AppendChar(const TAttr& attr, char16_t character, const TParagraph* props) {
  TParagraph* last = LastParagraph();
  if (!last) {
    NewParagraph(FirstPar, FirstParagraphCapacity);
    last = FirstPar;
  }
  // Characters 13 and 12 open a new paragraph instead of being stored. Its properties, mapped tabs
  // and table data are taken from props when given, with 12 also setting the page break.
  if (character == 13 || character == 12) {
    TParagraph* n = last;
    NewParagraph(n, 40);
    if (props) {
      static_cast<TParagraphProps&>(*n) = static_cast<const TParagraphProps&>(*props);
      n->TabSet = MapTabSet(*this, props->TabSet);
      n->OutlineNumber = 0;
      if (props->Has(pfTableCell)) {
        for (const TParObject* o = props->Objects.get(); o; o = o->Next.get())
          if (const auto* t = dynamic_cast<const TParObjectTable*>(o)) {
            TParObjectTable* mine = GetParObjectTable(n);
            mine->WidthShare = t->WidthShare;
            mine->StartShare = t->StartShare;
            mine->Span = t->Span;
            mine->CellName = t->CellName;
            mine->CellCommand = t->CellCommand;
            mine->CellFormat = t->CellFormat;
            mine->TableId = t->TableId;
          }
      }
    }
    if (character == 12) n->Flags |= pfPageBreak;
    else n->Flags &= ~uint32_t(pfPageBreak);
    n->Flags |= pfNeedsFormat;
    InvalidateLastPage();
    return;
  }
  TLine* l = LastLine(last);
  // Grows the line by 30 when fewer than 3 slots are free, leaving room for the character and the
  // terminating 0.
  if (l->Capacity - l->Length < 3) ResizeLine(l, l->Capacity + 30);
  if (l->Capacity - l->Length < 2) return;  // the line cannot grow further
  TAttr a = attr;
  // Fonts go through the FontMap set by the last PrepareImportMaps.
  a.Font = FontMap[a.Font];
  if (a.Font > 99) a.Font = 0;
  l->Text[l->Length] = character;
  if (l->HasAttrs()) l->Attr[l->Length] = a;
  ++l->Length;
  l->Text[l->Length] = 0;
  MarkForFormat(last);
  NoteTextChanged();
}

// ---- The block's text ----

bool TWPRTFTextIo::OrderedBlock(TParagraph*& sp, TLine*& sl, int& si, TParagraph*& ep, TLine*& el, int& ei) const {
  // Returns the block with its start first, whichever end the selection began from. Within one
  // line the indexes decide. Otherwise the method searches forward from the end for the start.
  if (!BlockStartPar || !BlockEndPar || !BlockStartLine || !BlockEndLine) return false;
  sp = BlockStartPar;
  sl = BlockStartLine;
  si = BlockStartIndex;
  ep = BlockEndPar;
  el = BlockEndLine;
  ei = BlockEndIndex;
  bool swap = false;
  if (sp == ep) {
    if (sl == el) {
      swap = si > ei;
    } else {
      for (const TLine* l = el->Next; l; l = l->Next)
        if (l == sl) swap = true;
    }
  } else {
    for (const TParagraph* p = ep->Next; p && !swap; p = p->Next)
      if (p == sp) swap = true;
  }
  if (swap) {
    std::swap(sp, ep);
    std::swap(sl, el);
    std::swap(si, ei);
  }
  // Indexes are clamped into their lines, so a stale index cannot reach past a line's text.
  si = std::clamp(si, 0, int(sl->Length));
  ei = std::clamp(ei, 0, int(el->Length));
  return true;
}

int TWPRTFTextIo::GetBlockText(char16_t* text, TAttr* attrs, int maximum) const {
  TParagraph *sp = nullptr, *ep = nullptr;
  TLine *sl = nullptr, *el = nullptr;
  int si = 0, ei = 0;
  // With text and attrs both null it only counts, without a limit. Otherwise at most maximum - 1
  // characters are stored, plus a terminating 0 when text is given. Example: maximum 5 stores 4
  // characters.
  const bool countOnly = !text && !attrs;
  if (!countOnly && maximum <= 0) return 0;
  const int limit = countOnly ? INT32_MAX : maximum - 1;
  int n = 0;
  auto finish = [&] {
    if (text) text[n] = 0;
    return n;
  };
  if (!OrderedBlock(sp, sl, si, ep, el, ei)) return finish();
  auto put = [&](char16_t c, const TAttr& a) {
    if (n >= limit) return false;
    if (text) text[n] = c;
    if (attrs) attrs[n] = a;
    ++n;
    return true;
  };
  for (TParagraph* p = sp; p; p = p->Next) {
    for (TLine* l = p == sp ? sl : p->FirstLine; l; l = l->Next) {
      const int from = l == sl ? si : 0;
      const int to = l == el ? ei : l->Length;
      for (int i = from; i < to; ++i)
        if (!put(l->Text[size_t(i)], l->HasAttrs() ? l->Attr[size_t(i)] : CurrentAttr)) return finish();
      if (l == el) return finish();
    }
    if (p == ep) break;
    const TLine* last = LastLine(p);
    // Each paragraph end inside the block yields a carriage return carrying the attribute after
    // the paragraph's last line.
    if (!put(u'\r', last->HasAttrs() ? last->Attr[last->Length] : CurrentAttr)) return finish();
  }
  return finish();
}
