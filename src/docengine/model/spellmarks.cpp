// Spell-check word marking: words of a paragraph handed to the word-check
// event while the paragraph is formatted, and the answer kept in the
// characters' style bits.
//
// A word is a run of characters that are not word delimiters, across the
// paragraph's lines. Addresses are recognised while a word is collected
// ("www" before a full stop, a scheme before a colon, an at sign) and go on
// through the characters addresses are made of; they are never handed over.
// An apostrophe between letters stays inside the word, so that contractions
// are checked whole. afsWasChecked keeps a word from being handed over again
// until one of its characters changes (the editing code clears the mark).
#include <algorithm>

#include "docengine/model/rtftextpaint.h"
#include "docengine/model/settings.h"

namespace {

struct CharPos {
  TLine* Line;
  int Index;
  int Offset;  // in the paragraph
};

bool EqualsAscii(const QString& word, const char* ascii) {
  return word.compare(QLatin1String(ascii), Qt::CaseInsensitive) == 0;
}

// Characters that keep an address word going besides the word characters.
bool AddressChar(char16_t c) {
  switch (c) {
    case u'.': case u'/': case u':': case u'-': case u'~': case u'?': case u'=':
    case u'&': case u'%': case u'#': case u'+': case u'@':
      return true;
    default:
      return false;
  }
}

// One word while it is collected and checked.
struct Word {
  std::vector<CharPos> Chars;
  bool Address = false;
  bool Email = false;
};

}  // namespace

void TWPRTFTextPaint::ClearCheckedAtCursor() {
  TLine* l = CursorLine;
  if (!l || !l->HasAttrs() || CursorIndex < 1 || CursorIndex > l->Length) return;
  l->Attr[size_t(CursorIndex - 1)].Style &= ~WrtStyle(afsWasChecked);
}

void TWPRTFTextPaint::RecheckCursorParagraph(bool reset) {
  if (reset) {
    ClearCheckedAtCursor();
    Spell.RecheckOwed = true;
  }
  if (InputInProgress()) return;
  // The typing that let the word at the cursor wait is over either way.
  Spell.Typing = false;
  if (!Spell.RecheckOwed) return;
  Spell.RecheckOwed = false;
  TParagraph* par = CursorPar;
  if (par && MarkParagraphWords(par, true)) {
    if (OnHideCaret) OnHideCaret();
    for (TLine* l = par->FirstLine; l; l = l->Next) PaintLine(par, l);
    if (OnShowCaret) OnShowCaret();
  }
}

