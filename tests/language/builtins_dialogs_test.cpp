// Dialog, cipher, evaluation and window built-ins: every question is answered
// by the scripted prompt service; the window and document services are stand-ins.
#include <QTimer>

#include "builtinfixture.h"
#include "../support/testenv.h"
#include "language/builtins_ports.h"
#include "runtime/messagehooks.h"
#include "runtime/prompts.h"

namespace {

using DialogBuiltins = HookedBuiltinTest;

const ScriptedPromptService::Asked& LastAsked() { return ScriptedPrompts().History().back(); }

TEST_F(DialogBuiltins, MessageShowsTheKindAndButtonsAndGivesTheLetter) {
  struct {
    const char* Args;
    int Answer;
    const char* Result;
    const char* Caption;
    int Buttons;
  } cases[] = {
      {"C, YNC, 'Save the file?'", mrNo, "N", "Confirm", mbYes | mbNo | mbCancel},
      {"C, YNC, 'Save the file?'", mrCancel, "C", "Confirm", mbYes | mbNo | mbCancel},
      {"Error, ARI, 'Disk'", mrRetry, "R", "Error", mbAbort | mbRetry | mbIgnore},
      {"w, o, 'Careful'", mrOk, "O", "Warning", mbOK},
      {"I, ' ', 'Blank buttons mean OK'", mrOk, "O", "Information", mbOK},
      {"I, YF, 'All?'", mrAll, "F", "Information", mbYes | mbAll},
  };
  for (const auto& c : cases) {
    ScriptedPrompts().PushResult(c.Answer);
    EXPECT_EQ(Call("MESSAGE", QString::fromLatin1(c.Args)), c.Result) << c.Args;
    EXPECT_EQ(State(), 0) << c.Args;
    EXPECT_EQ(LastAsked().Caption, c.Caption) << c.Args;
    EXPECT_EQ(LastAsked().Buttons, c.Buttons) << c.Args;
  }
  EXPECT_EQ(LastAsked().Text, "All?");
}

TEST_F(DialogBuiltins, MessageArgumentsThatFail) {
  Check({
      {"MESSAGE", "Q, O, 'text'", "", 33},
      {"MESSAGE", "W, OZ, 'text'", "", 33},
      {"MESSAGE", "W,, 'text'", "", 5},
      {"MESSAGE", "W, YN,", "", 5},
      {"MESSAGE", "W, ", "", 5},
      {"MESSAGE", "''", "", 33},
  });
  EXPECT_TRUE(ScriptedPrompts().History().empty());
}

TEST_F(DialogBuiltins, MessageWithOneArgumentShowsInformationEvenWhenChecking) {
  SetVar("WHO", "world");
  EXPECT_EQ(Call("MESSAGE", "'Hello '+WHO"), "");
  EXPECT_EQ(LastAsked().Text, "Hello world");
  EXPECT_EQ(LastAsked().Caption, "Information");
  EXPECT_EQ(LastAsked().Buttons, mbOK);
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("MESSAGE", "'Checked'"), "");
  EXPECT_EQ(LastAsked().Text, "Checked");
  EXPECT_EQ(Call("MESSAGE", "C, YN, 'Not shown'"), "0");
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(ScriptedPrompts().History().size(), 2u);
}

TEST_F(DialogBuiltins, FilePromptsTakeKindFolderAndName) {
  ScriptedPrompts().PushText(QStringLiteral("/data/b.txt"));
  EXPECT_EQ(Call("OPENDLG", "'TXT', '/data', 'a.txt'"), "/data/b.txt");
  EXPECT_EQ(LastAsked().What, "open");
  EXPECT_EQ(LastAsked().Text, "a.txt");
  ScriptedPrompts().PushCancel();
  EXPECT_EQ(Call("OPENDLG", "'TXT', '/data'"), "");  // two arguments: no name proposed
  EXPECT_EQ(State(), 0);
  ScriptedPrompts().PushCancel();
  EXPECT_EQ(Call("SAVEDLG", "'TXT', '/data', 'a:b?c'"), "");
  EXPECT_EQ(LastAsked().What, "save");
  EXPECT_EQ(LastAsked().Text, "abc");
  Check({{"OPENDLG", "'TXT'", "", 5}, {"SAVEDLG", ", '/data'", "", 5}});
  Ev().SyntaxCheckOnly = true;
  const size_t asked = ScriptedPrompts().History().size();
  EXPECT_EQ(Call("SAVEDLG", "'TXT', '/data', 'x'"), "0");
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(ScriptedPrompts().History().size(), asked);
}

