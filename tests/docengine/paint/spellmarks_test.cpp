// Spell-check word marking: which words reach the word-check event, the marks
// they get, the word being typed, and the real en-US dictionary end to end.
#include <QSet>

#include "docengine/paint/painttest.h"
#include "platform/spelling.h"

namespace {

constexpr TColor kRed = 0x0000FF;  // the wave's pen

class SpellMarks : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    e->OnSpellCheckWord = [this](QObject*, const QString& word, TSpellCheckResult& res,
                                 TSpellCheckHyphen& hyphen) {
      asked << word;
      if (answer) {
        answer(word, res, hyphen);
        return;
      }
      res = wrong.contains(word) ? spcMisspelled : 0;
    };
  }
  // The words of the text that carry a style bit, in order.
  QStringList Marked(WrtStyle bit) const {
    QStringList out;
    QString cur;
    for (const TParagraph* p = e->FirstPar; p; p = p->Next) {
      for (const TLine* l = p->FirstLine; l; l = l->Next)
        for (int i = 0; i < l->Length; ++i) {
          if (l->Attr[size_t(i)].Has(bit)) {
            cur += QChar(l->Text[size_t(i)]);
          } else if (!cur.isEmpty()) {
            out << cur;
            cur.clear();
          }
        }
      if (!cur.isEmpty()) out << cur;
      cur.clear();
    }
    return out;
  }
  // The attribute at an offset of a paragraph, across its lines.
  TAttr& AttrAt(int par, int index) {
    for (TLine* l = Par(par)->FirstLine;; l = l->Next) {
      if (index < l->Length || !l->Next) return l->Attr[size_t(index)];
      index -= l->Length;
    }
  }
  void Cursor(int par, int index) {
    e->CursorPar = Par(par);
    for (TLine* l = Par(par)->FirstLine; l; l = l->Next) {
      e->CursorLine = l;
      e->CursorIndex = index;
      if (index <= l->Length) break;
      index -= l->Length;
    }
  }

  QStringList asked;
  QSet<QString> wrong{"Helo", "wrld", "tset"};
  std::function<void(const QString&, TSpellCheckResult&, TSpellCheckHyphen&)> answer;
};

TEST_F(SpellMarks, MisspelledWordsAreMarkedAndAddressesNeverAsked) {
  Doc({"Helo wrld. Mail bob@wrld.tset or see www.tset.org/wrld and https://wrld.org/a:b now",
       "ftp:wrld mailto:bob@tset"});
  EXPECT_EQ(asked, QStringList({"Helo", "wrld", "Mail", "or", "see", "and", "now"}));
  EXPECT_EQ(Marked(afsMisSpelled), QStringList({"Helo", "wrld"}));
  // Every character of a word that was looked at is marked checked, the
  // addresses too (they are settled without asking).
  EXPECT_TRUE(AttrAt(0, 16).Has(afsWasChecked));  // bob@...
  EXPECT_FALSE(AttrAt(0, 4).Has(afsWasChecked));  // the blank
  EXPECT_EQ(Marked(afsWasChecked).size(), 12);
  // Formatting again asks nothing: every word is checked.
  asked.clear();
  e->FormatText(true);
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(SpellMarks, AChangedWordIsAskedAgainAlone) {
  Doc({"Helo there world"});
  asked.clear();
  // The word is corrected; the editing code clears the checked mark it touched.
  TLine* l = Par(0)->FirstLine;
  e->CursorPar = Par(0);
  e->CursorLine = l;
  e->CursorIndex = 2;
  e->InsertCharAt(Par(0), l, 2, u'l');
  l->Attr[2].Style &= ~WrtStyle(afsWasChecked | afsMisSpelled);
  e->CursorIndex = 0;
  e->FormatText(false);
  EXPECT_EQ(asked, QStringList({"Hello"}));
  EXPECT_TRUE(Marked(afsMisSpelled).isEmpty());
}

TEST_F(SpellMarks, HyperlinksContractionsAndLongWords) {
  const QString longWord = QString(300, u'x');
  Doc({"wrld isn't " + longWord});
  EXPECT_EQ(asked.size(), 3);
  EXPECT_EQ(asked.value(1), "isn't");
  EXPECT_EQ(asked.value(2), QString(250, u'x'));
  // The whole long word is marked checked, past what was handed over.
  EXPECT_TRUE(AttrAt(0, 11 + 299).Has(afsWasChecked));

  // A word whose first character is a link is skipped, and a stale
  // misspelled mark goes.
  Doc({"wrld tset"});
  asked.clear();
  TParagraph* p = Par(0);
  for (int i = 0; i < 4; ++i) {
    AttrAt(0, i).Style |= afsHyperLink;
    AttrAt(0, i).Style &= ~WrtStyle(afsWasChecked);
  }
  AttrAt(0, 5).Style &= ~WrtStyle(afsWasChecked);
  EXPECT_TRUE(e->MarkParagraphWords(p, false));
  EXPECT_EQ(asked, QStringList({"tset"}));
  EXPECT_EQ(Marked(afsMisSpelled), QStringList({"tset"}));
}

TEST_F(SpellMarks, ResultsAndHyphenPoints) {
  answer = [](const QString& word, TSpellCheckResult& res, TSpellCheckHyphen& hyphen) {
    if (word == "keep") return;  // 1: leave the word as it is
    res = spcHyphens;
    hyphen = {2, 4, 0};
  };
  Doc({"keep hyphenate"});
  EXPECT_FALSE(AttrAt(0, 0).Has(afsWasChecked));
  QString points;
  for (int i = 5; i < 14; ++i) points += AttrAt(0, i).Has(afsHyphen) ? u'|' : u'.';
  EXPECT_EQ(points, ".|.|.....");
  // Asked again while unchecked; a 1 keeps every mark.
  AttrAt(0, 1).Style |= afsMisSpelled;
  asked.clear();
  e->FormatText(true);
  EXPECT_EQ(asked, QStringList({"keep"}));
  EXPECT_TRUE(AttrAt(0, 1).Has(afsMisSpelled));
}

TEST_F(SpellMarks, TheWordBeingTypedWaitsUntilTheCursorLeaves) {
  Doc({"one wrld"});
  asked.clear();
  for (int i = 4; i < 8; ++i) AttrAt(0, i).Style &= ~WrtStyle(afsWasChecked | afsMisSpelled);
  e->Spell.Typing = true;
  Cursor(0, 8);  // at the end of the word
  e->FormatText(false);
  TWPRTFText::MarkForFormat(Par(0));
  e->FormatText(false);
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(e->Spell.RecheckOwed);
  EXPECT_FALSE(AttrAt(0, 4).Has(afsWasChecked));
  EXPECT_TRUE(Marked(afsMisSpelled).isEmpty());

  // The cursor leaves: the control asks for the recheck, which marks the
  // word and repaints its paragraph's lines.
  Cursor(0, 0);
  canvas.ClearOps();
  e->RecheckCursorParagraph(false);
  // With the recheck the word at the cursor is looked at again, too.
  EXPECT_EQ(asked, QStringList({"one", "wrld"}));
  EXPECT_EQ(Marked(afsMisSpelled), QStringList({"wrld"}));
  EXPECT_FALSE(e->Spell.Typing);
  EXPECT_FALSE(e->Spell.RecheckOwed);
  EXPECT_FALSE(Runs().isEmpty());
  // The red wave under it: short red strokes below the base line.
  int red = 0;
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Line))
    if (op->Colour == kRed) ++red;
  EXPECT_GT(red, 5);
}

