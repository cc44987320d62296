// Scrolling: keeping the cursor visible, the scroll primitives that move the
// window's pixels and paint only the uncovered band, the scroll-bar commands,
// and the pending-update word that tells the control, once per burst of
// changes, which of its displays to refresh.
#include <algorithm>

#include "docengine/model/rtftextpaint.h"

namespace {

// Follows Next to the last paragraph and returns that paragraph's last line, or null when first is
// null; ScrollDown uses it to find where the text ends.
TLine* LastTextLine(TParagraph* first) {
  TParagraph* p = first;
  while (p && p->Next) p = p->Next;
  return p ? TWPRTFText::LastLine(p) : nullptr;
}

}  // namespace

void TWPRTFTextPaint::ScrollToCursor() {
  // Nothing scrolls while printing or with the caret suspended, and nothing scrolls without a
  // cursor line, a canvas or a positive layout window height.
  if (Printing() || CaretSuspended || !CursorLine || !canvas_ || NoCanvas() || WindowHeightLayout <= 0) return;
  TLine* l = CursorLine;
  const int top = TextTop(l);
  const int wh = WindowHeightLayout;
  // A line too tall for the window, or a pending jump request, is put at the window top and the
  // whole window repainted; the jump flag is used up here.
  if (l->Height + l->SpaceAbove >= wh || JumpToTop) {
    ScrollY = std::max(0, top - (JumpToTop ? l->SpaceAbove : 0));
    JumpToTop = false;
    Repaint();
  } else if (top - l->SpaceAbove < ScrollY) {
    // e is how far, in layout units, the line's space-above edge lies above the view; a gap of a
    // window or more jumps and repaints, a smaller one moves pixels.
    const int e = ScrollY + l->SpaceAbove - top;
    if (e >= wh) {
      ScrollY = std::max(0, top - l->SpaceAbove);
      Repaint();
    } else {
      ScrollUp(LayoutToScreen(e));
    }
  } else if (top + l->Height > ScrollY + wh) {
    // The view moves so one more line height plus a small margin shows below the line. Example:
    // ScrollY 0, window 100, line top 95, height 10, four pixels being 4 units: d = 4 + 95 + 20 -
    // 0 - 100 + 2 = 21.
    const int d = ScreenToLayout(4) + top + 2 * l->Height - ScrollY - wh + 2;
    if (d >= wh) {
      ScrollY += d;
      Repaint();
    } else if (d > 0) {
      ScrollDown(LayoutToScreen(d));
    }
  }
  CaretX = CharXInLayout(CursorPar, l, CursorIndex);
  CaretRect.moveLeft(CaretX);
  ComputeCaretRect();
  const int ww = WindowWidthLayout;
  // ScrollX is zero or negative, so CaretX + ScrollX is the caret's place in the window. A caret
  // left of the window goes to one third of the width, and one past the right margin goes to two
  // thirds, but only without word wrap. Example: width 300, CaretX 400 gives ScrollX -200.
  if (ww > 0 && CaretX + ScrollX < 0) {
    ScrollX = std::min(0, ww / 3 - CaretX);
    Repaint();
  } else if (ww > 0 && CaretX + ScrollX > ww - ScreenToLayout(4) && !WordWrap) {
    ScrollX = std::min(0, ww * 2 / 3 - CaretX);
    Repaint();
  }
  if (OnCaretPlaced) OnCaretPlaced(CaretRect.top() + CaretRect.height());
  if (OnUpdateHorzScrollBar && !(PaintState & psNoScroll)) OnUpdateHorzScrollBar();
  PostUpdate(wpuParagraphState | wpuCharacterState);
  const int px = LayoutToScreen(CaretX), py = LayoutToScreen(CaretRect.top());
  // Position callbacks fire only when the screen coordinate differs from the one last reported.
  if (py != reportedY_) {
    reportedY_ = py;
    if (OnYPosChanged) OnYPosChanged(Owner, py);
  }
  if (px != reportedX_) {
    reportedX_ = px;
    if (OnXPosChanged) OnXPosChanged(Owner, px);
  }
}

