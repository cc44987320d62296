// Engine-wide settings, messages, the class registry, the reference printer,
// display overrides and the font object.
#include "modeltest.h"

using SettingsTest = ModelTest;

TEST_F(SettingsTest, MessagesAndUndoKindNames) {
  EXPECT_EQ(EngineMessage(msgPaletteFull), "All colors in palette in use");
  // This string is the prefix of the exception text the text I/O tests expect for an unregistered
  // reader, trailing space included.
  EXPECT_EQ(EngineMessage(56536), "Text-Reader class not found ");
  EXPECT_EQ(EngineMessage(56565), "No");
  EXPECT_EQ(EngineMessage(56514), "");
  EXPECT_EQ(LoadUndoKindName(12), "Paste");
  EXPECT_EQ(LoadUndoKindName(1), "Changes");
  // Kind 0 maps to an empty name, which matches GetUndoKind returning 0 for an empty undo stack.
  EXPECT_EQ(LoadUndoKindName(0), "");
  // Once MessageHook is set, EngineMessage returns the hook's text instead of the built-in one.
  EngineSettings().MessageHook = [](int n) { return QString::number(n); };
  EXPECT_EQ(EngineMessage(56503), "56503") << "every text goes through the hook";
}

TEST_F(SettingsTest, TrimCaption) {
  struct Case { QString in, out; };
  // Traced on "  Name: ": outer spaces are trimmed to "Name:", trailing colons are dropped to
  // "Name", and one space is added on each side. On " x : ", dropping the colon from "x :" leaves
  // "x ", which gives " x  ". An empty input gives just the two padding spaces.
  const Case cases[] = {{"  Name: ", " Name "}, {"Name", " Name "}, {"", "  "},
                        {"a::", " a "}, {" x : ", " x  "}};
  for (const Case& c : cases) EXPECT_EQ(TrimCaption(c.in), c.out) << c.in.toStdString();
}

TEST_F(SettingsTest, WordDelimiterTable) {
  // Spaces, punctuation, tab and NUL all separate words. Letters, digits and the characters at
  // 0x80 and above tested on the next line do not.
  for (char16_t c : {u' ', u'-', u':', u'@', u'\t', u'\0', u'!'}) EXPECT_TRUE(IsWordDelimiter(c)) << int(c);
  for (char16_t c : {u'A', u'z', u'0', u'9', u'\u00E9', u'\u0080', u'\u00FF', u'\u4E2D'})
    EXPECT_FALSE(IsWordDelimiter(c)) << int(c);
}

TEST_F(SettingsTest, StartUpValues) {
  const TWPEngineSettings& s = EngineSettings();
  EXPECT_EQ(s.DefaultReaderWriter.TextWriter, "TWPTextWriter");
  EXPECT_EQ(s.DefaultReaderWriter.HTMLReader, "TWPHTMLReader");
  EXPECT_EQ(s.FontCacheSize, 50);
  EXPECT_EQ(s.DefaultFontSize, 10);
  EXPECT_EQ(s.BulletChar, 108);
  EXPECT_EQ(s.BulletFont, "WingDings");
  EXPECT_EQ(s.DecimalChar, QChar('.'));
  TWPPageSettings index;
  EXPECT_EQ(s.PageSizeLookupHook(11906, 16838, index), 9);
  // Hex digits are accepted in both upper and lower case, and HexValue gives their numeric value.
  EXPECT_TRUE(s.HexValid['a']);
  EXPECT_TRUE(s.HexValid['F']);
  EXPECT_FALSE(s.HexValid['g']);
  EXPECT_EQ(s.HexValue['b'], 11);
  EXPECT_EQ(s.HexValue['7'], 7);
}

TEST_F(SettingsTest, ResetPutsChangedSettingsBack) {
  EngineSettings().FontCacheSize = 3;
  EngineSettings().DefaultReaderWriter.RTFReader = "TMyReader";
  // ResetEngineSettings restores the start-up values. An engine built afterwards sizes its
  // FontCache from the restored FontCacheSize of 50.
  ResetEngineSettings();
  EXPECT_EQ(EngineSettings().FontCacheSize, 50);
  EXPECT_EQ(EngineSettings().DefaultReaderWriter.RTFReader, "TWPRTFReader");
  TWPRTFText e;
  EXPECT_EQ(e.FontCache.Capacity(), 50);
}

// ---- Class registry ----

namespace {
class TestReader : public TWPPersistent {};
class TestWriter : public TWPPersistent {};
}  // namespace

