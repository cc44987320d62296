/*
 * Tests the text-entry box through the real Qt prompt service, driven by timers while its modal
 * loop runs, and through scripted answers. It also tests the box's message alignment and size. The
 * timers post their actions before the box is shown, so they fire once the modal loop is running.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>

#include "runtime/inputbox.h"
#include "runtime/prompts.h"

namespace {

// Runs `action` on the input box once it is open; closes any dialog left open.
void WhenOpen(std::function<void(TEnterBoxDlg*)> action) {
  // A zero-delay timer fires only once the event loop turns, which here is inside the box's modal
  // loop. By then activeModalWidget is the box.
  QTimer::singleShot(0, [action] {
    if (auto* dlg = qobject_cast<TEnterBoxDlg*>(QApplication::activeModalWidget())) action(dlg);
  });
  // This guard closes whatever is still modal after five seconds, so a failed action cannot leave
  // the test stuck in the loop.
  QTimer::singleShot(5000, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
}

}  // namespace

TEST(InputBox, ReturnsTheTypedLineThroughTheQtService) {
  SetPromptService(std::make_unique<QtPromptService>());
  QString caption, message;
  WhenOpen([&](TEnterBoxDlg* dlg) {
    caption = dlg->windowTitle();
    message = dlg->MessageText->text();
    // Selecting all first makes the typed text replace the initial "old" rather than add to it.
    dlg->EditBox->selectAll();
    QTest::keyClicks(dlg->EditBox, QStringLiteral("42 Main St"));
    QTest::keyClick(dlg->EditBox, Qt::Key_Return);
  });
  EXPECT_EQ(ShowEnterBox(QStringLiteral("Street?"), QStringLiteral("old"), QStringLiteral("Address")),
            QStringLiteral("42 Main St"));
  EXPECT_EQ(caption, QStringLiteral("Address"));
  EXPECT_EQ(message, QStringLiteral("Street?"));
}

// Escape must leave the box open. Closing it without OK returns an empty string, not the initial
// text.
TEST(InputBox, ClosedWithoutOKGivesEmptyTextAndEscapeDoesNotClose) {
  bool openAfterEscape = false;
  WhenOpen([&](TEnterBoxDlg* dlg) {
    QTest::keyClick(dlg->EditBox, Qt::Key_Escape);
    openAfterEscape = dlg->isVisible();
    dlg->close();  // as the window's close keys do
  });
  EXPECT_EQ(RunEnterBox(QStringLiteral("Name?"), QStringLiteral("kept text"), QStringLiteral("Name")), QString());
  EXPECT_TRUE(openAfterEscape);
}

// Messages up to 50 characters are centred and 51 or more are aligned left. The box size stays the
// same either way.
TEST(InputBox, LongMessagesAreAlignedLeft) {
  TEnterBoxDlg dlg;
  dlg.SetMessage(QString(50, u'x'));
  EXPECT_TRUE(dlg.MessageText->alignment() & Qt::AlignHCenter);
  dlg.SetMessage(QString(51, u'x'));
  EXPECT_TRUE(dlg.MessageText->alignment() & Qt::AlignLeft);
  EXPECT_FALSE(dlg.MessageText->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(dlg.size(), QSize(348, 202));
}

// Each scripted prompt is recorded in History as "input" with its caption and message. A cancel
// yields an empty string.
TEST(InputBox, ScriptedAnswers) {
  ScriptedPrompts().PushText(QStringLiteral("Smith"));
  EXPECT_EQ(ShowEnterBox(QStringLiteral("Name?"), QString(), QStringLiteral("Customer")), QStringLiteral("Smith"));
  ScriptedPrompts().PushCancel();
  EXPECT_EQ(ShowEnterBox(QStringLiteral("Name?"), QStringLiteral("x"), QStringLiteral("Customer")), QString());
  EXPECT_EQ(ScriptedPrompts().History()[0].What, QStringLiteral("input"));
  EXPECT_EQ(ScriptedPrompts().History()[0].Caption, QStringLiteral("Customer"));
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, QStringLiteral("Name?"));
}
