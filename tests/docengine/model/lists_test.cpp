// Numbered lists, tables, named paragraph styles, footnotes, outline styles and
// object references.
#include <QVariant>

#include "modeltest.h"

using ListsTest = ModelTest;

// Add takes the highest id present plus one. An empty list gives 1, and deleting that item lets
// the next Add reuse 1. After AddWithId(5) the next Add returns 6. With FixedId set, Add returns
// the current LastId (6) and Count stays at 3. Clear brings both LastId and Count back to 0.
TEST_F(ListsTest, NewIdsAreTheHighestPlusOne) {
  // The argument of 4 matches the int32_t payloads, and the copy made with Assign later reports it
  // as ItemDataSize.
  TWPList list(4);
  const int32_t data = 7;
  EXPECT_EQ(list.Add("a", &data), 1);
  list.Delete(1);
  EXPECT_EQ(list.Add("a", &data), 1) << "ids restart from what is present";
  list.AddWithId(5, "five", &data);
  EXPECT_EQ(list.Add("b", &data), 6);
  EXPECT_EQ(list.LastId(), 6);
  // Items() lists the newest item first, so front() is the item with id 6.
  EXPECT_EQ(list.Items().front().Id, 6) << "newest first";
  list.FixedId = true;
  EXPECT_EQ(list.Add("c", &data), 6);
  EXPECT_EQ(list.Count(), 3);
  list.Clear();
  EXPECT_EQ(list.LastId(), 0);
  EXPECT_EQ(list.Count(), 0);
}

// FindOrAdd matches on the data, not the name: "other" with data equal to A's returns A's id and
// adds nothing. Name lookups ignore case, and an unknown name gives 0.
TEST_F(ListsTest, ItemsByDataNameAndValue) {
  TWPList list(4);
  int32_t a = 1, b = 2;
  const int ida = list.FindOrAdd("A", &a);
  EXPECT_EQ(list.FindOrAdd("other", &a), ida) << "equal data finds the item";
  EXPECT_EQ(list.Count(), 1);
  const int idb = list.AddWithValue("Bee", "value", &b);
  EXPECT_EQ(list.IndexOfName("bee"), idb);
  EXPECT_EQ(list.IndexOfName("none"), 0);
  QString name = "BEE";
  int32_t out = 0;
  int id = 0;
  // FindByName takes the name by reference: "BEE" is rewritten to the stored "Bee", and the data
  // and id are filled in.
  ASSERT_TRUE(list.FindByName(name, &out, id));
  EXPECT_EQ(name, "Bee");
  EXPECT_EQ(out, 2);
  EXPECT_EQ(id, idb);
  QString value;
  EXPECT_TRUE(list.GetValue(idb, value));
  EXPECT_EQ(value, "value");
  const int32_t c = 3;
  const QString renamed = "Cee";
  // UpdateItem replaces both the name and the data of an existing id, and returns false for an id
  // that is not present. ItemDataById likewise gives nullptr for 99.
  EXPECT_TRUE(list.UpdateItem(&renamed, &c, idb));
  EXPECT_FALSE(list.UpdateItem(&renamed, &c, 99));
  EXPECT_EQ(*static_cast<const int32_t*>(list.ItemDataById(idb)), 3);
  EXPECT_EQ(list.ItemDataById(99), nullptr);
  EXPECT_TRUE(list.GetItem(name, &out, idb));
  EXPECT_EQ(name, "Cee");
  // An empty name is stored as no name: GetName still succeeds but yields a null QString.
  list.SetName(idb, "");
  EXPECT_TRUE(list.GetName(idb, name));
  EXPECT_TRUE(name.isNull()) << "an empty name is no name";

  std::vector<int> deleted;
  // The callback records data*10+argument, so each entry shows both which item and which argument
  // reached OnDelete.
  list.OnDelete = [&](void* data, int argument) { deleted.push_back(*static_cast<int32_t*>(data) * 10 + argument); };
  TWPList copy(0);
  // Assign copies the data size, the items and their order into a list built with size 0.
  copy.Assign(list);
  EXPECT_EQ(copy.ItemDataSize(), 4);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items().front().Id, list.Items().front().Id) << "same order";
  // Deleting A (data 1) with argument 5 records 15. Clear then reports B, whose data is now 3,
  // with argument 0, which gives 30.
  list.Delete(ida, 5);
  EXPECT_EQ(deleted, std::vector<int>({15}));
  list.Clear();
  EXPECT_EQ(deleted, std::vector<int>({15, 30}));
}

