// Display overrides of special text (insert points, hidden text, hyperlinks...).
//
// Each TCharacterAttr styles one kind of special text, named by its WrtStyle
// mask: it can force bold, italic, underline and the rest on or off, set text,
// background and underline colours, and hide the kind altogether. A change tells
// the owner whether the text must be laid out again (size-changing values) or
// only repainted.
#pragma once

#include <functional>

#include "docengine/model/attr.h"
#include "docengine/model/textheader.h"

enum TThreeState { tsIgnore = 0, tsTRUE = 1, tsFALSE = 2 };

class TCharacterAttr {
 public:
  TCharacterAttr() = default;
  explicit TCharacterAttr(WrtStyle mask) : Mask(mask) {}
  TCharacterAttr(const TCharacterAttr&) = delete;
  TCharacterAttr& operator=(const TCharacterAttr&) = delete;

  // Copies the fourteen published values; not the mask, not the event; fires nothing.
  void Assign(const TCharacterAttr& source);

  TThreeState Bold() const { return bold_; }
  TThreeState Italic() const { return italic_; }
  TThreeState Underline() const { return underline_; }
  TThreeState StrikeOut() const { return strikeOut_; }
  TThreeState SuperScript() const { return superScript_; }
  TThreeState SubScript() const { return subScript_; }
  bool DoubleUnderline() const { return doubleUnderline_; }
  bool Hidden() const { return hidden_; }
  TColor UnderlineColor() const { return underlineColor_; }
  TColor TextColor() const { return textColor_; }
  TColor BackgroundColor() const { return backgroundColor_; }
  bool UseUnderlineColor() const { return useUnderlineColor_; }
  bool UseTextColor() const { return useTextColor_; }
  bool UseBackgroundColor() const { return useBackgroundColor_; }

  void SetBold(TThreeState v);
  void SetItalic(TThreeState v);
  void SetUnderline(TThreeState v);
  void SetStrikeOut(TThreeState v);
  void SetSuperScript(TThreeState v);
  void SetSubScript(TThreeState v);
  void SetDoubleUnderline(bool v);  // true also sets Underline
  void SetHidden(bool v);
  void SetUnderlineColor(TColor v);  // a colour also sets its use-flag
  void SetTextColor(TColor v);
  void SetBackgroundColor(TColor v);
  void SetUseUnderlineColor(bool v);
  void SetUseTextColor(bool v);
  void SetUseBackgroundColor(bool v);

  WrtStyle Mask = 0;  // the text kind it styles
  // (mask, needs re-layout)
  std::function<void(WrtStyle, bool)> OnChange;

 private:
  void Notify(bool relayout);

  TThreeState bold_ = tsIgnore, italic_ = tsIgnore, underline_ = tsIgnore;
  TThreeState strikeOut_ = tsIgnore, superScript_ = tsIgnore, subScript_ = tsIgnore;
  bool doubleUnderline_ = false, hidden_ = false;
  TColor underlineColor_ = 0, textColor_ = 0, backgroundColor_ = 0;
  bool useUnderlineColor_ = false, useTextColor_ = false, useBackgroundColor_ = false;
};
