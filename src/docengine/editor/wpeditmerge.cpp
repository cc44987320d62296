// The control's compound operations on whole texts: mail merge keeping the
// view, streams, taking over another text's layout or paragraphs, the word by
// word search of a proofing dialog, and the property accessors that do more
// than store.
#include <QBuffer>
#include <QCoreApplication>
#include <QScrollBar>

#include "core/errors.h"
#include "docengine/editor/wprichtext.h"
#include "docengine/model/messages.h"
#include "docengine/model/stringlist.h"
#include "platform/spelling.h"

// ---- Property accessors ----

void TWPCustomRtfEdit::SetMaxLength(int length) {
  // A negative length is stored as 0 (for example -5 becomes 0) before the engine refreshes its
  // edit-box snapshot.
  engine_->SetMaxLength(std::max(length, 0));
  engine_->UpdateEditBoxSnapshot();
}

// Returns false without touching the text when the source is null or BeforeChange refuses the
// change; only an accepted replacement is refreshed and announced.
bool TWPCustomRtfEdit::SetRtfText(TWPRTFTextIo* source) {
  // A text that may not change keeps its text by this route too.
  if (!source || !BeforeChange()) return false;
  engine_->Assign(source);
  Refresh();
  Changed();
  return true;
}

void TWPCustomRtfEdit::SetHideInsertPoints(bool hide) {
  TWPRTFTextInput& e = *engine_;
  // Setting the value it already has does nothing, so no text is invalidated.
  if (e.HideInsertPoints == hide) return;
  e.HideInsertPoints = hide;
  // The control repaints only when the engine reports that some insert-point text was invalidated.
  if (e.InvalidateStyledText(afsIsInsertpoint)) Refresh();
}

void TWPCustomRtfEdit::SetNoBlockMarking(bool on) {
  // Switching the option off while it was on first hides the current selection; the control's flag
  // and the engine's copy are always set together.
  if (NoBlockMarking && !on) HideSelection();
  NoBlockMarking = on;
  engine_->NoBlockMarking = on;
}

void TWPCustomRtfEdit::SetOnSpellCheckWord(const TSpellCheckWordEvent& handler) {
  // Every new handler, including a null one, reformats the whole text so each word is checked
  // again; the repaint happens only while the control is visible.
  engine_->OnSpellCheckWord = handler;
  engine_->ReformatAll();
  if (isVisible()) RepaintText();
}

void TWPCustomRtfEdit::UseSpellChecker(std::shared_ptr<TSpellChecker> checker) {
  // spellChecker_ owns the checker, and the handler below captures only its raw pointer, so the
  // installed handler is valid only while spellChecker_ holds that same checker.
  spellChecker_ = std::move(checker);
  if (!spellChecker_) {
    // A null checker removes the handler, which also reformats the text.
    SetOnSpellCheckWord(nullptr);
    return;
  }
  TSpellChecker* c = spellChecker_.get();
  SetOnSpellCheckWord([c](QObject*, const QString& word, TSpellCheckResult& res, TSpellCheckHyphen&) {
    // A word the checker accepts gets result 0, any other gets spcMisspelled; the hyphenation
    // argument is left untouched.
    res = c->Check(word) ? 0 : spcMisspelled;
  });
}

// ---- Pending tool-state updates ----

void TWPCustomRtfEdit::ApplyPendingUpdates(uint32_t bits) {
  // Only the selection bit is acted on; any other bits are ignored.
  if (bits & wpuSelection) UpdateEditState();
}

// ---- Printing ----

int TWPCustomRtfEdit::PrintPages(int from, int to) {
  // The print title is the control's object name; pages count from 1, so a from of 0 or below
  // starts at page 1.
  PrintParameter.PrintTitle = objectName();
  return ::PrintPages(*engine_, PrintParameter, std::max(from, 1), to);
}

bool TWPCustomRtfEdit::PrintPageToCanvas(QPainter* painter, const QRect& rect, int page, int options, int zoom) {
  PrintParameter.PrintTitle = objectName();
  return PaintPageTo(*engine_, PrintParameter, painter, rect, page, options, zoom);
}

// ---- Mail merge ----

namespace {
// Puts the vertical offset back and announces the change, also after an error.
struct MergeView {
  TWPCustomRtfEdit* c;
  int offset;
  // Runs when MergeText's scope ends, also when the merge throws, so the change is announced and
  // the view restored in every case.
  ~MergeView() {
    c->Changed();
    c->Refresh();
    // The saved offset is clamped to the new maximum: an offset of 900 with a merged text whose
    // maximum is 600 ends at 600.
    c->verticalScrollBar()->setValue(std::min(offset, c->verticalScrollBar()->maximum()));
  }
};
}  // namespace

