// Edit-box mode: length limits, auto size, and text that does not fit the
// box flowing to the next box of a chain, or the change undone.
//
// The snapshot is a copy of the paragraph chain kept in a text object of its
// own, taken by EditBoxBeforeChange; restoring swaps it back in whole. Text
// flows between boxes as a stream in the engine's RTF (plain text where the
// RTF writer is not registered), so the receiving box reads it like any
// pasted text. A check never nests: the running flag of the box and the
// process-wide flowing flag keep a receiving box from pushing text on.
#include <QBuffer>
#include <algorithm>

#include "docengine/model/classregistry.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/settings.h"

TWPEditBoxState::TWPEditBoxState() = default;
TWPEditBoxState::~TWPEditBoxState() = default;

bool& EditBoxTextFlowing() {
  static bool flowing = false;
  return flowing;
}

namespace {

TParagraph* CopyParagraphChain(const TParagraph* first) {
  TParagraph* head = nullptr;
  TParagraph* tail = nullptr;
  for (const TParagraph* p = first; p; p = p->Next) {
    auto* n = new TParagraph();
    static_cast<TParagraphProps&>(*n) = static_cast<const TParagraphProps&>(*p);
    n->Index = p->Index;
    TLine* lastLine = nullptr;
    for (const TLine* l = p->FirstLine; l; l = l->Next) {
      auto* nl = new TLine(*l);
      nl->Next = nullptr;
      nl->Prev = lastLine;
      if (lastLine) lastLine->Next = nl;
      else n->FirstLine = nl;
      lastLine = nl;
    }
    // Paragraph extras: table-cell data and mail-merge bands.
    std::unique_ptr<TParObject>* slot = &n->Objects;
    for (const TParObject* o = p->Objects.get(); o; o = o->Next.get()) {
      std::unique_ptr<TParObject> c;
      if (auto* t = dynamic_cast<const TParObjectTable*>(o)) {
        auto x = std::make_unique<TParObjectTable>();
        static_cast<TParRectObject&>(*x).Left = t->Left;
        x->Top = t->Top;
        x->Right = t->Right;
        x->Bottom = t->Bottom;
        x->WidthShare = t->WidthShare;
        x->StartShare = t->StartShare;
        x->Span = t->Span;
        x->CellName = t->CellName;
        x->CellCommand = t->CellCommand;
        x->CellFormat = t->CellFormat;
        x->TableId = t->TableId;
        c = std::move(x);
      } else if (auto* b = dynamic_cast<const TParBandObject*>(o)) {
        auto x = std::make_unique<TParBandObject>();
        x->Data = b->Data;
        c = std::move(x);
      } else if (auto* r = dynamic_cast<const TParRectObject*>(o)) {
        auto x = std::make_unique<TParRectObject>();
        x->Left = r->Left;
        x->Top = r->Top;
        x->Right = r->Right;
        x->Bottom = r->Bottom;
        c = std::move(x);
      }
      if (!c) continue;
      *slot = std::move(c);
      slot = &(*slot)->Next;
    }
    n->Prev = tail;
    if (tail) tail->Next = n;
    else head = n;
    tail = n;
  }
  return head;
}

// The format text flows between boxes in.
QString FlowFormat() {
  return IsWPClassRegistered(EngineSettings().DefaultReaderWriter.RTFWriter) ? QStringLiteral("RTF")
                                                                             : QStringLiteral("ANSI");
}

struct FlagGuard {
  bool& flag;
  bool old;
  explicit FlagGuard(bool& f) : flag(f), old(f) { flag = true; }
  ~FlagGuard() { flag = old; }
};

}  // namespace

// ---- Modes and limits ----

void TWPRTFTextPaint::SetEditBoxModes(uint8_t modes) {
  const uint8_t old = EditBox.Modes;
  const bool heightNew = (modes & wpemLimitTextHeight) && !(old & wpemLimitTextHeight);
  const bool flowNew = (modes & wpemCheckTextFlow) && !(old & wpemCheckTextFlow);
  if ((modes & wpemLimitTextHeight) && (modes & wpemCheckTextFlow)) {
    if (heightNew || !flowNew) modes &= ~uint8_t(wpemCheckTextFlow);
    else modes &= ~uint8_t(wpemLimitTextHeight);
  }
  EditBox.Modes = modes;
  UpdateEditBoxSnapshot();
}

void TWPRTFTextPaint::SetMaxLength(int length) {
  EditBox.MaxLength = std::max(length, 0);
  UpdateEditBoxSnapshot();
}

void TWPRTFTextPaint::SetMaxParLength(int length) {
  EditBox.MaxParLength = std::max(length, 0);
  UpdateEditBoxSnapshot();
}

void TWPRTFTextPaint::UpdateEditBoxSnapshot() {
  TWPEditBoxState& b = EditBox;
  const bool wanted = (b.Modes || b.MaxLength || b.MaxParLength) && b.Modes != wpemCheckCursorMovement;
  if (!wanted) {
    b.Snapshot.reset();
    b.SnapshotValid = false;
    b.Active = false;
    return;
  }
  if (!b.Snapshot) {
    b.Snapshot = std::make_unique<TWPRTFTextIo>();
    b.SnapshotValid = false;
  }
  b.Active = true;
  b.CheckRequested = true;
  CheckEditBox();
}

