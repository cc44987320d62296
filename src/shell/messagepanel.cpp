// The centred message panel; see messagepanel.h.
#include "shell/messagepanel.h"

#include <QFontMetrics>

#include "shell/mainform.h"

// Without a main window there is nowhere to put the panel, so an empty handle comes back and its
// destructor deletes nothing.
MessagePanel ShowCentredMessagePanel(const QString& msg) {
  TSysIntMainForm* main = SysIntMainForm();
  if (!main) return MessagePanel();
  QFont font(QStringLiteral("MS Sans Serif"), 14, QFont::Bold);
  auto* panel = new QLabel(main);
  panel->setObjectName(QStringLiteral("CentredMessagePanel"));
  panel->hide();
  panel->setFont(font);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  panel->setPalette(palette);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  const int height = main->logicalDpiY() / 2;
  // The width is the message's advance plus that of two 'n' characters in the panel's own font,
  // which leaves a margin inside the sunken frame.
  const int width = QFontMetrics(font, main).horizontalAdvance(msg + QStringLiteral("nn"));
  const QRect client = main->rect();
  panel->setGeometry((client.width() - width) / 2, (client.height() - height) / 2, width, height);
  panel->setText(msg);
  panel->show();
  panel->raise();
  // Paints at once so the text shows while the caller keeps working without returning to the event
  // loop.
  panel->repaint();
  return MessagePanel(panel);
}
