// The object environment and the frame geometry; see wpobjectenv.h.
#include "docengine/model/wpobjectenv.h"

#include <algorithm>
#include <cstdlib>

#include "docengine/model/messages.h"
#include "docengine/model/wpfield.h"
#include "core/errors.h"
#include "core/numeric.h"

// ---- TWPFrameGeometry ----

const std::array<TWPFrameHandle, TWPFrameGeometry::HandleCount>& TWPFrameGeometry::Handles() {
  // The table is indexed by handle number, clockwise from the top-left corner. MovesX/MovesY pick
  // which axes a handle drags, and -1 in both marks the four corners. LeftSide/TopSide say that
  // dragging toward that side enlarges the frame.
  static const std::array<TWPFrameHandle, HandleCount> handles = {{
      {-1, -1, true, true},    // 0 top-left
      {0, 1, false, true},     // 1 top middle
      {-1, -1, false, true},   // 2 top-right
      {1, 0, false, false},    // 3 right middle
      {-1, -1, false, false},  // 4 bottom-right
      {0, 1, false, false},    // 5 bottom middle
      {-1, -1, true, false},   // 6 bottom-left
      {1, 0, true, false},     // 7 left middle
  }};
  return handles;
}

// Handles are w pixels square and sit inside Bounds. The middle handles are centred: with W = 100
// and w = 8, handle 1 sits at (46, 0). Any index outside 0..6 falls to the left middle handle.
QPoint TWPFrameGeometry::HandlePosition(int i, int w) const {
  const int W = Bounds.width(), H = Bounds.height();
  switch (i) {
    case 0: return {0, 0};
    case 1: return {(W - w) / 2, 0};
    case 2: return {W - w, 0};
    case 3: return {W - w, (H - w) / 2};
    case 4: return {W - w, H - w};
    case 5: return {(W - w) / 2, H - w};
    case 6: return {0, H - w};
    default: return {0, (H - w) / 2};
  }
}

// The minimum is twice HandleSize, so with the default HandleSize of 4 the frame is at least 8 x 8
// pixels.
void TWPFrameGeometry::ClampSize() {
  Bounds.setWidth(std::max(Bounds.width(), 2 * HandleSize));
  Bounds.setHeight(std::max(Bounds.height(), 2 * HandleSize));
}

void TWPFrameGeometry::BeginDrag(int handle, const QPoint& screenPoint) {
  // A second BeginDrag while a drag runs is ignored, as is an out-of-range handle, so handle_ is
  // always a valid index while dragging_ is set.
  if (dragging_ || handle < 0 || handle >= HandleCount) return;
  dragging_ = true;
  handle_ = handle;
  last_ = screenPoint;
  // movedOrigin_ collects, over the whole drag, whether a left or top edge ever moved; it is reset
  // here and only ever set by DragTo.
  movedOrigin_ = false;
}

bool TWPFrameGeometry::DragTo(const QPoint& p) {
  if (!dragging_) return false;
  const TWPFrameHandle& h = Handles()[size_t(handle_)];
  const int dx = h.MovesX ? p.x() - last_.x() : 0;
  const int dy = h.MovesY ? p.y() - last_.y() : 0;
  // Moving toward the handle's side grows the frame. For the top-left handle, a mouse step of dx =
  // -10 gives cw = +10.
  int cw = h.LeftSide ? -dx : dx;
  int ch = h.TopSide ? -dy : dy;
  if (h.MovesX == -1) {  // a corner: one change for both
    // A corner uses the larger of the two changes for both axes. For the bottom-right handle, a
    // step of (10, 4) grows width and height by 10 each.
    const int c = std::abs(cw) >= std::abs(ch) ? cw : ch;
    cw = ch = c;
  }
  // last_ is not updated here, so small steps add up until one of them exceeds a pixel.
  if (std::abs(cw) <= 1 && std::abs(ch) <= 1) return false;
  QRect r = Bounds;
  // Neither side may fall below MinFrameSize (16 pixels), whatever the mouse does.
  const int w = std::max(r.width() + cw, MinFrameSize);
  const int hgt = std::max(r.height() + ch, MinFrameSize);
  if (h.LeftSide && w != r.width()) {
    // A left-side handle keeps the right edge fixed and moves the left edge instead. Because of
    // this the frame origin changes, which callers read through MovedOrigin.
    r.setLeft(r.right() + 1 - w);
    movedOrigin_ = true;
  } else {
    r.setWidth(w);
  }
  if (h.TopSide && hgt != r.height()) {
    r.setTop(r.bottom() + 1 - hgt);
    movedOrigin_ = true;
  } else {
    r.setHeight(hgt);
  }
  Bounds = r;
  last_ = p;
  return true;
}