int TWPRTFTextPaint::EditBoxTextLength() const {
  int n = 0;
  for (const TParagraph* p = FirstPar; p; p = p->Next) n += ::ParagraphLength(*p) + 2;
  return n;
}

bool TWPRTFTextPaint::CheckMaxLength(char16_t c, int count) {
  if (PaintState & psSingleLineBox) return true;
  const TWPEditBoxState& b = EditBox;
  const bool limited = c != 8 && c != 12 && c != 13;
  if (b.MaxParLength > 0 && limited && CursorPar &&
      !(::ParagraphLength(*CursorPar) < b.MaxParLength - count))
    return false;
  if (b.MaxLength > 0 && c != 8) {
    const int length = EditBoxTextLength() + ((c == 12 || c == 13) ? 2 : 0);
    if (!(length < b.MaxLength - count)) return false;
  }
  return true;
}

bool TWPRTFTextPaint::EditBoxBeforeChange(bool deletingKey) {
  TWPEditBoxState& b = EditBox;
  if (!b.Snapshot) return true;
  b.CheckRequested = true;
  if (deletingKey) {
    // Nothing to undo after a deletion; it may make room for the next box's text.
    b.SnapshotValid = false;
    b.PullPending = (b.Modes & wpemCheckTextFlow) != 0;
    return true;
  }
  if ((b.Modes & wpemLimitTextHeight) && TextHeightValue > WindowHeightLayout + 4) return false;
  TWPRTFTextIo& s = *b.Snapshot;
  TParagraph* old = s.FirstPar;
  s.CursorPar = nullptr;
  s.CursorLine = nullptr;
  s.ClearBlock();
  s.FirstPar = CopyParagraphChain(FirstPar);
  s.FreeParagraphChain(old);
  s.NoteTextChanged();
  b.SnapshotCursor = GetCursorPosition();
  b.SnapshotAttr = CurrentAttr;
  b.SnapshotValid = s.FirstPar != nullptr;
  return true;
}

// ---- The check ----