TEST_F(SettingsTest, ClassesAreFoundByNameIgnoringAsciiCase) {
  EXPECT_TRUE(RegisterClassOnce<TestReader>("TWPTestReader"));
  // Names compare without regard to ASCII case, so "TWPTESTREADER" collides with the earlier
  // registration and is refused. Lookups then return the spelling used when the class was
  // registered.
  EXPECT_FALSE(RegisterClassOnce<TestWriter>("TWPTESTREADER")) << "the first registration wins";
  EXPECT_TRUE(IsWPClassRegistered("twptestreader"));
  EXPECT_EQ(RegisteredClassName("TWPTESTReader"), "TWPTestReader");
  EXPECT_NE(CreateWPClassAs<TestReader>("TWPTESTReader"), nullptr);
  // CreateWPClassAs yields nullptr when the registered class is not of the requested type.
  EXPECT_EQ(CreateWPClassAs<TestWriter>("TWPTESTReader"), nullptr) << "wrong class";
  EXPECT_EQ(CreateWPClass("TWPNothing"), nullptr);
  // Only ASCII letters are case-folded. "É" does not match "e", so this name is not found.
  EXPECT_FALSE(IsWPClassRegistered(QString::fromUtf8("twptestr\u00C9ader")));
  ResetEngineSettings();
  // The reset also empties the class registry.
  EXPECT_FALSE(IsWPClassRegistered("TWPTestReader"));
}

// ---- Reference printer ----

namespace {
std::unique_ptr<TWPFixedPrinterDirectory> Printers() {
  // The third field of each entry marks the printer usable. "Broken" has valid resolutions but is
  // flagged unusable, and "Lineprinter" is a character-stream device.
  return std::make_unique<TWPFixedPrinterDirectory>(std::vector<TWPFixedPrinterDirectory::Printer>{
      {"Laser", {dtRasterPrinter, 600, 600}, true},
      {"Draft", {dtRasterPrinter, 300, 150}, true},
      {"Lineprinter", {dtCharStream, 10, 6}, true},
      {"Broken", {dtRasterPrinter, 600, 600}, false}});
}
}  // namespace

TEST_F(SettingsTest, ReferencePrinterSelection) {
  const TWPReferencePrinter& ref = ReferencePrinter();
  // With no printer directory set, selection falls back to VirtualPixelsPerInch and sets
  // NoPrinter.
  SelectDefaultReferencePrinter();
  EXPECT_TRUE(ref.NoPrinter) << "no printers installed";
  EXPECT_FALSE(ref.Selected);
  EXPECT_EQ(ref.XPixelsPerInch, TWPReferencePrinter::VirtualPixelsPerInch);

  SetPrinterDirectory(Printers());
  // The default selection takes "Laser", the first usable raster printer in the list.
  SelectDefaultReferencePrinter();
  EXPECT_TRUE(ref.Selected);
  EXPECT_FALSE(ref.NoPrinter);
  EXPECT_EQ(ref.DeviceName, "Laser");

  const QString draft = "Draft";
  SelectReferencePrinter(&draft);
  EXPECT_EQ(ref.DeviceName, "Draft");
  EXPECT_EQ(ref.YPixelsPerInch, 150);

  const QString none = "NONE";
  // "NONE" deselects the printer without setting NoPrinter, and resolution returns to the virtual
  // value.
  SelectReferencePrinter(&none);
  EXPECT_FALSE(ref.Selected);
  EXPECT_FALSE(ref.NoPrinter) << "choosing none is not a missing printer";
  EXPECT_EQ(ref.XPixelsPerInch, TWPReferencePrinter::VirtualPixelsPerInch);

  const QString lines = "Lineprinter";
  SelectReferencePrinter(&lines);
  EXPECT_FALSE(ref.Selected) << "a character-stream device is never the reference";
  const QString broken = "Broken";
  SelectReferencePrinter(&broken);
  EXPECT_FALSE(ref.Selected);
  const QString unknown = "Unknown";
  // An unknown name leaves the current choice, "Broken", in place, and that printer cannot be
  // selected.
  SelectReferencePrinter(&unknown);
  EXPECT_FALSE(ref.Selected) << "an unknown name keeps the current printer, which fails";

  SelectReferencePrinter(&draft);
  // Releasing clears both the selection and the device name.
  ReleaseReferencePrinter();
  EXPECT_FALSE(ref.Selected);
  EXPECT_TRUE(ref.DeviceName.isEmpty());
}

// ---- Display overrides ----