QSize TWPFrameGeometry::ObjectTwips(int pixelsPerInch, int zoom) const {
  // unit is the number of screen pixels per inch at this zoom: 96 ppi at 200 % gives 192. A zoom
  // below 1 counts as 1, and unit is at least 1 so the divisions below are safe.
  const int unit = std::max(1, MulDiv(pixelsPerInch, std::max(zoom, 1), 100));
  // The handle border is removed before the twips conversion. A 104-pixel-wide frame with
  // HandleSize 4 at 96 ppi and 100 % zoom gives 96 pixels, that is 1440 twips. Both results are at
  // least 10 twips.
  const int w = MulDiv(Bounds.width() - 2 * HandleSize, 1440, unit);
  const int h = MulDiv(Bounds.height() - 2 * HandleSize, 1440, unit);
  return {std::max(w, 10), std::max(h, 10)};
}

// ---- TWPObjectEnv ----

TWPObjectEnv::TWPObjectEnv(TWPRTFTextPaint& engine) : engine_(engine) {}

TWPObjectEnv::~TWPObjectEnv() = default;

// Only the address is compared with the engine's current references, never dereferenced. A pointer
// left over from a deleted reference therefore yields nullptr instead of a dangling object.
TTextObj* TWPObjectEnv::ActiveRef() const {
  if (!active_) return nullptr;
  for (TTextObj& r : engine_.ObjectRefs)
    if (&r == active_) return active_;
  return nullptr;
}

// The index counts from FirstPar. A null or unknown paragraph also gives 0, the same as the first
// paragraph.
int TWPObjectEnv::ParagraphIndex(const TParagraph* par) const {
  int i = 0;
  for (const TParagraph* p = engine_.FirstPar; p; p = p->Next, ++i)
    if (p == par) return i;
  return 0;
}

// An installed InputText callback replaces the engine's own line insertion entirely.
void TWPObjectEnv::TypeAtCursor(const QString& text) {
  if (InputText) {
    InputText(text);
    return;
  }
  engine_.InsertLineText(text, engine_.CurrentAttr);
}

int TWPObjectEnv::InsertComponent(QObject* object) { return InsertObjectGeneric(object, QString(), 0, QString()); }

int TWPObjectEnv::InsertPicture(const TWPPicture& picture, const QString& name, int tag) {
  return InsertGraphicGeneric(picture, name, tag, QString());
}