void TWPRTFTextPaint::ScrollBy(int dy) {
  if (dy == 0) return;
  const int wh = WindowHeightLayout;
  ScrollY += dy;
  // A background picture that stays fixed would be wrong after a pixel move, so it forces a full
  // repaint.
  const bool fixedPicture = !BackgroundImage.isNull() && !BackgroundScrolling;
  if (!canvas_ || NoCanvas() || std::abs(dy) >= wh || (PaintState & psNoBackground) || fixedPicture ||
      PaintingSuspended) {
    Repaint();
    return;
  }
  const QRect area(LayoutToScreen(TextAreaLeftLayout), LayoutToScreen(TextAreaTopLayout),
                   WindowWidth - TextAreaLeft - TextAreaRight, WindowHeight - TextAreaTop - TextAreaBottom);
  // The canvas state is restored after the move, so the unit change does not reach later painting.
  canvas_->Save();
  canvas_->SetUnitsPerInch(0);
  const bool moved = canvas_->ScrollPixels(area, 0, -LayoutToScreen(dy));
  canvas_->Restore();
  if (!moved) {
    Repaint();
    return;
  }
  // Only the band the move uncovered is painted: the bottom dy units when scrolling down, the top
  // -dy units when scrolling up.
  ScrollingNow = true;
  if (dy > 0) PaintRect(0, wh - dy, dy, WindowWidthLayout);
  else PaintRect(0, 0, -dy, WindowWidthLayout);
  ScrollingNow = false;
}

void TWPRTFTextPaint::ScrollDown(int pixels) {
  // A box that limits its size never scrolls that way.
  if ((PaintState & psNoScroll) || (EditBox.Modes & (wpemLimitTextHeight | wpemCheckTextFlow))) return;
  int a = ScreenToLayout(pixels);
  // A negative amount is clamped so ScrollY cannot drop below zero.
  if (a < 0 && ScrollY + a < 0) a = -ScrollY;
  ScrollObjectFrame(0, -LayoutToScreen(a));
  if (OnHideCaret) OnHideCaret();
  int target = ScrollY + a;
  // The furthest the text scrolls: its last line at two thirds of the window.
  int limit = 0;
  // limit is where the last line's Y sits two thirds down the window. Example: last line Y 1000,
  // window 300 gives 800.
  if (TLine* last = LastTextLine(FirstPar)) limit = std::max(0, last->Y - WindowHeightLayout * 2 / 3);
  // A jump of more than a window snaps to the top of the line found there, or to limit if that is
  // the last line.
  if (a > WindowHeightLayout) {
    TParagraph* p = nullptr;
    TLine* l = nullptr;
    FindLineAtPoint(p, l, 0, target);
    if (l) target = l->Y;
    if (l && l == LastTextLine(FirstPar)) target = limit;
  }
  // Scrolling down never passes limit, but a view already past it is not pulled back: limit 800,
  // ScrollY 750, a 100 gives target 800 and a move of 50.
  if (a > 0) target = std::min(target, std::max(limit, ScrollY));
  target = std::max(target, 0);
  ScrollBy(target - ScrollY);
  if (OnUpdateVertScrollBar && !(PaintState & psNoScroll)) OnUpdateVertScrollBar();
  if (OnShowCaret) OnShowCaret();
  UpdateCaret();
}

void TWPRTFTextPaint::ScrollUp(int pixels) {
  // A box that limits its size never scrolls that way.
  if ((PaintState & psNoScroll) || (EditBox.Modes & (wpemLimitTextHeight | wpemCheckTextFlow))) return;
  // Capped at ScrollY so the view stops at the top of the text.
  const int dy = std::min(ScreenToLayout(pixels), ScrollY);
  ScrollObjectFrame(0, LayoutToScreen(dy));
  if (OnHideCaret) OnHideCaret();
  ScrollBy(-dy);
  if (OnUpdateVertScrollBar && !(PaintState & psNoScroll)) OnUpdateVertScrollBar();
  if (OnShowCaret) OnShowCaret();
  UpdateCaret();
}

void TWPRTFTextPaint::ScrollRight(int pixels) {
  // A box that limits its size never scrolls that way.
  if ((PaintState & psNoScroll) || (EditBox.Modes & (wpemLimitTextWidth))) return;
  const int a = ScreenToLayout(pixels);
  // furthest is the most negative ScrollX allowed. Example: window 500, offsets 40, wrap width 800
  // gives -340.
  const int furthest = std::min(0, WindowWidthLayout - (ScreenToLayout(LeftPageOffset + RightPageOffset) + WrapWidth));
  const int target = std::max(ScrollX - a, furthest);
  // Moves under one layout unit are ignored; horizontal moves repaint everything instead of moving
  // pixels.
  if (ScrollX - target < 1) return;
  ScrollObjectFrame(LayoutToScreen(target - ScrollX), 0);
  if (OnHideCaret) OnHideCaret();
  ScrollX = target;
  Repaint();
  if (OnUpdateHorzScrollBar) OnUpdateHorzScrollBar();
  if (OnShowCaret) OnShowCaret();
  UpdateCaret();
  PostUpdate(wpuHorizontal);
}

