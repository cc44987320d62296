// The search object: forward and backward search with a wildcard, case
// folding, whole words and attribute filters, and replacing.
//
// A paragraph's characters are reached by offset through a small table of its
// lines with characters (ParText), so matching steps over empty lines and
// line ends alike and no text is copied. With a wildcard the pattern splits at
// it into a prefix and a suffix: a match runs from a prefix to the nearest
// suffix after it in the same paragraph. When no suffix follows one prefix,
// none follows a later prefix either, so the paragraph is done at once.
#include "docengine/formats/textfinder.h"

#include <algorithm>

#include "docengine/model/rtftext.h"
#include "docengine/model/settings.h"

std::function<bool()>& TextFinderEscapeHook() {
  static std::function<bool()> hook;
  return hook;
}

namespace {

char16_t Fold(char16_t c) {
  if (c < 128) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  return QChar(c).toLower().unicode();
}

}  // namespace

// ---- ParText ----

void TWPTextFinder::ParText::Load(TParagraph* par) {
  Lines.clear();
  Starts.clear();
  Length = 0;
  Last = 0;
  for (TLine* l = par ? par->FirstLine : nullptr; l; l = l->Next) {
    if (!l->Length) continue;
    Lines.push_back(l);
    Starts.push_back(Length);
    Length += l->Length;
  }
}

size_t TWPTextFinder::ParText::LineOf(int off) const {
  // Searches step through a paragraph in order: the last line or the next.
  for (size_t i = Last; i < Last + 2 && i < Lines.size(); ++i)
    if (off >= Starts[i] && off < Starts[i] + Lines[i]->Length) return Last = i;
  const auto it = std::upper_bound(Starts.begin(), Starts.end(), off);
  Last = size_t(std::max<ptrdiff_t>(it - Starts.begin() - 1, 0));
  return Last;
}

char16_t TWPTextFinder::ParText::At(int off) const {
  const size_t i = LineOf(off);
  return Lines[i]->Text[size_t(off - Starts[i])];
}

const TAttr* TWPTextFinder::ParText::AttrAt(int off) const {
  const size_t i = LineOf(off);
  return Lines[i]->HasAttrs() ? &Lines[i]->Attr[size_t(off - Starts[i])] : nullptr;
}

TLine* TWPTextFinder::ParText::LineAt(int off) const {
  if (Lines.empty()) return nullptr;
  return Lines[LineOf(std::clamp(off, 0, Length - 1))];
}

// ---- Binding and positioning ----

TWPTextFinder::TWPTextFinder()
    : EscapePressed([] {
        const std::function<bool()>& hook = TextFinderEscapeHook();
        return hook && hook();
      }) {}

TWPTextFinder::~TWPTextFinder() = default;

void TWPTextFinder::Bind(TWPRTFText* engine) {
  Engine = engine;
  Header = engine ? &engine->Header : nullptr;
  FirstPar = engine ? engine->FirstPar : nullptr;
  // The text may have changed since: the next positioning counts from the start.
  walkValid_ = false;
  // A current paragraph that is no longer in the text is dropped, not followed.
  if (CurrentPar) {
    const TParagraph* p = FirstPar;
    while (p && p != CurrentPar) p = p->Next;
    if (!p) {
      CurrentPar = nullptr;
      Offset = 0;
      Found = false;
      FoundLen = 0;
    }
  }
}

int TWPTextFinder::SetStartPosition(int position) {
  if (position == 0) {
    Rewind();
    return 0;
  }
  Found = false;
  FoundLen = 0;
  FoundPos = position;
  int sum = 0;
  TParagraph* p = FirstPar;
  // Searching on from the finder's own place need not count from the start.
  if (walkValid_ && CurrentPar && position >= CharsBefore) {
    sum = CharsBefore;
    p = CurrentPar;
  }
  while (p) {
    const int len = ParagraphLength(*p) + 1;
    if (sum + len > position) break;
    sum += len;
    p = p->Next;
  }
  CurrentPar = p;
  CharsBefore = sum;
  Offset = p ? position - sum : 0;
  walkValid_ = true;
  if (p) {
    text_.Load(p);
    const TLine* l = text_.LineAt(Offset);
    LineY = l ? l->Y : p->FirstLine->Y;
  }
  return CharsBefore;
}

void TWPTextFinder::Rewind() {
  Found = false;
  FoundPos = 0;
  FoundLen = 0;
  if (Engine) FirstPar = Engine->FirstPar;
  RewindPar = FirstPar;
  CurrentPar = FirstPar;
  CharsBefore = 0;
  Offset = 0;
  walkValid_ = true;
  LineY = CurrentPar ? CurrentPar->FirstLine->Y : 0;
}