int TWPObjectEnv::InsertGraphicGeneric(const TWPPicture& picture, const QString& name, int tag,
                                       const QString& streamName) {
  // The InsertAllowed veto is checked here and again in InsertObjectGeneric, which this method
  // calls.
  if (InsertAllowed && !InsertAllowed()) return 0;
  if (picture.IsEmpty()) return 0;
  // Named insertion: an object of that name takes the graphic over.
  if (!name.isEmpty())
    if (TTextObj* existing = engine_.FindObjectRefByName(name)) {
      // Only a non-control image object with that name is reused: it takes over the pixels and
      // keeps its identity. Any other named match falls through to creating a new image.
      auto* o = qobject_cast<TWPOImageObject*>(existing->Obj);
      if (o && !o->ControlObject) {
        if (TWPPicture* p = o->GetPicture()) p->Assign(picture);
        return InsertObjectGeneric(o, name, tag, streamName);
      }
    }
  QString cls;
  // The picture class is looked up by file extension: .BMP when the picture has a bitmap,
  // otherwise .WMF.
  GetObjectClassForExtension(picture.HasBitmap() ? QStringLiteral(".BMP") : QStringLiteral(".WMF"), cls);
  if (cls.isEmpty()) throw Exception(EngineMessage(msgNoGraphicSupport));
  auto* image = qobject_cast<TWPOImageObject*>(CreateObjectByClassName(nullptr, cls));
  if (!image || !image->GetPicture()) {
    // The object is freed here because it was never handed to the engine.
    delete image;
    throw Exception(EngineMessage(msgNoGraphicSupport));
  }
  image->GetPicture()->Assign(picture);
  const int ppi = engine_.ScreenPixelsPerInch > 0 ? engine_.ScreenPixelsPerInch : 96;
  // Pixels become twips at the screen resolution, or 96 ppi when none is set. A 192-pixel-wide
  // picture at 96 ppi gives 2880 twips; a zero size becomes 1440 twips.
  image->WidthTW = picture.Width() ? MulDiv(picture.Width(), 1440, ppi) : 1440;
  image->HeightTW = picture.Height() ? MulDiv(picture.Height(), 1440, ppi) : 1440;
  const int n = InsertObjectGeneric(image, name, tag, streamName);
  // A failed insertion frees the image unless the text already owns it.
  if (!n && !image->OwnerText()) delete image;
  return n;
}

int TWPObjectEnv::InsertObjectGeneric(QObject* object, const QString& name, int tag, const QString& streamName) {
  if (InsertAllowed && !InsertAllowed()) return 0;
  auto* o = qobject_cast<TWPObject*>(object);
  if (!o) throw Exception(EngineMessage(msgOnlyTWPObject));
  // Named insertion of an existing object: it is inserted again in its place.
  if (!name.isEmpty())
    if (TTextObj* existing = engine_.FindObjectRefByName(name)) {
      auto* old = qobject_cast<TWPObject*>(existing->Obj);
      // When a different object of that name exists, the passed-in object is dropped (freed unless
      // owned) and the existing one is inserted again instead.
      if (old && !old->ControlObject && old != o) {
        if (!o->OwnerText()) delete o;
        o = old;
      }
    }
  if (auto* field = qobject_cast<TWPObjectField*>(o)) {
    // A field takes the size of the current character.
    (void)field;
    engine_.MeasureAttribute(engine_.CurrentAttr);
    const TAttr& a = engine_.CurrentAttr;
    // With rm1440 the divisor is 1440, so the measured attribute size passes through unchanged.
    // Otherwise the header resolution is used, with at least 1 to avoid division by zero.
    const int ppiX = engine_.ScreenResMode == rm1440 ? 1440 : std::max(engine_.Header.XPixelsPerInch, 1);
    const int ppiY = engine_.ScreenResMode == rm1440 ? 1440 : std::max(engine_.Header.YPixelsPerInch, 1);
    SizeOverride = true;
    OverrideWidth = MulDiv(a.Width, 1440, ppiX);
    OverrideHeight = MulDiv(a.Height, 1440, ppiY);
  }
  if (!name.isEmpty()) o->SetObjName(name);
  if (!streamName.isEmpty()) o->SetStreamName(streamName);
  if (tag) o->SetObjTag(tag);
  bool again = false;
  if (engine_.OnPrepareObject) engine_.OnPrepareObject(o, again);
  // When OnPrepareObject sets "again", PropertiesChecked stays false.
  o->PropertiesChecked = !again;
  // An override applies to one insertion only: SizeOverride is cleared afterwards, while the
  // override values stay set.
  if (SizeOverride) {
    if (OverrideWidth > 0) {
      o->WidthTW = OverrideWidth;
      // A height of -1 keeps the natural proportions. OverrideWidth 2880 with a natural size of
      // 200 x 100 gives a height of 1440. A zero natural width leaves the height as it was.
      if (OverrideHeight == -1) {
        const int nw = o->NaturalWidth();
        o->HeightTW = nw ? int(std::lround(double(o->NaturalHeight()) * OverrideWidth / nw)) : o->HeightTW;
      }
    }
    if (OverrideHeight > 0) {
      o->HeightTW = OverrideHeight;
      if (OverrideWidth == -1) {
        const int nh = o->NaturalHeight();
        o->WidthTW = nh ? int(std::lround(double(o->NaturalWidth()) * OverrideHeight / nh)) : o->WidthTW;
      }
    }
    SizeOverride = false;
  }
  int number = 0;
  TTextObj* ref = InsertObject(number, o, o->WidthTW, o->HeightTW);
  if (!ref) return 0;
  // A named insertion stores the tag argument even when it is 0; an unnamed one takes the object's
  // own tag.
  ref->ObjTag = !name.isEmpty() ? tag : o->GetObjTag();
  ref->SetExtra(o->GetExtra());
  // Pagination and repaint run only after a successful insertion, so the new object is laid out
  // before the number is returned.
  engine_.Paginate(nullptr);
  engine_.Repaint();
  return number;
}

