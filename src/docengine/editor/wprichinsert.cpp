// The rich-text component's special text: insert points, tokens turned into
// insert points, bookmarks, pictures and objects from files. Each asks the
// change protocol first, so a read-only text changes by none of these routes.
#include <QFileInfo>

#include "core/errors.h"
#include "docengine/editor/wprichtext.h"
#include "docengine/formats/textfinder.h"
#include "docengine/model/wpimage.h"
#include "docengine/model/wpobject.h"

// ---- Insert points ----

void TWPCustomRichText::InsertInsertPointByNumber(char16_t marker, int number, const QString& automaticText) {
  // Inserts by number, with an empty name and empty data.
  if (!BeforeChange()) return;
  engine_->InsertInsertpoint(marker, number, automaticText, QString(), QString());
  RepaintText();
}

void TWPCustomRichText::InsertInsertPoint(char16_t marker, const QString& automaticText, const QString& name,
                                          const QString& data) {
  if (!BeforeChange()) return;
  engine_->InsertInsertpoint(marker, 0, automaticText, name, data);
  RepaintText();
}

int TWPCustomRichText::ReplaceTokens(const QString& startToken, const QString& endToken) {
  TWPRTFTextInput& e = *engine_;
  // The result is the insert point count plus one, also when nothing is done because startToken is
  // empty or the change is refused.
  if (startToken.isEmpty() || !BeforeChange()) return e.InsertPoints.Count() + 1;
  // FormatLocked is forced on for the whole search. Finish restores the previous value and
  // refreshes on every return.
  const bool locked = e.FormatLocked;
  e.FormatLocked = true;
  struct Finish {
    TWPCustomRichText* c;
    bool locked;
    ~Finish() {
      c->engine_->FormatLocked = locked;
      c->Refresh();
    }
  } finish{this, locked};
  TWPTextFinder finder;
  finder.Bind(&e);
  finder.KeepPosition = true;
  finder.Wildcard = u'*';
  finder.Rewind();
  // The pattern is the start token, the '*' wildcard and the end token. For example, "<<" and ">>"
  // give "<<*>>".
  const QString search = startToken + u'*' + endToken;
  while (finder.FindNext(search)) {
    const int at = finder.FoundPosition();
    const QString t = finder.FoundText();
    e.SetCursorPosition(at);
    // A token inside automatic text (an earlier insert point's value) stays.
    CursorToNextCharPosition();
    const TAttr attr = GetAttrAtCursor();
    if (attr.Has(afsAutomatic) || attr.Has(afsIsInsertpoint)) continue;
    // Worked example: t = "<<Name>>" gives p = 0 and end = indexOf(">>", 2) = 6. The name is then
    // mid(2, 6 - 0 - 2) = "Name". With an empty end token the name runs to the end of the match.
    const qsizetype p = std::max<qsizetype>(0, t.indexOf(startToken));
    qsizetype end = endToken.isEmpty() ? -1 : t.indexOf(endToken, p + startToken.size());
    if (end < 0) end = t.size();
    const QString name = t.mid(p + startToken.size(), end - p - startToken.size());
    // A match with nothing between the tokens, such as "<<>>", stays in the text unchanged.
    if (name.isEmpty()) continue;
    e.SetCursorPosition(at);
    finder.ReplaceMatch(QString());
    e.SetCursorPosition(at);
    TAttr current = attr;
    // The new insert point takes the token's attribute without the insert point, automatic and
    // object flags, and with number 0.
    current.Style &= ~WrtStyle(afsIsInsertpoint | afsAutomatic | afsIsObject);
    current.Number = 0;
    e.CurrentAttr = current;
    // The found name serves as both the automatic text and the insert point's name.
    e.InsertInsertpoint(u'@', 0, name, name, QString());
    // The search goes on behind the new insert point and its text.
    finder.Bind(&e);
    finder.SetStartPosition(e.GetCursorPosition());
  }
  return e.InsertPoints.Count() + 1;
}

// ---- Bookmarks ----

bool TWPCustomRichText::BlockFreeForBookmark(const QString& name) {
  TWPRTFTextInput& e = *engine_;
  // k is the name's index in Strings, or -1 for a new name. With -1, any bookmarked character
  // makes the block unfree.
  const int k = int(e.Strings.indexOf(name));
  TParagraph *sp, *ep;
  TLine *sl, *el;
  int si, ei;
  if (!e.OrderedBlock(sp, sl, si, ep, el, ei)) {
    const TAttr a = GetAttrAtCursor();
    // Without a block, only the attribute at the cursor is checked.
    return !a.Has(afsBookmark) || a.Number == k;
  }
  TParagraph* p = sp;
  TLine* l = sl;
  int i = si;
  while (true) {
    // The walk stops on reaching the block's end position, so the character at ei itself is not
    // checked.
    if (p == ep && l == el && i >= ei) break;
    if (i < l->Length && l->HasAttrs()) {
      const TAttr& a = l->Attr[size_t(i)];
      if (a.Has(afsBookmark) && a.Number != k) return false;
    }
    // A bookmark with a different number anywhere in the block refuses the whole block.
    if (!NextCharPosition(p, l, i)) break;
  }
  return true;
}

