// Lines that run again and again are read once: a line edited while its
// program runs runs its new text, a failing line keeps its number and text on
// every pass, and a protected program's lines follow its keys.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/formatsettings.h"
#include "interpreter/interpreter.h"
#include "interpreter/programstate.h"
#include "interpreter/programstore.h"
#include "interpreter/runloop.h"
#include "language/language.h"
#include "memfiles/memfiles.h"
#include "prxtestpack.h"
#include "runtime/errorcodes.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "support/testenv.h"

namespace {

class LineCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    auto& store = static_cast<MemoryFileStore&>(Vars());
    store.Open(QStringLiteral("CACHE.MEM"));
    ResetRunLoop();
    ResetProgramKeys();
  }
  void TearDown() override {
    ResetRunLoop();
    ResetProgramKeys();
  }

  // The loop of every test: N counts up while it is below 3.
  static QStringList CountingLines() { return {"EV N=0", "EV N=N+1", "EX LOOP;IF N<3", "QUIT"}; }

  TProgramPanel* Load(const QStringList& code, bool protect = false) {
    auto panel = std::make_unique<TProgramPanel>();
    for (int i = 0; i < code.size(); ++i)
      panel->Code << (protect ? prxtest::EncipherLine(code[i], ProgramLineKey(i)) : code[i]);
    panel->Labels = QStringList{"LOOP"};
    panel->LabelLines = QStringList{"1"};
    if (protect) panel->Tag = ProtectedLinesTag;
    panel->Caption = QStringLiteral("/CACHE/LOOP.PRX");
    TProgramPanel* program = panel.get();
    Programs().LoadedPrograms.push_back(std::move(panel));
    return program;
  }

  static void Run(TProgramPanel* program) {
    Programs().CurrentProgram = program;
    Programs().CurrentLine = 0;
    Rt().ProgramRunning = true;
    Rt().StateCode = Rt().ErrorCode = 0;
    RunProgramLoop();
  }

  static QString Value(const QString& name) {
    Rt().StateCode = Rt().ErrorCode = 0;
    Ev().EvalDepth = 0;
    QString value;
    GetVariableValue(name, value);
    return value;
  }

  // Calls edit once, after the first pass through the test line.
  void AfterFirstPass(const QString& line, std::function<void()> edit) {
    Interp().TraceOn = true;
    RunLoop().TraceOutput = [line, edit, done = false](const QString& text) mutable {
      if (!done && text.endsWith(line)) {
        done = true;
        edit();
      }
    };
  }
};

TEST_F(LineCacheTest, ALineEditedWhileItsProgramRunsRunsItsNewText) {
  struct Case {
    const char* name;
    std::function<void(QStringList&)> edit;
    const char* result;
  };
  const Case cases[] = {
      {"replaced", [](QStringList& code) { code[1] = QStringLiteral("EV N=N+10"); }, "11.00"},
      {"changed in place", [](QStringList& code) { code[1][7] = u'5'; }, "6.00"},
      {"replaced by the same text", [](QStringList& code) { code[1] = QString::fromLatin1("EV N=N+1"); }, "3.00"},
  };
  for (const Case& c : cases) {
    TProgramPanel* program = Load(CountingLines());
    AfterFirstPass(QStringLiteral("EX LOOP;IF N<3"), [&] { c.edit(program->Code); });
    Run(program);
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.name;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0) << c.name;
  }
}

TEST_F(LineCacheTest, TheSameTextRunsAgainWithTheValuesOfItsTime) {
  // Two programs share every line's text; the second starts N elsewhere.
  Run(Load(CountingLines()));
  EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("3.00"));
  QStringList other = CountingLines();
  other[0] = QStringLiteral("EV N=-5");
  Run(Load(other));
  EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("3.00"));
  other[0] = QStringLiteral("EV N=7");
  Run(Load(other));
  EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("8.00"));
}

TEST_F(LineCacheTest, ALineThatFailsOnALaterPassReportsItsNumberAndText) {
  QStringList code = CountingLines();
  code.insert(2, QStringLiteral("EX NOWHERE;IF N=2"));
  Run(Load(code));
  ASSERT_EQ(int(ScriptedPrompts().History().size()), 1);
  EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("2.00"));
  EXPECT_EQ(ErrorInfo().ErrorLine, 3);
  EXPECT_EQ(ErrorInfo().ErrorCommandLine, QStringLiteral("EX NOWHERE;IF N=2"));
}

