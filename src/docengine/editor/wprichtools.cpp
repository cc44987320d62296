// The rich-text component's toolbar and rulers: linking, the icon state that
// follows the text, and the toolbar's commands and list-box selections.
#include <QApplication>

#include "docengine/editor/wprichtext.h"

// UpdateToolState stores this component through the returned reference. Because it is a QPointer,
// it reads as null once that component has been deleted.
QPointer<TWPCustomRichText>& CurrentRichTextRef();  // wprichcomponent.cpp

// ---- Linking ----

void TWPCustomRichText::SetWPToolBar(TWPCustomToolCtrl* toolbar) {
  // The old toolbar's LinkCount is decremented before the new one is counted. Passing the same
  // toolbar again therefore leaves its count unchanged, and passing null only unlinks.
  if (toolBar_) --toolBar_->LinkCount;
  toolBar_ = toolbar;
  if (toolbar) {
    toolbar->SetRtfEdit(this);
    ++toolbar->LinkCount;
  }
}

void TWPCustomRichText::SetWPRuler(TWPBasicRulerType* ruler) {
  // Once teardown has begun, the ruler is not relinked, so nothing re-attaches the header that
  // BeforeDestroy clears.
  if (destroying_) return;
  ruler_ = ruler;
  if (!ruler) return;
  TWPRTFTextInput& e = *engine_;
  ruler->SetRtfEdit(this);
  // The ruler reads tabs, page size and scale from the engine's header through this pointer.
  // BeforeDestroy sets it back to null.
  ruler->Header = &e.Header;
  ruler->UpdateScale();
  // A table cell shows tab set 0 on the ruler instead of the paragraph's own TabSet. With no
  // cursor paragraph, CurrentTabSet keeps its previous value.
  if (e.CursorPar) e.Header.CurrentTabSet = e.CursorPar->Has(pfTableCell) ? 0 : e.CursorPar->TabSet;
  UpdateRulerOffset();
  ShowRulerIndents();
}

void TWPCustomRichText::SetWPVertRuler(TWPBasicRulerType* ruler) {
  vertRuler_ = ruler;
  if (!ruler) return;
  ruler->SetRtfEdit(this);
  ruler->Header = &engine_->Header;
}

// Pushes the cursor paragraph's first-line, left and right indents to the ruler. For a table cell,
// the cell's x from GetCellBounds is passed as an offset; outside a cell the offset is 0.
void TWPCustomRichText::ShowRulerIndents() {
  const TParagraph* p = engine_->CursorPar;
  if (!ruler_ || !p) return;
  int cellOffset = 0;
  if (p->Has(pfTableCell)) {
    int x = 0, width = 0;
    engine_->GetCellBounds(const_cast<TParagraph*>(p), x, width);
    cellOffset = x;
  }
  ruler_->SetIndents(p->Indent, p->IndentLeft, p->IndentRight, cellOffset);
}

void TWPCustomRichText::UpdateRulerOffset() {
  if (destroying_) return;
  if (ruler_) {
    TWPRTFTextInput& e = *engine_;
    // The offset is the scrolled text origin in global x minus the ruler's own global x, so the
    // ruler's zero lines up with the text. Example: widget at global 100, TextLeftOffset 20,
    // LayoutToScreen(ScrollX) = -40, ruler at global 95 gives 100+20-40-95 = -15.
    const int x = e.LayoutToScreen(e.ScrollX) + mapToGlobal(QPoint(0, 0)).x() + e.TextLeftOffset -
                  ruler_->mapToGlobal(QPoint(0, 0)).x();
    ruler_->SetXOffset(x);
  }
}

void TWPCustomRichText::UpdateVertRulerRange() {
  if (!vertRuler_) return;
  TWPRTFTextInput& e = *engine_;
  // In page layouts, the vertical ruler covers the page holding the cursor line, from that page's
  // first line down by one page height. In normal layout, or with no cursor line, it spans the
  // widget height.
  if (GetLayoutMode() != wplayNormal && e.CursorLine) {
    const int page = e.CursorLine->PageIndex;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int offset = 0;
    e.FindPageStart(page, par, offset, line);
    // If FindPageStart yields no line, the page range starts at 0.
    const int y = line ? e.LayoutToScreen(line->Y + e.ScrollY) : 0;
    vertRuler_->SetRange(y, y + e.LayoutToScreen(e.Header.PageHeight()));
  } else {
    vertRuler_->SetRange(0, height());
  }
}

