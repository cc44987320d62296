/*
 * Checks ShowCentredMessagePanel: with no main window it gives an empty handle; otherwise it gives
 * a bold label on the main window, centred within a pixel, that lives only as long as its
 * MessagePanel handle.
 */
#include <gtest/gtest.h>

#include "shell/mainform.h"
#include "shell/messagepanel.h"

TEST(MessagePanel, CentredOnTheMainWindowAndRemovedWithItsHandle) {
  EXPECT_EQ(ShowCentredMessagePanel(QStringLiteral("Working")).Panel(), nullptr) << "no main window";
  TSysIntMainForm main;
  QPointer<QLabel> label;
  {
    MessagePanel panel = ShowCentredMessagePanel(QStringLiteral("Checking Program File..."));
    label = panel.Panel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->parentWidget(), &main);
    EXPECT_EQ(label->text(), QStringLiteral("Checking Program File..."));
    EXPECT_TRUE(label->isVisibleTo(&main));
    // The panel is half an inch tall, so at 96 dpi it is 48 pixels.
    EXPECT_EQ(label->height(), main.logicalDpiY() / 2);
    // Two extra n widths pad the text.
    EXPECT_EQ(label->width(), QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("Checking Program File...nn")));
    EXPECT_LE(std::abs(label->geometry().center().x() - main.rect().center().x()), 1);
    EXPECT_LE(std::abs(label->geometry().center().y() - main.rect().center().y()), 1);
    EXPECT_TRUE(label->font().bold());
  }
  EXPECT_TRUE(label.isNull());
}
