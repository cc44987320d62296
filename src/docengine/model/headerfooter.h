// Header and footer texts: one paragraph chain per class of pages.
//
// A document may carry headers and footers for all pages, odd or even pages,
// the first, the last, or all but the first page. Each is a
// TWPSpecialTextProperty owning its own paragraph chain, listed in the engine
// object. The editor edits one by making its chain the engine's current chain
// (TWPRTFText::SwitchToSpecialText) or, for a nested edit, through SetEditing,
// which saves the engine's state in the text and locks the engine meanwhile.
#pragma once

#include <cstdint>

class TWPRTFText;
struct TParagraph;
struct TLine;

enum TWPPagesKind : uint8_t {
  wpraOnAllPages = 0, wpraOnOddPages = 1, wpraOnEvenPages = 2, wpraOnFirstPage = 3,
  wpraOnLastPage = 4, wpraNotOnFirstAndLastPages = 5, wpraJustCreated = 6
};

class TWPSpecialTextProperty {
 public:
  explicit TWPSpecialTextProperty(TWPRTFText* owner) : Owner(owner) {}
  // Leaves the owner's list and frees the chain.
  ~TWPSpecialTextProperty();
  TWPSpecialTextProperty(const TWPSpecialTextProperty&) = delete;
  TWPSpecialTextProperty& operator=(const TWPSpecialTextProperty&) = delete;

  void ClearText();
  void SetParagraphs(TParagraph* first);  // frees the old chain, takes this one
  bool IsEmpty() const;
  void UpdateHeight();
  // Throws Exception("Editor is already locked!") while another text is
  // edited this way.
  void SetEditing(bool on);

  TWPRTFText* Owner = nullptr;
  bool Editing = false;
  int32_t Height = 0;   // layout units
  uint8_t IsHeader = 1; // 1 header, 0 footer
  uint8_t Kind = wpraJustCreated;  // TWPPagesKind
  TParagraph* FirstPar = nullptr;

 private:
  friend class TWPRTFText;
  // The owner's state while this text is edited through SetEditing.
  struct Saved {
    TParagraph* BlockStartPar = nullptr;
    TParagraph* BlockEndPar = nullptr;
    TLine* BlockStartLine = nullptr;
    TLine* BlockEndLine = nullptr;
    int BlockStartIndex = 0, BlockEndIndex = 0;
    uint8_t BlockState = 0, BlockState2 = 0;
    int Further = 0;
    TParagraph* CursorPar = nullptr;
    TLine* CursorLine = nullptr;
    int CursorIndex = 0;
    TParagraph* FirstPar = nullptr;
  } saved_;
};