void TWPCustomRtfEdit::MergeText(char16_t marker, int number) {
  BeforeChange();
  // Any selection is dropped here and the engine's block is cleared before merging.
  SetBlockLength(0);
  TWPRTFTextInput& e = *engine_;
  // The merge reads its marker and number from the engine's mail-merge settings, so they are
  // stored there first.
  e.MailMerge.FilterMarker = marker;
  e.MailMerge.FilterNumber = number;
  e.ClearBlock();
  // The offset is captured before the merge changes the text; the destructor runs after the cursor
  // below is reset.
  MergeView view{this, verticalScrollBar()->value()};
  e.MergeText();
  // The cursor goes back to the start of the text, which needs a first paragraph after the merge.
  e.CursorPar = e.FirstPar;
  e.CursorLine = e.FirstPar->FirstLine;
  e.CursorIndex = 0;
}

QString TWPCustomRtfEdit::MergeTextToString(char16_t marker, int number) {
  TWPRTFTextInput& e = *engine_;
  e.MailMerge.FilterMarker = marker;
  e.MailMerge.FilterNumber = number;
  // Uses the same filter settings as MergeText but only returns the merged text; cursor, view and
  // block stay as they are.
  return e.MergeTextToString();
}

void TWPCustomRtfEdit::MergeTextKeepCursor(char16_t marker, int number) {
  // Captured before MergeText resets the cursor to the text start.
  const int position = GetCursorPosition();
  struct Back {
    TWPCustomRtfEdit* c;
    int position;
    ~Back() {
      // Runs after MergeText's own view restore; a saved position of 250 with a merged length of
      // 200 becomes 200.
      c->engine_->SetCursorPosition(std::min(position, c->GetTextLen()));
      c->Refresh();
    }
  } back{this, position};
  MergeText(marker, number);
}

// Unlike MergeText it keeps the engine's current filter, does not call BeforeChange or Changed,
// and scrolls to the top.
void TWPCustomRtfEdit::MergeTextDefault() {
  TWPRTFTextInput& e = *engine_;
  e.ClearBlock();
  e.MergeText();
  e.CursorPar = e.FirstPar;
  e.CursorLine = e.FirstPar->FirstLine;
  e.CursorIndex = 0;
  Refresh();
  verticalScrollBar()->setValue(0);
}

// ---- Streams ----

void TWPCustomRtfEdit::SaveToStream(QIODevice* stream) { engine_->SaveToStream(stream); }

void TWPCustomRtfEdit::SaveToStreamAndClear(QIODevice* stream, bool clear) {
  TWPRTFTextInput& e = *engine_;
  // The previous flag is restored by Back on every exit, including a throwing save.
  const bool saving = e.SavingToFile;
  e.SavingToFile = true;
  struct Back {
    TWPRTFTextInput& e;
    bool saving;
    ~Back() { e.SavingToFile = saving; }
  } back{e, saving};
  SaveToStream(stream);
  // The text is cleared only after the save returned and only when clear is set.
  if (clear) Clear();
}

void TWPCustomRtfEdit::InsertFromStream(QIODevice* stream, const QString& readerClass) {
  TWPRTFTextInput& e = *engine_;
  const QString saved = e.TextLoadFormat;
  // An empty reader class keeps the current load format; the old format is restored after the
  // load.
  if (!readerClass.isEmpty()) e.TextLoadFormat = readerClass;
  struct Back {
    TWPRTFTextInput& e;
    QString format;
    ~Back() { e.TextLoadFormat = format; }
  } back{e, saved};
  e.LoadFromStream(stream);
  // After loading, the typing attribute is taken from the cursor position and the text is
  // paginated before the repaint.
  e.TakeAttributeAtCursor();
  e.Paginate(nullptr);
  Refresh();
}

// ---- Text transfer ----

void TWPCustomRtfEdit::AssignTextFrom(QObject* source) {
  // Another editor or a storage hands over its text; any other object only has the tab and text
  // metrics recalculated.
  if (auto* edit = qobject_cast<TWPCustomRtfEdit*>(source)) AssignTextFrom(edit->GetRtfText());
  else if (auto* storage = dynamic_cast<TWPRtfStorage*>(source)) AssignTextFrom(storage->RtfText());
  else engine_->Header.UpdateTabAndTextMetrics();
}

void TWPCustomRtfEdit::AssignTextFrom(TWPRTFTextIo* source) {
  TWPRTFTextInput& e = *engine_;
  // A null source or the engine itself leaves the text alone and only refreshes the metrics.
  if (!source || source == &e) {
    e.Header.UpdateTabAndTextMetrics();
    return;
  }
  e.Outline = source->Outline;
  e.Header.AssignPageLayout(source->Header);
  // Outline and page layout come from the source, and CopySource stays pointing at it afterwards,
  // unlike AppendTextOf which resets it.
  e.CopySource = source;
  e.PrepareImportMaps(source);
  e.Header.UpdateTabAndTextMetrics();
}

