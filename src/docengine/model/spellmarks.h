// Spell-check word marking: the types of the engine's word-check event and the
// state the marking keeps.
//
// While a paragraph is formatted, the paint layer (spellmarks.cpp) hands each
// word whose characters are not all marked as checked to OnSpellCheckWord and
// marks the characters with the answer: afsWasChecked, afsMisSpelled (painted
// as a red wave) and afsHyphen. Web and e-mail addresses and hyperlink words
// are never handed over. The word at the cursor waits while it is being typed
// and is checked when the cursor leaves it. The engine knows no dictionary:
// the event's handler, installed by whoever owns the editor, does the checking.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QObject;

// Result bits of the word-check event. The handler finds 1 (leave the word's
// marks as they are) preset; 0 means spelled correctly.
enum TSpellCheckResultBit : int {
  spcLeaveAsIs = 1,
  spcMisspelled = 2,
  spcHyphens = 4,  // the hyphen positions are given
};
using TSpellCheckResult = int;

// Up to 8 character positions in the word (ascending, from 1) after which a
// hyphenation point lies; 0 ends the list.
using TSpellCheckHyphen = std::array<uint8_t, 8>;

using TSpellCheckWordEvent =
    std::function<void(QObject* sender, const QString& word, TSpellCheckResult& res,
                       TSpellCheckHyphen& hyphen)>;

struct TWPSpellState {
  static constexpr int MaxWordLength = 250;  // characters handed over of one word
  bool Suspended = false;    // the control's own operations: no marking
  bool Typing = false;       // a word is being typed: the one at the cursor waits
  bool RecheckOwed = false;  // a word waited; the cursor paragraph is marked again
};
