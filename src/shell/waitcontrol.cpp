// The countdown control; see waitcontrol.h.
#include "shell/waitcontrol.h"

#include <QPainter>

namespace {
// Leading blanks skipped, then decimal digits; none gives 0.
int LeadingNumber(const QString& text) {
  int i = 0, n = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  while (i < text.size() && text[i].isDigit() && n < 100000000) n = n * 10 + text[i++].digitValue();
  return n;
}
}  // namespace

TWait::TWait(QWidget* owner) : QWidget(owner) {
  resize(192, 32);
  timer_.setInterval(1000);
  QFont f = font();
  f.setPointSize(8);
  setFont(f);
  connect(&timer_, &QTimer::timeout, this, &TWait::Step);
}

void TWait::SetInfoCaption(const QString& text) {
  info_ = text;
  repaint();
}

void TWait::Start() {
  total_ = LeadingNumber(caption_);
  if (total_ == 0) {
    total_ = 15;
    caption_ = QStringLiteral("15");
  }
  timer_.start();
}

void TWait::Stop() {
  timer_.stop();
  ResetCaption();
}

void TWait::Step() {
  const int n = LeadingNumber(caption_);
  ++done_;
  if (n - 1 >= 1) {
    caption_ = QString::number(n - 1);
  } else {
    done_ = 0;
    timer_.stop();
    caption_ = QString::number(total_);
  }
  repaint();
}

void TWait::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, 0, width() - 1, height() - 1), Qt::white);
  const int fill = total_ > 0 ? (width() - 7) * done_ / total_ : 0;
  if (fill > 0) p.fillRect(QRect(QPoint(3, 3), QPoint(3 + fill, height() - 4)), palette().highlight());
  p.setPen(palette().text().color());
  p.drawText(4, height() / 2 - 8 + fontMetrics().ascent(), info_);
}
