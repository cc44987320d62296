/*
 * Tests the message-box layer: how a kind and button set map to a caption, icon and answer, and
 * the styles of the system box. It also covers the hook and modal state while a box is open, and
 * when a running program stays silent. The scripted prompt service returns the queued answer and
 * records every request in History, which the tests read back.
 */
#include <gtest/gtest.h>

#include "runtime/messagebox.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

// One row per call: Kind and Buttons go in, Caption and IconKind are what the service must
// receive, and Answer is queued and must come back.
struct BoxCase {
  int Kind;
  int Buttons;
  const char* Caption;
  int IconKind;  // what the prompt service is asked to show
  int Answer;
};

// The six sets of the system box: warnings carry the information icon, errors
// the exclamation mark. Any other set goes to the library's dialog with the kind.
const BoxCase kBoxes[] = {
    {3, mbYes | mbNo | mbCancel, "Confirm", mtConfirmation, mrCancel},
    {0, mbOK, "Warning", mtInformation, mrOk},
    {1, mbOK | mbCancel, "Error", mtWarning, mrCancel},
    {2, mbAbort | mbRetry | mbIgnore, "Information", mtInformation, mrRetry},
    {7, mbYes | mbNo, "Information", mtInformation, mrNo},
    {-1, mbRetry | mbCancel, "Information", mtInformation, mrRetry},
    {1, mbOK | mbHelp, "Error", mtError, mrOk},
    {3, mbYes | mbNo | mbIgnore | mbAll, "Confirm", mtConfirmation, mrAll},
    {4, mbYes | mbNo | mbAll, "Information", mtCustom, mrYes},
    {9, mbOK | mbAll, "Information", mtInformation, mrAll},
};

// A service that notes the message hook and modal depth while a box is open.
class ObservingPrompts : public ScriptedPromptService {
 public:
  MessageHandler Handler = MessageHandler::None;
  bool LockOn = true;
  int Depth = 0;
  // Notes the hook, the lock flag and the modal depth as seen from inside the box, then answers as
  // the scripted service does.
  int MessageBox(const QString& caption, const QString& text, int kind, int buttons, int defaultButton) override {
    Handler = MessageHooks().Active;
    LockOn = MessageHooks().InputLockOn;
    Depth = ModalDepth();
    return ScriptedPromptService::MessageBox(caption, text, kind, buttons, defaultButton);
  }
};

}  // namespace

TEST(MessageBox, KindsAndButtonSetsGiveCaptionIconAndResult) {
  for (const auto& c : kBoxes) {
    ScriptedPrompts().PushResult(c.Answer);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("text"), c.Kind, c.Buttons), c.Answer) << c.Kind << " " << c.Buttons;
    const auto& asked = ScriptedPrompts().History().back();
    EXPECT_EQ(asked.Caption, QString::fromLatin1(c.Caption)) << c.Kind;
    EXPECT_EQ(asked.Kind, c.IconKind) << c.Kind << " " << c.Buttons;
    EXPECT_EQ(asked.Buttons, c.Buttons);
  }
}

// Each of the six sets has its own style from 0 to 5. Any other value, including no buttons, gives
// -1.
TEST(MessageBox, SystemBoxStylesOfTheSixSets) {
  EXPECT_EQ(SystemBoxStyle(4), 0);
  EXPECT_EQ(SystemBoxStyle(12), 1);
  EXPECT_EQ(SystemBoxStyle(112), 2);
  EXPECT_EQ(SystemBoxStyle(11), 3);
  EXPECT_EQ(SystemBoxStyle(3), 4);
  EXPECT_EQ(SystemBoxStyle(40), 5);
  EXPECT_EQ(SystemBoxStyle(4 | 1024), -1) << "OK and Help go to the library's dialog";
  EXPECT_EQ(SystemBoxStyle(0), -1);
}

// With no caption the icon's default caption is used, here "Error" for kind 3. A caption that is
// given is kept.
TEST(MessageBox, NativeBoxTakesTheIconsDefaultCaptionWhenGivenNone) {
  ShowNativeMessageBox(QStringLiteral("x"), QString(), 3, 0);
  ShowNativeMessageBox(QStringLiteral("x"), QStringLiteral("Mine"), 1, 4);
  EXPECT_EQ(ScriptedPrompts().History()[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(ScriptedPrompts().History()[0].Kind, int(mtError));
  EXPECT_EQ(ScriptedPrompts().History()[1].Caption, QStringLiteral("Mine"));
  EXPECT_EQ(ScriptedPrompts().History()[1].Buttons, int(mbYes | mbNo));
}

// While the box is open the hook is TrapF4, the input lock is off, and modal depth is one above
// the lock's. Afterwards the lock's hook and flag are back and depth is 1. EndModal closes the
// lock's level so later tests start at depth 0.
TEST(MessageBox, RunsInTheModalStateAndReturnsToTheInputLock) {
  auto owned = std::make_unique<ObservingPrompts>();
  ObservingPrompts* prompts = owned.get();
  SetPromptService(std::move(owned));
  BeginInputLock();
  ShowMessageBox(QStringLiteral("Saved"), 2, mbOK);
  EXPECT_EQ(prompts->Handler, MessageHandler::TrapF4);
  EXPECT_FALSE(prompts->LockOn);
  EXPECT_EQ(prompts->Depth, 2);
  EXPECT_EQ(MessageHooks().Active, MessageHandler::LockMessages);
  EXPECT_TRUE(MessageHooks().InputLockOn);
  EXPECT_EQ(ModalDepth(), 1);
  EndModal();
}

TEST(MessageBox, UnderDevelopmentIsAnInformationWithOK) {
  ShowUnderDevelopment();
  const auto& asked = ScriptedPrompts().History().back();
  EXPECT_EQ(asked.Caption, QStringLiteral("Information"));
  EXPECT_EQ(asked.Text, QStringLiteral("Sorry, this feature is still under development.\nWatch this space..."));
  EXPECT_EQ(asked.Buttons, int(mbOK));
}

// ProgramRunsSilently is true only while a program runs and the ask test does not answer true.
// With no ask test installed, a running program is silent.
TEST(MessageBox, ARunningProgramIsSilentUnlessTheCommandCarriesAsk) {
  bool ask = false;
  SetAskOptionTest([&] { return ask; });
  EXPECT_FALSE(ProgramRunsSilently()) << "no program running";
  Rt().ProgramRunning = true;
  EXPECT_TRUE(ProgramRunsSilently());
  ask = true;
  EXPECT_FALSE(ProgramRunsSilently());
  SetAskOptionTest(nullptr);
  EXPECT_TRUE(ProgramRunsSilently());
}
