// The general control properties by name: names and hints, visibility and
// place, tab order, fonts, colours, captions and texts, check boxes and
// buttons, bevels, style names, the Explorer-style button options and the
// event program pairs (rows of the table in objectpropsrows.h).
#include <QLineEdit>
#include <QValidator>

#include "controls/gauge.h"
#include "controls/libraryclasses.h"
#include "controls/menuitem.h"
#include "controls/sizegrip.h"
#include "controls/toolbar.h"
#include "controls/vocontrols.h"
#include "controls/vomemos.h"
#include "core/convert.h"
#include "core/statuscodes.h"
#include "memfiles/memeditor.h"
#include "runtime/mainwindow.h"
#include "runtime/runtime.h"
#include "screens/browseform.h"
#include "screens/objectprops.h"
#include "screens/objectpropsrows.h"
#include "screens/windowobjects.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

using namespace objprops;

namespace {

// ---- Small helpers of this family ----

VOControl* GeneralVo(QObject* o) { return AsVOControl(o); }

// Asks the direct parent to lay out its controls again, but only when that parent is a
// TVOToolSubPanel. A null widget or any other parent does nothing. Visibility, alignment and width
// changes call this so the sub panel closes or opens the gap.
void ArrangeSubPanelOf(QWidget* w) {
  if (auto* sub = qobject_cast<TVOToolSubPanel*>(w ? w->parentWidget() : nullptr)) sub->ArrangeControls();
}

// The frame a window is shown in (its MDI sub-window), else the widget itself.
QWidget* GeneralFrame(QWidget* w) { return IsWindow(w) ? WindowFrame(w) : w; }

// Controls that answer FONT, FONTSIZE, FONTSTYLE and FONTCOLOUR besides memos, which callers test
// first through MemoOf. Once this returns true, callers use PropFontOf's result without a null
// check. A type added here therefore needs a font that AsVOControl reaches.
bool PropIsFontControl(const QObject* o) {
  return Is<TVOButton, TVOPlainButton, TVONewButton, TVOCheckBox, TVODBCheckBox, TVOEdit, TVODBEdit, TVODBLabel, TVODBGrid,
            TVODBRadioGroup, TVORadioButton, TVOScrollPanel, TVODBComboBox, TVODBLookupCombo, TVODBLookupList, TVOComboBox,
            TVOTabSet, TVOTreeView, TVOTabSet32, TVOPageControl>(o) ||
         IsAnyLabel(o) || IsAnyPanel(o);
}

// Controls that answer COLOUR. Unlike the font list it takes images, memos and windows and leaves
// out buttons and tab controls.
bool PropIsColourControl(const QObject* o) {
  return Is<TVOCheckBox, TVODBCheckBox, TVOEdit, TVODBEdit, TVODBLabel, TVODBGrid, TVODBRadioGroup, TVORadioButton,
            TVOScrollPanel, TVODBImage, TVODBComboBox, TVODBLookupCombo, TVODBLookupList, TVOComboBox, TVOTreeView>(o) ||
         IsMemo(o) || IsAnyLabel(o) || IsAnyPanel(o) || IsWindow(o);
}

// The control's own font object, or nullptr for anything AsVOControl does not accept.
TVOFont* PropFontOf(QObject* o) {
  if (VOControl* vo = AsVOControl(o)) return vo->VoFont();
  return nullptr;
}

// Pushes a font colour into the widget's palette so Qt draws the text in it; the stored font
// colour alone does not repaint.
void PropApplyFontColour(QWidget* w, int colour) {
  QPalette p = w->palette();
  const int32_t rgb = ColourToRGB(colour);
  // ColourToRGB holds red in the low byte, green in the next and blue in the third. So 0x0000FF
  // gives QColor(255, 0, 0), pure red.
  const QColor qc(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  // Labels, edits and buttons draw text from different palette roles, so all three are set to
  // reach each kind.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, qc);
  w->setPalette(p);
}

// ---- NAME, HINT, ENABLED, VISIBLE, DYNAMICPOSITIONING ----

void SetName(Call& c) {
  // Windows have no NAME here, neither for writing nor for reading.
  if (IsWindow(c.Object)) return NoProperty(c);
  // ValidateObjectName returns the cleaned name, or empty when nothing is left or a sibling
  // component already has the name. The value is accepted only when it comes back unchanged. For
  // example, "1ABC" comes back as "ABC", so it is refused, and nothing is renamed.
  if (ValidateObjectName(c.Upper, c.Object) != c.Upper) return BadValue(c);
  // The upper-cased form is stored, so reading NAME afterwards gives upper case whatever case was
  // written.
  c.Object->setObjectName(c.Upper);
}
void GetName(Call& c) {
  // Non-window objects report Qt's object name as it stands, including names given outside
  // SetName.
  if (IsWindow(c.Object)) return NoProperty(c);
  c.Result = c.Object->objectName();
}

// Menu items have no widget, so both their status tip and tool tip take the hint. Anything else
// without a widget has no HINT.
void SetHint(Call& c) {
  if (c.Widget) c.Widget->setToolTip(c.Value);
  else if (auto* item = qobject_cast<TVOMenuItem*>(c.Object)) item->setStatusTip(c.Value), item->setToolTip(c.Value);
  else NoProperty(c);
}
// Widgets answer with the tool tip, menu items with the status tip. SetHint fills both with the
// same text, so a written hint reads back unchanged.
void GetHint(Call& c) {
  if (c.Widget) c.Result = c.Widget->toolTip();
  else if (auto* item = qobject_cast<TVOMenuItem*>(c.Object)) c.Result = item->statusTip();
  else NoProperty(c);
}

// The value is parsed before the object kind is checked. An unparseable value therefore stops the
// call even on an object without ENABLED, and nothing changes.
void SetEnabled(Call& c) {
  bool on = false;
  if (!YesNo(c, on)) return;
  if (c.Widget) c.Widget->setEnabled(on);
  else if (auto* item = qobject_cast<QAction*>(c.Object)) item->setEnabled(on);
  else NoProperty(c);
}
// Menu items and other actions answer through QAction because they have no widget.
void GetEnabled(Call& c) {
  if (c.Widget) c.Result = YN(c.Widget->isEnabled());
  else if (auto* item = qobject_cast<QAction*>(c.Object)) c.Result = YN(item->isEnabled());
  else NoProperty(c);
}

// Controls reached by AsVOControl go through VoSetVisible, which keeps the flag GetVisible reads
// first. Windows are refused, but only after the value has parsed.
void SetVisible(Call& c) {
  bool on = false;
  if (!YesNo(c, on)) return;
  if (IsWindow(c.Object)) return NoProperty(c);
  if (c.Widget) {
    // The sub panel is rearranged after the change in either branch, so a tool bar closes up
    // around a hidden control.
    if (VOControl* vo = GeneralVo(c.Object)) vo->VoSetVisible(on);
    else c.Widget->setVisible(on);
    ArrangeSubPanelOf(c.Widget);
  } else if (auto* item = qobject_cast<QAction*>(c.Object)) {
    item->setVisible(on);
  } else {
    NoProperty(c);
  }
}
// Windows can be read although they cannot be written. Plain widgets are judged by their frame's
// isHidden, not isVisible. So a control that is not itself hidden reads Yes even while its window
// is hidden.
void GetVisible(Call& c) {
  if (VOControl* vo = GeneralVo(c.Object)) c.Result = YN(vo->VoVisible());
  else if (c.Widget) c.Result = YN(!GeneralFrame(c.Widget)->isHidden());
  else if (auto* item = qobject_cast<QAction*>(c.Object)) c.Result = YN(item->isVisible());
  else NoProperty(c);
}

// Both arrays are indexed by the ControlTypes::TAlign value, which is cast straight from the
// index. They must keep the same six entries in the same order as each other and as that enum.
const char* const kPropAlignWords[] = {"OFF", "TOP", "BOTTOM", "LEFT", "RIGHT", "FULL"};
const char* const kPropAlignShown[] = {"Off", "Top", "Bottom", "Left", "Right", "Full"};

// The value must be one of the six upper-case words. Its index is stored as the "Align" property,
// and the widget is then placed once against its parent's current rectangle.
void SetDynamicPositioning(Call& c) {
  if (!IsControl(c.Object)) return NoProperty(c);
  int align = -1;
  // The words are all different, so at most one index matches; no early exit is needed.
  for (int i = 0; i < 6; ++i)
    if (c.Upper == QLatin1String(kPropAlignWords[i])) align = i;
  // Any other word, including an empty value, is refused before the property is touched.
  if (align < 0) return BadValue(c);
  c.Widget->setProperty("Align", QVariant::fromValue(ControlTypes::TAlign(align)));
  // Without a parent widget only the "Align" property is stored and the geometry stays as it is.
  if (QWidget* parent = c.Widget->parentWidget()) {
    const QRect r = c.Widget->geometry(), area = parent->rect();
    switch (align) {
      // TOP keeps the height and stretches to the parent's width at y 0. For a parent of 400 by
      // 300 and a widget 20 high, the result is (0, 0, 400, 20).
      case 1: c.Widget->setGeometry(0, 0, area.width(), r.height()); break;
      // BOTTOM keeps the height and sits on the parent's lower edge. With the same numbers the
      // result is (0, 280, 400, 20).
      case 2: c.Widget->setGeometry(0, area.height() - r.height(), area.width(), r.height()); break;
      case 3: c.Widget->setGeometry(0, 0, r.width(), area.height()); break;
      case 4: c.Widget->setGeometry(area.width() - r.width(), 0, r.width(), area.height()); break;
      // FULL fills the parent. OFF, index 0, falls to the default case and leaves the geometry
      // alone.
      case 5: c.Widget->setGeometry(area); break;
      default: break;
    }
  }
  ArrangeSubPanelOf(c.Widget);
}
void GetDynamicPositioning(Call& c) {
  if (!IsControl(c.Object)) return NoProperty(c);
  // An unset property reads as 0, and any value outside 0 to 5 is shown as "Off" too.
  const int align = c.Widget->property("Align").toInt();
  c.Result = QLatin1String(kPropAlignShown[align >= 0 && align < 6 ? align : 0]);
}

// ---- Place and size ----

void SetPlace(Call& c, bool left) {
  // Objects without a widget, such as menu items, have no place.
  if (!c.Widget) return NoProperty(c);
  int n = 0;
  if (!WholeNumber(c, n, true)) return;
  // VO controls move through their own setters; other widgets move as a whole frame. A window's
  // MDI sub-window moves, not the widget inside it.
  if (VOControl* vo = GeneralVo(c.Object)) left ? vo->VoSetLeft(n) : vo->VoSetTop(n);
  else {
    QWidget* f = GeneralFrame(c.Widget);
    left ? f->move(n, f->y()) : f->move(f->x(), n);
  }
}
// Windows report the frame's position within the MDI area, so reading matches what SetPlace moved.
void GetPlace(Call& c, bool left) {
  if (!c.Widget) return NoProperty(c);
  QWidget* f = GeneralFrame(c.Widget);
  c.Result = QString::number(left ? f->x() : f->y());
}

// WholeNumber takes false here and true for places, so sizes and places are parsed under different
// rules.
void SetSize(Call& c, bool width) {
  if (!c.Widget) return NoProperty(c);
  int n = 0;
  if (!WholeNumber(c, n, false)) return;
  auto* panel = qobject_cast<TVOPanel*>(c.Object);
  // A panel records its bounds both before and after the resize, around the actual size change.
  if (panel) panel->RememberBounds();
  if (VOControl* vo = GeneralVo(c.Object)) width ? vo->VoSetWidth(n) : vo->VoSetHeight(n);
  else {
    QWidget* f = GeneralFrame(c.Widget);
    width ? f->resize(n, f->height()) : f->resize(f->width(), n);
  }
  if (panel) {
    panel->RememberBounds();
    // Only a width change rearranges a tool sub panel; a height change does not.
    if (width) ArrangeSubPanelOf(c.Widget);
  }
}
void GetSize(Call& c, bool width) {
  if (!c.Widget) return NoProperty(c);
  QWidget* f = GeneralFrame(c.Widget);
  c.Result = QString::number(width ? f->width() : f->height());
}
// A panel whose original bounds are marked Saved reports them. Any other object, or a panel
// without saved bounds, reports its current size as WIDTH or HEIGHT would.
void GetDesignSize(Call& c, bool width) {
  if (!c.Widget) return NoProperty(c);
  if (auto* panel = qobject_cast<TVOPanel*>(c.Object)) {
    const TOriginalGeometry g = panel->GetOriginalBounds();
    if (g.Saved) return void(c.Result = QString::number(width ? g.Width : g.Height));
  }
  GetSize(c, width);
}

// ---- Tab order ----

// The windowed siblings in focus-chain order.
QList<QWidget*> PropTabSiblings(QWidget* w) {
  // The widget alone is returned when it has no parent, which makes SetTabSequence a no-op and
  // GetTabSequence answer 0.
  QList<QWidget*> out;
  QWidget* parent = w->parentWidget();
  if (!parent) return {w};
  const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Walks the focus chain from the parent and keeps direct children that are windowed controls, in
  // chain order. The walk stops on returning to the parent, at a null link, or once as many
  // entries as direct children are collected.
  for (QWidget* next = parent->nextInFocusChain(); next && next != parent && out.size() < children.size();
       next = next->nextInFocusChain())
    if (next->parentWidget() == parent && IsWindowedControl(next) && !out.contains(next)) out << next;
  // Windowed children the chain walk did not reach are appended in child order, so every windowed
  // sibling gets a position.
  for (QWidget* child : children)
    if (IsWindowedControl(child) && !out.contains(child)) out << child;
  return out;
}

// n is a zero-based place among the windowed siblings. The widget is taken out and reinserted at
// n, or last when n is too large. Then each neighbouring pair is chained with setTabOrder. For
// example, with [A, B, C, D], setting D to 1 gives [A, D, B, C].
void SetTabSequence(Call& c) {
  if (!IsWindowedControl(c.Object)) return NoProperty(c);
  int n = 0;
  if (!WholeNumber(c, n, false)) return;
  QList<QWidget*> order = PropTabSiblings(c.Widget);
  order.removeAll(c.Widget);
  order.insert(std::min<qsizetype>(n, order.size()), c.Widget);
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}
void GetTabSequence(Call& c) {
  if (!IsWindowedControl(c.Object)) return NoProperty(c);
  // indexOf gives -1 when the widget is not among the siblings; that case is shown as 0.
  c.Result = QString::number(std::max<qsizetype>(0, PropTabSiblings(c.Widget).indexOf(c.Widget)));
}

void SetInTabSequence(Call& c) {
  if (!IsWindowedControl(c.Object)) return NoProperty(c);
  bool on = false;
  if (!YesNo(c, on)) return;
  // StrongFocus includes tab focus and ClickFocus drops it, so a control taken out of the sequence
  // still takes focus when clicked.
  c.Widget->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}
void GetInTabSequence(Call& c) {
  if (!IsWindowedControl(c.Object)) return NoProperty(c);
  // Only the TabFocus bit is tested. A control left at NoFocus by PropHoldReadOnly therefore also
  // reads No here.
  c.Result = YN(c.Widget->focusPolicy() & Qt::TabFocus);
}

// ---- READONLY, BORDER ----

// Controls with no read-only state of their own ignore the mouse and the keyboard.
void PropHoldReadOnly(QWidget* w, bool on) {
  // GetReadOnly reads this property back for the kinds that come through here. It reads No until
  // the property has been set.
  w->setProperty("VoReadOnly", on);
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    // Item views stay usable for scrolling while read-only; only editing is switched off.
    view->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // A lookup list also loses its selection while read-only; leaving read-only restores single
    // selection.
    if (Is<TVODBLookupList>(w)) view->setSelectionMode(on ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    return;
  }
  // Other widgets stop taking mouse and focus altogether. Leaving read-only sets StrongFocus
  // whatever the policy was before, so an earlier INTABSEQUENCE No is undone.
  w->setAttribute(Qt::WA_TransparentForMouseEvents, on);
  w->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
}

// The read-only mode of a document window: no editing, no menu, no tool bar.
void PropDocumentReadOnly(TSysWPEditForm* form, bool on) {
  // The editor, the "VoReadOnly" property, every menu bar and the context menu follow the same
  // flag.
  form->SysWPEditor->SetReadOnly(on);
  form->setProperty("VoReadOnly", on);
  for (QMenuBar* bar : form->findChildren<QMenuBar*>()) bar->setVisible(!on);
  form->setContextMenuPolicy(on ? Qt::NoContextMenu : Qt::DefaultContextMenu);
}

// The value is parsed before the kind. The first matching branch wins: edits, then memos, grids,
// the data-aware group, document windows and program editors.
void SetReadOnly(Call& c) {
  bool on = false;
  if (!YesNo(c, on)) return;
  QObject* o = c.Object;
  if (auto* e = qobject_cast<QLineEdit*>(o); e && Is<TVOEdit, TVODBEdit>(o)) e->setReadOnly(on);
  else if (TWPCustomRichText* m = MemoOf(o)) m->SetReadOnly(on);
  else if (auto* grid = qobject_cast<TVODBGrid*>(o)) {
    grid->SetReadOnly(on);
    // A grid also clears or sets its dgEditing option. Turning read-only off therefore turns
    // editing on even if it was off before.
    auto options = grid->GetOptions();
    options.setFlag(ControlTypes::dgEditing, !on);
    grid->SetOptions(options);
  } else if (Is<TVODBCheckBox, TVODBRadioGroup, TVODBImage, TVODBComboBox, TVODBLookupCombo, TVODBLookupList, TVOTreeView>(o))
    PropHoldReadOnly(c.Widget, on);
  else if (auto* doc = qobject_cast<TSysWPEditForm*>(o)) PropDocumentReadOnly(doc, on);
  else if (auto* prog = qobject_cast<TSysProgEditForm*>(o)) prog->Editor->SetReadOnly(on);
  else NoProperty(c);
}
// Each kind reads the same state its SetReadOnly branch wrote. The data-aware group reads the
// property set by PropHoldReadOnly.
void GetReadOnly(Call& c) {
  QObject* o = c.Object;
  if (auto* e = qobject_cast<QLineEdit*>(o); e && Is<TVOEdit, TVODBEdit>(o)) c.Result = YN(e->isReadOnly());
  else if (TWPCustomRichText* m = MemoOf(o)) c.Result = YN(m->GetReadOnly());
  else if (auto* grid = qobject_cast<TVODBGrid*>(o)) c.Result = YN(grid->GetReadOnly());
  else if (Is<TVODBCheckBox, TVODBRadioGroup, TVODBImage, TVODBComboBox, TVODBLookupCombo, TVODBLookupList, TVOTreeView>(o))
    c.Result = YN(o->property("VoReadOnly").toBool());
  else if (auto* doc = qobject_cast<TSysWPEditForm*>(o)) c.Result = YN(doc->SysWPEditor->GetReadOnly());
  else if (auto* prog = qobject_cast<TSysProgEditForm*>(o)) c.Result = YN(prog->Editor->GetReadOnly());
  else NoProperty(c);
}

void SetBorder(Call& c) {
  // Only ON and OFF are accepted. The value is checked before the kind, so a bad value is refused
  // even on objects without BORDER.
  if (c.Upper != QLatin1String("ON") && c.Upper != QLatin1String("OFF")) return BadValue(c);
  const bool on = c.Upper == QLatin1String("ON");
  QObject* o = c.Object;
  if (auto* e = qobject_cast<QLineEdit*>(o); e && Is<TVOEdit, TVODBEdit>(o)) e->setFrame(on);
  else if (TWPCustomRichText* m = MemoOf(o)) m->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
  else if (auto* scroll = qobject_cast<TVOScrollPanel*>(o)) scroll->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
  else if (auto* panel = qobject_cast<TSizeGripPanel*>(o)) panel->BevelOuter = on ? ControlTypes::bvRaised : ControlTypes::bvNone;
  else if (IsAnyPanel(o)) c.Widget->setProperty("VoBorder", on);
  else return NoProperty(c);
  // Stored on every object that got past the branches. GetBorder consults it only for panels
  // outside the first four kinds.
  o->setProperty("VoBorder", on);
}
void GetBorder(Call& c) {
  QObject* o = c.Object;
  bool on = false;
  if (auto* e = qobject_cast<QLineEdit*>(o); e && Is<TVOEdit, TVODBEdit>(o)) on = e->hasFrame();
  else if (TWPCustomRichText* m = MemoOf(o)) on = m->frameShape() != QFrame::NoFrame;
  else if (auto* scroll = qobject_cast<TVOScrollPanel*>(o)) on = scroll->frameShape() != QFrame::NoFrame;
  else if (auto* panel = qobject_cast<TSizeGripPanel*>(o)) on = panel->BevelOuter != ControlTypes::bvNone;
  else if (IsAnyPanel(o)) on = o->property("VoBorder").toBool();
  else return NoProperty(c);
  // BORDER answers "On" or "Off", not the YN form used for the yes-no properties.
  c.Result = on ? QStringLiteral("On") : QStringLiteral("Off");
}

// ---- Fonts and colours ----

void SetFont(Call& c) {
  // A memo changes the font at its current position and is refreshed to show it. Font names are
  // cut to 255 characters in both branches.
  if (TWPCustomRichText* m = MemoOf(c.Object)) {
    m->GetCurrentFont()->SetName(c.Value.left(255));
    return m->Refresh();
  }
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  PropFontOf(c.Object)->SetName(c.Value.left(255));
}
void GetFont(Call& c) {
  if (TWPCustomRichText* m = MemoOf(c.Object)) return void(c.Result = m->GetCurrentFont()->Name());
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  c.Result = PropFontOf(c.Object)->GetName();
}

// The number is parsed before memos are tested, so a bad size is refused on memos too.
void SetFontSize(Call& c) {
  int n = 0;
  if (!WholeNumber(c, n, false)) return;
  if (TWPCustomRichText* m = MemoOf(c.Object)) {
    m->GetCurrentFont()->SetSize(n);
    return m->Refresh();
  }
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  PropFontOf(c.Object)->SetSize(n);
}
void GetFontSize(Call& c) {
  // Font sizes may be held negative; std::abs reports them as positive, so -12 reads as 12.
  if (TWPCustomRichText* m = MemoOf(c.Object)) return void(c.Result = QString::number(std::abs(m->GetCurrentFont()->Size())));
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  c.Result = QString::number(std::abs(PropFontOf(c.Object)->GetSize()));
}

void SetFontStyle(Call& c) {
  int styles = 0;
  // FontStyleValue gives a set of fs bits; a failed parse changes nothing.
  if (!FontStyleValue(c, styles)) return;
  if (TWPCustomRichText* m = MemoOf(c.Object)) {
    // Only the four style bits this property knows are cleared from the memo's current font. Its
    // other style bits survive. So writing bold to a bold italic, highlighted font leaves bold
    // plus the highlight.
    WrtStyle s = m->GetCurrentFont()->Style() & ~WrtStyle(afsBold | afsItalic | afsUnderline | afsStrikeOut);
    if (styles & fsBold) s |= afsBold;
    if (styles & fsItalic) s |= afsItalic;
    if (styles & fsUnderline) s |= afsUnderline;
    if (styles & fsStrikeOut) s |= afsStrikeOut;
    m->GetCurrentFont()->SetStyle(s);
    return m->Refresh();
  }
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  // The fs bits go straight into TFontStyles for other controls, so both use the same bit layout.
  PropFontOf(c.Object)->SetStyle(ControlTypes::TFontStyles(styles));
}
void GetFontStyle(Call& c) {
  if (TWPCustomRichText* m = MemoOf(c.Object)) {
    const WrtStyle s = m->GetCurrentFont()->Style();
    int styles = 0;
    if (s & afsBold) styles |= fsBold;
    if (s & afsItalic) styles |= fsItalic;
    if (s & afsUnderline) styles |= fsUnderline;
    if (s & afsStrikeOut) styles |= fsStrikeOut;
    // The memo's afs bits are mapped back to fs bits so that memos and other controls share
    // FontStylesToText.
    return void(c.Result = FontStylesToText(styles));
  }
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  c.Result = FontStylesToText(int(PropFontOf(c.Object)->GetStyle()));
}

void SetFontColour(Call& c) {
  // ColourValue gives a number for any text, so there is no bad-value case here. It is computed
  // before the kind check.
  const int colour = ColourValue(c.Value);
  if (TWPCustomRichText* m = MemoOf(c.Object)) {
    m->GetCurrentFont()->SetColor(colour);
    return m->Refresh();
  }
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  // The font keeps the colour for reading back, and the palette makes it visible.
  PropFontOf(c.Object)->Color = colour;
  PropApplyFontColour(c.Widget, colour);
}
void GetFontColour(Call& c) {
  if (TWPCustomRichText* m = MemoOf(c.Object)) {
    const TColor colour = m->GetCurrentFont()->Color();
    // A memo font with clNone is reported as colour 0.
    return void(c.Result = ColourValueToName(colour == TWPFont::clNone ? 0 : colour));
  }
  if (!PropIsFontControl(c.Object)) return NoProperty(c);
  c.Result = ColourValueToName(PropFontOf(c.Object)->Color);
}

void SetColour(Call& c) {
  const int colour = ColourValue(c.Value);
  if (!PropIsColourControl(c.Object)) return NoProperty(c);
  // A grid keeps its own colour and returns before the background is touched. A screen window
  // stores it in Color and also gets the widget background.
  if (auto* grid = qobject_cast<TVODBGrid*>(c.Object)) return grid->SetColor(colour);
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) form->Color = colour;
  SetBackgroundColour(c.Widget, colour);
}
void GetColour(Call& c) {
  if (!PropIsColourControl(c.Object)) return NoProperty(c);
  if (auto* grid = qobject_cast<TVODBGrid*>(c.Object)) return void(c.Result = ColourValueToName(grid->GetColor()));
  // Screen windows answer from their stored Color, not from the widget background.
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) return void(c.Result = ColourValueToName(form->Color));
  c.Result = ColourValueToName(BackgroundColour(c.Widget));
}