bool TWPRTFTextPaint::MarkParagraphWords(TParagraph* par, bool recheck) {
  if (Spell.Suspended || NoCanvas() || !par || !OnSpellCheckWord) return false;
  if (!par->FirstLine || !par->FirstLine->HasAttrs()) return false;

  // The cursor as an offset in this paragraph, or -1.
  int cursorOffset = -1;
  if (CursorPar == par && CursorLine) {
    int off = 0;
    for (TLine* l = par->FirstLine; l && l != CursorLine; l = l->Next) off += l->Length;
    cursorOffset = off + CursorIndex;
  }
  auto cursorWithin = [&](const Word& w) {
    return cursorOffset >= 0 && !w.Chars.empty() && cursorOffset >= w.Chars.front().Offset &&
           cursorOffset <= w.Chars.back().Offset + 1;
  };

  bool changed = false;
  Word w;
  QString collected;  // the first MaxWordLength characters
  auto finish = [&] {
    if (w.Chars.empty()) return;
    bool unchecked = false;
    for (const CharPos& c : w.Chars)
      if (!c.Line->Attr[size_t(c.Index)].Has(afsWasChecked)) {
        unchecked = true;
        break;
      }
    if (unchecked || (recheck && cursorWithin(w))) {
      // Trailing delimiters, then leading ones (one character stays), then
      // trailing hidden characters do not belong to the word.
      auto charAt = [](const CharPos& c) { return c.Line->Text[size_t(c.Index)]; };
      std::vector<CharPos>& cs = w.Chars;
      while (!cs.empty() && IsWordDelimiter(charAt(cs.back()))) cs.pop_back();
      size_t lead = 0;
      while (lead + 1 < cs.size() && IsWordDelimiter(charAt(cs[lead]))) ++lead;
      cs.erase(cs.begin(), cs.begin() + ptrdiff_t(lead));
      while (!cs.empty() && cs.back().Line->Attr[size_t(cs.back().Index)].Has(afsHidden)) cs.pop_back();
      if (!cs.empty()) {
        QString text;
        for (size_t i = 0; i < cs.size() && i < size_t(TWPSpellState::MaxWordLength); ++i)
          text += QChar(charAt(cs[i]));
        TSpellCheckResult res = spcLeaveAsIs;
        TSpellCheckHyphen hyphen{};
        bool deferred = false;
        if (Spell.Typing && cursorWithin(w)) {
          // The word is still being typed: it is looked at when the cursor leaves.
          deferred = true;
          Spell.RecheckOwed = true;
          cs.front().Line->Attr[size_t(cs.front().Index)].Style &= ~WrtStyle(afsWasChecked);
          res = 0;
        } else if (cs.front().Line->Attr[size_t(cs.front().Index)].Has(afsHyperLink) || w.Email ||
                   w.Address) {
          res = 0;
        } else {
          OnSpellCheckWord(Owner, text, res, hyphen);
        }
        if (!(res & spcLeaveAsIs)) {
          size_t nextHyphen = 0;
          for (size_t k = 0; k < cs.size(); ++k) {
            TAttr& a = cs[k].Line->Attr[size_t(cs[k].Index)];
            if (!deferred) a.Style |= afsWasChecked;
            a.Style &= ~WrtStyle(afsHyphen);
            const bool wasMisspelled = a.Has(afsMisSpelled);
            if (res & spcMisspelled) a.Style |= afsMisSpelled;
            else a.Style &= ~WrtStyle(afsMisSpelled);
            if (wasMisspelled != a.Has(afsMisSpelled)) changed = true;
            if ((res & spcHyphens) && nextHyphen < hyphen.size() && hyphen[nextHyphen] != 0 &&
                size_t(hyphen[nextHyphen]) == k + 1) {
              a.Style |= afsHyphen;
              ++nextHyphen;
            }
          }
        }
      }
    }
    w = Word();
    collected.clear();
  };

  // The characters of the paragraph in order, with a look at the next one.
  std::vector<CharPos> all;
  int offset = 0;
  for (TLine* l = par->FirstLine; l; l = l->Next)
    for (int i = 0; i < l->Length; ++i) all.push_back({l, i, offset++});
  for (size_t k = 0; k < all.size(); ++k) {
    const char16_t c = all[k].Line->Text[size_t(all[k].Index)];
    if (c == 0) break;
    const char16_t next = k + 1 < all.size() ? all[k + 1].Line->Text[size_t(all[k + 1].Index)] : 0;
    if (w.Chars.empty()) {
      if (IsWordDelimiter(c)) continue;
    } else if (IsWordDelimiter(c)) {
      bool goesOn = false;
      if (w.Address) goesOn = AddressChar(c) && next && (!IsWordDelimiter(next) || AddressChar(next));
      else if (w.Email) goesOn = c == u'.' && next && !IsWordDelimiter(next);
      else if (c == u'@') goesOn = next && !IsWordDelimiter(next);
      else if (c == u'\'') goesOn = next && !IsWordDelimiter(next);
      if (!goesOn) {
        finish();
        continue;
      }
      if (c == u'@') w.Email = true;
    }
    w.Chars.push_back(all[k]);
    if (collected.size() < TWPSpellState::MaxWordLength) collected += QChar(c);
    if (!w.Address && !w.Email) {
      if ((next == u'.' && EqualsAscii(collected, "www")) ||
          (next == u':' && (EqualsAscii(collected, "http") || EqualsAscii(collected, "https") ||
                            EqualsAscii(collected, "ftp") || EqualsAscii(collected, "mailto"))))
        w.Address = true;
    }
  }
  finish();
  return changed;
}
