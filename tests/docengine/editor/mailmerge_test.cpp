// Mail merge through the control: plain, RTF and object answers, filters, the
// option flags, the string read, and a handler that throws.
#include <stdexcept>

#include "editortest.h"
#include "docengine/model/modeldump.h"

namespace {

// Mail-merge fixture: Letter builds the text with one insert point, and count counts handler calls
// in the tests that need it.
class Merge : public EditorTest {
 public:
  // "Dear " + insert point Name (old value "X") + ", hello" in one paragraph,
  // and more paragraphs after it.
  void Letter(const QStringList& after = {}) {
    Doc(QStringList{QStringLiteral("Dear ")} + after);
    TWPRTFTextInput& e = *edit->GetEngine();
    e.SetCursorPosition(5);
    // Inserts an insert point with marker "@", old value "X" and name "Name" at position 5. The
    // marker appears in the text, so "Dear @X, hello" results.
    e.InsertInsertpoint(u'@', 0, QStringLiteral("X"), QStringLiteral("Name"), QString());
    // Resets the current attribute so ", hello" is typed as ordinary text outside the insert
    // point.
    e.CurrentAttr = TAttr();
    edit->InsertText(QStringLiteral(", hello"));
    e.SetCursorPosition(0);
    edit->Refresh();
  }
  QString Par(int n) const {
    const TParagraph* p = edit->GetEngine()->ParagraphByNumber(n);
    return p ? ParagraphText(*p) : QStringLiteral("<none>");
  }
  int count = 0;
};

TEST_F(Merge, PlainAnswersReplaceTheOldValueAndASecondMergeReplacesTheFirst) {
  Letter();
  QString seenName, seenOld;
  edit->SetOnMailMergeGetText([&](QObject* sender, const QString& name, TWPMMInsertTextContents& c) {
    EXPECT_EQ(sender, edit.get());
    seenName = name;
    seenOld = c.OldText;
    // The first call answers "Ann" and the second "Bob Smith", so the second merge must replace
    // the first answer, not the old "X".
    c.SetText(count++ == 0 ? QStringLiteral("Ann") : QStringLiteral("Bob Smith"));
  });
  edit->MergeText();
  EXPECT_EQ(seenName, QStringLiteral("Name"));
  EXPECT_EQ(seenOld, QStringLiteral("X"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("Dear @Ann, hello"));
  const TLine* l = edit->GetEngine()->FirstPar->FirstLine;
  // Index 5 is the "@" marker, which keeps the insert-point flag. Index 6, the first answered
  // character, is marked automatic instead.
  EXPECT_TRUE(l->Attr[5].Has(afsIsInsertpoint));
  EXPECT_TRUE(l->Attr[6].Has(afsAutomatic));
  EXPECT_FALSE(l->Attr[6].Has(afsIsInsertpoint));
  edit->MergeText();
  EXPECT_EQ(edit->GetText(), QStringLiteral("Dear @Bob Smith, hello"));
  // The string read returns only the answered value and does not touch the text.
  EXPECT_EQ(edit->MergeTextToString(), QStringLiteral("Bob Smith"));
  EXPECT_EQ(edit->GetText(), QStringLiteral("Dear @Bob Smith, hello")) << "reading changes nothing";
}

TEST_F(Merge, AnswersInTheirFormsAndFlags) {
  struct Case {
    const char* name;
    std::function<void(TWPMMInsertTextContents&)> answer;
    QStringList paragraphs;
  };
  const std::vector<Case> cases = {
      {"plain with CR LF", [](TWPMMInsertTextContents& c) { c.SetText(QStringLiteral("a\r\nb\r")); },
       {QStringLiteral("Dear @a\nb, hello"), QStringLiteral("end")}},
      {"trimmed", [](TWPMMInsertTextContents& c) {
         c.SetText(QStringLiteral("  x  \r\n"));
         c.Options |= mmTrim;
       },
       {QStringLiteral("Dear @x, hello"), QStringLiteral("end")}},
      {"stream", [](TWPMMInsertTextContents& c) { c.SetStream(QByteArray("Str")); },
       {QStringLiteral("Dear @Str, hello"), QStringLiteral("end")}},
      {"RTF with paragraphs", [](TWPMMInsertTextContents& c) {
         // The answer's two \par split the host paragraph. ", hello" ends up after "Three", and
         // "end" stays its own paragraph.
         c.SetText(QStringLiteral("{\\rtf1\\ansi {\\b One}\\par Two\\par Three}"));
       },
       {QStringLiteral("Dear @One"), QStringLiteral("Two"), QStringLiteral("Three, hello"), QStringLiteral("end")}},
      {"HTML flag on a stream", [](TWPMMInsertTextContents& c) {
         c.SetStream(QByteArray("<b>H</b>"));
         c.Options |= mmIsHTML;
       },
       {QStringLiteral("Dear @H, hello"), QStringLiteral("end")}},
      {"dropping blanks", [](TWPMMInsertTextContents& c) {
         c.SetText(QString());
         c.Options |= mmDropBlanks;
       },
       {QStringLiteral("Dear @, hello"), QStringLiteral("end")}},
  };
  // Each case rebuilds the letter with a trailing "end" paragraph, so no answer carries over to
  // the next case.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Letter({QStringLiteral("end")});
    // The handler captures the current case by reference, which stays valid while MergeText runs
    // within this iteration.
    edit->SetOnMailMergeGetText([&](QObject*, const QString&, TWPMMInsertTextContents& c) { k.answer(c); });
    edit->MergeText();
    EXPECT_EQ(edit->GetLines(), k.paragraphs);
  }
  // Bold came through the RTF answer, marked automatic.
  Letter({QStringLiteral("end")});
  edit->SetOnMailMergeGetText([](QObject*, const QString&, TWPMMInsertTextContents& c) {
    c.SetText(QStringLiteral("{\\rtf1\\ansi {\\b B}plain}"));
  });
  edit->MergeText();
  // "Dear " is indices 0-4 and "@" is 5, so index 6 is the bold "B" and index 7 the plain "p".
  const TLine* l = edit->GetEngine()->FirstPar->FirstLine;
  ASSERT_EQ(edit->GetLines().first(), QStringLiteral("Dear @Bplain, hello"));
  EXPECT_TRUE(l->Attr[6].Has(afsBold));
  EXPECT_TRUE(l->Attr[6].Has(afsAutomatic));
  EXPECT_FALSE(l->Attr[7].Has(afsBold));
}

TEST_F(Merge, AHandlerThatThrowsLeavesTheTextWhole) {
  Letter({QStringLiteral("second")});
  TWPRTFTextInput& e = *edit->GetEngine();
  // A second insert point in the same paragraph: the first is answered, the
  // second throws.
  e.SetCursorPosition(edit->GetTextLen() - 7);
  e.InsertInsertpoint(u'@', 0, QStringLiteral("Y"), QStringLiteral("Town"), QString());
  e.CurrentAttr = TAttr();
  edit->Refresh();
  // A dump of the whole model before the merge, compared afterwards to show nothing changed.
  const QString before = DumpModel(e);
  const int scroll = edit->verticalScrollBar()->value();
  int changes = 0;
  edit->OnChange = [&](TWPCustomRtfEdit*) { ++changes; };
  edit->SetOnMailMergeGetText([&](QObject*, const QString& name, TWPMMInsertTextContents& c) {
    if (name == QStringLiteral("Town")) throw std::runtime_error("no town");
    // The "Name" answer is RTF with two paragraphs. If kept, it would split the first paragraph
    // before the "Town" insert point throws.
    c.SetText(QStringLiteral("{\\rtf1 New\\par Lines}"));
  });
  // The exception reaches the caller. The model then matches the dump, OnChange has fired once,
  // the scroll position is kept, and Busy is cleared.
  EXPECT_THROW(edit->MergeText(), std::runtime_error);
  EXPECT_EQ(DumpModel(e), before) << "the paragraph keeps its old lines";
  EXPECT_EQ(changes, 1) << "Changed runs after the error too";
  EXPECT_EQ(edit->verticalScrollBar()->value(), scroll);
  EXPECT_FALSE(e.Busy);
  // The merge works again afterwards.
  edit->SetOnMailMergeGetText([](QObject*, const QString&, TWPMMInsertTextContents& c) { c.SetText("v"); });
  edit->MergeText();
  // Both insert points in the first paragraph now take the answer "v".
  EXPECT_EQ(edit->GetLines().first(), QStringLiteral("Dear @v, hello@v"));
}

TEST_F(Merge, FilterStopAndDeletionOfEmptiedParagraphs) {
  TWPRTFTextInput& e = *edit->GetEngine();
  Doc({QStringLiteral("tail")});
  e.SetCursorPosition(0);
  e.InsertInsertpoint(u'@', 0, QStringLiteral("a"), QStringLiteral("A"), QString());
  e.CurrentAttr = TAttr();
  // InputText with "\r" ends the paragraph after each insert point, giving "@a", "#b" and "tail".
  e.InputText(QStringLiteral("\r"), false);
  e.InsertInsertpoint(u'#', 0, QStringLiteral("b"), QStringLiteral("B"), QString());
  e.CurrentAttr = TAttr();
  e.InputText(QStringLiteral("\r"), false);
  edit->Refresh();
  ASSERT_EQ(edit->GetLines(), (QStringList{"@a", "#b", "tail"}));
  QStringList asked;
  edit->SetOnMailMergeGetText([&](QObject*, const QString& name, TWPMMInsertTextContents& c) {
    asked << name;
    // The handler answers the lowered name twice, so "B" becomes "bb".
    c.SetText(name.toLower() + name.toLower());
  });
  // Passing '#' restricts the merge to insert points with that marker, so "A" is never asked.
  edit->MergeText(u'#');
  EXPECT_EQ(asked, QStringList{"B"}) << "the marker filter";
  EXPECT_EQ(edit->GetLines(), (QStringList{"@a", "#bb", "tail"}));

  asked.clear();
  edit->SetOnMailMergeGetText([&](QObject*, const QString& name, TWPMMInsertTextContents& c) {
    asked << name;
    // Setting mmStopMerging in the first answer ends the run before "B" is asked.
    c.Options |= mmStopMerging;
  });
  edit->MergeText();
  EXPECT_EQ(asked, QStringList{"A"}) << "stopped after the first";

  // An empty answer deletes the paragraph only when asked to.
  edit->SetOnMailMergeGetText([](QObject*, const QString&, TWPMMInsertTextContents& c) { c.SetText(QString()); });
  edit->MergeText();
  // An empty answer alone keeps all three paragraphs.
  EXPECT_EQ(edit->GetLines().size(), 3);
  edit->SetOnMailMergeGetText([](QObject*, const QString&, TWPMMInsertTextContents& c) {
    c.SetText(QString());
    c.Options |= mmDeleteEmptyPar;
  });
  // With mmDeleteEmptyPar, the emptied "@" and "#" paragraphs are both removed, leaving "tail".
  edit->MergeText();
  EXPECT_EQ(edit->GetLines(), QStringList{"tail"});
}

TEST_F(Merge, WithoutAHandlerOrInsertPointsNothingChanges) {
  Letter();
  const QString before = DumpModel(*edit->GetEngine());
  // Without a handler the merge changes nothing in the model.
  edit->MergeText();
  EXPECT_EQ(DumpModel(*edit->GetEngine()), before);
  Doc({QStringLiteral("plain")});
  // The text has no insert point, so the handler is never called and the string read is empty.
  edit->SetOnMailMergeGetText([&](QObject*, const QString&, TWPMMInsertTextContents&) { ++count; });
  edit->MergeText();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(edit->MergeTextToString(), QString());
}

TEST_F(Merge, ReadingAsAStringKeepsRtfLookingAutomaticText) {
  Letter();
  edit->SetOnMailMergeGetText([](QObject*, const QString&, TWPMMInsertTextContents& c) {
    c.SetText(QStringLiteral("{\\rtf"));  // read as RTF: an empty group
  });
  TWPRTFTextInput& e = *edit->GetEngine();
  Doc({QString()});
  // The insert point's stored value looks like RTF, while the handler above would answer an RTF
  // fragment.
  e.InsertInsertpoint(u'@', 0, QStringLiteral("{\\rtf1 x}"), QStringLiteral("N"), QString());
  edit->Refresh();
  const QString before = edit->GetText();
  // The read returns the stored value literally and not parsed, and leaves the text unchanged.
  EXPECT_EQ(edit->MergeTextToString(), QStringLiteral("{\\rtf1 x}"));
  EXPECT_EQ(edit->GetText(), before);
}

}  // namespace