bool TWPRTFTextPaint::CheckEditBox() {
  TWPEditBoxState& b = EditBox;
  if (!b.CheckRequested || !b.Snapshot || b.Checking) return false;
  b.CheckRequested = false;
  FlagGuard checking(b.Checking);

  auto resize = [&](int w, int h) {
    SetWindowSize(w, h);
    if (OnEditBoxResize) OnEditBoxResize(w, h);
  };
  // 1. Auto size.
  if (b.Modes & wpemAutoSizeWidth) {
    int widest = 0;
    for (TParagraph* p = FirstPar; p; p = p->Next) {
      int sum = 0;
      for (TLine* l = p->FirstLine; l; l = l->Next) sum += LineTextWidth(l);
      widest = std::max(widest, sum);
    }
    int w = LayoutToScreen(widest) + 16, h = WindowHeight;
    if (w != WindowWidth) {
      bool change = true;
      if (OnEditBoxChangeWidth) OnEditBoxChangeWidth(Owner, w, h, change);
      if (change) resize(w, h);
    }
  }
  if (b.Modes & wpemAutoSizeHeight) {
    int w = WindowWidth, h = TextHeightScreen + 4;
    if (h != WindowHeight) {
      bool change = true;
      if (OnEditBoxChangeHeight) OnEditBoxChangeHeight(Owner, w, h, change);
      if (change) resize(w, h);
    }
  }

  // 2. Overflow.
  auto overflows = [&] {
    if (PaintState & psSingleLineBox) {
      const TParagraph* p = FirstPar;
      if (!p) return false;
      return p->FirstLine->Next != nullptr || p->Next != nullptr ||
             (b.MaxLength > 0 && b.MaxLength < p->FirstLine->Length) ||
             ((PaintState & psSingleLineWidth) && LayoutToScreen(LineTextWidth(p->FirstLine)) > WindowWidth);
    }
    return TextHeightScreen > WindowHeight;
  };
  bool over = overflows();

  // 3. Pull text back from the next box.
  if ((over || b.PullPending) && (b.Modes & wpemCheckTextFlow) && OnEditBoxTextFlowsIn) {
    TWPRTFTextPaint* source = nullptr;
    OnEditBoxTextFlowsIn(Owner, source);
    if (source && source != this) {
      QByteArray bytes;
      QBuffer stream(&bytes);
      stream.open(QIODevice::ReadWrite);
      if (!source->IsEmpty()) {
        source->SavePartToStream(FlowFormat(), nullptr, nullptr, nullptr, nullptr, 0, 0, &stream);
        source->Clear();
        source->ReformatAll();
      }
      if (!bytes.isEmpty()) {
        const int cursor = GetCursorPosition();
        ClearBlock();
        CursorPar = LastParagraph();
        CursorLine = LastLine(CursorPar);
        CursorIndex = CursorLine ? CursorLine->Length : 0;
        const QString loadFormat = TextLoadFormat;
        TextLoadFormat = QStringLiteral("AUTO");
        stream.seek(0);
        LoadFromStream(&stream);
        TextLoadFormat = loadFormat;
        SetCursorPosition(cursor);
        b.PullPending = false;
        over = overflows();
      }
      source->Repaint();
    }
  }
  // A deleting key gets one chance to pull; a pull that brought nothing is
  // not owed any longer.
  b.PullPending = false;
  if (!over) return over;

  // 4. What does not fit flows on, or the change is undone.
  if (b.Modes & wpemCheckTextFlow) {
    if (EditBoxTextFlowing()) return over;
    // The first line whose bottom passes the window; the first line stays.
    TParagraph* cutPar = nullptr;
    TLine* cutLine = nullptr;
    int kept = 0, pos = 0;
    for (TParagraph* p = FirstPar; p && !cutLine; p = p->Next) {
      for (TLine* l = p->FirstLine; l; l = l->Next) {
        const int bottom = LayoutToScreen(l->Y + l->SpaceAbove + l->Height + l->SpaceBelow);
        const bool first = p == FirstPar && l == p->FirstLine;
        if (!first && bottom > WindowHeight) {
          cutPar = p;
          cutLine = l;
          kept = pos;
          break;
        }
        pos += l->Length;
      }
      if (!cutLine) ++pos;  // the paragraph end
    }
    if (!cutLine) return over;
    // A cut at a paragraph's start takes the paragraph end before it along,
    // so that the next box begins a paragraph there and pulling the text
    // back never merges two paragraphs.
    TParagraph* fromPar = cutPar;
    TLine* fromLine = cutLine;
    int fromIndex = 0;
    if (cutLine == cutPar->FirstLine && cutPar->Prev) {
      fromPar = cutPar->Prev;
      fromLine = LastLine(fromPar);
      fromIndex = fromLine->Length;
      --kept;
    }
    const int cursor = GetCursorPosition();
    int cursorLineBottom = 0;
    if (CursorLine)
      cursorLineBottom = LayoutToScreen(CursorLine->Y + CursorLine->SpaceAbove + CursorLine->Height);
    FlagGuard flowing(EditBoxTextFlowing());
    if (OnEditBoxTextFlowsOut) {
      QByteArray bytes;
      QBuffer stream(&bytes);
      stream.open(QIODevice::ReadWrite);
      TParagraph* lastPar = LastParagraph();
      TLine* lastLine = LastLine(lastPar);
      SavePartToStream(FlowFormat(), fromPar, lastPar, fromLine, lastLine, fromIndex, lastLine->Length,
                       &stream);
      stream.seek(0);
      OnEditBoxTextFlowsOut(Owner, &stream);
    }
    ClearBlock();
    DeleteRange(fromPar, nullptr, fromLine, nullptr, fromIndex, 0);
    SetCursorPosition(std::min(cursor, kept));
    ReformatParagraph(LastParagraph());
    Paginate(nullptr);
    ScrollY = 0;
    if (b.Modes & wpemAutoSizeHeight) {
      int w = WindowWidth, h = TextHeightScreen + 4;
      if (h < WindowHeight) {
        bool change = true;
        if (OnEditBoxChangeHeight) OnEditBoxChangeHeight(Owner, w, h, change);
        if (change) resize(w, h);
      }
    }
    Repaint();
    const bool cursorMoved = cursor > kept || cursorLineBottom > WindowHeight;
    if (cursorMoved && (b.Modes & wpemCheckCursorMovement) && OnEditBoxCursorLeaves && !flowing.old) {
      TWPRTFTextPaint* next = nullptr;
      OnEditBoxCursorLeaves(Owner, false, next, 0);
      if (next && next != this) {
        next->SetCursorPosition(cursor - kept);
        next->ComputeCaretRect();
      }
    }
    return over;
  }
  if ((b.Modes & wpemLimitTextHeight) && b.SnapshotValid) {
    const bool caret = CaretSuspended;
    CaretSuspended = true;
    TWPRTFTextIo& s = *b.Snapshot;
    ClearBlock();
    CursorPar = nullptr;
    CursorLine = nullptr;
    markerPar_ = nullptr;
    markerLine_ = nullptr;
    lastStylePar_ = nullptr;
    TParagraph* old = FirstPar;
    FirstPar = CopyParagraphChain(s.FirstPar);
    FreeParagraphChain(old);
    NoteTextChanged();
    SetCursorPosition(b.SnapshotCursor);
    CurrentAttr = b.SnapshotAttr;
    InvalidateLastPage();
    CaretSuspended = caret;
    for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
    Reformat(1);
    if (OnCaretPlaced) OnCaretPlaced(CaretRect.bottom() + 1);
    PostUpdate(wpuParagraphState | wpuCharacterState);
  }
  return over;
}