TTextObj* TWPObjectEnv::InsertObject(int& number, QObject* object, int width, int height) {
  if (!object) return nullptr;
  auto* base = qobject_cast<TWPObjectBase*>(object);
  if (!base) throw Exception(EngineMessage(msgOnlyTWPObject));
  TTextObj* ref = engine_.AddObjectRef(object);
  if (auto* o = qobject_cast<TWPObject*>(object)) {
    o->SetOwnerText(&engine_);
    o->SetCurrentRef(ref);
    // With ParentFont set, the object's font copies name, size and the four styles from the
    // attribute at the cursor.
    if (o->ParentFont()) {
      // The object takes the font of the text where it goes.
      const TAttr& a = engine_.CurrentAttr;
      TWPObjectFont* f = o->GetFont();
      f->SetName(engine_.Header.FontName(a.Font));
      f->SetSize(a.EffectiveSize());
      TWPObjectFont::TFontStyles st;
      if (a.Has(afsBold)) st |= TWPObjectFont::fsBold;
      if (a.Has(afsItalic)) st |= TWPObjectFont::fsItalic;
      if (a.Has(afsUnderline)) st |= TWPObjectFont::fsUnderline;
      if (a.Has(afsStrikeOut)) st |= TWPObjectFont::fsStrikeOut;
      f->SetStyle(st);
    }
  }
  ref->Width = width;
  ref->Height = height;
  // The object's twips size is read back from the reference after the engine updates the device
  // size, so any change the engine makes there is kept.
  engine_.UpdateObjectDeviceSize(ref);
  number = ref->Number;
  base->WidthTW = ref->Width;
  base->HeightTW = ref->Height;
  ref->Wrap = InsertWrapMode;
  ref->PositionMode = InsertPositionMode;
  // InsertPositionMode decides the placement: a placeholder character in the text, or an anchor at
  // the cursor paragraph.
  if (InsertPositionMode == tpInLine) {
    InsertObjectChar(ref);
  } else {
    PlaceObjectAtParagraph(ref, engine_.CursorPar);
  }
  return ref;
}