void TWPTextFinder::PositionAtEnd() {
  if (Engine) FirstPar = Engine->FirstPar;
  SetStartPosition(EndPosition);
}

void TWPTextFinder::Reset() {
  FoundPos = 0;
  FoundLen = 0;
  Found = false;
  Backward = false;
  LastReplacement.clear();
  ReplaceAttr = TAttr();
  ReferenceAttr = TAttr();
  Filter = 0;
  NumberFilter = 0;
  CaseSensitive = 0;
  Wildcard = 0;
  WordDelimiter = 0;
  WordMode = false;
  WordWalk = false;
  WholeWords = false;
  KeepPosition = false;
  Rewind();
}

// ---- Character tests ----

bool TWPTextFinder::IsDelimiter(char16_t c) const {
  return BlankDelimiters ? c < 33 : IsWordDelimiter(c);
}

bool TWPTextFinder::PassesFilters(const TAttr* a) const {
  if (!Filter || !a) return true;
  const TAttr& r = ReferenceAttr;
  const uint16_t f = Filter;
  auto numbered = [&](WrtStyle bit) { return a->Has(bit) && (NumberFilter == 0 || a->Number == NumberFilter); };
  if ((f & sfFont) && a->Font != r.Font) return false;
  if ((f & sfSize) && a->EffectiveSize() != r.EffectiveSize()) return false;
  if ((f & sfBold) && !a->Has(afsBold)) return false;
  if ((f & sfUnderline) && !a->Has(afsUnderline)) return false;
  if ((f & sfHidden) && !a->Has(afsHidden)) return false;
  if ((f & sfItalic) && !a->Has(afsItalic)) return false;
  if ((f & sfHyperLink) && !a->Has(afsHyperLink)) return false;
  if ((f & sfBookmark) && !a->Has(afsBookmark)) return false;
  if ((f & sfTextColor) && a->TextColor() != r.TextColor()) return false;
  if ((f & sfBackColor) && a->BackColor() != r.BackColor()) return false;
  if ((f & sfObject) && !numbered(afsIsObject)) return false;
  if ((f & sfInsertpoint) && !numbered(afsIsInsertpoint)) return false;
  if ((f & sfFootnote) && !numbered(afsIsFootnote)) return false;
  return true;
}

bool TWPTextFinder::CharMatches(char16_t textChar, char16_t patternChar, const TAttr* reference,
                                const TAttr* charAttr) const {
  if (Filter && reference && charAttr && !PassesFilters(charAttr)) return false;
  if (Wildcard && patternChar == Wildcard) return true;
  if (textChar == patternChar) return true;
  if (CaseSensitive == 1) return false;
  return Fold(textChar) == Fold(patternChar);
}

bool TWPTextFinder::MatchAt(const ParText& t, int start, QStringView pattern) const {
  if (start < 0 || start + int(pattern.size()) > t.Length) return false;
  for (int i = 0; i < int(pattern.size()); ++i)
    if (!CharMatches(t.At(start + i), pattern[i].unicode(), &ReferenceAttr, t.AttrAt(start + i)))
      return false;
  return true;
}

bool TWPTextFinder::WordStart(const ParText& t, int off) const {
  return off == 0 || (off <= t.Length && IsDelimiter(t.At(off - 1)));
}

bool TWPTextFinder::WordEnd(const ParText& t, int end) const {
  return end >= t.Length || IsDelimiter(t.At(end));
}

bool TWPTextFinder::SkipInWordMode(const ParText& t, int off) const {
  const char16_t c = t.At(off);
  if (IsDelimiter(c)) return true;
  if (!WordWalk) return false;
  const TAttr* a = t.AttrAt(off);
  return c == ObjectChar || (a && (a->Has(afsIsObject) || a->Width == 0));
}

bool TWPTextFinder::IsWordChar(const ParText& t, int off) const {
  const char16_t c = t.At(off);
  if (IsDelimiter(c)) {
    // An apostrophe between word characters stays inside the word.
    if (c != u'\'' || off == 0 || off + 1 >= t.Length) return false;
    if (IsDelimiter(t.At(off - 1)) || IsDelimiter(t.At(off + 1))) return false;
  }
  if (WordDelimiter && c == WordDelimiter) return false;
  const TAttr* a = t.AttrAt(off);
  if (WordWalk && (c == ObjectChar || (a && a->Has(afsHidden | afsIsObject)))) return false;
  return PassesFilters(a);
}

// ---- Searching one paragraph ----