void TWPCustomRtfEdit::AppendTextOf(TWPCustomRtfEdit* other) {
  if (!other) return;
  // Appending a control to itself throws, with the control's name in the message.
  if (other == this) throw Exception(QStringLiteral("cannot append text to ") + objectName());
  TWPRTFTextInput& e = *engine_;
  // CopySource points at the other text only for the duration of the insert; Back resets it to
  // null on every exit.
  e.CopySource = other->GetRtfText();
  struct Back {
    TWPRTFTextInput& e;
    ~Back() { e.CopySource = nullptr; }
  } back{e};
  e.PrepareImportMaps(other->GetRtfText());
  // The other text's paragraphs are inserted starting from its first paragraph.
  e.InsertParagraphs(other->GetRtfText()->FirstPar, nullptr);
  Refresh();
}

bool TWPCustomRtfEdit::InsertTextFromSourceCursor(TWPCustomRtfEdit* other) {
  if (!other) return false;
  if (other == this) throw Exception(QStringLiteral("cannot append text to ") + objectName());
  TWPRTFTextInput& e = *engine_;
  e.CopySource = other->GetRtfText();
  struct Back {
    TWPRTFTextInput& e;
    ~Back() { e.CopySource = nullptr; }
  } back{e};
  e.PrepareImportMaps(other->GetRtfText());
  // The engine's result is passed on unchanged after the repaint.
  const bool more = e.InsertFromSourceCursor(other->GetRtfText());
  Refresh();
  return more;
}

int TWPCustomRtfEdit::AddTableEntry(const QString& name, int first, int second, int third) {
  // The record holds the second, the third and the first value, in this order.
  TWPTableData data;
  // AddTableEntry(name, 1, 2, 3) stores RowLeft 2, RightSpace 3 and HalfGap 1.
  data.RowLeft = second;
  data.RightSpace = third;
  data.HalfGap = first;
  return engine_->Tables.Add(name, &data);
}

// ---- Word by word for a proofing dialog ----

TWPTextFinder& TWPCustomRtfEdit::ControlFinder() {
  // The finder is created once and bound to the current engine on every call.
  if (!controlFinder_) controlFinder_ = std::make_unique<TWPTextFinder>();
  controlFinder_->Bind(engine_.get());
  return *controlFinder_;
}

void TWPCustomRtfEdit::ResetFind() {
  ControlFinder().Rewind();
  // Clearing the flag makes the next FindNextForDialog continue from the finder's own position
  // rather than from the cursor.
  foundHandled_ = false;
}

bool TWPCustomRtfEdit::FindNextForDialog(QString& word) {
  word.clear();
  TWPTextFinder& f = ControlFinder();
  // A finder with no current paragraph, as on first use, starts from the beginning.
  if (!f.CurrentPar) f.Rewind();
  // The wildcard "*" in word mode with a blank as delimiter makes each match one word.
  f.Wildcard = u'*';
  f.WordDelimiter = u' ';
  f.WordMode = true;
  f.WordWalk = true;
  f.KeepPosition = true;
  // After MarkFound the search resumes at the cursor, which MarkFound left behind the marked word.
  if (foundHandled_) f.SetStartPosition(GetCursorPosition());
  foundHandled_ = false;
  // Empty matches are skipped; when no match is left the result is false and word stays empty.
  while (f.FindNext(QStringLiteral("*"))) {
    word = f.FoundText();
    if (!word.isEmpty()) return true;
  }
  return false;
}

void TWPCustomRtfEdit::MarkFound() {
  TWPTextFinder& f = ControlFinder();
  if (f.FoundLength() > 0) {
    engine_->SelectBlock(f.FoundPosition(), f.FoundLength());
    // The cursor moves to the end of the match and the block is set again around the match, so the
    // word stays marked with the cursor behind it.
    engine_->SetCursorPosition(f.FoundPosition() + f.FoundLength());
    engine_->SelectBlock(f.FoundPosition(), f.FoundLength());
    ScrollToCursor();
  }
  // The flag is set even when nothing was found.
  foundHandled_ = true;
}

void TWPCustomRtfEdit::ReplaceFound(const QString& text) {
  if (!BeforeChange()) return;
  TWPRTFTextInput& e = *engine_;
  TWPTextFinder& f = ControlFinder();
  if (!foundHandled_ && f.FoundLength() > 0) {
    // ProgramInput is on only for the replacement itself.
    e.ProgramInput = true;
    f.ReplaceMatch(text);
    e.ProgramInput = false;
    Refresh();
  }
  // Changed is called whether or not a replacement took place.
  Changed();
}