void TWPCustomRichText::BeforeDestroy() {
  if (destroying_) return;
  if (vertRuler_) {
    vertRuler_->Header = nullptr;
    vertRuler_->SetRtfEdit(nullptr);
  }
  if (ruler_) {
    ruler_->Header = nullptr;
    ruler_->SetRtfEdit(nullptr);
  }
  // The toolbar is cleared only while it still points at this component, since another component
  // may have taken it over through UpdateToolState.
  if (toolBar_ && toolBar_->RtfEdit() == this) {
    toolBar_->SetRtfEdit(nullptr);
    toolBar_->SetPalette(nullptr);
  }
  // The boxes keep no handler of a component that is going.
  if (SharedFindDialogsExist()) {
    SharedFindDialog().OnFind = nullptr;
    SharedReplaceDialog().OnFind = nullptr;
    SharedReplaceDialog().OnReplace = nullptr;
  }
}

// ---- Icon state ----

bool TWPCustomRichText::EnableToolbarIcon(int group, int index, bool enabled) {
  // The toolbar is told first. The local bits are kept even without a toolbar, so IconDisabled
  // still answers.
  if (toolBar_) toolBar_->EnableIcon(nullptr, group, index, enabled);
  // Icon state is 16 words of 16 bits. (group / 256) & 15 picks the word and index & 15 picks the
  // bit. Example: group 0x0300, index 5 touches bit 5 of word 3.
  uint16_t& bits = disabledIcons_[(group / 256) & 15];
  // An index of 0 or less sets the group's whole word at once: 0 when enabled, 0xFFFF when
  // disabled.
  if (index <= 0) bits = enabled ? 0 : 0xFFFF;
  else if (enabled) bits &= uint16_t(~(1u << (index & 15)));
  else bits |= uint16_t(1u << (index & 15));
  return enabled;
}

bool TWPCustomRichText::SelectToolbarIcon(int group, int index, bool down) {
  if (toolBar_) {
    if (down) toolBar_->SelectIcon(nullptr, group, index);
    else toolBar_->DeselectIcon(nullptr, group, index);
  }
  // Same word and bit layout as disabledIcons_, but here index 0 or less still addresses a single
  // bit.
  uint16_t& bits = downIcons_[(group / 256) & 15];
  if (down) bits |= uint16_t(1u << (index & 15));
  else bits &= uint16_t(~(1u << (index & 15)));
  return down;
}

bool TWPCustomRichText::IconDisabled(int group, int index) const {
  // Returns the bit EnableToolbarIcon set, so true means disabled.
  return (disabledIcons_[(group / 256) & 15] >> (index & 15)) & 1;
}

bool TWPCustomRichText::IconDown(int group, int index) const {
  return (downIcons_[(group / 256) & 15] >> (index & 15)) & 1;
}

// ---- Tool state ----