TEST_F(LineCacheTest, StatementsOfALineRunInTurnOnEveryPass) {
  // The colon inside quotes does not cut; every pass runs both statements.
  Run(Load({"EV B=0:A='-'", "EV A=A+'a:b':B=B+1", "EX LOOP;IF B<3", "QUIT"}));
  EXPECT_EQ(Value(QStringLiteral("A")), QStringLiteral("-a:ba:ba:b"));
  EXPECT_EQ(Value(QStringLiteral("B")), QStringLiteral("3.00"));
  EXPECT_EQ(int(ScriptedPrompts().History().size()), 0);
  // A statement that fails ends the line there, on the pass it fails.
  Run(Load({"EV B=0:A='-'", "EV B=B+1:A=A+'x':C=NOWHERE[NOSUCH.MEM]:A=A+'y'", "EX LOOP;IF B<3", "QUIT"}));
  EXPECT_EQ(Value(QStringLiteral("B")), QStringLiteral("1.00"));
  EXPECT_EQ(Value(QStringLiteral("A")), QStringLiteral("-x"));
  EXPECT_EQ(int(ScriptedPrompts().History().size()), 1);
}

TEST_F(LineCacheTest, AProtectedProgramRunsAgainAndFollowsItsKeys) {
  TProgramPanel* program = Load(CountingLines(), true);
  for (int run = 0; run < 2; ++run) {
    Run(program);
    EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("3.00")) << run;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0) << run;
    // Nothing deciphered stays behind once no program runs.
    for (const RunLoopState::FetchedLine& line : RunLoop().Fetched) {
      if (line.Protected) {
        EXPECT_TRUE(line.Text.isEmpty()) << run;
        EXPECT_FALSE(line.Forms) << run;
      }
    }
  }
  // Keys changed after the first line: the lines read from then on are
  // deciphered with the new keys, and are no longer the program's.
  AfterFirstPass(QString(), [] { ProgramKeys().Piece1 += "x"; });
  Run(program);
  EXPECT_NE(Value(QStringLiteral("N")), QStringLiteral("3.00"));
}

TEST_F(LineCacheTest, AJumpFollowsItsLabelWhenTheLabelsChangeWhileTheProgramRuns) {
  struct Case {
    const char* name;
    std::function<void(TProgramPanel&)> edit;
    const char* result;
    int prompts;
  };
  const Case cases[] = {
      // LOOP now stands at the line that counts by ten.
      {"moved", [](TProgramPanel& p) { p.LabelLines[0] = QStringLiteral("4"); }, "11.00", 0},
      {"renamed", [](TProgramPanel& p) { p.Labels[0] = QStringLiteral("ELSEWHERE"); }, "1.00", 1},
      {"another label first", [](TProgramPanel& p) {
         p.Labels.prepend(QStringLiteral("LOOP"));
         p.LabelLines.prepend(QStringLiteral("4"));
       }, "11.00", 0},
  };
  for (const Case& c : cases) {
    ScriptedPrompts().ClearHistory();
    QStringList code = CountingLines();
    code << QStringLiteral("EV N=N+10") << QStringLiteral("EX LOOP;IF N<3") << QStringLiteral("QUIT");
    TProgramPanel* program = Load(code);
    AfterFirstPass(QStringLiteral("EV N=N+1"), [&] { c.edit(*program); });
    Run(program);
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.name;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), c.prompts) << c.name;
  }
}

TEST_F(LineCacheTest, AJumpToALabelOfAnotherCaseOrWithBlanksAfterItFindsIt) {
  Run(Load({"EV N=0", "EV N=N+1", "EX loop  ;IF N<2", "EX Loop;IF N<3", "QUIT"}));
  EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("3.00"));
  EXPECT_EQ(int(ScriptedPrompts().History().size()), 0);
}

TEST_F(LineCacheTest, ANumberDisplayChangedWhileTheProgramRunsWritesTheNextResults) {
  struct Case {
    int digits, decimals;
    const char* result;
  };
  const Case cases[] = {{1, 0, "3"}, {3, 1, "003.0"}, {1, 2, "3.00"}, {0, 3, "3.000"}};
  for (const Case& c : cases) {
    SetNumberDisplay(1, 2);
    AfterFirstPass(QStringLiteral("EV N=N+1"), [&] { SetNumberDisplay(c.digits, c.decimals); });
    Run(Load(CountingLines()));
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.digits << "," << c.decimals;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0);
  }
}