// FindByNumber matches the number of the requested kind: paragraph 3, character 12 and section 4
// all find the one "Heading" entry. Character number 12 asked for as a paragraph number finds
// nothing.
TEST_F(ListsTest, StyleAndNumberStyleLists) {
  TWPStyleList styles;
  TWPRTFStyle s{};
  s.ParStyle = 3;
  s.CharStyle = 12;
  s.SectStyle = 4;
  styles.Add("Heading", &s);
  ASSERT_NE(styles.FindByNumber(3, wpsnParagraph), nullptr);
  EXPECT_EQ(styles.FindByNumber(12, wpsnCharacter)->ParStyle, 3);
  EXPECT_NE(styles.FindByNumber(4, wpsnSection), nullptr);
  EXPECT_EQ(styles.FindByNumber(12, wpsnParagraph), nullptr);

  TWPNumberStyleList numbers;
  TWPNumberStyleRec r{};
  r.Style = wp_1;
  r.SetAfter(".");
  // The same record returns the same id. Adding a "(" before the number makes a different record,
  // which gets a second entry.
  const int id = numbers.FindOrAddStyle(r);
  EXPECT_EQ(numbers.FindOrAddStyle(r), id);
  r.SetBefore("(");
  EXPECT_NE(numbers.FindOrAddStyle(r), id);
  EXPECT_EQ(numbers.Count(), 2);
}

TEST_F(ListsTest, TablesAndNamedParagraphStyles) {
  TWPRTFText e;
  const int t = e.AddTable("orders", 100, 200, 54);
  EXPECT_EQ(t, 1);
  // The 120-character name comes back with 100 characters, and the last argument comes back as
  // HalfGap.
  e.UpdateTable(t, QString(120, u'n'), 1, 2, 3);
  QString name;
  TWPTableData data;
  ASSERT_TRUE(e.Tables.GetItem(name, &data, t));
  EXPECT_EQ(name.size(), 100);
  EXPECT_EQ(data.HalfGap, 3);

  TParagraphRec rec;
  rec.IndentLeft = 360;
  // "heading" and "HEADINGX" get distinct ids, while adding "heading1" a second time returns the
  // first id.
  const int heading = e.AddParStyle(rec, "heading");
  const int headingx = e.AddParStyle(rec, "HEADINGX");
  EXPECT_NE(heading, headingx);
  const int h1 = e.AddParStyle(rec, "heading1");
  EXPECT_EQ(e.AddParStyle(rec, "heading1"), h1);
  QString find = "Heading";
  int id = 0;
  // The lookup ignores case. It sets id and returns the record, whose stored name is the
  // upper-case "HEADING".
  TWPParStyleRec* s = e.FindParStyle(find, id);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(id, heading);
  EXPECT_EQ(s->Name, "HEADING");
  EXPECT_EQ(s->Rec.IndentLeft, 360);
  // With an empty name the lookup goes by id and writes the stored name back into find.
  find.clear();
  id = headingx;
  ASSERT_NE(e.FindParStyle(find, id), nullptr);
  EXPECT_EQ(find, "HEADINGX");
  // An unknown name with id 0 gives nullptr and leaves id at 0.
  find = "none";
  id = 0;
  EXPECT_EQ(e.FindParStyle(find, id), nullptr);
  EXPECT_EQ(id, 0);

  e.Clear();
  EXPECT_EQ(e.Tables.Count(), 0);
  EXPECT_EQ(e.ParStyles.size(), 3u) << "named paragraph styles survive Clear";
}

// Footnote ids run 1, 2 in the order the notes are added. Id 0 finds nothing, and a found note
// keeps its text and mark.
TEST_F(ListsTest, Footnotes) {
  TWPRTFText e;
  EXPECT_EQ(e.AddFootnote('#', 1, "one")->Id, 1);
  EXPECT_EQ(e.AddFootnote('!', 2, "two")->Id, 2);
  EXPECT_EQ(e.FindFootnote(0), nullptr);
  ASSERT_NE(e.FindFootnote(2), nullptr);
  EXPECT_EQ(e.FindFootnote(2)->Text, "two");
  EXPECT_EQ(e.FindFootnote(2)->Mark, '!');
  e.Clear();
  EXPECT_TRUE(e.Footnotes.empty());
}