// ---- TEXT ----

void SetText(Call& c) {
  QObject* o = c.Object;
  const QString& v = c.Value;
  // Edits take the text as typed. Combo boxes are split below by whether they are editable.
  if (auto* e = qobject_cast<QLineEdit*>(o); e && Is<TVOEdit, TVODBEdit>(o)) e->setText(v);
  else if (auto* combo = qobject_cast<TVOComboBox*>(o)) {
    // An editable combo takes the text as its edit text. A fixed list selects the item that
    // matches exactly, case included. No match gives index -1 and clears the choice, so "red"
    // against items "Red" and "Blue" selects nothing.
    if (combo->isEditable()) combo->setEditText(v);
    else combo->setCurrentIndex(combo->findText(v, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  } else if (auto* dbCombo = qobject_cast<TVODBComboBox*>(o)) {
    if (dbCombo->isEditable()) dbCombo->setEditText(v);
    else dbCombo->setCurrentIndex(dbCombo->findText(v, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  } else if (auto* b = qobject_cast<QAbstractButton*>(o); b && Is<TVOCheckBox, TVOButton, TVOPlainButton, TVORadioButton, TVODBCheckBox, TVONewButton>(o))
    b->setText(v);
  else if (auto* label = qobject_cast<VOLabelBase*>(o); label && IsAnyLabel(o)) label->SetCaption(v);
  else if (auto* panel = qobject_cast<TSizeGripPanel*>(o)) panel->SetCaption(v);
  else if (IsAnyPanel(o)) o->setProperty("Caption", v);
  else if (TWPCustomRichText* m = MemoOf(o)) m->SetTextBuf(v);
  else if (auto* item = qobject_cast<TVOMenuItem*>(o)) item->setText(v);
  else if (IsWindow(o)) c.Widget->setWindowTitle(v);
  else NoProperty(c);
}
// Reading also serves TVODBLookupCombo through currentText, a kind SetText has no branch for.
void GetText(Call& c) {
  QObject* o = c.Object;
  if (auto* e = qobject_cast<QLineEdit*>(o); e && Is<TVOEdit, TVODBEdit>(o)) c.Result = e->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(o); b && Is<TVOCheckBox, TVOButton, TVOPlainButton, TVONewButton, TVORadioButton, TVODBCheckBox>(o))
    c.Result = b->text();
  else if (auto* label = qobject_cast<VOLabelBase*>(o); label && IsAnyLabel(o)) c.Result = label->text();
  else if (auto* panel = qobject_cast<TSizeGripPanel*>(o)) c.Result = panel->GetCaption();
  else if (IsAnyPanel(o)) c.Result = o->property("Caption").toString();
  else if (auto* combo = qobject_cast<QComboBox*>(o); combo && Is<TVODBComboBox, TVOComboBox, TVODBLookupCombo>(o))
    c.Result = combo->currentText();
  else if (auto* item = qobject_cast<TVOMenuItem*>(o)) c.Result = item->text();
  else if (IsWindow(o)) c.Result = c.Widget->windowTitle();
  else if (TWPCustomRichText* m = MemoOf(o)) c.Result = m->GetText().left(254);
  else NoProperty(c);
}

// ---- CHECKED, CASE, DEFAULT ----

void SetChecked(Call& c) {
  // The value is parsed first. Check boxes and radio buttons take it directly; a menu item is made
  // checkable first so the mark can show.
  bool on = false;
  if (!YesNo(c, on)) return;
  if (auto* b = qobject_cast<QAbstractButton*>(c.Object); b && Is<TVOCheckBox, TVODBCheckBox, TVORadioButton>(c.Object))
    b->setChecked(on);
  else if (auto* item = qobject_cast<TVOMenuItem*>(c.Object)) item->setCheckable(true), item->setChecked(on);
  else NoProperty(c);
}
void GetChecked(Call& c) {
  // A menu item that was never made checkable reads No.
  if (auto* b = qobject_cast<QAbstractButton*>(c.Object); b && Is<TVOCheckBox, TVODBCheckBox, TVORadioButton>(c.Object))
    c.Result = YN(b->isChecked());
  else if (auto* item = qobject_cast<TVOMenuItem*>(c.Object)) c.Result = YN(item->isChecked());
  else NoProperty(c);
}

// The character case of an edit's input: what is typed is turned as it comes.
class PropEditCaseValidator final : public QValidator {
 public:
  // The validator is parented to the edit, so it lives as long as the edit does.
  PropEditCaseValidator(QObject* parent, bool upper) : QValidator(parent), upper_(upper) {}
  // Every input is accepted after being turned to upper or lower case in place, so nothing typed
  // is ever refused, only changed.
  State validate(QString& input, int&) const override {
    input = upper_ ? input.toUpper() : input.toLower();
    return Acceptable;
  }
  // Lets GetCase tell UPPER from LOWER without keeping a separate flag.
  bool Upper() const { return upper_; }

 private:
  bool upper_;
};

// MIXED removes the validator and UPPER or LOWER installs a new one. Any other word is refused and
// the validator stays as it was.
void SetCase(Call& c) {
  auto* e = qobject_cast<QLineEdit*>(c.Object);
  if (!e || !Is<TVOEdit, TVODBEdit>(c.Object)) return NoProperty(c);
  if (c.Upper == QLatin1String("MIXED")) e->setValidator(nullptr);
  else if (c.Upper == QLatin1String("UPPER") || c.Upper == QLatin1String("LOWER"))
    e->setValidator(new PropEditCaseValidator(e, c.Upper == QLatin1String("UPPER")));
  else BadValue(c);
}
void GetCase(Call& c) {
  auto* e = qobject_cast<QLineEdit*>(c.Object);
  if (!e || !Is<TVOEdit, TVODBEdit>(c.Object)) return NoProperty(c);
  // A validator of any other class does not cast, so that edit reads MIXED, the same as one with
  // no validator.
  const auto* v = dynamic_cast<const PropEditCaseValidator*>(e->validator());
  c.Result = !v ? QStringLiteral("MIXED") : v->Upper() ? QStringLiteral("UPPER") : QStringLiteral("LOWER");
}

// The value is parsed before the kind; only standard and plain buttons become the default button.
void SetDefault(Call& c) {
  bool on = false;
  if (!YesNo(c, on)) return;
  auto* b = qobject_cast<QPushButton*>(c.Object);
  if (!b || !Is<TVOButton, TVOPlainButton>(c.Object)) return NoProperty(c);
  b->setDefault(on);
}
void GetDefault(Call& c) {
  auto* b = qobject_cast<QPushButton*>(c.Object);
  if (!b || !Is<TVOButton, TVOPlainButton>(c.Object)) return NoProperty(c);
  c.Result = YN(b->isDefault());
}

// ---- Bevels ----

void SetBevelStyle(Call& c) {
  auto* bevel = qobject_cast<TBevel*>(c.Object);
  if (!bevel) return NoProperty(c);
  if (c.Upper == QLatin1String("RAISED")) bevel->setFrameShadow(QFrame::Raised);
  else if (c.Upper == QLatin1String("LOWERED")) bevel->setFrameShadow(QFrame::Sunken);
  else BadValue(c);
}
void GetBevelStyle(Call& c) {
  auto* bevel = qobject_cast<TBevel*>(c.Object);
  if (!bevel) return NoProperty(c);
  // Any shadow other than Raised, including one never set by STYLE, reads as "Lowered".
  c.Result = bevel->frameShadow() == QFrame::Raised ? QStringLiteral("Raised") : QStringLiteral("Lowered");
}

// The index is stored as "VoShape". Both arrays must keep the same order, as reading relies on the
// index alone.
const char* const kPropShapeWords[] = {"BOX", "FRAME", "TOPLINE", "BOTTOMLINE", "LEFTLINE", "RIGHTLINE"};
const char* const kPropShapeShown[] = {"Box", "Frame", "TopLine", "BottomLine", "LeftLine", "RightLine"};

void SetBevelShape(Call& c) {
  auto* bevel = qobject_cast<TBevel*>(c.Object);
  if (!bevel) return NoProperty(c);
  for (int i = 0; i < 6; ++i) {
    if (c.Upper != QLatin1String(kPropShapeWords[i])) continue;
    bevel->setProperty("VoShape", i);
    // Index 0 gives Box, 1 Panel, 2 and 3 HLine, and 4 and 5 VLine. TOPLINE and BOTTOMLINE
    // therefore draw alike and are told apart only by "VoShape". LEFTLINE stores 4, draws VLine
    // and reads back "LeftLine".
    bevel->setFrameShape(i == 0 ? QFrame::Box : i == 1 ? QFrame::Panel : i < 4 ? QFrame::HLine : QFrame::VLine);
    return;
  }
  BadValue(c);
}
void GetBevelShape(Call& c) {
  auto* bevel = qobject_cast<TBevel*>(c.Object);
  if (!bevel) return NoProperty(c);
  // A bevel never given a SHAPE reads 0, shown as "Box", whatever frame it actually has.
  const int i = bevel->property("VoShape").toInt();
  c.Result = QLatin1String(kPropShapeShown[i >= 0 && i < 6 ? i : 0]);
}

// ---- Styles ----

bool PropHasVoParams(const QObject* o) { return AsVOControl(const_cast<QObject*>(o)) || Is<TVOMenuItem>(o); }

// A changed style parameter is applied by restyling every screen, not only the control that
// changed.
void PropReapplyAllStyles() { ReapplyScreenStyles(); }

// Only screen windows have STYLESHEET; the name is stored and the styles are applied at once.
void SetStyleSheet(Call& c) {
  auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object);
  if (!form) return NoProperty(c);
  form->StyleSheetName = c.Value;
  form->ApplyStyles();
}
void GetStyleSheet(Call& c) {
  auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object);
  if (!form) return NoProperty(c);
  c.Result = form->StyleSheetName;
}

// Screen windows keep their own style name. Other windows are refused. Controls and menu items
// store a "STYLE NAME" parameter and then all screens are restyled.
void SetStyleName(Call& c) {
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) {
    form->StyleName = c.Value;
    return form->ApplyStyles();
  }
  if (IsWindow(c.Object) || !PropHasVoParams(c.Object)) return NoProperty(c);
  SetControlParam(c.Object, QStringLiteral("STYLE NAME"), c.Value);
  PropReapplyAllStyles();
}
void GetStyleName(Call& c) {
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) return void(c.Result = form->StyleName);
  if (IsWindow(c.Object) || !PropHasVoParams(c.Object)) return NoProperty(c);
  c.Result = GetControlStyleName(c.Object);
}