void TWPObjectEnv::InsertObjectChar(TTextObj* ref) {
  if (!ref) return;
  ref->PositionMode = tpInLine;
  ref->Positioned = 0;
  TAttr& a = engine_.CurrentAttr;
  // The attribute is set before the placeholder is typed, so the typed character carries the
  // object number and the afsIsObject flag.
  a.Number = ref->Number;
  // Fitted into the text area, keeping the proportions.
  const TTextHeader& h = engine_.Header;
  const int areaW = h.PageWidth() - h.LeftMargin() - h.RightMargin();
  const int areaH = h.PageHeight() - h.TopMargin() - h.BottomMargin();
  // The object is scaled down to fit the text area, keeping its proportions. In a 9000-twip-wide
  // area, 12000 x 6000 becomes 9000 x 4500. The height check then runs on the already-shrunk size.
  if (areaW > 0 && ref->Width > areaW) {
    ref->Height = MulDiv(ref->Height, areaW, ref->Width);
    ref->Width = areaW;
  }
  if (areaH > 0 && ref->Height > areaH) {
    ref->Width = MulDiv(ref->Width, areaH, ref->Height);
    ref->Height = areaH;
  }
  if (auto* o = qobject_cast<TWPObjectBase*>(ref->Obj)) {
    o->WidthTW = ref->Width;
    o->HeightTW = ref->Height;
  }
  ref->DeviceWidth = MulDiv(ref->Width, engine_.Header.XPixelsPerInch, 1440);
  ref->DeviceHeight = MulDiv(ref->Height, engine_.Header.YPixelsPerInch, 1440);
  // Attribute width and height are 16-bit, so device sizes are clamped to 0..65535.
  a.Width = uint16_t(std::clamp(ref->DeviceWidth, 0, 65535));
  a.Height = a.Ascent = uint16_t(std::clamp(ref->DeviceHeight, 0, 65535));
  a.Style |= afsIsObject;
  // The placeholder must not inherit insert-point, automatic or bookmark marks from the cursor
  // attribute.
  a.Style &= ~WrtStyle(afsIsInsertpoint | afsAutomatic | afsBookmark);
  ref->InUse = 1;
  TypeAtCursor(QString(QChar(ObjectChar)));
  // The attribute is reset after typing, so text typed next is ordinary text and not another
  // object.
  a.Number = 0;
  a.Style &= ~WrtStyle(afsIsObject);
  engine_.Reformat(1);
}

void TWPObjectEnv::PlaceObjectAtParagraph(TTextObj* ref, TParagraph* par) {
  if (!ref) return;
  ref->PositionMode = tpParagraphRelative;
  // Layer records which special text (e.g. header or body) was being edited. Anchor is the
  // paragraph index from ParagraphIndex.
  ref->Layer = uint8_t(engine_.SpecialTextEdited);
  ref->Anchor = ParagraphIndex(par);
  ref->InUse = 1;
  ref->Positioned = 1;
  if (par) {
    TWPRTFText::MarkForFormat(par);
    TWPRTFText::MarkForFormat(par->Next);
  }
  engine_.Reformat(1);
}

void TWPObjectEnv::SetObjectSize(TTextObj* ref, int width, int height) {
  if (!ref) return;
  ref->Width = width;
  ref->Height = height;
  ref->DeviceWidth = MulDiv(width, engine_.Header.XPixelsPerInch, 1440);
  ref->DeviceHeight = MulDiv(height, engine_.Header.YPixelsPerInch, 1440);
  // A positioned object only needs repainting. An in-line one changes its line, so the styled text
  // is invalidated and OnObjectResized is called.
  if (ref->PositionMode != tpInLine) {
    engine_.PaintObjects(ref->Number);
    engine_.Repaint();
    return;
  }
  const uint16_t saved = engine_.ObjectFilter;
  // ObjectFilter holds this object's number only for the InvalidateStyledText call and is restored
  // right after.
  engine_.ObjectFilter = ref->Number;
  engine_.InvalidateStyledText(afsIsObject);
  engine_.ObjectFilter = saved;
  if (OnObjectResized) OnObjectResized(ref);
}