TEST_F(SpellMarks, ARecheckWithResetAsksTheWordBeforeTheCursor) {
  Doc({"wrld one"});
  asked.clear();
  Cursor(0, 2);
  e->RecheckCursorParagraph(true);
  EXPECT_EQ(asked, QStringList({"wrld"}));
  // Nothing owed, nothing asked.
  asked.clear();
  e->RecheckCursorParagraph(false);
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(SpellMarks, NothingWhileSuspendedOrPrinting) {
  e->Spell.Suspended = true;
  Doc({"wrld"});
  EXPECT_TRUE(asked.isEmpty());
  e->Spell.Suspended = false;
  e->PaintState |= psPrinter;
  TWPRTFText::MarkForFormat(Par(0));
  e->FormatText(false);
  EXPECT_TRUE(asked.isEmpty());
}

// The real dictionary behind the callback, as an application wires it.
TEST_F(SpellMarks, WithTheEnglishDictionary) {
  TSpellChecker dictionary;
  ASSERT_TRUE(dictionary.Open(QStringLiteral("en_US")))
      << dictionary.LastError().toStdString() << " (scripts/install-deps installs hunspell-en-us)";
  e->OnSpellCheckWord = [&](QObject*, const QString& word, TSpellCheckResult& res, TSpellCheckHyphen&) {
    asked << word;
    res = dictionary.Check(word) ? 0 : spcMisspelled;
  };
  Doc({"This sentense has a mispelled wrod, doesn't it?",
       "Write to bob@exampel.com or visit https://www.exampel.org/pagez today.",
       "Tpying here"});
  EXPECT_EQ(Marked(afsMisSpelled), QStringList({"sentense", "mispelled", "wrod", "Tpying"}));
  EXPECT_FALSE(asked.contains("exampel"));
  EXPECT_TRUE(asked.contains("doesn't"));

  // The word being typed (again) stays unmarked until the cursor leaves it.
  for (int i = 0; i < 6; ++i) AttrAt(2, i).Style &= ~WrtStyle(afsWasChecked);
  e->Spell.Typing = true;
  Cursor(2, 6);
  TWPRTFText::MarkForFormat(Par(2));
  e->FormatText(false);
  EXPECT_EQ(Marked(afsMisSpelled), QStringList({"sentense", "mispelled", "wrod"}));
  Cursor(2, 11);
  e->RecheckCursorParagraph(false);
  EXPECT_EQ(Marked(afsMisSpelled), QStringList({"sentense", "mispelled", "wrod", "Tpying"}));
}

}  // namespace