TEST_F(DialogBuiltins, CipherKnownAnswersAndRoundTrips) {
  // The cipher bytes of "Hello, World" under "secret" are f2adaa74ed130a9a02903114.
  Check({
      {"ENCRYPT", "'Hello, World', 'secret'", "8q2qdO0TCpoCkDEU"},
      {"DECRYPT", "'8q2qdO0TCpoCkDEU', 'secret'", "Hello, World"},
      {"ENCRYPT", "'abc', ''", "zDtB"},
      {"ENCRYPT", "'', 'secret'", ""},
      {"DECRYPT", "'8q2qdO0TCpoCkDE', 'secret'", "", 33},  // not a multiple of 4
      {"ENCRYPT", "'text'", "", 5},
      {"DECRYPT", "'', ''", ""},
  });
  const char* texts[] = {"a", "Caf\xC3\xA9 \xE2\x82\xAC 42", "line one\nline two", "x,y;'z'"};
  for (const char* t : texts) {
    SetVar("PLAIN", QString::fromUtf8(t));
    const QString cipher = Call("ENCRYPT", "PLAIN, 'key'");
    EXPECT_EQ(cipher, Call("ENCRYPT", "PLAIN, 'key'")) << t;  // the same every time
    EXPECT_EQ(cipher.size() % 4, 0) << t;
    SetVar("CIPHER", cipher);
    EXPECT_EQ(Call("DECRYPT", "CIPHER, 'key'"), QString::fromUtf8(t));
    EXPECT_NE(Call("DECRYPT", "CIPHER, 'other key'"), QString::fromUtf8(t));
    EXPECT_EQ(State(), 0);
  }
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("ENCRYPT", "'x', 'y'"), "");
  Ev().SyntaxCheckOnly = false;
}

TEST_F(DialogBuiltins, CipherBase64DecodesOutsideCharactersWithoutError) {
  QByteArray bytes;
  EXPECT_TRUE(DecodeCipherBase64(QStringLiteral("QUJD"), bytes));
  EXPECT_EQ(bytes, "ABC");
  EXPECT_TRUE(DecodeCipherBase64(QStringLiteral("QQ=="), bytes));
  EXPECT_EQ(bytes, "A");
  EXPECT_TRUE(DecodeCipherBase64(QStringLiteral("Q!=="), bytes));
  EXPECT_EQ(bytes.size(), 1);
  EXPECT_FALSE(DecodeCipherBase64(QStringLiteral("QUJ"), bytes));
}

TEST_F(DialogBuiltins, EvalAndExprEvaluateTheValueAgain) {
  SetVar("F", "=2*3");
  SetVar("G", "abc");
  SetVar("H", "4+1");
  Check({
      {"EVAL", "F", "6"},
      {"EVAL", "G", "abc"},
      {"EVAL", "H", "4+1"},
      {"EXPR", "H", "5"},
      {"EXPR", "'(2'", "", 33},
  });
  SetVar("BAD", "=(1");
  Call("EVAL", "BAD");
  EXPECT_EQ(State(), 33);
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("EVAL", "F"), "1");  // names read "1" while checking
  Ev().SyntaxCheckOnly = false;
}

TEST_F(DialogBuiltins, BeepCountsDoubleBeeps) {
  int beeps = 0;
  BuiltinHooks().Beep = [&] { ++beeps; };
  EXPECT_EQ(Call("BEEP", "2.5"), "2.5");
  EXPECT_EQ(beeps, 6);  // three rounds of two
  EXPECT_EQ(Call("BEEP", ""), "1");
  EXPECT_EQ(beeps, 8);
  Call("BEEP", "'loud'");
  EXPECT_EQ(State(), 15);
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("BEEP", "3"), "0");
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(beeps, 8);
}