void TWPObjectEnv::ResizeObjects(TWPObject* object) {
  // The flag stops a nested call from running the loop again while one is in progress.
  if (resizing_) return;
  resizing_ = true;
  for (TTextObj& r : engine_.ObjectRefs) {
    auto* o = qobject_cast<TWPObject*>(r.Obj);
    // A null object resizes every TWPObject. Otherwise only the references of that object are
    // resized, since one object may have several.
    if (!o || (object && o != object)) continue;
    TTextObj* const saved = o->CurrentRef();
    o->SetCurrentRef(&r);
    SetObjectSize(&r, o->WidthTW, o->HeightTW);
    // The previous current reference is restored; when there was none, the object keeps the one
    // just resized.
    o->SetCurrentRef(saved ? saved : &r);
  }
  resizing_ = false;
}

void TWPObjectEnv::SetObjectPositionMode(TTextObj* ref, int mode) {
  if (ref) SetObjectPlacement(ref, mode, ref->Wrap);
}

void TWPObjectEnv::SetObjectPlacement(TTextObj* ref, int positionMode, int wrapMode) {
  // The active object is deactivated even when nothing changes and the method returns early.
  DeactivateObject();
  if (!ref || (ref->PositionMode == positionMode && ref->Wrap == wrapMode)) return;
  if (ref->PositionMode != tpInLine) {
    ref->PositionMode = uint8_t(positionMode);
    ref->Wrap = uint8_t(wrapMode);
    // Positioned to in-line needs a placeholder character; positioned to positioned only needs the
    // visible text reformatted.
    if (positionMode == tpInLine) InsertObjectChar(ref);
    else engine_.ReformatVisible();
  } else {
    // An in-line object becomes positioned at the cursor paragraph. OnObjectPlaced gets its screen
    // place relative to the text's left edge, shifted by the vertical scroll.
    engine_.PositionObjectRef(ref, positionMode, ParagraphIndex(engine_.CursorPar), 0, 0, wrapMode);
    QRect r;
    if (OnObjectPlaced && engine_.GetObjectScreenRect(ref, r))
      OnObjectPlaced(ref, r.left() - TextLeftEdge, r.top() + VerticalOffset);
  }
  ref->Positioned = ref->PositionMode != tpInLine;
  ref->Layer = uint8_t(engine_.SpecialTextEdited);
}

TTextObj* TWPObjectEnv::FindObjectAt(int x, int y) {
  for (TTextObj& r : engine_.ObjectRefs) {
    // Objects not painted have no screen box and cannot be hit.
    if (r.PaintX == TTextObj::NotPainted) continue;
    const QRect box(r.PaintX, r.PaintY, r.DeviceWidth, r.DeviceHeight);
    if (!box.contains(x, y)) continue;
    bool found = r.PositionMode != tpInLine;
    if (!found) {
      // An in-line object only where the line at the point holds its placeholder.
      const int docY = y + engine_.ScrollY;
      for (TParagraph* p = engine_.FirstPar; p && !found; p = p->Next)
        for (TLine* l = p->FirstLine; l && !found; l = l->Next) {
          if (docY < l->Y || docY >= l->Y + l->Height || !l->HasAttrs()) continue;
          for (int i = 0; i < l->Length && !found; ++i)
            found = l->Text[size_t(i)] == ObjectChar && l->Attr[size_t(i)].Has(afsIsObject) &&
                    l->Attr[size_t(i)].Number == r.Number;
        }
    }
    // An in-line object is only found where the line under the point holds its placeholder. The
    // first match in reference order wins and becomes the object's current reference.
    if (!found) continue;
    if (auto* o = qobject_cast<TWPObject*>(r.Obj)) o->SetCurrentRef(&r);
    return &r;
  }
  return nullptr;
}