template <class... T>
void SetStyleEntry(Call& c, const char* key) {
  if (!Is<T...>(c.Object)) return NoProperty(c);
  SetControlParam(c.Object, QLatin1String(key), c.Value);
  PropReapplyAllStyles();
}
template <class... T>
void GetStyleEntry(Call& c, const char* key) {
  if (!Is<T...>(c.Object)) return NoProperty(c);
  c.Result = GetControlStyleName(c.Object, QLatin1String(key));
}

// ---- Explorer-style button options: kept on the button, DOWN is its pressed state ----

void SetNewButtonFlag(Call& c, const char* key) {
  // The kind is checked before the value. Each flag is kept as a dynamic property of the same
  // name, and the getter reads it back.
  auto* b = qobject_cast<TVONewButton*>(c.Object);
  if (!b) return NoProperty(c);
  bool on = false;
  if (!YesNo(c, on)) return;
  // DOWN also makes the button checkable and sets its checked state, so the button shows as
  // pressed.
  if (qstrcmp(key, "Down") == 0) {
    b->setCheckable(true);
    b->setChecked(on);
  }
  b->setProperty(key, on);
}
void GetNewButtonFlag(Call& c, const char* key) {
  auto* b = qobject_cast<TVONewButton*>(c.Object);
  if (!b) return NoProperty(c);
  // DOWN reads the button's checked state, which follows clicks as well. The other flags read
  // their stored property, and an unset one reads No.
  c.Result = YN(qstrcmp(key, "Down") == 0 ? b->isChecked() : b->property(key).toBool());
}