TEST_F(DialogBuiltins, InKeyWaitsForTheCapturedKey) {
  QTimer::singleShot(50, [] {
    MessageHooks().LastKeyPressed = QStringLiteral("F5");
    MessageHooks().KeyCaptureActive = false;
  });
  EXPECT_EQ(Call("INKEY", ""), "F5");
  EXPECT_FALSE(MessageHooks().KeyCaptureActive);
}

TEST_F(DialogBuiltins, ZoomChecksItsArgumentsAndHandsOnTheChange) {
  QStringList changes;
  BuiltinHooks().Zoom = [&](const QString& element, const QString& amount) {
    changes << element + u' ' + amount;
    return true;
  };
  Check({
      {"ZOOM", "MENU, -2", ""},
      {"ZOOM", "*, +10%", ""},
      {"ZOOM", "'caption', 12", ""},
      {"ZOOM", "*, 10", "", 33},
      {"ZOOM", "MENU, 1x", "", 33},
      {"ZOOM", "MENU, +", "", 33},
      {"ZOOM", "menu, 2", "", 33},  // a plain element is written in capitals
      {"ZOOM", "WINDOW, 2", "", 33},
      {"ZOOM", "MENU", "", 5},
  });
  BuiltinHooks().Zoom = nullptr;  // the metrics of this platform are not changed
  EXPECT_EQ(changes, QStringList({"MENU -2", "* +10%", "CAPTION 12"}));
  Call("ZOOM", "MENU, 2");
  EXPECT_EQ(State(), 54);
}

TEST_F(DialogBuiltins, WindowFormsActAndLeaveTheExpression) {
  std::vector<int> arranged;
  BuiltinHooks().ArrangeWindows = [&](int how) { arranged.push_back(how); };
  EXPECT_EQ(Eval("CASCADE() and more"), "CASCADE() and more");
  EXPECT_EQ(Eval("TILE(1)"), "TILE(1)");
  EXPECT_EQ(Eval("ARRANGE(x)"), "ARRANGE(x)");
  EXPECT_EQ(State(), 0);
  Ev().SyntaxCheckOnly = true;
  Eval("TILE()");
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(arranged, std::vector<int>({0, 1, 2}));
  Eval("ARROW(1)");
  EXPECT_EQ(State(), 5);
}

TEST_F(DialogBuiltins, NavigationExtractAndTokensGoToTheirServices) {
  std::vector<bool> steps;
  BuiltinHooks().Navigate = [&](bool back) { steps.push_back(back); };
  BuiltinHooks().Extract = [](const QString& var, int occurrence) {
    return QStringLiteral("  %1 at %2  ").arg(var).arg(occurrence);
  };
  QStringList tokens;
  BuiltinHooks().ReplaceTokens = [&](const QString& t, const QString& s, const QString& e) {
    tokens << t << s << e;
  };
  Check({
      {"BACK", "", ""},
      {"FORWARD", "", ""},
      {"EXTRACT", "NAME, 2.5", "NAME at 3"},
      {"EXTRACT", "'NA'+'ME'", "NAME at 0"},
      {"EXTRACT", "NAME, 'x'", "", 5},
      {"TOKEN", "'LETTER.VOT', '<<', '>>'", ""},
      {"TOKEN", "'LETTER.VOT', '', '>>'", "", 5},
      {"TOKEN", "'LETTER.VOT', '<<'", "", 5},
  });
  EXPECT_EQ(steps, std::vector<bool>({true, false}));
  EXPECT_EQ(tokens, QStringList({"LETTER.VOT", "<<", ">>"}));
  Ev().AssignTargetMode = true;
  EXPECT_EQ(Call("EXTRACT", "NAME, 1"), "NAME, 1");
  Ev().AssignTargetMode = false;
  EXPECT_EQ(Ev().LastVariableKind, vkExtract);
}

}  // namespace