void TWPCustomRichText::UpdateToolState(int flag) {
  if (destroying_) return;
  // Makes this the component that the toolbar, rulers and shared dialogs act for.
  CurrentRichTextRef() = this;
  // Forcing both makes ParagraphState and CharacterState report even when nothing compared
  // different.
  state_.ParForce = state_.CharForce = true;
  TWPRTFTextInput& e = *engine_;
  if (ruler_ && e.CursorPar) {
    ruler_->SetRtfEdit(this);
    // Unlike SetWPRuler, a table cell here shows its paragraph's own TabSet.
    e.Header.CurrentTabSet = e.CursorPar->TabSet;
    ruler_->Header = &e.Header;
    int x = 0, width = 0;
    if (e.CursorPar->Has(pfTableCell)) e.GetCellBounds(e.CursorPar, x, width);
    // Cell bounds stay 0,0 outside a table. Comparing them with the stored CellX/CellWidth detects
    // moving into, out of or between cells, which forces a ruler repaint.
    const bool cellChanged = x != ruler_->CellX || width != ruler_->CellWidth;
    ruler_->CellX = x;
    ruler_->CellWidth = width;
    UpdateRulerOffset();
    ruler_->SetScale(e.Zoom);
    ShowRulerIndents();
    state_.ParagraphState();
    if (rulerRepaint_ || state_.ParForce || cellChanged) {
      ruler_->update();
      // rulerRepaint_ is a one-shot request, cleared once the repaint is queued.
      rulerRepaint_ = false;
    }
  }
  if (vertRuler_) {
    vertRuler_->SetRtfEdit(this);
    vertRuler_->Header = &e.Header;
    vertRuler_->SetScale(e.Zoom);
  }
  if (toolBar_) {
    toolBar_->SetRtfEdit(this);
    toolBar_->SetPalette(e.Header.Palette.data());
  }
  state_.CharacterState();
  state_.ParagraphState();
  // The shared boxes act for the component updated last.
  QPointer<TWPCustomRichText> self(this);
  if (SharedFindDialogsExist()) {
    auto find = [self](TWPFindDialog* s) {
      if (self) self->FindHandler(s);
    };
    SharedFindDialog().OnFind = find;
    SharedReplaceDialog().OnFind = find;
    SharedReplaceDialog().OnReplace = [self](TWPFindDialog* s) {
      if (self) self->ReplaceHandler(s);
    };
  }
  // The undo-kind listener is told the current kind on every tool update.
  if (e.OnUNDOKindChanged) e.OnUNDOKindChanged(this, e.GetUndoKind());
  (void)flag;
}

void TWPCustomRichText::ApplyPendingUpdates(uint32_t bits) {
  if (destroying_) return;
  // The two auto-zoom icons are resynced on every call, while the other updates run only for bits
  // set in the mask.
  SelectToolbarIcon(tgView, 3, GetAutoZoom() == wpAutoZoomWidth);
  SelectToolbarIcon(tgView, 4, GetAutoZoom() == wpAutoZoomFullPage);
  if (bits & wpuCharacterState) state_.CharacterState();
  if (bits & wpuParagraphState) state_.ParagraphState();
  if (bits & wpuHorizontal) UpdateRulerOffset();
  // Only the selection bit goes to the base class; the other bits were handled above.
  if (bits & wpuSelection) TWPCustomRtfEdit::ApplyPendingUpdates(wpuSelection);
  // The vertical ruler range is recomputed every time, since zoom, paging or scrolling may have
  // moved the cursor's page.
  UpdateVertRulerRange();
}

void TWPCustomRichText::DoEditState(bool blockMarked, bool clipboardHasData) {
  // Nothing is reported while updates are suspended.
  if (UpdateCount() > 0) return;
  if (EditStateEvent) EditStateEvent(this, blockMarked, clipboardHasData);
  state_.BlockMarked = blockMarked;
  // Edit icons follow RunToolbarPress: 3 (paste) depends on the clipboard, while 1 (copy), 2 (cut)
  // and 5 (hide selection) need a marked block.
  EnableToolbarIcon(tgEdit, 3, clipboardHasData);
  EnableToolbarIcon(tgEdit, 2, blockMarked);
  EnableToolbarIcon(tgEdit, 5, blockMarked);
  EnableToolbarIcon(tgEdit, 1, blockMarked);
  int start = 0, length = 0;
  // Select-all (4) shows down only for a non-empty block starting at 0 that reaches the text
  // length. Example: text length 120, block 0/120 gives down; block 1/119 does not.
  const bool all = engine_->GetBlockRange(start, length) && start == 0 && length >= GetTextLen() && length > 0;
  SelectToolbarIcon(tgEdit, 4, blockMarked && all);
}

void TWPCustomRichText::RulerIndentsChanged(QObject*, int& state) {
  if (UpdateCount() > 0) return;
  // Ruler changes take focus first, so the scroll acts on this component. state is reset to 0 only
  // if focus was gained.
  if (!hasFocus() && isVisible() && isEnabled()) setFocus();
  if (hasFocus()) {
    state = 0;
    ScrollToCursor();
  }
}