// ---- Event program pairs ----

struct PairRule {
  const char* Event;  // the pair's event name on the controls
  bool (*SetOn)(const QObject*);
  bool (*GetOn)(const QObject*);
};

// Kinds on which CLICKPROG and CLICKLABEL can be written, and CLICKLABEL read.
bool ClickSetters(const QObject* o) {
  return Is<TVOCheckBox, TVOLabel, TVODBLabel, TVODBCheckBox, TVORadioButton, TVOButton, TVOPlainButton, TVONewButton,
            TVODBRadioGroup, TVOMenuItem, TVODBComboBox, TVODBLookupCombo, TVODBLookupList, TVOComboBox, TVOTabSet>(o);
}
// Reading CLICKPROG is also allowed on list boxes and images, which do not allow writing it.
bool ClickProgReaders(const QObject* o) { return ClickSetters(o) || Is<TVODBListBox, TVOListBox, TVOImage>(o); }
bool DblClickOn(const QObject* o) { return Is<TVOEdit, TVODBEdit, TVOImage, TVODBImage, TVOTreeView, TVODBGrid>(o); }
bool EnterExitOn(const QObject* o) {
  return Is<TVOEdit, TVODBEdit, TVOImage, TVODBImage, TVODBGrid, TVODBComboBox, TVODBLookupCombo, TVODBLookupList,
            TVOComboBox, TVODBRadioGroup, TVOTreeView>(o) ||
         IsMemo(o);
}
bool KeyOn(const QObject* o) { return Is<TVOEdit, TVODBEdit, TVOImage, TVODBImage, TVODBGrid, TVOTreeView>(o) || IsMemo(o); }
bool TabChangeOn(const QObject* o) { return Is<TVOTabSet32, TVOPageControl>(o); }
bool GridOnly(const QObject* o) { return Is<TVODBGrid>(o); }