TEST_F(LineCacheTest, AVariableIsReadFromTheMemoryFileThatIsCurrentOnEachPass) {
  auto& store = static_cast<MemoryFileStore&>(Vars());
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* result;
  };
  const Case cases[] = {
      {"another file made current",
       [&] {
         store.Open(QStringLiteral("OTHER.MEM"));
         store.MakeVar(QStringLiteral("OTHER.MEM"), QStringLiteral("N"), QStringLiteral("1.5"));
       },
       "3.50"},
      {"the file closed and opened again under its name",
       [&] {
         delete MemoryFileStore::Editor(QStringLiteral("CACHE.MEM"));
         store.Open(QStringLiteral("CACHE.MEM"));
         store.MakeVar(QStringLiteral("CACHE.MEM"), QStringLiteral("N"), QStringLiteral("2.25"));
       },
       "3.25"},
  };
  for (const Case& c : cases) {
    store.Open(QStringLiteral("CACHE.MEM"));
    AfterFirstPass(QStringLiteral("EV N=N+1"), c.change);
    Run(Load(CountingLines()));
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.name;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0) << c.name;
    EXPECT_TRUE(MemoryFileStore::Editor(Rt().CurrentMemoryFile)->Modified) << c.name;
  }
}

TEST_F(LineCacheTest, AProgramLongerThanTheTextCachesKeepsWhatEachLineIsMadeInto) {
  // More distinct lines than the text-keyed caches hold, run twice over.
  constexpr int Body = 5000;
  QStringList code{QStringLiteral("EV R=0")};
  for (int k = 0; k < Body; ++k) code << QStringLiteral("EV V%1=%1+R;IF R<2").arg(k);
  code << QStringLiteral("EV R=R+1") << QStringLiteral("EX LOOP;IF R<2") << QStringLiteral("QUIT");
  Run(Load(code));
  EXPECT_EQ(int(ScriptedPrompts().History().size()), 0);
  EXPECT_EQ(Value(QStringLiteral("V0")), QStringLiteral("1.00"));
  EXPECT_EQ(Value(QStringLiteral("V4999")), QStringLiteral("5000.00"));
  EXPECT_EQ(Value(QStringLiteral("R")), QStringLiteral("2.00"));
  const auto& fetched = RunLoop().Fetched;
  ASSERT_GE(fetched.size(), size_t(Body + 1));
  for (int k = 1; k <= Body; ++k) {
    ASSERT_TRUE(fetched[size_t(k)].Forms) << k;
    // The line's cut, its statement, the condition and the compiled expressions.
    EXPECT_GE(fetched[size_t(k)].Forms->Size(), 4u) << k;
  }
}

TEST_F(LineCacheTest, AVariableReadAgainFollowsItsRowWhenTheMemoryFileChangesUnderIt) {
  auto& store = static_cast<MemoryFileStore&>(Vars());
  const QString file = QStringLiteral("CACHE.MEM");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A saved memory file whose N stands where A stood and comes after two others.
  const QString saved = QDir(dir.path()).filePath(QStringLiteral("SAVED.MEM"));
  {
    QByteArray bytes;
    ASSERT_TRUE(WriteNewMemoryFile({{"Z", "100"}, {"Z2", "100"}, {"N", "1.25"}}, bytes));
    QFile out(saved);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* result;
  };
  const Case cases[] = {
      // A row kept from before the change would now be Z's ("100").
      {"released and made again after another",
       [&] {
         store.ClearAllStartingWith(file, QStringLiteral("N"));
         store.MakeVar(file, QStringLiteral("Z"), QStringLiteral("100"));
         store.MakeVar(file, QStringLiteral("N"), QStringLiteral("1.5"));
       },
       "3.50"},
      {"a row put in before it",
       [&] {
         TSysMemEditor* e = MemoryFileStore::Editor(file);
         e->CurrentRow = 0;
         e->StringGrid1KeyDown(Qt::Key_Insert, Qt::NoModifier);
       },
       "3.00"},
      {"restored from a saved file", [&] { MemoryFileStore::Editor(file)->SysMemEditorOpen(saved); }, "3.25"},
      {"a local file over it", [&] {
         store.Open(QStringLiteral("LOCAL.MEM"));
         store.MakeVar(QStringLiteral("LOCAL.MEM"), QStringLiteral("N"), QStringLiteral("2.5"));
       }, "3.50"},
  };
  for (const Case& c : cases) {
    delete MemoryFileStore::Editor(file);
    delete MemoryFileStore::Editor(QStringLiteral("LOCAL.MEM"));
    store.Open(file);
    store.MakeVar(file, QStringLiteral("A"), QStringLiteral("50"));
    AfterFirstPass(QStringLiteral("EV N=N+1"), c.change);
    Run(Load(CountingLines()));
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.name;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0) << c.name;
    // The variable beside it is never written through a row kept too long.
    if (MemoryFileStore::Editor(file)) {
      store.Open(file);
      EXPECT_EQ(Value(QStringLiteral("A")), QStringLiteral("50")) << c.name;
    }
  }
}

