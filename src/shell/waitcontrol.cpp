// The countdown control; see waitcontrol.h.
#include "shell/waitcontrol.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "runtime/prompts.h"

namespace {
// Leading blanks skipped, then decimal digits; none gives 0.
int LeadingNumber(const QString& text) {
  // Blanks are skipped, then digits add up until n reaches 100000000, which keeps n * 10 + 9
  // inside an int. For example, "  42s" gives 42 and "x9" gives 0.
  int i = 0, n = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  while (i < text.size() && text[i].isDigit() && n < 100000000) n = n * 10 + text[i++].digitValue();
  return n;
}

// The modal wait's input handler: key presses and left or right presses and
// double clicks never reach a window; each beeps.
class SwallowInput : public QObject {
 protected:
  // Installed on the application, this filter sees every object's events. Returning true stops
  // delivery. Key presses and shortcut overrides are swallowed, so neither typing nor menu
  // shortcuts act. Left and right presses are swallowed too, while middle presses, releases and
  // moves pass.
  bool eventFilter(QObject*, QEvent* event) override {
    bool swallow = false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride:
        swallow = true;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(event)->button();
        swallow = b == Qt::LeftButton || b == Qt::RightButton;
        break;
      }
      default:
        break;
    }
    // Only the KeyPress beeps, not the ShortcutOverride that can come before it.
    if (swallow && event->type() != QEvent::ShortcutOverride) QApplication::beep();
    return swallow;
  }
};
}  // namespace

// The 1000 ms interval makes one step per second unless Interval is changed.
TWait::TWait(QWidget* owner) : QWidget(owner) {
  resize(192, 32);
  timer_.setInterval(1000);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSize(8);
  setFont(f);
  connect(&timer_, &QTimer::timeout, this, &TWait::Step);
}

void TWait::SetInfoCaption(const QString& text) {
  info_ = text;
  repaint();
}

// A caption with no leading number, such as "" or "abc", gives 0 and so becomes 15 steps.
void TWait::Start() {
  total_ = LeadingNumber(caption_);
  if (total_ == 0) {
    total_ = 15;
    caption_ = QStringLiteral("15");
  }
  timer_.start();
  if (OnWaitStart) OnWaitStart();
}

// stopped_ lets a Step that is running when OnWait calls Stop see the stop.
void TWait::Stop() {
  stopped_ = true;
  ModalResult = mrOk;
  timer_.stop();
  ResetCaption();
  if (OnWaitStop) OnWaitStop();
}

// stopped_ is cleared before OnWait, so only a Stop made by this step's handler counts. For
// example, with caption "3", OnWait(2) runs and the caption becomes "2". From "1" the count is
// out: the timer stops, ModalResult is mrCancel, done_ goes back to 0, the caption is restored to
// the total and OnTimeout runs.
void TWait::Step() {
  const int n = LeadingNumber(caption_);
  ++done_;
  stopped_ = false;
  if (OnWait) OnWait(n - 1);
  if (stopped_) {
    // A Stop from the step's handler stands: the count is not taken on.
    repaint();
    return;
  }
  if (n - 1 >= 1) {
    caption_ = QString::number(n - 1);
  } else {
    done_ = 0;
    timer_.stop();
    ModalResult = mrCancel;
    caption_ = QString::number(total_);
    if (OnTimeout) OnTimeout();
  }
  repaint();
}

// The loop ends when the timer stops, either by Stop or by the count running out. processEvents
// blocks until some event, such as the next tick, arrives.
void TWait::WaitModal() {
  SwallowInput swallow;
  qApp->installEventFilter(&swallow);
  ModalResult = mrNone;
  Start();
  while (timer_.isActive()) {
    if (OnWaiting) OnWaiting();
    // OnWaiting may have stopped the timer; waiting for more events then could block with nothing
    // left to end the loop.
    if (!timer_.isActive()) break;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  qApp->removeEventFilter(&swallow);
}

// The bar width is (width - 7) * done / total. With the default 192 pixels, total 15 and 5 steps
// done, that is 185 * 5 / 15 = 61 pixels, starting at x 3.
void TWait::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, 0, width() - 1, height() - 1), Qt::white);
  const int fill = total_ > 0 ? (width() - 7) * done_ / total_ : 0;
  if (fill > 0) p.fillRect(QRect(QPoint(3, 3), QPoint(3 + fill, height() - 4)), palette().highlight());
  p.setPen(palette().text().color());
  p.drawText(4, height() / 2 - 8 + fontMetrics().ascent(), info_);
}