// Clear restores the default outline even after level 0 was changed. Each level's before text,
// letter and after text join into the shown form, for example "(" + "1" + ")" = "(1)" at level 4.
// Every level hangs 720 and is indented (i+1)*720, so level 0 is indented 720 and level 8 is
// indented 6480.
TEST_F(ListsTest, DefaultOutlineStyles) {
  TWPRTFText e;
  const char* shown[] = {"I.", "A.", "1.", "a)", "(1)", "(a)", "(i)", "(a)", "(1)"};
  const int styles[] = {wp_lg_i, wp_lg_a, wp_1, wp_a, wp_1, wp_a, wp_i, wp_a, wp_1};
  const char* letter[] = {"I", "A", "1", "a", "1", "a", "i", "a", "1"};
  e.Outline.Level[0].Style = wp_bullet;
  e.Clear();
  for (int i = 0; i < 9; ++i) {
    const TWPNumberStyleRec& r = e.Outline.Level[size_t(i)];
    EXPECT_EQ(r.Style, styles[i]) << i;
    EXPECT_EQ(r.BeforeText() + letter[i] + r.AfterText(), shown[i]) << i;
    EXPECT_EQ(r.Hanging, 720);
    EXPECT_EQ(e.Outline.LevelIndent[size_t(i)], (i + 1) * 720);
  }
}

// Reference numbers come from the highest number plus one: after the first is renumbered to 3, the
// next gets 4. Name lookups ignore case; a is found by its objectName and b by its "ObjName"
// property.
TEST_F(ListsTest, ObjectReferences) {
  TWPRTFText e;
  auto* a = new QObject;
  a->setObjectName("Picture");
  auto* b = new QObject;
  b->setProperty("ObjName", QStringLiteral("Field1"));
  QPointer<QObject> wa(a), wb(b);
  TTextObj* ra = e.AddObjectRef(a);
  EXPECT_EQ(ra->Number, 1);
  ra->Number = 3;
  TTextObj* rb = e.AddObjectRef(b);
  EXPECT_EQ(rb->Number, 4);
  EXPECT_EQ(e.FindObjectRef(0), ra) << "0 gives the first even when its number is 3";
  EXPECT_EQ(e.FindObjectRef(4), rb);
  EXPECT_EQ(e.FindObjectRef(9), nullptr);
  EXPECT_EQ(e.FindObjectRefByName("picture"), ra);
  EXPECT_EQ(e.FindObjectByName("FIELD1"), b);

  // Two references to one object: deleting one keeps the object.
  TTextObj* shared = e.AddObjectRef(a);
  // This second reference to a goes, but ra still refers to a, so a stays alive. An unknown number
  // returns false.
  EXPECT_TRUE(e.DeleteObjectRef(shared->Number));
  EXPECT_FALSE(wa.isNull());
  EXPECT_FALSE(e.DeleteObjectRef(77));

  // A veto keeps the object alive, but its reference goes.
  std::vector<QObject*> destroying;
  e.OnObjectDestroying = [&](QObject*, QObject* o) { destroying.push_back(o); };
  // The check vetoes destroying b only. OnObjectDestroying is expected to fire only for objects
  // that are actually destroyed.
  e.OnObjectDestroyCheck = [&](QObject* o, bool& destroy) { destroy = o != b; };
  // Reference 4 is removed and the call returns true, but the veto keeps b alive and no destroying
  // event fires.
  EXPECT_TRUE(e.DeleteObjectRef(4));
  EXPECT_FALSE(wb.isNull());
  EXPECT_TRUE(destroying.empty());
  // Removing the last reference to a destroys it, and the destroying event reports it exactly
  // once.
  EXPECT_TRUE(e.DeleteObjectRef(3));
  EXPECT_TRUE(wa.isNull());
  EXPECT_EQ(destroying, std::vector<QObject*>({a}));
  EXPECT_TRUE(e.ObjectRefs.empty());
  // The veto kept b alive, so the test deletes it itself.
  delete b;
}