TEST_F(LineCacheTest, AVariableReadAgainFollowsRowsRenamedAndMovedInTheWindow) {
  auto& store = static_cast<MemoryFileStore&>(Vars());
  const QString file = QStringLiteral("CACHE.MEM");
  // Types a name into the name cell of a row of the shown grid, as a user does.
  auto rename = [&](int row, const char* name) {
    QAbstractItemModel* model = MemoryFileStore::Editor(file)->StringGrid1()->model();
    ASSERT_TRUE(model->setData(model->index(row, 1), QString::fromLatin1(name)));
  };
  auto rowOf = [&](const char* name) { return store.FindVar(file, QString::fromLatin1(name)); };
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* result;     // N at the end
    const char* otherName;  // another variable, and its value at the end
    const char* other;
  };
  const Case cases[] = {
      {"N renamed in another case", [&] { rename(rowOf("N"), "n"); }, "3.00", "A", "50"},
      // N's row is M now, and A's row is N: the loop goes on from A's value.
      {"N and A renamed",
       [&] {
         store.MakeVar(file, QStringLiteral("A"), QStringLiteral("-1.5"));
         rename(rowOf("N"), "M");
         rename(rowOf("A"), "N");
       },
       "3.50", "M", "1.00"},
      {"a second N before the first",
       [&] {
         store.MakeVar(file, QStringLiteral("B"), QStringLiteral("0.5"));
         rename(rowOf("B"), "N");
         MemoryFileStore::Editor(file)->StringGrid1()->verticalHeader()->moveSection(rowOf("N") + 1, 0);
       },
       "3.50", "A", "50"},
      {"the rows moved",
       [&] { MemoryFileStore::Editor(file)->StringGrid1()->verticalHeader()->moveSection(rowOf("A"), rowOf("N")); },
       "3.00", "A", "50"},
  };
  for (const Case& c : cases) {
    delete MemoryFileStore::Editor(file);
    store.Open(file);
    store.MakeVar(file, QStringLiteral("A"), QStringLiteral("50"));
    MemoryFileStore::Editor(file)->show();
    AfterFirstPass(QStringLiteral("EV N=N+1"), c.change);
    Run(Load(CountingLines()));
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.name;
    EXPECT_EQ(Value(QString::fromLatin1(c.otherName)), QString::fromLatin1(c.other)) << c.name;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0) << c.name;
  }
}

TEST_F(LineCacheTest, AJumpAmongManyLabelsFindsTheFirstOfItsNameAsTheListStandsNow) {
  // L19 down to L0, one count each, then QUIT; L3 renamed L10 after the first
  // count makes EX L10 land on the earlier one.
  constexpr int Labels = 20;
  QStringList code{QStringLiteral("EV N=0"), QStringLiteral("EX L19")};
  QStringList labels, lines;
  for (int k = 0; k < Labels; ++k) {
    labels << QStringLiteral("L%1").arg(k);
    lines << QString::number(code.size());
    code << QStringLiteral("EV N=N+1") << (k == 0 ? QStringLiteral("QUIT") : QStringLiteral("EX L%1").arg(k - 1));
  }
  struct Case {
    const char* name;
    bool rename;
    const char* result;
  };
  for (const Case& c : {Case{"unchanged", false, "20.00"}, Case{"renamed", true, "13.00"}}) {
    TProgramPanel* program = Load(code);
    program->Labels = labels;
    program->LabelLines = lines;
    if (c.rename) AfterFirstPass(QStringLiteral("EV N=N+1"), [program] { program->Labels[3] = QStringLiteral("L10"); });
    Run(program);
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.name;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0) << c.name;
  }
}