void TWPCustomRichText::RulerTabsChanged(QObject*, bool clear, uint64_t mask) {
  if (!hasFocus() && isVisible() && isEnabled()) setFocus();
  // If BeforeChange refuses, the tab change is dropped and Changed is not called.
  if (hasFocus() && BeforeChange()) {
    engine_->ChangeTabs(mask, clear);
    ScrollToCursor();
    Changed();
  }
}

// ---- Toolbar commands ----

void TWPCustomRichText::ExecuteToolbarSelection(QObject*, int& kind, const QString& text, int number) {
  // kind 0 means nothing is pending. After a successful apply, kind is reset to 0. A refusal
  // records ioRefused and leaves kind as it was.
  if (UpdateCount() > 0 || kind == 0) return;
  if (GetReadOnly() || !BeforeChange()) {
    SetLastIOResult(ioRefused);
    return;
  }
  // Starts from the cursor attribute and edits only the field chosen by kind. mask tells
  // ChangeAttribute which field to apply (1 font, 2 size, 16 text colour, 32 background);
  // paragraph colour and alignment use their own calls and leave mask 0.
  TAttr attr = GetCurrentAttr();
  int mask = 0;
  switch (kind) {
    case tsFontName:
      // The name is cut to 255 characters and added to the header font table; the font number is
      // stored as a byte.
      attr.Font = uint8_t(engine_->Header.AddFont(text.left(255)));
      mask = 1;
      break;
    case tsFontSize:
      // Example: 300 is stored as 255 and -4 as 0.
      attr.Size = uint8_t(std::clamp(number, 0, 255));
      mask = 2;
      break;
    case tsTextColor:
      // Only the low 4 bits are kept, so 18 becomes 2.
      attr.SetTextColor(number & 15);
      mask = 16;
      break;
    case tsBackColor:
      attr.SetBackColor(number);
      mask = 32;
      break;
    case tsParColor:
      if (number != state_.GetParColor())
        SetParagraphColor(state_.GetParShading() ? state_.GetParShading() : 100, number);
      break;
    case tsAlignment:
      if (number >= 0 && number <= 3) SetAlignment(number);
      break;
    default: break;
  }
  if (mask) engine_->ChangeAttribute(attr, mask);
  kind = 0;
  Refresh();
  Changed();
}

void TWPCustomRichText::ExecuteToolbarCommand(QObject* sender, int& state, const QString&, int group, int index) {
  if (UpdateCount() > 0 || state == 0) return;
  // Flips the icon's down bit before running it, using the same layout as SelectToolbarIcon.
  downIcons_[(group / 256) & 15] ^= uint16_t(1u << (index & 15));
  int onOff = 2;
  // Table icons always run as a press: onOff is 1 if the toolbar sent state 6 and 2 otherwise.
  // Other groups press on 6, release on 7 and ignore any other state.
  if (group == tgTable) {
    onOff = state == 6 ? 1 : 2;
    state = 6;
  }
  (void)sender;
  if (state == 6) RunToolbarPress(group, index, state, onOff);
  else if (state == 7) RunToolbarRelease(group, index, state);
}

namespace {
// Maps style icons that toggle one style bit; 0 means no plain toggle, and callers skip it.
constexpr WrtStyle StyleOfIcon(int index) {
  switch (index) {
    case 2: return afsBold;
    case 3: return afsItalic;
    case 4: return afsUnderline;
    case 5: return afsHyperLink;
    case 6: return afsStrikeOut;
    case 10: return afsIsRTFCode;
    default: return 0;
  }
}
}  // namespace