// The screen window's own pairs by the property's stem.
QString* PropScreenPairMember(TSysDBBrowseForm* form, const QString& stem, bool prog) {
  // Screen windows answer BEFORE, AFTER, OPEN and CLOSE from their own members. Any other stem
  // gives nullptr, which callers report as no property.
  if (stem == QLatin1String("BEFORE")) return prog ? &form->BeforeProg : &form->BeforeLabel;
  if (stem == QLatin1String("AFTER")) return prog ? &form->AfterProg : &form->AfterLabel;
  if (stem == QLatin1String("OPEN")) return prog ? &form->OpenProg : &form->OpenLabel;
  if (stem == QLatin1String("CLOSE")) return prog ? &form->CloseProg : &form->CloseLabel;
  return nullptr;
}

// The stem of a pair property ("CLICK" of CLICKPROG) and which member it names.
void PropSplitPairName(const QString& name, QString& stem, bool& prog) {
  // "PROG" is four characters and "LABEL" five, and every pair row ends in one of them. So
  // "CLICKPROG" gives stem "CLICK" with prog true, and "DBLCLICKLABEL" gives "DBLCLICK" with prog
  // false.
  prog = name.endsWith(QLatin1String("PROG"));
  stem = name.left(name.size() - (prog ? 4 : 5));
}