void TWPRTFTextPaint::ScrollLeft(int pixels) {
  // A box that limits its size never scrolls that way.
  if ((PaintState & psNoScroll) || (EditBox.Modes & (wpemLimitTextWidth))) return;
  // ScrollX never becomes positive.
  const int target = std::min(0, ScrollX + ScreenToLayout(pixels));
  if (target == ScrollX) return;
  ScrollObjectFrame(LayoutToScreen(target - ScrollX), 0);
  if (OnHideCaret) OnHideCaret();
  ScrollX = target;
  Repaint();
  if (OnUpdateHorzScrollBar) OnUpdateHorzScrollBar();
  if (OnShowCaret) OnShowCaret();
  UpdateCaret();
  PostUpdate(wpuHorizontal);
}

void TWPRTFTextPaint::ScrollVertical(int kind, int position) {
  if (Printing()) return;
  // Line and page down run only while text extends below the view.
  const bool more = ScrollY + WindowHeightLayout < TextHeightValue;
  switch (kind) {
    case wpsLineUp: ScrollUp(16); break;
    case wpsLineDown: if (more) ScrollDown(16); break;
    case wpsPageUp: ScrollUp(WindowHeight); break;
    case wpsPageDown: if (more) ScrollDown(WindowHeight); break;
    case wpsTrack: {
      // The track case converts the difference, while the position case converts each side before
      // subtracting, so their rounding can differ.
      const int d = LayoutToScreen(position - ScrollY);
      if (d > 0) ScrollDown(d);
      else if (d < 0) ScrollUp(-d);
      break;
    }
    case wpsPosition: {
      const int d = LayoutToScreen(position) - LayoutToScreen(ScrollY);
      if (d > 0) ScrollDown(d);
      else if (d < 0) ScrollUp(-d);
      break;
    }
    case wpsTop: ScrollUp(LayoutToScreen(ScrollY)); break;
    // The large count relies on ScrollDown's limit to stop at the end of the text.
    case wpsBottom: ScrollDown(0xFFFFFF); break;
    default: break;
  }
}

void TWPRTFTextPaint::ScrollHorizontal(int kind, int position) {
  if (Printing()) return;
  // A page is three quarters of the window width, for example 600 of 800.
  const int step = WindowWidth - WindowWidth / 4;
  switch (kind) {
    case wpsLineUp: ScrollLeft(16); break;
    case wpsLineDown: ScrollRight(16); break;
    case wpsPageUp: ScrollLeft(step); break;
    case wpsPageDown: ScrollRight(step); break;
    case wpsTrack:
    case wpsPosition: {
      // position is positive while ScrollX is its negation: position 200 with ScrollX -50 gives
      // -150, which scrolls right.
      const int d = LayoutToScreen(-position - ScrollX);
      if (d < 0) ScrollRight(-d);
      else if (d > 0) ScrollLeft(d);
      break;
    }
    case wpsTop: ScrollLeft(LayoutToScreen(-ScrollX)); break;
    case wpsBottom: ScrollRight(0xFFFFFF); break;
    default: break;
  }
}

void TWPRTFTextPaint::PostUpdate(uint32_t bits) {
  if (Printing()) return;
  const bool wasPending = PendingUpdate != 0;
  PendingUpdate |= bits;
  // Only the first change after the word was taken notifies; later bits just pile up. With no
  // handler, UpdateOwed keeps later calls trying to notify.
  if (wasPending && !UpdateOwed) return;
  if (OnPostUpdate) {
    UpdateOwed = false;
    OnPostUpdate();
  } else {
    UpdateOwed = true;
  }
}

uint32_t TWPRTFTextPaint::TakePendingUpdate() {
  const uint32_t bits = PendingUpdate;
  // Clearing the word lets the next PostUpdate notify again.
  PendingUpdate = 0;
  return bits;
}