void TWPObjectEnv::DeleteObject(TTextObj* ref) {
  DeactivateObject();
  if (!ref) return;
  // The number and mode are read first because the reference is not touched again after
  // DeleteObjectRef.
  const int number = ref->Number;
  const bool positioned = ref->PositionMode != tpInLine;
  if (SelectedObjectNumber == number) SelectedObjectNumber = 0;
  engine_.DeleteObjectRef(number);
  if (positioned) engine_.Repaint();
  bool removed = false;
  for (TParagraph* p = engine_.FirstPar; p; p = p->Next)
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      if (!l->HasAttrs()) continue;
      // The scan runs backward, so removing character i does not shift positions not yet scanned.
      // The cursor index moves back one when it lay after the removed character.
      for (int i = l->Length - 1; i >= 0; --i)
        if (l->Text[size_t(i)] == ObjectChar && l->Attr[size_t(i)].Has(afsIsObject) &&
            l->Attr[size_t(i)].Number == number) {
          l->Attr[size_t(i)].Style |= afsDelete;
          engine_.ReplaceLineText(p, l, i, 1, QString(), nullptr);
          if (engine_.CursorLine == l && engine_.CursorIndex > i) --engine_.CursorIndex;
          removed = true;
        }
    }
  if (removed) engine_.Reformat(1);
}

void TWPObjectEnv::DeleteSelectedObject() {
  if (!SelectedObjectNumber) return;
  DeactivateObject();
  TTextObj* ref = nullptr;
  // The loop keeps the last reference with the selected number; when none is found, DeleteObject
  // gets nullptr and returns at once.
  for (TTextObj& r : engine_.ObjectRefs)
    if (r.Number == SelectedObjectNumber) ref = &r;
  DeleteObject(ref);
  SelectedObjectNumber = 0;
  engine_.ReformatVisible();
}

TWPObject* TWPObjectEnv::GetActiveObject() {
  TTextObj* ref = ActiveRef();
  if (!ref) return nullptr;
  auto* o = qobject_cast<TWPObject*>(ref->Obj);
  // A reference without an object gives nullptr. An object of another class raises EConvertError.
  if (ref->Obj && !o) throw EConvertError(QStringLiteral("Invalid class typecast"));
  return o;
}

TWPObject* TWPObjectEnv::ObjectByIndex(int n) {
  int i = 0;
  TWPObject* result = nullptr;
  for (TTextObj& r : engine_.ObjectRefs) {
    auto* o = qobject_cast<TWPObject*>(r.Obj);
    if (!o) continue;
    // As a side effect, every TWPObject is renumbered in reference order. Non-TWPObject references
    // are skipped, so n counts the same objects as ObjectCount; an n out of range gives nullptr.
    o->ObjectIndex = i;
    if (i == n) result = o;
    ++i;
  }
  return result;
}

int TWPObjectEnv::ObjectCount() const {
  int n = 0;
  for (const TTextObj& r : engine_.ObjectRefs)
    if (qobject_cast<TWPObject*>(r.Obj)) ++n;
  return n;
}

void TWPObjectEnv::SetLiveControls(bool on) {
  if (on == LiveControls()) return;
  engine_.ObjectsAsImages = !on;
  engine_.Repaint();
}

void TWPObjectEnv::ActivateObject(TTextObj* ref) {
  // A null reference only clears the flag; active_ and the frame are left as they are.
  if (!ref) {
    activeFlag_ = false;
    return;
  }
  // Switching to another object hides the previous frame first.
  if (ref != ActiveRef()) DeactivateObject();
  active_ = ref;
  activeFlag_ = true;
  UpdateFrame();
}

void TWPObjectEnv::DeactivateObject() {
  active_ = nullptr;
  activeFlag_ = false;
  FrameVisible = false;
  FrameBounds = QRect(-1000, -1000, 100, 100);
  if (frame_) frame_->HideFrame();
}