TWPTextFinder::Pattern TWPTextFinder::Prepare(const QString& text) {
  Pattern p;
  const qsizetype w = Wildcard ? text.indexOf(QChar(Wildcard)) : -1;
  if (w >= 0 && w <= MaxSearchLength) {
    p.Wild = true;
    p.Prefix = text.left(w);
    p.Suffix = text.mid(w + 1).left(MaxSearchLength);
  } else {
    p.Prefix = text.left(MaxSearchLength);
  }
  return p;
}

bool TWPTextFinder::SearchForward(const ParText& t, const Pattern& p, int from, int& start, int& end) {
  if (from > t.Length) return false;  // the offset lies beyond this paragraph
  from = std::max(from, 0);
  const int L = t.Length;
  if (p.Wild && p.Prefix.isEmpty() && p.Suffix.isEmpty()) {
    // The wildcard alone: the next word (word mode) or run of word characters.
    int s = from;
    if (InWordMode()) {
      while (s < L && SkipInWordMode(t, s)) ++s;
    } else {
      while (s < L && !PassesFilters(t.AttrAt(s))) ++s;
    }
    int e = s;
    while (e < L && IsWordChar(t, e)) ++e;
    start = s;
    end = e;
    return true;
  }
  const int np = int(p.Prefix.size()), ns = int(p.Suffix.size());
  for (int s = from; s + np <= L; ++s) {
    if (WholeWords && !WordStart(t, s)) continue;
    if (np > 0 && !MatchAt(t, s, p.Prefix)) continue;
    const int e = s + np;
    if (!p.Wild || ns == 0) {
      if (WholeWords && !WordEnd(t, e)) continue;
      start = s;
      end = e;
      return true;
    }
    for (int q = e; q + ns <= L; ++q) {
      if (!MatchAt(t, q, p.Suffix)) continue;
      if (WholeWords && !WordEnd(t, q + ns)) continue;
      start = s;
      end = q + ns;
      return true;
    }
    return false;  // no suffix after this prefix, so none after a later one
  }
  return false;
}

bool TWPTextFinder::SearchBackward(const ParText& t, const Pattern& p, int from, int& start, int& end) {
  const int L = t.Length;
  from = std::min(from, L - 1);  // from the last character at most
  if (from < 0) return false;
  if (p.Wild && p.Prefix.isEmpty() && p.Suffix.isEmpty()) {
    int e = from;
    if (InWordMode()) {
      while (e >= 0 && SkipInWordMode(t, e)) --e;
    } else {
      while (e >= 0 && !PassesFilters(t.AttrAt(e))) --e;
    }
    int s = e + 1;
    while (s > 0 && IsWordChar(t, s - 1)) --s;
    start = s;
    end = e + 1;
    return true;
  }
  const int np = int(p.Prefix.size()), ns = int(p.Suffix.size());
  if (!p.Wild) {
    for (int e = from; e - np + 1 >= 0; --e) {
      const int s = e - np + 1;
      if (WholeWords && (!WordStart(t, s) || !WordEnd(t, e + 1))) continue;
      if (!MatchAt(t, s, p.Prefix)) continue;
      start = s;
      end = e + 1;
      return true;
    }
    return false;
  }
  // The suffix first, then the prefix before it.
  for (int e = from; e - ns + 1 >= 0; --e) {
    const int qs = e - ns + 1;
    if (ns > 0 && !MatchAt(t, qs, p.Suffix)) continue;
    if (WholeWords && !WordEnd(t, e + 1)) continue;
    if (np == 0) {
      start = qs;
      end = e + 1;
      return true;
    }
    for (int s = qs - np; s >= 0; --s) {
      if (WholeWords && !WordStart(t, s)) continue;
      if (!MatchAt(t, s, p.Prefix)) continue;
      start = s;
      end = e + 1;
      return true;
    }
    return false;  // no prefix before this suffix, so none before an earlier one
  }
  return false;
}

void TWPTextFinder::SetMatch(const ParText& t, int start, int end) {
  Found = true;
  FoundPos = CharsBefore + start;
  FoundLen = end - start;
  Offset = start;
  if (start < t.Length) {
    const TAttr* a = t.AttrAt(start);
    ReplaceAttr = a ? *a : TAttr();
  } else if (CurrentPar) {
    ReplaceAttr = CurrentPar->EndAttr;
  }
  const TLine* l = t.LineAt(start);
  LineY = l ? l->Y : (CurrentPar ? CurrentPar->FirstLine->Y : 0);
}

// ---- Searches ----

void TWPTextFinder::Find(const QString& text) {
  const Pattern p = Prepare(text);
  Found = false;
  TParagraph* par = CurrentPar;
  int from = Offset;
  while (par) {
    text_.Load(par);
    int s = 0, e = 0;
    if (SearchForward(text_, p, from, s, e)) {
      CurrentPar = par;
      SetMatch(text_, s, e);
      return;
    }
    CharsBefore += text_.Length + 1;
    par = par->Next;
    from = 0;
  }
  CurrentPar = nullptr;
  Offset = 0;
}