void TWPCustomRichText::RunToolbarPress(int group, int index, int& state, int onOff) {
  TWPRTFTextInput& e = *engine_;
  // Pops the button back up for commands that act once instead of toggling.
  auto release = [&] { SelectToolbarIcon(group, index, false); };
  switch (group) {
    case tgStyle:
      switch (index) {
        case 1: Guarded([&] { e.SetCharStyle(0, 1); }); break;
        case 7:
          // Subscript and superscript exclude each other: pressing one pops the other icon and
          // clears its style before setting its own.
          SelectToolbarIcon(tgStyle, 8, false);
          Guarded([&] {
            e.SetCharStyle(afsSub, 0);
            e.SetCharStyle(afsSuper, 1);
          });
          break;
        case 8:
          SelectToolbarIcon(tgStyle, 7, false);
          Guarded([&] {
            e.SetCharStyle(afsSuper, 0);
            e.SetCharStyle(afsSub, 1);
          });
          break;
        case 9:
          // hiddenToggle_ alternates set and clear on each press; CharacterState resyncs it from
          // the cursor's actual style.
          Guarded([&] { e.SetCharStyle(afsHidden, hiddenToggle_ ? 0 : 1); });
          hiddenToggle_ = !hiddenToggle_;
          break;
        case 11: Guarded([&] { e.SetCharStyle(afsProtected, 1); }); break;
        default:
          if (WrtStyle s = StyleOfIcon(index)) Guarded([&] { e.SetCharStyle(s, 1); });
          break;
      }
      // state 0 tells the toolbar the style press is consumed.
      state = 0;
      break;
    case tgAlign: {
      // Icons 1..4 map to left, right, block and center, matching the icons ParagraphState
      // selects; slot 0 is never read.
      static constexpr int kinds[5] = {0, paralLeft, paralRight, paralBlock, paralCenter};
      if (index >= 1 && index <= 4) Guarded([&] { e.SetAlignment(kinds[index]); });
      break;
    }
    case tgEdit:
      switch (index) {
        case 1: CopyToClipboard(); release(); break;
        case 2: Guarded([&] { CutToClipboard(); }); release(); break;
        case 3: PasteFromClipboard(); release(); break;
        case 4: SelectAll(); state = 0; break;
        case 5: HideSelection(); state = 0; break;
        case 6: ShowFindDialog(); release(); break;
        case 7: if (!GetReadOnly()) ShowReplaceDialog(); release(); break;
        case 8: if (!GetReadOnly() && StartSpellCheck) StartSpellCheck(this); release(); break;
        case 9: Undo(); release(); break;
        case 10: release(); break;
        default: break;
      }
      break;
    case tgFile:
      switch (index) {
        case 2: if (AskSaveChanges()) NewText(); release(); state = 0; break;
        case 3: Open(); release(); state = 0; break;
        case 4: {
          QString name;
          SaveAs(name);
          release();
          state = 0;
          break;
        }
        case 5:
          Save();
          release();
          state = 0;
          // After Save, new text is started only if saving reported ioOK.
          if (GetLastIOResult() == ioOK) NewText();
          break;
        default: break;
      }
      break;
    case tgView:
      switch (index) {
        case 3: SetAutoZoom(GetAutoZoom() == wpAutoZoomWidth ? wpAutoZoomOff : wpAutoZoomWidth); break;
        case 4: SetAutoZoom(GetAutoZoom() == wpAutoZoomFullPage ? wpAutoZoomOff : wpAutoZoomFullPage); break;
        case 5:
          // Zoom moves by 20 within 10..1000. Example: 990 jumps to 1000, 100 goes to 120, and 25
          // drops to 10 on zoom out.
          SetZooming(GetZooming() >= 980 ? 1000 : GetZooming() + 20);
          ScrollToCursor();
          release();
          state = 0;
          break;
        case 6:
          SetZooming(GetZooming() <= 30 ? 10 : GetZooming() - 20);
          ScrollToCursor();
          release();
          state = 0;
          break;
        case 7: GotoPage(GetCurrentPageNumber() + 1); release(); state = 0; break;
        case 8: GotoPage(GetCurrentPageNumber() - 1); release(); state = 0; break;
        default: break;
      }
      break;
    case tgParagraph:
      if (index == 1) Guarded([&] { state_.SetParProtect(true); });
      if (index == 2) Guarded([&] { state_.SetParKeep(true); });
      break;
    case tgTable:
      switch (index) {
        // Indices 2 and 13 pass 2 or 1 to all five edge arguments. The others pass onOff to the
        // chosen edges and 0 to the rest.
        case 2: Guarded([&] { e.SetBorderEdges(2, 2, 2, 2, 2); }); release(); break;
        case 3: Guarded([&] { e.SetBorderEdges(onOff, 0, 0, 0, 0); }); break;
        case 4: Guarded([&] { e.SetBorderEdges(0, onOff, 0, 0, 0); }); break;
        case 5: Guarded([&] { e.SetBorderEdges(0, 0, 0, onOff, 0); }); break;
        case 6: Guarded([&] { e.SetBorderEdges(0, 0, onOff, 0, 0); }); break;
        case 7: Guarded([&] { e.SelectTableRows(e.CursorPar, 1); }); release(); break;
        case 8: Guarded([&] { InsertRow(); }); release(); break;
        case 9: Guarded([&] { DeleteRow(); }); release(); break;
        case 10: Guarded([&] { e.SelectTableColumn(e.CursorPar); }); release(); break;
        case 11: Guarded([&] { SplitCells(); }); release(); break;
        case 12: Guarded([&] { CombineCells(); }); release(); break;
        case 13: Guarded([&] { e.SetBorderEdges(1, 1, 1, 1, 1); }); release(); break;
        case 14: Guarded([&] { e.SetBorderEdges(0, 0, 0, 0, onOff); }); break;
        case 15: Guarded([&] { e.SetBorderEdges(onOff, onOff, onOff, onOff, 0); }); break;
        default: break;
      }
      // Every table command from 2 to 15 repaints and marks the press consumed.
      if (index >= 2 && index <= 15) {
        Refresh();
        state = 0;
      }
      break;
    case tgOutline:
      switch (index) {
        case 1: Guarded([&] { state_.SetOutlineStyle(wp_bullet); }); break;
        case 2: Guarded([&] { state_.SetOutlineStyle(wp_1); }); break;
        case 3: Guarded([&] { state_.NextLevel(); }); release(); break;
        case 4: Guarded([&] { state_.PriorLevel(); }); release(); break;
        default: break;
      }
      break;
    default: break;
  }
  // File, view and edit commands leave formatting alone, so the tool state is not refreshed for
  // them.
  if (group != tgFile && group != tgView && group != tgEdit) UpdateToolState(0);
}