void TWPObjectEnv::UpdateFrame() {
  TTextObj* ref = ActiveRef();
  // No frame is drawn while printing, without an active object, or when HideObjectFrame is set.
  if ((engine_.PaintState & psPrinter) || !ref || HideObjectFrame) return;
  auto* o = qobject_cast<TWPObjectBase*>(ref->Obj);
  if (o) o->SetCurrentRef(ref);
  QRect paint;
  if (engine_.GetObjectPaintRect(ref, paint) && o) o->PaintRect = paint;
  QRect r;
  if (!engine_.GetObjectScreenRect(ref, r)) {
    if (ref->PaintX == TTextObj::NotPainted) return;
    // Without an engine screen rectangle, the frame falls back to the painted layout position,
    // converted to the screen and shifted by the offsets.
    r = QRect(engine_.LayoutToScreen(ref->PaintX) + HorizontalOffset,
              engine_.LayoutToScreen(ref->PaintY) - VerticalOffset, engine_.LayoutToScreen(ref->DeviceWidth),
              engine_.LayoutToScreen(ref->DeviceHeight));
  }
  // The mask is not recomputed during a drag or move, so the handles stay as they were while the
  // user works with them.
  if (!(frame_ && frame_->FrameBusy())) {
    uint8_t mask = 0;
    // Bit i is handle i: width resizing enables 3 and 7 (the right and left middles), height
    // resizing enables 1 and 5, and keep-ratio enables the four corners.
    if (engine_.EditOptions & wpObjectResizingWidth) mask |= (1 << 3) | (1 << 7);
    if (engine_.EditOptions & wpObjectResizingHeight) mask |= (1 << 1) | (1 << 5);
    if (engine_.EditOptions & wpObjectResizingKeepRatio) mask |= (1 << 0) | (1 << 2) | (1 << 4) | (1 << 6);
    FrameHandleMask = mask;
  }
  // The frame grows by HandleSize on each side. With HandleSize 4, a 100 x 50 object gets a 108 x
  // 58 frame.
  FrameBounds = r.adjusted(-HandleSize, -HandleSize, HandleSize, HandleSize);
  FrameVisible = true;
  if (frame_) frame_->ShowFrame(FrameBounds, FrameHandleMask);
}

void TWPObjectEnv::ScrollObjectFrame(int dx, int dy) {
  if (!FrameVisible) return;
  // An upward move is limited to the current scroll. With VerticalOffset 30 and dy 50, the frame
  // moves up only 30 pixels.
  if (dy > 0) dy = std::min(dy, std::max(VerticalOffset, 0));
  FrameBounds.translate(dx, -dy);
  if (frame_) frame_->MoveFrameBy(dx, -dy);
}

void TWPObjectEnv::FrameResized(const QSize& twips, bool movedOrigin, const QPoint& frameTopLeft) {
  TTextObj* ref = ActiveRef();
  auto* o = ref ? qobject_cast<TWPObject*>(ref->Obj) : nullptr;
  if (!o) return;
  o->WidthTW = twips.width();
  o->HeightTW = twips.height();
  // Only a positioned object whose left or top edge was dragged gets a new place.
  if (movedOrigin && ref->PositionMode != tpInLine && OnObjectPlaced)
    OnObjectPlaced(ref, frameTopLeft.x() - TextLeftEdge, frameTopLeft.y() + VerticalOffset);
  ResizeObjects(o);
  engine_.ReformatVisible();
  engine_.Repaint();
  UpdateFrame();
}

void TWPObjectEnv::FrameMoved(const QPoint& frameTopLeft, TParagraph* dropPar, int dropOffset) {
  TTextObj* ref = ActiveRef();
  if (!ref) return;
  if (ref->PositionMode != tpInLine) {
    const int zoom = std::max(engine_.Zoom, 1);
    // The frame corner plus HandleSize is the object's corner, converted to 100 % zoom. At 200 %
    // with x 204, HandleSize 4 and TextLeftEdge 8, the result is (204 + 4 - 8) * 100 / 200 = 100.
    const int x = (frameTopLeft.x() + HandleSize - HorizontalOffset - TextLeftEdge) * 100 / zoom;
    const int y = (VerticalOffset + frameTopLeft.y() + HandleSize) * 100 / zoom;
    if (OnObjectPlaced) OnObjectPlaced(ref, x, y);
  } else if (OnObjectMoved) {
    OnObjectMoved(ref, dropPar, dropOffset);
  }
  engine_.Repaint();
  UpdateFrame();
}
