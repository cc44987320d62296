// The engine's object references: adding, finding, freeing them with their
// objects, and moving them between in-line and positioned placement.
//
// The objects are components (wpobject.h); an object that is not a text object
// is read through its properties ("ObjName", "WidthTW", "HeightTW"). Before
// freeing one the engine asks the object's own destroy check and then the
// owner (OnObjectDestroyCheck).
#include <QVariant>
#include <algorithm>

#include "docengine/model/rtftext.h"
#include "docengine/model/wpobject.h"
#include "core/numeric.h"

namespace {

// A text object gives its ObjName field; any other object gives its "ObjName" property, or else
// its object name.
QString ObjName(const QObject* o) {
  if (auto* b = qobject_cast<const TWPObjectBase*>(o)) return b->ObjName;
  const QVariant v = o->property("ObjName");
  return v.isValid() ? v.toString() : o->objectName();
}

int TwipsProperty(const QObject* o, const char* name) {
  if (!o) return TTextObj::DefaultSize;
  // For a text object the first letter of the name chooses the field: 'W' gives the width and any
  // other letter the height.
  if (auto* b = qobject_cast<const TWPObjectBase*>(o)) return name[0] == 'W' ? b->WidthTW : b->HeightTW;
  const QVariant v = o->property(name);
  return v.isValid() ? v.toInt() : TTextObj::DefaultSize;
}

}  // namespace

TTextObj* TWPRTFText::AddObjectRef(QObject* object) {
  int highest = 0;
  // The new number is one above the highest in use, so numbers below it are not reused: with
  // references 1 and 3 the next is 4, and an empty list starts at 1.
  for (const TTextObj& r : ObjectRefs) highest = std::max(highest, int(r.Number));
  TTextObj& r = ObjectRefs.emplace_back();
  r.Obj = object;
  r.Number = uint16_t(highest + 1);
  return &r;
}

TTextObj* TWPRTFText::FindObjectRef(int number) {
  if (ObjectRefs.empty()) return nullptr;
  // Number 0 stands for the first reference.
  if (number == 0) return &ObjectRefs.front();
  for (TTextObj& r : ObjectRefs)
    if (r.Number == number) return &r;
  return nullptr;
}