bool TWPCustomRichText::SetBookmark(const QString& name) {
  TWPRTFTextInput& e = *engine_;
  // A bookmark needs a block, with both its start and end paragraphs set.
  if (!e.BlockStartPar || !e.BlockEndPar) return false;
  if (!BeforeChange()) return false;
  TAttr tmpl;
  tmpl.Style = afsBookmark;
  const bool internal = e.InternalInsertion;
  // Back restores InternalInsertion on every return.
  struct Back {
    TWPRTFTextInput& e;
    bool internal;
    ~Back() { e.InternalInsertion = internal; }
  } back{e, internal};
  if (name.isEmpty()) {
    // An empty name applies the bookmark style with number 0 and a different ChangeAttribute mode
    // value than named bookmarks use.
    e.CurrentAttr.Number = 0;
    e.InternalInsertion = true;
    e.ResetAttributeChange();
    e.ChangeAttribute(tmpl, 1024);
    Refresh();
    return true;
  }
  if (!BlockFreeForBookmark(name)) return false;
  // An existing name reuses its index in Strings; a new name is appended, and its index becomes
  // the bookmark number stored as uint16_t.
  int number = int(e.Strings.indexOf(name));
  if (number < 0) {
    e.Strings << name;
    number = int(e.Strings.size()) - 1;
  }
  e.CurrentAttr.Number = uint16_t(number);
  tmpl.Number = uint16_t(number);
  e.InternalInsertion = true;
  e.ResetAttributeChange();
  e.ChangeAttribute(tmpl, 64);
  Refresh();
  return true;
}

bool TWPCustomRichText::RemoveBookmarkAtCursor() {
  TWPRTFTextInput& e = *engine_;
  const TAttr at = GetAttrAtCursor();
  if (!at.Has(afsBookmark)) return false;
  if (!BeforeChange()) return false;
  const int n = at.Number;
  // Paragraph ends count as part of the mark, so a bookmark that spans paragraphs is found and
  // removed whole.
  auto isMark = [&](const TParagraph* p, const TLine* l, int i) {
    if (i >= l->Length) return true;  // a paragraph end
    return l->HasAttrs() && l->Attr[size_t(i)].Has(afsBookmark) && l->Attr[size_t(i)].Number == n;
  };
  TParagraph* p = e.CursorPar;
  TLine* l = e.CursorLine;
  int i = e.CursorIndex;
  // Walks back to the first position before the mark, or stops at the text's start.
  while (isMark(p, l, i)) {
    if (!PrevCharPosition(p, l, i)) break;
  }
  // Steps forward onto the mark's first character, unless the backward walk stopped on a mark
  // character at the very start of the text.
  if (!(i < l->Length && isMark(p, l, i))) NextCharPosition(p, l, i);
  while (isMark(p, l, i)) {
    // Each marked character loses its flag and number, and its paragraph is marked for formatting.
    if (i < l->Length && l->HasAttrs()) {
      TAttr& a = l->Attr[size_t(i)];
      a.Style &= ~WrtStyle(afsBookmark);
      a.Number = 0;
      TWPRTFText::MarkForFormat(p);
    }
    if (!NextCharPosition(p, l, i)) break;
  }
  e.CursorPar = p;
  e.CursorLine = l;
  // The cursor ends just behind the mark, with its index clamped to the line length.
  e.CursorIndex = std::min(i, int(l->Length));
  Refresh();
  return true;
}

// ---- Pictures and objects ----

int TWPCustomRichText::InsertPicture(QObject* picture, int width, int height) {
  // The result is 0 for a null picture, a refused change, or an exception from the insertion.
  if (!picture || !BeforeChange()) return 0;
  TWPObjectEnv& env = *GetObjectEnv();
  // The size override applies to this one insertion only; Back switches it off on every return.
  env.SizeOverride = true;
  env.OverrideWidth = width;
  env.OverrideHeight = height;
  struct Back {
    TWPObjectEnv& env;
    ~Back() { env.SizeOverride = false; }
  } back{env};
  int number = 0;
  try {
    number = env.InsertObjectGeneric(picture, QString(), 0, QString());
  } catch (const std::exception&) {
    number = 0;
  }
  Refresh();
  return number;
}

QObject* TWPCustomRichText::InsertObjectFromFile(const QString& filter) {
  // Clear resets linkOnly_ on every return, so link mode set by InsertLinkedObjectFromFile lasts
  // for one call only.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{linkOnly_};
  // A read-only text returns nullptr without a result; a refusal by the change protocol records
  // ioRefused.
  if (GetReadOnly()) return nullptr;
  if (!BeforeChange()) {
    SetLastIOResult(ioRefused);
    return nullptr;
  }
  QString name;
  int index = 1;
  if (!RichDialogs().OpenFile(this, InitialDir, filter, index, name)) return nullptr;
  TWPObject* object = CreateObjectForFile(this, name, linkOnly_);
  // InitialDir follows the chosen file even when no object could be made for it.
  InitialDir = QFileInfo(name).absolutePath();
  if (!object) return nullptr;
  object->SetWriteRTFMode(TWPObject::wobBoth);
  object->SetParentColor(false);
  object->SetParentFont(false);
  GetObjectEnv()->InsertComponent(object);
  Refresh();
  return object;
}

QObject* TWPCustomRichText::InsertLinkedObjectFromFile(const QString& filter) {
  linkOnly_ = true;
  return InsertObjectFromFile(filter);
}