TEST_F(ListsTest, AnchoredReferencesFollowTheirParagraphs) {
  TWPRTFText e;
  SetParagraphs(e, {"zero", "one", "two"});
  auto* inLine = new QObject;
  auto* anchored = new QObject;
  auto* far = new QObject;
  QPointer<QObject> wIn(inLine), wAnchored(anchored), wFar(far);
  TTextObj* r1 = e.AddObjectRef(inLine);
  TTextObj* r2 = e.AddObjectRef(anchored);
  TTextObj* r3 = e.AddObjectRef(far);
  // r1 sits in paragraph 1 as a placeholder; position it at its paragraph.
  TParagraph* p = e.ParagraphByNumber(2);
  TAttr a;
  a.Style = afsIsObject;
  a.Number = r1->Number;
  // Inserts the object character at position 1 of "one", with an afsIsObject attribute numbered as
  // r1.
  e.ReplaceLineText(p, p->FirstLine, 1, 0, QString(QChar(ObjectChar)), &a);
  // An anchor of -1 resolves to the paragraph holding the placeholder, index 1. After positioning,
  // the placeholder reads as a space and loses afsIsObject.
  e.PositionObjectRef(r1, tpParagraphRelative, -1, 100, 200, 2);
  EXPECT_EQ(r1->PositionMode, tpParagraphRelative);
  EXPECT_EQ(r1->Anchor, 1);
  EXPECT_EQ(r1->RelX, 100);
  EXPECT_EQ(r1->Wrap, 2);
  EXPECT_EQ(ParagraphText(*p), "o ne");
  EXPECT_FALSE(p->FirstLine->Attr[1].Has(afsIsObject));

  r2->PositionMode = tpParagraphRelative;
  r2->Anchor = 2;
  r3->PositionMode = tpParagraphRelative;
  r3->Anchor = 7;
  // Shifting up from 1 moves anchor 1 to 2 and anchor 2 to 3. Shifting down brings r2 back to 2.
  e.ShiftObjectAnchors(1, true);
  EXPECT_EQ(r1->Anchor, 2);
  EXPECT_EQ(r2->Anchor, 3);
  e.ShiftObjectAnchors(1, false);
  EXPECT_EQ(r2->Anchor, 2);
  // Paragraph indices run from 0 to 2, so r3's anchor 7 has no paragraph: its object is destroyed
  // and two references remain.
  e.RemoveUnusedObjectRefs();  // r3 lies beyond the last paragraph
  EXPECT_TRUE(wFar.isNull());
  EXPECT_EQ(e.ObjectRefs.size(), 2u);
  // Only the object anchored at paragraph 2 goes; inLine, anchored at 1, survives.
  e.DeleteParagraphObjects(2);
  EXPECT_TRUE(wAnchored.isNull());
  EXPECT_FALSE(wIn.isNull());

  // For this plain QObject the width comes out as TTextObj::DefaultSize.
  e.UpdateObjectDeviceSize(r1);
  EXPECT_EQ(r1->Width, TTextObj::DefaultSize);
  e.Clear();
  EXPECT_TRUE(wIn.isNull());
}

// After Clear every list is empty and the outline is back to its defaults; only the named
// paragraph style remains. Its CharAttrs pointer is dropped, so the stored style does not point at
// attrs on this test's stack.
TEST_F(ListsTest, ClearEmptiesEveryListButTheNamedStyles) {
  TWPRTFText e;
  e.EditOptions |= wpActivateUndo;
  e.AddTable("t", 1, 2, 3);
  e.InsertPoints.Add("NAME", nullptr);
  TWPRTFStyle style{};
  e.Styles.Add("Normal", &style);
  TWPNumberStyleRec number{};
  e.NumberStyles.FindOrAddStyle(number);
  e.AddFootnote('#', 1, "note");
  e.GetSpecialText(0, true);
  const TAttr attrs[1] = {};
  TParagraphRec rec;
  rec.CharAttrs = attrs;
  e.AddParStyle(rec, "H1");
  e.RecordUndo(e.FirstPar, wputText, wpuInput);
  e.Outline.Level[2].Style = wp_bullet;
  e.Clear();
  EXPECT_EQ(e.Tables.Count(), 0);
  EXPECT_EQ(e.InsertPoints.Count(), 0);
  EXPECT_EQ(e.Styles.Count(), 0);
  EXPECT_EQ(e.NumberStyles.Count(), 0);
  EXPECT_TRUE(e.Footnotes.empty());
  EXPECT_EQ(e.SpecialTextCount(), 0);
  EXPECT_EQ(e.UndoStack, nullptr);
  EXPECT_EQ(e.GetUndoKind(), 0);
  EXPECT_EQ(e.Outline.Level[2].Style, wp_1);
  ASSERT_EQ(e.ParStyles.size(), 1u);
  EXPECT_EQ(e.ParStyles.front().Rec.CharAttrs, nullptr) << "no pointer into the caller's memory";
}
