/*
 * Checks the scripted prompt service: answers queued with PushResult, PushText and PushCancel are
 * taken in order, a message box with nothing queued answers its default button, a file dialog with
 * nothing queued counts as cancelled, and every message box asked is kept in History.
 */
#include <gtest/gtest.h>

#include "runtime/prompts.h"
#include "support/testenv.h"

TEST(Prompts, ScriptedAnswersInOrderAndRecordsWhatWasAsked) {
  ScriptedPromptService& p = ScriptedPrompts();
  p.PushResult(mrNo);
  EXPECT_EQ(Prompts().MessageBox(QStringLiteral("Confirm"), QStringLiteral("Save?"), mtConfirmation,
                                 mbYes | mbNo | mbCancel, mbYes),
            mrNo);
  // With the script used up, a box answers its default button.
  EXPECT_EQ(Prompts().MessageBox(QStringLiteral("Confirm"), QStringLiteral("Again?"), mtConfirmation,
                                 mbYes | mbNo, mbNo),
            mrNo);
  EXPECT_EQ(Prompts().MessageBox(QStringLiteral("Error"), QStringLiteral("x"), mtError, mbOK, 0), mrOk);
  ASSERT_EQ(p.History().size(), 3u);
  EXPECT_EQ(p.History()[0].Text, QStringLiteral("Save?"));
}

TEST(Prompts, SaveAddsTheDefaultExtensionAndCancelLeavesTheName) {
  ScriptedPromptService& p = ScriptedPrompts();
  FileDialogRequest r;
  r.FileName = QStringLiteral("old.vot");
  r.DefaultExt = QStringLiteral("vot");
  p.PushText(QStringLiteral("/tmp/letter"));
  EXPECT_TRUE(Prompts().SaveFileName(r));
  // The typed name has no extension, so DefaultExt is added.
  EXPECT_EQ(r.FileName, QStringLiteral("/tmp/letter.vot"));
  p.PushCancel();
  EXPECT_FALSE(Prompts().SaveFileName(r));
  EXPECT_EQ(r.FileName, QStringLiteral("/tmp/letter.vot"));
  EXPECT_FALSE(Prompts().OpenFileName(r)) << "nothing scripted: cancelled";
}