TEST_F(LineCacheTest, AConditionComparesTheValuesOfEachPassByTheirOwnRules) {
  // Each pass sets L anew: 9.50, 10.00, 1E1, then "stop"; S grows by an "A";
  // T stays 20. The condition's text is the same on every pass.
  struct Case {
    const char* condition;
    const char* result;  // N once the loop ends
  };
  const Case cases[] = {
      {"EX LOOP;IF N<3", "3.00"},        // a variable and digits
      {"EX LOOP;IF 10>L", "2.00"},       // digits and a variable
      {"EX LOOP;IF S<'aaa'", "3.00"},    // two texts, compared in upper case
      {"EX LOOP;IF 'AA'>S", "2.00"},     // a text before a variable
      {"EX LOOP;IF L<>'stop'", "4.00"},  // numbers until the variable holds a text
      {"EX LOOP;IF L<T", "4.00"},        // two variables: numbers, then "STOP" after "20.00"
      {"EX LOOP;IF L<(T-10)", "2.00"},   // a side that is evaluated
  };
  for (const Case& c : cases) {
    Run(Load({"EV N=0:S='':T=20", "EV N=N+1:S=S+'A'", "EV L='9.50';IF N=1", "EV L='10.00';IF N=2",
              "EV L='1E1';IF N=3", "EV L='stop';IF N=4", "QUIT ;IF N>8", c.condition, "QUIT"}));
    EXPECT_EQ(Value(QStringLiteral("N")), QString::fromLatin1(c.result)) << c.condition;
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0) << c.condition;
  }
  // Numbers in the plainest notation and in the others compare alike.
  struct Reading {
    const char* text;
    bool below;  // below 10
  };
  const Reading values[] = {{"9.50", true},  {"10.00", false}, {"-3", true},  {"+5", true},    {"5.", true},
                          {".5", true},    {"1E2", false},   {"012", false}, {"abc", false}, {" 5", true},
                          {"0.000000000000001", true},       {"99999999999999999", false},
                          {"9.9999999999999", true},         {"-10.5", true}, {"10.000000000001", false}};
  for (const Reading& v : values) {
    Run(Load({QStringLiteral("EV N=0:L='%1'").arg(QLatin1String(v.text)), "EV N=N+1", "QUIT ;IF N>1",
              "EX LOOP;IF L<10", "QUIT"}));
    EXPECT_EQ(Value(QStringLiteral("N")), v.below ? QStringLiteral("2.00") : QStringLiteral("1.00")) << v.text;
  }
}

TEST_F(LineCacheTest, AConditionFollowsTheDecimalSeparatorChangedBetweenPasses) {
  // "10,5" is a number above 9 only while "," is the separator; as a text it
  // sorts before "9". The separator changes after each pass's first line.
  for (const QChar first : {QChar(u'.'), QChar(u',')}) {
    Formats().DecimalSeparator = first;
    Interp().TraceOn = true;
    RunLoop().TraceOutput = [](const QString& text) {
      if (text.endsWith(QStringLiteral("EV S=S+'A'")))
        Formats().DecimalSeparator = Formats().DecimalSeparator == u'.' ? u',' : u'.';
    };
    Run(Load({"EV S='':L='10,5'", "EV S=S+'A'", "QUIT ;IF S='AAAA'", "EX LOOP;IF L>9", "QUIT"}));
    Formats().DecimalSeparator = u'.';
    // From ".": true under "," on the first pass, false under "." on the second.
    EXPECT_EQ(Value(QStringLiteral("S")), first == u'.' ? QStringLiteral("AA") : QStringLiteral("A"))
        << char(first.unicode());
    EXPECT_EQ(int(ScriptedPrompts().History().size()), 0);
  }
}

TEST_F(LineCacheTest, AScriptLineOfAProgramIsCutAfreshOnEveryPass) {
  Run(Load({"EV N=0:V='EV N=N+1'", "VOSCRIPT:V+''", "EX LOOP;IF N<3", "QUIT"}));
  EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("3.00"));
  EXPECT_EQ(int(ScriptedPrompts().History().size()), 0);
  // The line's text is its value on each pass.
  Run(Load({"EV N=0:V='EV N=N+1'", "VOSCRIPT:V+''", "EV V='EV N=N+10';IF N=1", "EX LOOP;IF N<12", "QUIT"}));
  EXPECT_EQ(Value(QStringLiteral("N")), QStringLiteral("21.00"));
}

TEST_F(LineCacheTest, ATraceShowsTheStoredTextOfTheLineJustRunAfterALineTurnsItOn) {
  QStringList traced;
  RunLoop().TraceOutput = [&traced](const QString& text) { traced << text; };
  Run(Load({"EV N=0", "EC TRACE ON", "EV N=N+1", "EX LOOP;IF N<2", "QUIT"}));
  ASSERT_GE(traced.size(), 3);
  EXPECT_TRUE(traced[0].endsWith(QStringLiteral("EC TRACE ON"))) << qPrintable(traced[0]);
  EXPECT_TRUE(traced[1].endsWith(QStringLiteral("EV N=N+1"))) << qPrintable(traced[1]);
  EXPECT_TRUE(traced[2].endsWith(QStringLiteral("EX LOOP;IF N<2"))) << qPrintable(traced[2]);
}

}  // namespace