// The control event of a stem on an object ("" when none).
QString PropPairEvent(const QString& stem, const QObject* o, bool setting, bool prog) {
  // Only CLICK depends on whether the call writes or reads, and on which half is named. Every
  // other stem gives the same event for both.
  if (stem == QLatin1String("CLICK")) {
    const bool allowed = setting ? ClickSetters(o) : (prog ? ClickProgReaders(o) : ClickSetters(o));
    return allowed ? QStringLiteral("Click") : QString();
  }
  if (stem == QLatin1String("DBLCLICK")) return DblClickOn(o) ? QStringLiteral("DblClick") : QString();
  if (stem == QLatin1String("BEFORE")) return EnterExitOn(o) ? QStringLiteral("Enter") : QString();
  if (stem == QLatin1String("AFTER")) return EnterExitOn(o) ? QStringLiteral("Exit") : QString();
  if (stem == QLatin1String("KEYPRESS")) return KeyOn(o) ? QStringLiteral("Key") : QString();
  if (stem == QLatin1String("CHANGE")) {
    // CHANGE maps to different events by kind: "Change" on tree views and "PageChanged" on
    // notebooks.
    if (Is<TVOTreeView>(o)) return QStringLiteral("Change");
    if (Is<TVONoteBook>(o)) return QStringLiteral("PageChanged");
    return {};
  }
  if (stem == QLatin1String("BEFORECHANGE")) return TabChangeOn(o) ? QStringLiteral("BeforeChange") : QString();
  if (stem == QLatin1String("AFTERCHANGE")) return TabChangeOn(o) ? QStringLiteral("AfterChange") : QString();
  if (stem == QLatin1String("COLENTER")) return GridOnly(o) ? QStringLiteral("ColEnter") : QString();
  if (stem == QLatin1String("COLEXIT")) return GridOnly(o) ? QStringLiteral("ColExit") : QString();
  if (stem == QLatin1String("EDITBUTTONCLICK")) return GridOnly(o) ? QStringLiteral("EditButtonClick") : QString();
  return {};
}