TTextObj* TWPRTFText::FindObjectRefByName(const QString& name) {
  for (TTextObj& r : ObjectRefs)
    if (r.Obj && ObjName(r.Obj).compare(name, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

QObject* TWPRTFText::FindObjectByName(const QString& name) {
  TTextObj* r = FindObjectRefByName(name);
  return r ? r->Obj.data() : nullptr;
}

void TWPRTFText::FreeObjectOfRef(QObject* object) {
  if (!object) return;
  int holders = 0;
  for (const TTextObj& r : ObjectRefs)
    if (r.Obj == object) ++holders;
  // An object held by more than one reference is left untouched.
  if (holders > 1) return;
  bool destroy = true;
  auto* base = qobject_cast<TWPObjectBase*>(object);
  // The object's own check runs first and the owner's check after it; either may clear destroy to
  // keep the object.
  if (base && base->DestroyCheck) base->DestroyCheck(base, destroy);
  if (destroy && OnObjectDestroyCheck) OnObjectDestroyCheck(object, destroy);
  // Every reference to the object is cleared, whether or not the object is destroyed afterwards.
  for (TTextObj& r : ObjectRefs)
    if (r.Obj == object) r.Obj = nullptr;
  if (!destroy) {
    // A kept object leaves this text: it must not reach back into it.
    if (base && base->OwnerText() == this) {
      base->SetOwnerText(nullptr);
      base->SetCurrentRef(nullptr);
    }
    return;
  }
  // The owner is told before the object is deleted, while it still exists.
  if (OnObjectDestroying) OnObjectDestroying(Owner, object);
  try {
    delete object;
  } catch (...) {
    // A failing destructor must not stop the engine's bookkeeping.
  }
}

bool TWPRTFText::DeleteObjectRef(int number) {
  for (auto it = ObjectRefs.begin(); it != ObjectRefs.end(); ++it)
    if (it->Number == number) {
      FreeObjectOfRef(it->Obj);  // counts this reference among the holders
      ObjectRefs.erase(it);
      return true;
    }
  return false;
}

void TWPRTFText::ClearObjectRefs() {
  for (TTextObj& r : ObjectRefs) {
    QObject* object = r.Obj;
    if (!object) continue;
    // The other holders are cleared first so that FreeObjectOfRef counts a single holder and frees
    // a shared object once, instead of skipping it as shared.
    for (TTextObj& other : ObjectRefs)
      if (other.Obj == object && &other != &r) other.Obj = nullptr;
    FreeObjectOfRef(object);
  }
  ObjectRefs.clear();
}

void TWPRTFText::MarkObjectRefsUnplaced() {
  // In-line references of the layer being edited are marked unused; RemoveUnusedObjectRefs later
  // frees those still marked so.
  for (TTextObj& r : ObjectRefs)
    if (r.PositionMode == tpInLine && r.Layer == SpecialTextEdited) r.InUse = 0;
}

void TWPRTFText::RemoveUnusedObjectRefs() {
  int paragraphs = 0;
  for (const TParagraph* p = FirstPar; p; p = p->Next) ++paragraphs;
  const bool empty = IsEmpty();
  for (auto it = ObjectRefs.begin(); it != ObjectRefs.end();) {
    const bool unused = it->PositionMode == tpInLine && it->Layer == SpecialTextEdited && !it->InUse;
    // A paragraph-relative reference is orphaned when the text is empty or its anchor is past the
    // last paragraph: with 3 paragraphs, anchor 3 is orphaned.
    const bool orphan = it->PositionMode == tpParagraphRelative && (empty || it->Anchor >= paragraphs);
    if (unused || orphan) {
      FreeObjectOfRef(it->Obj);
      it = ObjectRefs.erase(it);
    } else {
      ++it;
    }
  }
}

void TWPRTFText::DeleteParagraphObjects(int parIndex) {
  for (auto it = ObjectRefs.begin(); it != ObjectRefs.end();) {
    // Only references of the layer being edited are freed.
    if (it->PositionMode == tpParagraphRelative && it->Layer == SpecialTextEdited && it->Anchor == parIndex) {
      FreeObjectOfRef(it->Obj);
      it = ObjectRefs.erase(it);
    } else {
      ++it;
    }
  }
}

void TWPRTFText::ShiftObjectAnchors(int parIndex, bool inserted) {
  for (TTextObj& r : ObjectRefs)
    if (r.PositionMode == tpParagraphRelative && r.Anchor >= parIndex) r.Anchor += inserted ? 1 : -1;
}

void TWPRTFText::PositionObjectRef(TTextObj* ref, int mode, int anchor, int x, int y, int wrap) {
  if (!ref || mode == tpInLine) return;
  // While special text is edited, the placeholder is looked for in the saved body chain.
  TParagraph* body = SpecialTextEdited == 0 ? FirstPar : SavedBodyPar;
  int parIndex = 0, page = 0;
  for (TParagraph* p = body; p; p = p->Next, ++parIndex) {
    if (p->Prev && p->Has(pfPageBreak)) ++page;
    for (TLine* l = p->FirstLine; l; l = l->Next) {
      // A page is counted for a page-break paragraph or a page-starting line, except at the very
      // start of the text.
      if ((l->Flags & lfStartsPage) && (l->Prev || p->Prev)) ++page;
      if (!l->HasAttrs()) continue;
      for (int i = 0; i < l->Length; ++i) {
        TAttr& a = l->Attr[size_t(i)];
        if (l->Text[size_t(i)] != ObjectChar || !a.Has(afsIsObject) || a.Number != ref->Number) continue;
        ref->PositionMode = uint8_t(mode);
        // A negative anchor takes the paragraph index in paragraph-relative mode, or else the page
        // index counted so far.
        ref->Anchor = anchor >= 0 ? anchor : (mode == tpParagraphRelative ? parIndex : page);
        ref->Layer = uint8_t(SpecialTextEdited);
        ref->Positioned = 1;
        ref->RelX = x;
        ref->RelY = y;
        ref->Wrap = uint8_t(wrap);
        ref->InUse = 0;
        // The placeholder becomes a plain space and loses its object bit, so the reference is
        // drawn from its position instead of in the line.
        l->Text[size_t(i)] = u' ';
        a.Number = 0;
        a.Style &= ~WrtStyle(afsIsObject);
        MarkForFormat(p);
        Reformat(1);
        return;
      }
    }
  }
  // When no placeholder carries this number, the reference is left as it was and only a reformat
  // is requested.
  Reformat(1);
}

void TWPRTFText::UpdateObjectDeviceSize(TTextObj* ref) {
  if (!ref) return;
  if (ref->Width == 0) ref->Width = TwipsProperty(ref->Obj, "WidthTW");
  if (ref->Height == 0) ref->Height = TwipsProperty(ref->Obj, "HeightTW");
  // Device pixels are twips times pixels per inch over 1440: 1440 twips at 96 pixels per inch give
  // 96.
  ref->DeviceWidth = MulDiv(ref->Width, Header.XPixelsPerInch, 1440);
  ref->DeviceHeight = MulDiv(ref->Height, Header.YPixelsPerInch, 1440);
}

void TWPRTFText::SetObjectBackLink(TTextObj* ref) {
  if (!ref) return;
  if (auto* o = qobject_cast<TWPObjectBase*>(ref->Obj)) {
    o->SetOwnerText(this);
    o->SetCurrentRef(ref);
  }
}

void TWPRTFText::InvalidateObjectCaches() {
  for (TTextObj& r : ObjectRefs)
    if (auto* o = qobject_cast<TWPObjectBase*>(r.Obj)) o->ExporterValue = -1;
}

void TWPRTFText::CheckObjectProperties() {
  for (TTextObj& r : ObjectRefs) {
    auto* o = qobject_cast<TWPObjectBase*>(r.Obj);
    if (!o || o->PropertiesChecked) continue;
    TTextObj* const saved = o->CurrentRef();
    // The handler sees this reference as the current one; asking again leaves the object unchecked
    // for the next pass.
    o->SetCurrentRef(&r);
    bool again = false;
    if (OnPrepareObject) OnPrepareObject(o, again);
    if (!r.Obj) continue;  // the handler dropped it
    o->PropertiesChecked = !again;
    // The object's earlier current reference is restored, or this one when it had none.
    o->SetCurrentRef(saved ? saved : &r);
  }
}
