// The control set: the event pairs of each class, VoParams, and every class
// read from a component stream and written back byte for byte.
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <memory>

#include "controls/controls.h"
#include "core/errors.h"
#include "platform/componentclasses.h"

namespace {

// One expected row: a class name as registered for streams and its event names, in the order the
// class publishes their pairs. An empty list means the class has no pairs.
struct ClassPairs {
  const char* Class;
  QStringList Events;
};

// Both the published-order test and the stream round trip walk this table. Its order also fixes
// the object names C1, C2 and so on, given in ScreenOfEveryClass and looked up after reading, so
// both walks must see the rows in the same order.
const std::vector<ClassPairs>& Classes() {
  static const std::vector<ClassPairs> classes = {
      {"TVOButton", {"Click"}},
      {"TVONewButton", {"Click"}},
      {"TVOPlainButton", {"Click"}},
      {"TVOCheckBox", {"Click"}},
      {"TVODBCheckBox", {"Click"}},
      {"TVOEdit", {"Key", "Enter", "Exit", "DblClick"}},
      {"TVODBEdit", {"Key", "Enter", "Exit", "DblClick"}},
      {"TVOMenuItem", {"Click"}},
      {"TVOPopupMenu", {"PopUp"}},
      {"TMenuPanel", {}},
      {"TVODBGrid",
       {"Key", "Enter", "Exit", "ColEnter", "EditButtonClick", "RowEnter", "RowExit", "ColExit", "DblClick", "Click"}},
      {"TVODBImage", {"Key", "Enter", "Exit", "DblClick"}},
      {"TVODBMemo", {"Key", "Enter", "Exit"}},
      {"TVODBRadioGroup", {"Click", "Enter", "Exit"}},
      {"TVODBComboBox", {"Click", "Enter", "Exit"}},
      {"TVODBListBox", {"Click", "Enter", "Exit"}},
      {"TVOTabSet", {"Click"}},
      {"TVOTabSet32", {"BeforeChange", "AfterChange"}},
      {"TVODBLookupCombo", {"Click", "Enter", "Exit"}},
      {"TVODBLookupList", {"Click", "Enter", "Exit"}},
      {"TVOComboBox", {"Key", "Click", "Enter", "Exit"}},
      {"TVOImage", {"Key", "Enter", "Exit", "DblClick", "Click"}},
      {"TVOMemo", {"Key", "Enter", "Exit"}},
      {"TVORadioButton", {"Click"}},
      {"TVOGauge", {}},
      {"TVOPageControl", {"BeforeChange", "AfterChange"}},
      {"TVONoteBook", {"PageChanged"}},
      {"TVOTreeView", {"Key", "Enter", "Exit", "DblClick", "Change"}},
      {"TVOLabel", {"Click"}},
      {"TVODBLabel", {"Click"}},
      {"TVOPanel", {"Click"}},
      {"TVOScrollPanel", {"Click"}},
      {"TVOListBox", {"Key", "Click", "Enter", "Exit"}},
      {"TVOTable", {}},
      {"TVOQuery", {}},
      {"TVODatabase", {}},
  };
  return classes;
}

// Index of a property in the object's meta-object, counting inherited ones, or -1 when it is not
// declared. The tests compare these indices to check the order in which properties are declared.
int PropertyIndex(const QObject* o, const char* name) { return o->metaObject()->indexOfProperty(name); }

// For each class, every OnXProg must come after VoParams and after the previous pair, and OnXLabel
// must directly follow it. With Key then Enter: OnKeyProg > VoParams, OnKeyLabel = OnKeyProg + 1,
// and OnEnterProg > OnKeyLabel.
TEST(ControlSet, EveryClassHasItsPairsInPublishedOrderAfterVoParams) {
  for (const ClassPairs& c : Classes()) {
    SCOPED_TRACE(c.Class);
    std::unique_ptr<QObject> o(CreateComponent(QString::fromLatin1(c.Class), nullptr));
    ASSERT_TRUE(o) << "registered for streams";
    EXPECT_EQ(EventPairNames(o.get()), c.Events);
    // A class without pairs needs no VoParams, so the order checks are skipped for it.
    if (c.Events.isEmpty()) continue;
    const int params = PropertyIndex(o.get(), "VoParams");
    ASSERT_GE(params, 0);
    int last = params;
    for (const QString& e : c.Events) {
      const int prog = PropertyIndex(o.get(), ("On" + e + "Prog").toLatin1());
      EXPECT_GT(prog, last) << e.toStdString();
      EXPECT_EQ(PropertyIndex(o.get(), ("On" + e + "Label").toLatin1()), prog + 1) << "label follows its program";
      last = prog + 1;
    }
  }
  // Align must be declared before VoParams on the plain button. The data-aware edit and the plain
  // edit each publish only their own spelling of the word-wrap property.
  TVOPlainButton plain;
  EXPECT_LT(PropertyIndex(&plain, "Align"), PropertyIndex(&plain, "VoParams"));
  TVODBEdit dbEdit;
  EXPECT_GE(PropertyIndex(&dbEdit, "Wordwrap"), 0);
  EXPECT_LT(PropertyIndex(&dbEdit, "WordWrap"), 0) << "the data-aware edit spells it Wordwrap";
  TVOEdit edit;
  EXPECT_GE(PropertyIndex(&edit, "WordWrap"), 0);
}

// SetEventPair and EventPairOf find a pair by its exact event name. A name in another case reads
// an empty program. Writing a pair the class lacks returns false and adds no dynamic property.
TEST(ControlSet, PairsReadAndWriteByEventName) {
  TVOComboBox combo;
  EXPECT_TRUE(SetEventPair(&combo, "Key", {"KEYS.PRX", "F2"}));
  EXPECT_EQ(combo.OnKeyProg, "KEYS.PRX");
  EXPECT_EQ(combo.OnKeyLabel, "F2");
  EXPECT_EQ(EventPairOf(&combo, "key").Prog, "") << "event names are exact";
  EXPECT_EQ(EventPairOf(&combo, "Key").Label, "F2");
  EXPECT_FALSE(SetEventPair(&combo, "DblClick", {"X", "Y"})) << "the combo box has no DblClick pair";
  EXPECT_FALSE(combo.property("OnDblClickProg").isValid());
}

// VoParams holds KEY=VALUE lines. The setter copies the list, so changing lines afterwards does
// not reach the control. Keys match regardless of case and are stored upper case. The cases run in
// order on the same list: a new key is appended, an existing key is replaced in place, an empty
// value removes the line, and an empty value for an absent key changes nothing.
TEST(ControlSet, VoParamsAreKeyedLinesOfTheControlsOwn) {
  TVOEdit edit;
  QStringList lines{"TEXT VAR=CUSTNAME", "ENABLED IF=.T."};
  edit.setProperty("VoParams", lines);
  lines[0] = "TEXT VAR=OTHER";
  EXPECT_EQ(VoParam(edit.VoParams, "text var"), "CUSTNAME") << "the assigned list was copied";
  struct Case {
    QString Key, Value;
    QStringList After;
  } cases[] = {
      {"Visible If", "X>1", {"TEXT VAR=CUSTNAME", "ENABLED IF=.T.", "VISIBLE IF=X>1"}},
      {"enabled if", ".F.", {"TEXT VAR=CUSTNAME", "ENABLED IF=.F.", "VISIBLE IF=X>1"}},
      {"TEXT VAR", "", {"ENABLED IF=.F.", "VISIBLE IF=X>1"}},
      {"STYLE NAME", "", {"ENABLED IF=.F.", "VISIBLE IF=X>1"}},
  };
  for (const Case& c : cases) {
    SetVoParam(edit.VoParams, c.Key, c.Value);
    EXPECT_EQ(edit.VoParams, c.After) << c.Key.toStdString();
  }
}

// Both controls start by allowing a change. On TVOTabSet32 AllowChange is a plain member, not a Qt
// property.
TEST(ControlSet, ChangeControlsAllowAChangeUntilToldOtherwise) {
  TVOTabSet32 tabs;
  TVOPageControl pages;
  EXPECT_TRUE(tabs.AllowChange);
  EXPECT_TRUE(pages.AllowChange);
  EXPECT_FALSE(tabs.property("AllowChange").isValid()) << "not published";
}

// Starting values: the data edit hides its selection and wants neither tabs, returns nor wrapping;
// the memo takes its parent's font; menu items and queries start with NewWindow and AsSelect off.
TEST(ControlSet, DataEditStartsWithItsSettings) {
  TVODBEdit edit;
  EXPECT_TRUE(edit.HideSelection);
  EXPECT_FALSE(edit.WantTabs || edit.WantReturns || edit.Wordwrap);
  TVOMemo memo;
  EXPECT_TRUE(memo.ParentFont);
  TVOMenuItem item;
  EXPECT_FALSE(item.NewWindow);
  TVOQuery query;
  EXPECT_FALSE(query.AsSelect);
}

// A screen with one control of every class, each with its pairs, VoParams and
// further properties set, as our own writer writes it.
QByteArray ScreenOfEveryClass() {
  // The screen is local, so the controls created as its children are freed with it once the bytes
  // are written.
  QWidget screen;
  screen.setObjectName("Screen1");
  // n counts the table rows and names each control C<n>. It also seeds values that differ per
  // control: VoParams TEXT VAR=V<n>, geometry (10n, 5n, 80+n, 20+n) and Tag n. A value read into
  // the wrong control therefore fails the round trip; for n = 3 the geometry is (30, 15, 83, 23).
  int n = 0;
  for (const ClassPairs& c : Classes()) {
    QObject* o = CreateComponent(QString::fromLatin1(c.Class), &screen);
    o->setObjectName(QStringLiteral("C%1").arg(++n));
    if (PropertyIndex(o, "VoParams") >= 0)
      o->setProperty("VoParams", QStringList{QStringLiteral("TEXT VAR=V%1").arg(n), "ENABLED IF=.T."});
    // Each pair gets the program <Event>.PRX and the label <EVENT><n>. The Key pair of C6, the
    // TVOEdit, gets Key.PRX and KEY6.
    for (const QString& e : c.Events) SetEventPair(o, e, {e + ".PRX", e.toUpper() + QString::number(n)});
    // Objects that AsVOControl does not recognize get no geometry or Tag.
    if (VOControl* vo = AsVOControl(o)) {
      vo->Widget()->setGeometry(10 * n, 5 * n, 80 + n, 20 + n);
      vo->Tag = n;
    }
  }
  // Properties beyond pairs and VoParams, set on each control whose stream class name matches.
  // Each setProperty must succeed, so the class must publish the property.
  struct Further {
    const char* Class;
    const char* Property;
    QVariant Value;
  } further[] = {
      {"TVOPlainButton", "Align", int(ControlTypes::alBottom)}, {"TVOEdit", "WantReturns", true},
      {"TVOEdit", "WordWrap", true},                             {"TVODBEdit", "HideSelection", false},
      {"TVODBEdit", "Wordwrap", true},                           {"TVODBEdit", "WantTabs", true},
      {"TVOMenuItem", "NewWindow", true},                        {"TVODBMemo", "ShowPageBreak", true},
      {"TVODBComboBox", "AllowNonListed", true},                 {"TVOComboBox", "AllowNonListed", true},
      {"TVOGauge", "Maximum", 250},                              {"TVOGauge", "GaugeColor", 0x00FF00},
      {"TVOTreeView", "NodeList", QStringList{"ROOT,A,1,Alpha"}}, {"TVOLabel", "HoverEffect", false},
      {"TVODBLabel", "HoverFontColor", 255},                     {"TVOQuery", "AsSelect", true},
      {"TVOQuery", "DSFileName", "ORDERS.DS"},                   {"TVOQuery", "LinkedDSFileName", "CUST.DS"},
      {"TVOMemo", "ParentFont", false},                          {"TVOButton", "Caption", "&OK"},
  };
  for (const Further& f : further) {
    for (QObject* o : screen.findChildren<QObject*>())
      if (ComponentClassName(o) == QLatin1String(f.Class)) {
        EXPECT_TRUE(o->setProperty(f.Property, f.Value)) << f.Property;
      }
  }
  return WriteComponentToBytes(&screen);
}

// The bytes are read back in strict mode into a fresh screen, and pos must end at the buffer's
// size, so all of it is read. Every control must come back under its name and class with its
// values, and writing the result again must give the same bytes.
TEST(ControlSet, EveryClassReadsFromAStreamAndWritesBackByteForByte) {
  const QByteArray bytes = ScreenOfEveryClass();
  QWidget screen;
  qsizetype pos = 0;
  ReadComponentFromBytes(bytes, pos, &screen, StreamMode::Strict);
  EXPECT_EQ(pos, bytes.size());
  int n = 0;
  for (const ClassPairs& c : Classes()) {
    SCOPED_TRACE(c.Class);
    QObject* o = screen.findChild<QObject*>(QStringLiteral("C%1").arg(++n));
    ASSERT_TRUE(o);
    EXPECT_EQ(ComponentClassName(o), QLatin1String(c.Class));
    if (PropertyIndex(o, "VoParams") >= 0)
      EXPECT_EQ(o->property("VoParams").toStringList(), (QStringList{QStringLiteral("TEXT VAR=V%1").arg(n), "ENABLED IF=.T."}));
    else
      EXPECT_TRUE(c.Events.isEmpty()) << "every class with pairs has VoParams";
    for (const QString& e : c.Events) {
      EXPECT_EQ(EventPairOf(o, e).Prog, e + ".PRX");
      EXPECT_EQ(EventPairOf(o, e).Label, e.toUpper() + QString::number(n));
    }
    if (VOControl* vo = AsVOControl(o)) {
      EXPECT_EQ(vo->Widget()->geometry(), QRect(10 * n, 5 * n, 80 + n, 20 + n));
      EXPECT_EQ(vo->Tag, n);
    }
  }
  // One spot check for several of the further properties; the byte comparison at the end covers
  // all the rest.
  EXPECT_EQ(screen.findChild<TVOGauge*>()->Maximum(), 250);
  EXPECT_EQ(screen.findChild<TVOTreeView*>()->NodeList, QStringList{"ROOT,A,1,Alpha"});
  EXPECT_TRUE(screen.findChild<TVODBMemo*>()->ShowPageBreak);
  EXPECT_EQ(screen.findChild<TVOButton*>()->text(), "&OK");
  EXPECT_EQ(WriteComponentToBytes(&screen), bytes);
}

// Each case names a property the class does not publish; the two edit classes each reject the
// other's spelling of Wordwrap. In strict mode, reading such a child under a TForm root must throw
// EReadError.
TEST(ControlSet, APropertyNoClassPublishesIsAStreamError) {
  struct Case {
    const char* Class;
    const char* Property;
  } cases[] = {{"TVOButton", "OnKeyProg"}, {"TVOEdit", "Wordwrap"}, {"TVODBEdit", "WordWrap"},
               {"TVOTabSet", "OnBeforeChangeProg"}, {"TVOLabel", "Glyph"}};
  for (const Case& c : cases) {
    // A minimal stream tree: a TForm root with one child X that carries only the rejected
    // property.
    StreamObject root;
    root.ClassName = "TForm";
    StreamObject child;
    child.ClassName = c.Class;
    child.Name = "X";
    child.Properties.push_back({c.Property, StreamValue::Str("1")});
    root.Children.push_back(child);
    QWidget screen;
    EXPECT_THROW(ReadComponent(root, &screen, StreamMode::Strict), EReadError) << c.Class << "." << c.Property;
  }
}

// A font height of -16 must read back as point size 12 with the family and bold style. Writing the
// label again must give the same three properties in the same order, so the height form is kept on
// the way out.
TEST(ControlSet, AFileFontReadsByHeightOrSize) {
  StreamObject label;
  label.ClassName = "TVOLabel";
  label.Properties = {{"Font.Height", StreamValue::Integer(-16)}, {"Font.Name", StreamValue::Str("Arial")},
                      {"Font.Style", [] {
                         StreamValue s;
                         s.Type = StreamValueType::Set;
                         s.Set = {"fsBold"};
                         return s;
                       }()}};
  TVOLabel l;
  ReadComponent(label, &l, StreamMode::Strict);
  EXPECT_EQ(l.font().pointSize(), 12);
  EXPECT_EQ(l.font().family(), "Arial");
  EXPECT_TRUE(l.font().bold());
  EXPECT_EQ(WriteComponent(&l).Properties, label.Properties) << "written as read";
}

// Names match regardless of case. An empty name finds no database until the unnamed one is marked
// Temporary, and then that one is returned. Both are gone from the list once the block ends,
// leaving a count of 0.
TEST(Databases, RegisterWhileTheyLiveAndAreFoundByName) {
  EXPECT_EQ(TVODatabaseList::FindDatabase("SALES"), nullptr);
  {
    TVODatabase unnamed;
    TVODatabase db;
    db.DatabaseName = "Sales";
    db.SetMySQLPort("3307");
    db.SetODBCVersion(5);
    EXPECT_EQ(TVODatabaseList::FindDatabase("sAlEs"), &db);
    EXPECT_EQ(TVODatabaseList::FindDatabase(""), nullptr) << "an unnamed database is passed over";
    unnamed.Temporary = true;
    EXPECT_EQ(TVODatabaseList::FindDatabase(""), &unnamed) << "unless it is temporary";
    EXPECT_EQ(db.MySQLPort, "3307");
    EXPECT_EQ(db.ODBCVersion, 5);
  }
  EXPECT_EQ(TVODatabaseList::FindDatabase("SALES"), nullptr);
  EXPECT_EQ(TVODatabaseList::Count(), 0);
}

// Parent names match regardless of case. APPLE is refused as a name already used, and leek is
// dropped because VEG did not exist yet.
TEST(TreeView, NamedNodesGoUnderNamedParentsOnce) {
  TVOTreeView tree;
  tree.AddNamedNode("ROOT", "fruit", 2, "Fruit");
  tree.AddNamedNode("FRUIT", "apple", 5, "Apple");
  tree.AddNamedNode("Fruit", "APPLE", 7, "Again");
  tree.AddNamedNode("VEG", "leek", 1, "Leek");
  tree.AddNamedNode("root", "veg", 3, "Veg");
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  QTreeWidgetItem* apple = tree.NodeByName("apple");
  ASSERT_NE(apple, nullptr);
  EXPECT_EQ(apple->text(0), "Apple");
  EXPECT_EQ(apple->parent(), tree.NodeByName("FRUIT"));
  EXPECT_EQ(tree.ImageIndex(apple), 5);
  EXPECT_EQ(tree.NodeByName("LEEK"), nullptr) << "no parent VEG when it was added";
  // Clearing also forgets the names, so FRUIT can be added again below.
  tree.ClearNodes();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  tree.AddNamedNode("ROOT", "FRUIT", 0, "Fruit");
  EXPECT_EQ(tree.topLevelItemCount(), 1) << "names are forgotten with the nodes";
}

// Closing up without accepting keeps row 0 and hides the list; accepting makes the highlighted row
// current.
TEST(LookupCombo, CloseUpAcceptsOrCancels) {
  TVODBLookupCombo combo;
  combo.addItems({"a", "b", "c"});
  combo.setCurrentIndex(0);
  combo.ListVisible = true;
  combo.Highlighted = 2;
  combo.CloseUp(false);
  EXPECT_EQ(combo.currentIndex(), 0);
  EXPECT_FALSE(combo.ListVisible);
  combo.ListVisible = true;
  combo.Highlighted = 1;
  combo.CloseUp(true);
  EXPECT_EQ(combo.currentIndex(), 1);
}

// A maximum of 0 becomes 1, and a position past the maximum stops at it.
TEST(Gauge, MaximumZeroIsOneAndThePositionStopsAtTheMaximum) {
  TVOGauge gauge;
  gauge.SetMaximum(0);
  EXPECT_EQ(gauge.Maximum(), 1);
  gauge.SetMaximum(50);
  gauge.SetPosition(20);
  EXPECT_EQ(gauge.Position(), 20);
  gauge.SetPosition(80);
  EXPECT_EQ(gauge.Position(), 50);
}

// Triggering before OnClick is assigned does nothing; afterwards the handler receives the item
// itself.
TEST(MenuItem, TriggeringRunsTheAssignedHandler) {
  TVOMenuItem item;
  item.setProperty("OnClickProg", "REPORT.PRX");
  item.setProperty("NewWindow", true);
  item.setProperty("Tag", 100);
  TVOMenuItem* clicked = nullptr;
  item.trigger();
  item.OnClick = [&](TVOMenuItem* i) { clicked = i; };
  item.trigger();
  EXPECT_EQ(clicked, &item);
  EXPECT_EQ(item.OnClickProg, "REPORT.PRX");
  EXPECT_TRUE(item.NewWindow);
  EXPECT_EQ(item.Tag, 100);
}

}  // namespace