void TWPTextFinder::FindBackward(const QString& text) {
  const Pattern p = Prepare(text);
  Found = false;
  TParagraph* par = CurrentPar;
  int from = Offset;
  while (par) {
    text_.Load(par);
    int s = 0, e = 0;
    if (SearchBackward(text_, p, from, s, e)) {
      CurrentPar = par;
      SetMatch(text_, s, e);
      return;
    }
    par = par->Prev;
    if (par) {
      CharsBefore -= ParagraphLength(*par) + 1;
      from = INT32_MAX;
    }
  }
  CurrentPar = nullptr;
  CharsBefore = 0;
  Offset = 0;
}

bool TWPTextFinder::FindNext(const QString& text) {
  // After an empty match the search starts one character further on.
  int step = FoundLen > 0 ? FoundLen : (Found ? 1 : 0);
  if (!KeepPosition) {
    SetStartPosition(Offset + CharsBefore + step);
    step = 0;
  }
  if (!CurrentPar || text.isEmpty()) return false;
  Offset += step;
  Found = false;
  Backward = false;
  LastSearchText = text.left(MaxSearchLength + 1);
  Find(text);
  return Found;
}

bool TWPTextFinder::FindPrevious(const QString& text) {
  const int old = Offset;
  Offset -= 1;
  if (!KeepPosition) SetStartPosition(old + CharsBefore - 1);
  if (!CurrentPar || text.isEmpty()) return false;
  Backward = true;
  LastSearchText = text.left(MaxSearchLength + 1);
  FindBackward(text);
  return Found;
}

int TWPTextFinder::ReplaceAll(const QString& text, const QString& replacement) {
  ReplaceCount = 0;
  if (!CurrentPar || text.isEmpty()) return 0;
  int step = FoundLen > 0 ? FoundLen : (Found ? 1 : 0);
  if (!KeepPosition) {
    SetStartPosition(Offset + CharsBefore + step);
    step = 0;
  }
  if (!CurrentPar) return 0;
  Offset += step;
  LastSearchText = text.left(MaxSearchLength + 1);
  int count = 0;
  while (true) {
    Find(text);
    if (!Found) break;
    const bool empty = FoundLen == 0;
    ReplaceMatch(replacement);
    // Past the replacement, and past the place of an empty match, so that
    // every round moves on.
    Offset += FoundLen + (empty ? 1 : 0);
    ++count;
    if (count % EscapePollInterval == 0 && EscapePressed && EscapePressed()) break;
  }
  ReplaceCount = count;
  return count;
}

// ---- The match ----

QString TWPTextFinder::FoundText() const {
  if (!Found || !Engine || FoundLen <= 0 || !CurrentPar) return QString();
  ParText t;
  t.Load(CurrentPar);
  QString s;
  s.reserve(FoundLen);
  for (int i = Offset; i < Offset + FoundLen && i < t.Length; ++i) s += QChar(t.At(i));
  return s;
}

void TWPTextFinder::ReplaceMatch(const QString& replacement) {
  if (!Found || !Engine || !CurrentPar) return;
  // The new text takes the match's look, not its marks: it is checked for
  // spelling anew, and it never pretends to be an object placeholder.
  TAttr a = ReplaceAttr;
  a.Style &= ~WrtStyle(afsWasChecked | afsMisSpelled | afsHyphen);
  if (a.Has(afsIsObject)) {
    a.Style &= ~WrtStyle(afsIsObject);
    a.Number = 0;
  }
  const QString text = replacement.left(TWPRTFText::MaxLineCapacity - 8);
  // A match inside one line is replaced in that line; one across lines is
  // cut out and the new text goes in as a line of its own.
  text_.Load(CurrentPar);
  bool done = false;
  if (FoundLen > 0 && Offset + FoundLen <= text_.Length) {
    const size_t i = text_.LineOf(Offset);
    TLine* l = text_.Lines[i];
    const int index = Offset - text_.Starts[i];
    if (index + FoundLen <= l->Length &&
        l->Length - FoundLen + text.size() < TWPRTFText::MaxLineCapacity - 8) {
      Engine->ReplaceLineText(CurrentPar, l, index, FoundLen, text, &a);
      done = true;
    }
  }
  if (!done) {
    if (FoundLen > 0) Engine->DeleteParagraphChars(CurrentPar, Offset, FoundLen);
    if (!text.isEmpty()) Engine->InsertTextAt(CurrentPar, Offset, text, &a);
  }
  FoundLen = int(text.size());
  LastReplacement = replacement;
}