void SetPair(Call& c) {
  QString stem;
  bool prog = false;
  PropSplitPairName(c.Name, stem, prog);
  // Screen windows are answered from their members before any control event is looked up.
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) {
    QString* member = PropScreenPairMember(form, stem, prog);
    if (!member) return NoProperty(c);
    *member = c.Value;
    return;
  }
  const QString event = PropPairEvent(stem, c.Object, true, prog);
  // The object must both be of a kind that has the event and actually have that event pair.
  if (event.isEmpty() || !HasEventPair(c.Object, event)) return NoProperty(c);
  // The pair is read, one half replaced and written back whole, so setting CLICKPROG leaves the
  // click label as it was.
  VOEventPair pair = EventPairOf(c.Object, event);
  (prog ? pair.Prog : pair.Label) = c.Value;
  SetEventPair(c.Object, event, pair);
}
void GetPair(Call& c) {
  QString stem;
  bool prog = false;
  PropSplitPairName(c.Name, stem, prog);
  if (auto* form = qobject_cast<TSysDBBrowseForm*>(c.Object)) {
    QString* member = PropScreenPairMember(form, stem, prog);
    if (!member) return NoProperty(c);
    c.Result = *member;
    return;
  }
  // Reading passes false for writing, which lets CLICKPROG be read on list boxes and images.
  const QString event = PropPairEvent(stem, c.Object, false, prog);
  if (event.isEmpty() || !HasEventPair(c.Object, event)) return NoProperty(c);
  const VOEventPair pair = EventPairOf(c.Object, event);
  c.Result = prog ? pair.Prog : pair.Label;
}

void SetAllowChange(Call& c) {
  bool on = false;
  if (!YesNo(c, on)) return;
  // Only the two tab kinds hold AllowChange; the value is parsed before the kind is checked.
  if (auto* t = qobject_cast<TVOTabSet32*>(c.Object)) t->AllowChange = on;
  else if (auto* p = qobject_cast<TVOPageControl*>(c.Object)) p->AllowChange = on;
  else NoProperty(c);
}
void GetAllowChange(Call& c) {
  if (auto* t = qobject_cast<TVOTabSet32*>(c.Object)) c.Result = YN(t->AllowChange);
  else if (auto* p = qobject_cast<TVOPageControl*>(c.Object)) c.Result = YN(p->AllowChange);
  else NoProperty(c);
}

// Each stem yields a PROG row and a LABEL row, both handled by SetPair and GetPair, which split
// the name themselves. So "CLICK" gives "CLICKPROG" and "CLICKLABEL".
#define VO_PAIR_ROWS(STEM) {STEM "PROG", Match::Exact, SetPair, GetPair}, {STEM "LABEL", Match::Exact, SetPair, GetPair}

