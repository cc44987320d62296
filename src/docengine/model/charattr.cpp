// Display overrides of special text.
#include "docengine/model/charattr.h"

namespace {

// Stores value when it differs; true when it did.
template <typename T>
bool Store(T& field, T value) {
  // Returns false on an unchanged value, so the setters notify nothing when a property is set to
  // what it already holds.
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// Passes the mask along, so one handler can serve several kinds of special text. Nothing happens
// while no handler is set.
void TCharacterAttr::Notify(bool relayout) {
  if (OnChange) OnChange(Mask, relayout);
}

void TCharacterAttr::Assign(const TCharacterAttr& s) {
  bold_ = s.bold_;
  italic_ = s.italic_;
  underline_ = s.underline_;
  strikeOut_ = s.strikeOut_;
  superScript_ = s.superScript_;
  subScript_ = s.subScript_;
  doubleUnderline_ = s.doubleUnderline_;
  hidden_ = s.hidden_;
  underlineColor_ = s.underlineColor_;
  textColor_ = s.textColor_;
  backgroundColor_ = s.backgroundColor_;
  useUnderlineColor_ = s.useUnderlineColor_;
  useTextColor_ = s.useTextColor_;
  useBackgroundColor_ = s.useBackgroundColor_;
}

// Bold, italic, raised or lowered text and hiding change sizes, so they ask for a new layout.
// Underline and strike-out only ask for a repaint.
void TCharacterAttr::SetBold(TThreeState v) { if (Store(bold_, v)) Notify(true); }
void TCharacterAttr::SetItalic(TThreeState v) { if (Store(italic_, v)) Notify(true); }
void TCharacterAttr::SetSuperScript(TThreeState v) { if (Store(superScript_, v)) Notify(true); }
void TCharacterAttr::SetSubScript(TThreeState v) { if (Store(subScript_, v)) Notify(true); }
void TCharacterAttr::SetHidden(bool v) { if (Store(hidden_, v)) Notify(true); }
void TCharacterAttr::SetUnderline(TThreeState v) { if (Store(underline_, v)) Notify(false); }
void TCharacterAttr::SetStrikeOut(TThreeState v) { if (Store(strikeOut_, v)) Notify(false); }

void TCharacterAttr::SetDoubleUnderline(bool v) {
  if (!Store(doubleUnderline_, v)) return;
  // Turning double underline on also forces underline to tsTRUE within the same notification.
  // Turning it off leaves underline as it is.
  if (v) underline_ = tsTRUE;
  Notify(false);
}

void TCharacterAttr::SetUnderlineColor(TColor v) {
  // The use-flag is set only when the colour actually changes. Setting the same colour again
  // leaves the flag untouched.
  if (!Store(underlineColor_, v)) return;
  useUnderlineColor_ = true;
  Notify(false);
}

void TCharacterAttr::SetTextColor(TColor v) {
  if (!Store(textColor_, v)) return;
  useTextColor_ = true;
  Notify(false);
}

void TCharacterAttr::SetBackgroundColor(TColor v) {
  if (!Store(backgroundColor_, v)) return;
  useBackgroundColor_ = true;
  Notify(false);
}

void TCharacterAttr::SetUseUnderlineColor(bool v) {
  // The flag is always stored, but notification happens only when underline is tsTRUE, since
  // otherwise nothing drawn depends on it.
  if (Store(useUnderlineColor_, v) && underline_ == tsTRUE) Notify(false);
}
void TCharacterAttr::SetUseTextColor(bool v) { if (Store(useTextColor_, v)) Notify(false); }
void TCharacterAttr::SetUseBackgroundColor(bool v) {
  if (Store(useBackgroundColor_, v)) Notify(false);
}
