// The per-command reset and the saving of a command's state.
#include "interptestsupport.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

using InterpStateTest = InterpreterTest;

// Sets every per-command field away from its default through the options and
// verbs that write them, so a field missing from the reset shows up.
void SpoilEveryPerCommandField() {
  CommandOptions& c = Interp().Cmd;
  c.OptRefresh = true;
  c.SyntaxWarningKind = 3;
  c.WaitForUser = true;
  c.OptToValue = "END";
  // OptReload is set to the opposite of the interpreter's default, so it differs from its reset
  // value whichever default is in force.
  c.OptReload = !Interp().ReloadDefault;
  c.OptReloadGiven = true;
  c.OptReverse = c.OptAll = true;
  c.ErrTarget = "FIX";
  c.OptAsk = "Sure?";
  c.OptHold = true;
  c.PageOverflowTarget = "NEXT";
  c.OptKeyIndex = "NAME";
  c.OptLocateValues = "1,2";
  c.OptAsFormat = "RTF";
  c.OptVarying = true;
  c.OptLineFrom = 3;
  c.OptLineTo = 4;
  c.OptIntoFrame = "MAIN";
  c.OptZip = c.OptFirst = c.OptLast = c.OptPrint = true;
  c.OptPassword = "pw";
  c.OptDbApply = true;
  c.ProgramStarted = true;
  c.OptFontAny = c.OptFontName = c.OptFontStyle = c.OptFontSize = true;
  c.OptFontColor = c.OptFontAlign = c.OptFontExtra = c.OptParBorder = true;
  c.OptPartial = false;
  // DisplayLock is set to the opposite of its default in the same way as OptReload.
  c.DisplayLock = !Interp().DisplayLockDefault;
  // These fields sit outside Cmd but are still per-command, so the reset must clear them as well.
  Rt().CallParameters = QStringList{"A=\"1\""};
  Rt().ErrorCode = ErrFileNotFound;
  Rt().StateCode = ErrInvalidArgument;
  Ev().EvalDepth = 4;
}

TEST_F(InterpStateTest, ResetPutsEveryPerCommandFieldBackToItsDefault) {
  // The reset takes OptReload and DisplayLock from the interpreter's defaults, so all four pairs
  // of defaults are tried. Fixed reset values would fail at least one pair.
  for (bool reloadDefault : {true, false}) {
    for (bool displayLockDefault : {false, true}) {
      Interp().ReloadDefault = reloadDefault;
      Interp().DisplayLockDefault = displayLockDefault;
      SpoilEveryPerCommandField();
      ResetInterpreterState();
      CommandOptions expected;
      expected.OptReload = reloadDefault;
      expected.DisplayLock = displayLockDefault;
      EXPECT_EQ(Interp().Cmd, expected);
      EXPECT_EQ(Rt().ErrorCode, 0);
      EXPECT_EQ(Rt().StateCode, 0);
      EXPECT_TRUE(Rt().CallParameters.isEmpty());
      EXPECT_EQ(Ev().EvalDepth, 0);
    }
  }
}

TEST_F(InterpStateTest, ResetLeavesTheKeptSettingsAlone) {
  // ;DEC, ;LOK and the quote character given by ;VARYING are kept settings and survive the reset.
  // The per-command OptVarying flag is cleared.
  Run("EC ;DEC 3 ;LOK AB ;VARYING ~,|");
  ResetInterpreterState();
  EXPECT_EQ(Ev().DecimalPlaces, 3);
  EXPECT_EQ(Rt().DriveLok, "AB");
  EXPECT_EQ(Kept().OptQuoteChar, u'~');
  EXPECT_FALSE(Cmd().OptVarying);
}

TEST_F(InterpStateTest, ResetRunsTheMainWindowsShareBeforeTheDisplayLock) {
  // The flag starts true, so a hook that never runs also fails the check below.
  bool displayLockAtHook = true;
  SetCommandResetHook([&] { displayLockAtHook = Interp().Cmd.DisplayLock; });
  Interp().DisplayLockDefault = true;
  Interp().Cmd.DisplayLock = false;
  ResetInterpreterState();
  // The hook captures a local by reference, so it is removed before the test returns.
  SetCommandResetHook(nullptr);
  EXPECT_FALSE(displayLockAtHook);
  EXPECT_TRUE(Cmd().DisplayLock);
}

TEST_F(InterpStateTest, SavedStateComesBackWhole) {
  // Run resets the state first, so only the options on this line are set.
  Run("EC ;KEY K ;TO 9 ;RVS ;PARTIAL N");
  // CallParameters lives in the runtime, not in Cmd, yet the saved state has to carry it back.
  Rt().CallParameters = QStringList{"X=\"1\""};
  const SavedCommandState saved = TakeCommandState();
  ResetInterpreterState();
  PutCommandState(saved);
  EXPECT_EQ(Cmd().OptKeyIndex, "K");
  EXPECT_EQ(Cmd().OptToValue, "9");
  EXPECT_TRUE(Cmd().OptReverse);
  EXPECT_FALSE(Cmd().OptPartial);
  EXPECT_EQ(Rt().CallParameters, QStringList{"X=\"1\""});
}

}  // namespace