// Names are matched exactly in upper case. DESIGNWIDTH and DESIGNHEIGHT have no setter, and TOP,
// LEFT, WIDTH and HEIGHT share two functions told apart by a flag.
const Row kGeneralRows[] = {
    {"NAME", Match::Exact, SetName, GetName},
    {"HINT", Match::Exact, SetHint, GetHint},
    {"ENABLED", Match::Exact, SetEnabled, GetEnabled},
    {"VISIBLE", Match::Exact, SetVisible, GetVisible},
    {"DYNAMICPOSITIONING", Match::Exact, SetDynamicPositioning, GetDynamicPositioning},
    {"TOP", Match::Exact, [](Call& c) { SetPlace(c, false); }, [](Call& c) { GetPlace(c, false); }},
    {"LEFT", Match::Exact, [](Call& c) { SetPlace(c, true); }, [](Call& c) { GetPlace(c, true); }},
    {"WIDTH", Match::Exact, [](Call& c) { SetSize(c, true); }, [](Call& c) { GetSize(c, true); }},
    {"HEIGHT", Match::Exact, [](Call& c) { SetSize(c, false); }, [](Call& c) { GetSize(c, false); }},
    {"DESIGNWIDTH", Match::Exact, nullptr, [](Call& c) { GetDesignSize(c, true); }},
    {"DESIGNHEIGHT", Match::Exact, nullptr, [](Call& c) { GetDesignSize(c, false); }},
    {"TABSEQUENCE", Match::Exact, SetTabSequence, GetTabSequence},
    {"INTABSEQUENCE", Match::Exact, SetInTabSequence, GetInTabSequence},
    {"READONLY", Match::Exact, SetReadOnly, GetReadOnly},
    {"BORDER", Match::Exact, SetBorder, GetBorder},
    {"TEXT", Match::Exact, SetText, GetText},
    {"FONT", Match::Exact, SetFont, GetFont},
    {"FONTSIZE", Match::Exact, SetFontSize, GetFontSize},
    {"FONTSTYLE", Match::Exact, SetFontStyle, GetFontStyle},
    {"FONTCOLOUR", Match::Exact, SetFontColour, GetFontColour},
    {"STYLESHEET", Match::Exact, SetStyleSheet, GetStyleSheet},
    {"STYLENAME", Match::Exact, SetStyleName, GetStyleName},
    {"STYLENAMETITLE", Match::Exact, [](Call& c) { SetStyleEntry<TVODBGrid>(c, "STYLE NAME TITLE"); },
     [](Call& c) { GetStyleEntry<TVODBGrid>(c, "STYLE NAME TITLE"); }},
    {"STYLENAMEHOVER", Match::Exact, [](Call& c) { SetStyleEntry<TVOLabel, TVODBLabel>(c, "STYLE NAME HOVER"); },
     [](Call& c) { GetStyleEntry<TVOLabel, TVODBLabel>(c, "STYLE NAME HOVER"); }},
    {"STYLENAMEDOWN", Match::Exact, [](Call& c) { SetStyleEntry<TVONewButton>(c, "STYLE NAME DOWN"); },
     [](Call& c) { GetStyleEntry<TVONewButton>(c, "STYLE NAME DOWN"); }},
    {"COLOUR", Match::Exact, SetColour, GetColour},
    {"CHECKED", Match::Exact, SetChecked, GetChecked},
    {"CASE", Match::Exact, SetCase, GetCase},
    {"DEFAULT", Match::Exact, SetDefault, GetDefault},
    {"STYLE", Match::Exact, SetBevelStyle, GetBevelStyle},
    {"SHAPE", Match::Exact, SetBevelShape, GetBevelShape},
    {"ALLOWALLUP", Match::Exact, [](Call& c) { SetNewButtonFlag(c, "AllowAllUp"); }, [](Call& c) { GetNewButtonFlag(c, "AllowAllUp"); }},
    {"MONODISPLAY", Match::Exact, [](Call& c) { SetNewButtonFlag(c, "MonoDisplay"); }, [](Call& c) { GetNewButtonFlag(c, "MonoDisplay"); }},
    {"ICONONLY", Match::Exact, [](Call& c) { SetNewButtonFlag(c, "IconOnly"); }, [](Call& c) { GetNewButtonFlag(c, "IconOnly"); }},
    {"POPUPMARK", Match::Exact, [](Call& c) { SetNewButtonFlag(c, "PopupMark"); }, [](Call& c) { GetNewButtonFlag(c, "PopupMark"); }},
    {"SHOWBEVEL", Match::Exact, [](Call& c) { SetNewButtonFlag(c, "ShowBevel"); }, [](Call& c) { GetNewButtonFlag(c, "ShowBevel"); }},
    {"DOWN", Match::Exact, [](Call& c) { SetNewButtonFlag(c, "Down"); }, [](Call& c) { GetNewButtonFlag(c, "Down"); }},
    {"GROUPINDEX", Match::Exact,
     [](Call& c) {
       // GROUPINDEX exists only on Explorer-style buttons; the kind is checked before the number
       // is parsed.
       auto* b = qobject_cast<TVONewButton*>(c.Object);
       if (!b) return NoProperty(c);
       int n = 0;
       // The number is kept as the "GroupIndex" property only when WholeNumber accepts it.
       if (WholeNumber(c, n, true)) b->setProperty("GroupIndex", n);
     },
     [](Call& c) {
       auto* b = qobject_cast<TVONewButton*>(c.Object);
       if (!b) return NoProperty(c);
       // A button never given a group index reads 0.
       c.Result = QString::number(b->property("GroupIndex").toInt());
     }},
    VO_PAIR_ROWS("CLICK"),
    VO_PAIR_ROWS("DBLCLICK"),
    VO_PAIR_ROWS("BEFORE"),
    VO_PAIR_ROWS("AFTER"),
    VO_PAIR_ROWS("KEYPRESS"),
    VO_PAIR_ROWS("CHANGE"),
    VO_PAIR_ROWS("BEFORECHANGE"),
    VO_PAIR_ROWS("AFTERCHANGE"),
    VO_PAIR_ROWS("COLENTER"),
    VO_PAIR_ROWS("COLEXIT"),
    VO_PAIR_ROWS("EDITBUTTONCLICK"),
    VO_PAIR_ROWS("OPEN"),
    VO_PAIR_ROWS("CLOSE"),
    {"ALLOWCHANGE", Match::Exact, SetAllowChange, GetAllowChange},
};

#undef VO_PAIR_ROWS

}  // namespace

// Exposes the static table as a span, so the rows live as long as the program does.
std::span<const Row> objprops::GeneralRows() { return kGeneralRows; }