TEST_F(SettingsTest, CharacterAttrNotifiesWhatChanged) {
  // Every OnChange call passes the attribute's own Mask (afsHyperLink here) and whether the change
  // needs a new layout.
  TCharacterAttr a(afsHyperLink);
  std::vector<std::pair<WrtStyle, bool>> events;
  a.OnChange = [&](WrtStyle mask, bool relayout) { events.push_back({mask, relayout}); };
  // Five events are expected. Bold and hidden need relayout, while underline, double underline and
  // text colour do not. Repeating SetBold(tsTRUE) with an unchanged value adds none.
  a.SetBold(tsTRUE);
  a.SetBold(tsTRUE);  // unchanged: silent
  a.SetUnderline(tsFALSE);
  // Setting double underline also turns Underline on, as checked next.
  a.SetDoubleUnderline(true);
  EXPECT_EQ(a.Underline(), tsTRUE);
  // Setting a text colour also switches UseTextColor on.
  a.SetTextColor(RGBValue(1, 2, 3));
  EXPECT_TRUE(a.UseTextColor());
  a.SetHidden(true);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0], std::make_pair(WrtStyle(afsHyperLink), true));
  EXPECT_EQ(events[1].second, false);
  EXPECT_EQ(events[2].second, false);
  EXPECT_EQ(events[3].second, false);
  EXPECT_EQ(events[4].second, true);
  // Underline was on since the double underline, so this call fires an event. The list is cleared
  // afterwards so the next check starts empty.
  a.SetUnderline(tsFALSE);
  events.clear();
  // The underline colour flag reports a change only while underlining is on, so this call stays
  // silent.
  a.SetUseUnderlineColor(true);
  EXPECT_TRUE(events.empty()) << "only while underlined";

  TCharacterAttr b(afsBookmark);
  b.OnChange = [&](WrtStyle, bool) { events.push_back({0, false}); };
  // Assign copies bold and colour without firing b's OnChange, and b keeps its own Mask.
  b.Assign(a);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(b.Bold(), tsTRUE);
  EXPECT_EQ(b.TextColor(), RGBValue(1, 2, 3));
  EXPECT_EQ(b.Mask, afsBookmark);
}

// ---- Font object ----

TEST_F(SettingsTest, UnboundFontStoresItsValues) {
  TWPFont f;
  EXPECT_EQ(f.Name(), "Arial");
  EXPECT_EQ(f.Size(), 11);
  // A font not bound to an engine keeps at most 31 characters of a name, and it stores a size of 0
  // as given.
  f.SetName(QString(40, u'n'));
  EXPECT_EQ(f.Name(), QString(31, u'n'));
  f.SetSize(0);
  EXPECT_EQ(f.Size(), 0);
}

TEST_F(SettingsTest, BoundFontChangesTheCurrentAttribute) {
  TWPRTFText e;
  TWPFont f(&e);
  // A bound font changes the engine's CurrentAttr. A name is turned into an index in the header's
  // font table, adding it if missing, so "Courier New" gets index 0 and "Arial" gets index 1.
  f.SetName("Courier New");
  EXPECT_EQ(e.Header.FontName(e.CurrentAttr.Font), "Courier New");
  f.SetName("Arial");
  EXPECT_EQ(e.CurrentAttr.Font, 1);
  // The lookup ignores case, so "courier new" finds index 0, and Name() returns the spelling
  // stored in the table.
  f.SetName("courier new");
  EXPECT_EQ(e.CurrentAttr.Font, 0);
  EXPECT_EQ(f.Name(), "Courier New");
  f.SetSize(14);
  EXPECT_EQ(e.CurrentAttr.Size, 14);
  // When bound, a size of 0 leaves CurrentAttr.Size at 14.
  f.SetSize(0);
  EXPECT_EQ(e.CurrentAttr.Size, 14) << "a size of 0 is not applied";
  EXPECT_EQ(f.Size(), 14);
  f.SetName("");
  EXPECT_EQ(e.CurrentAttr.Font, 0);
  f.SetStyle(afsBold | afsItalic);
  EXPECT_EQ(e.CurrentAttr.Style, afsBold | afsItalic);
  // Adds F2..F98, which brings the table to 99 names. After that "NoRoom" gets no index, and Font
  // keeps 0.
  for (int i = 2; i < 99; ++i) e.Header.AddFont(QString("F%1").arg(i));
  f.SetName("NoRoom");
  EXPECT_EQ(e.CurrentAttr.Font, 0) << "a full font table leaves the attribute alone";
}

namespace {
// An engine layer that records how attribute changes arrive.
class RecordingEngine : public TWPRTFText {
 public:
  std::vector<int> modes;
  // Records the mode of each attribute change and then applies it through the base engine. This
  // shows that TWPFont edits go through ChangeAttribute instead of writing CurrentAttr directly.
  void ChangeAttribute(const TAttr& a, int mode) override {
    modes.push_back(mode);
    TWPRTFText::ChangeAttribute(a, mode);
  }
};
}  // namespace

TEST_F(SettingsTest, FontChangesGoThroughTheEnginesAttributeChange) {
  RecordingEngine e;
  TWPFont f(&e);
  f.SetName("Arial");
  f.SetSize(12);
  f.SetStyle(afsUnderline);
  // Name, size and style each arrive as one call, with modes 1, 2 and 128 in that order.
  EXPECT_EQ(e.modes, (std::vector<int>{1, 2, 128}));
}