void TWPCustomRichText::RunToolbarRelease(int group, int index, int& state) {
  TWPRTFTextInput& e = *engine_;
  switch (group) {
    case tgStyle:
      switch (index) {
        case 7: Guarded([&] { e.SetCharStyle(afsSuper, 0); }); break;
        case 8: Guarded([&] { e.SetCharStyle(afsSub, 0); }); break;
        case 9: Guarded([&] { e.SetCharStyle(afsHidden, 0); }); break;
        case 11: {
          // Paragraph protection is ignored only while the protected style is removed; the
          // previous setting is restored after.
          const bool allowed = e.IgnoreParProtection;
          Guarded([&] {
            e.IgnoreParProtection = true;
            e.SetCharStyle(afsProtected, 0);
          });
          e.IgnoreParProtection = allowed;
          break;
        }
        default:
          if (WrtStyle s = StyleOfIcon(index)) Guarded([&] { e.SetCharStyle(s, 0); });
          break;
      }
      // Index 1 keeps its state on release; every other style release is marked consumed.
      if (index != 1) state = 0;
      break;
    case tgEdit:
      if (index == 4 || index == 5) {
        // Releasing select-all or hide-selection collapses the block to 0,0 and hides it.
        SelectBlock(0, 0);
        HideSelection();
        state = 0;
      }
      break;
    case tgView:
      // Releasing either auto-zoom icon sets zoom back to 100.
      if (index == 3 || index == 4) SetZooming(100);
      break;
    case tgParagraph:
      if (index == 1) Guarded([&] { state_.SetParProtect(false); });
      if (index == 2) Guarded([&] { state_.SetParKeep(false); });
      break;
    case tgOutline:
      if (index >= 1 && index <= 4)
        Guarded([&] {
          SetOutline(1, 0);
          e.TakeAttributeAtCursor();
        });
      break;
    default: break;
  }
  // Unlike a press, every release refreshes the tool state.
  UpdateToolState(0);
}
