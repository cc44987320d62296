// TWPTextFinder: finding and replacing text in an engine's body text.
//
// Forwards or backwards, with a wildcard ("a*c" matches from an a to the next
// c of the same paragraph; the wildcard alone matches a word), case folding,
// whole words and filters on character attributes. Positions are absolute:
// the characters of all paragraphs counted from 0, each paragraph end
// counting one; a match never spans a paragraph end. Callers set the option
// fields directly, bind the finder to the engine before every search (the
// text may have been replaced since), position it, search, and read the match
// back as a position and a length. Replacing neither re-formats nor repaints.
//
// The search walks the paragraph and line chains in place and copies no text.
// Every search step makes progress: after an empty match the next search
// starts one character further, so finding or replacing with the wildcard
// alone always ends.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "docengine/model/attr.h"

class TTextHeader;
class TWPRTFText;
struct TLine;
struct TParagraph;

// Attribute filters (TWPTextFinder::Filter): a character must pass each one set.
enum TWPSearchFilter : uint16_t {
  sfFont = 0x1,          // same font as the reference attribute
  sfSize = 0x2,          // same size
  sfBold = 0x4,
  sfUnderline = 0x8,
  sfHidden = 0x10,
  sfItalic = 0x20,
  sfHyperLink = 0x40,
  sfBookmark = 0x80,
  sfTextColor = 0x100,   // same text colour
  sfBackColor = 0x200,   // same background colour
  sfObject = 0x400,      // an object placeholder (of NumberFilter when not 0)
  sfInsertpoint = 0x800, // an insert point (of NumberFilter when not 0)
  sfFootnote = 0x1000,   // a footnote mark (of NumberFilter when not 0)
};

class TWPTextFinder {
 public:
  static constexpr int MaxSearchLength = 255;
  static constexpr int EndPosition = 268435455;  // beyond any text
  static constexpr int EscapePollInterval = 30;  // replacements between Escape polls

  TWPTextFinder();
  virtual ~TWPTextFinder();

  // Binds the finder to an engine, its header and its first paragraph.
  void Bind(TWPRTFText* engine);

  // ---- Virtual operations ----
  // 0 rewinds; otherwise the paragraph holding the position becomes current.
  // Returns the characters before the current paragraph.
  virtual int SetStartPosition(int position);
  virtual void Find(const QString& text);
  virtual void FindBackward(const QString& text);
  virtual bool CharMatches(char16_t textChar, char16_t patternChar, const TAttr* reference,
                           const TAttr* charAttr) const;
  virtual bool IsDelimiter(char16_t c) const;
  virtual bool FindNext(const QString& text);
  // The number of replacements; stops early when Escape is down.
  virtual int ReplaceAll(const QString& text, const QString& replacement);
  virtual bool FindPrevious(const QString& text);
  virtual void Reset();

  int FoundPosition() const { return Found ? FoundPos : 0; }
  int FoundLength() const { return Found ? FoundLen : 0; }
  QString FoundText() const;
  // Replaces the current match (with the attribute of its first character).
  void ReplaceMatch(const QString& replacement);
  void Rewind();
  void PositionAtEnd();

  // ---- State, in the order callers know it ----
  TParagraph* RewindPar = nullptr;  // first paragraph at the last rewind
  int FoundPos = 0;
  int FoundLen = 0;
  int CharsBefore = 0;              // absolute position of the current paragraph
  bool Found = false;
  bool Backward = false;            // the last search ran backwards
  QString LastSearchText;           // at most 256 characters
  QString LastReplacement;
  TAttr ReplaceAttr;                // attribute of the last match's first character
  uint16_t Filter = 0;              // TWPSearchFilter
  TAttr ReferenceAttr;              // what the filters compare with
  uint16_t NumberFilter = 0;        // object, insert-point or footnote number; 0 any
  uint8_t CaseSensitive = 0;        // 1 compares exactly; anything else folds case
  char16_t Wildcard = 0;            // 0 none; callers set '*'
  char16_t WordDelimiter = 0;       // a blank switches word mode on
  bool WordMode = false;
  bool BlankDelimiters = false;     // delimiters are the codes below 33
  bool WordWalk = false;            // the wildcard alone also skips objects and invisible characters
  bool WholeWords = false;
  TTextHeader* Header = nullptr;
  TWPRTFText* Engine = nullptr;
  TParagraph* FirstPar = nullptr;
  TParagraph* CurrentPar = nullptr;
  int Offset = 0;                   // of the search position in the current paragraph
  int ReplaceCount = 0;             // of the last ReplaceAll
  int LineY = 0;                    // layout y of the line the search position is in
  bool KeepPosition = false;        // searches continue from the finder's own position

  // Asked every EscapePollInterval replacements: true stops ReplaceAll. By
  // default the process-wide hook below.
  std::function<bool()> EscapePressed;

 private:
  // The characters of one paragraph by offset, through its lines.
  struct ParText {
    std::vector<TLine*> Lines;  // those with characters
    std::vector<int> Starts;
    int Length = 0;
    mutable size_t Last = 0;
    void Load(TParagraph* par);
    size_t LineOf(int off) const;
    char16_t At(int off) const;
    const TAttr* AttrAt(int off) const;
    TLine* LineAt(int off) const;
  };
  struct Pattern {
    QString Prefix, Suffix;  // around the first wildcard; Prefix alone without one
    bool Wild = false;
  };
  Pattern Prepare(const QString& text);
  bool MatchAt(const ParText& t, int start, QStringView pattern) const;
  bool WordStart(const ParText& t, int off) const;
  bool WordEnd(const ParText& t, int end) const;
  bool PassesFilters(const TAttr* a) const;
  bool IsWordChar(const ParText& t, int off) const;
  bool SkipInWordMode(const ParText& t, int off) const;
  bool InWordMode() const { return WordDelimiter == u' ' || WordMode; }
  bool SearchForward(const ParText& t, const Pattern& p, int from, int& start, int& end);
  bool SearchBackward(const ParText& t, const Pattern& p, int from, int& start, int& end);
  void SetMatch(const ParText& t, int start, int end);
  ParText text_;
  bool walkValid_ = false;  // CharsBefore is right for CurrentPar (no bind since)
};

// The process-wide Escape test new finders take (the editor installs one that
// asks the application for a pending Escape key).
std::function<bool()>& TextFinderEscapeHook();
