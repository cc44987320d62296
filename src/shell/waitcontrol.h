// TWait: a countdown control with a progress bar. The start-up splash shows one
// as its progress line; InfoCaption is the text drawn on it, Caption the number
// of steps still to count. WaitModal waits for the count while the user's keys
// and clicks are swallowed (each with a beep); timers and painting go on.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class TWait : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(QString InfoCaption READ InfoCaption WRITE SetInfoCaption)
  Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
  Q_PROPERTY(int ModalResult MEMBER ModalResult)

 public:
  explicit TWait(QWidget* owner = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& c) { caption_ = c; update(); }
  QString InfoCaption() const { return info_; }
  void SetInfoCaption(const QString& text);
  int Interval() const { return timer_.interval(); }
  void SetInterval(int ms) { timer_.setInterval(ms); }
  bool Running() const { return timer_.isActive(); }
  int Total() const { return total_; }
  int StepsDone() const { return done_; }
  int ModalResult = 0;  // mrNone, mrOk (Stop ended the wait), mrCancel (the count ran out)

  std::function<void(int left)> OnWait;  // each step, with the steps left
  std::function<void()> OnWaiting;       // each pass of WaitModal
  std::function<void()> OnWaitStart, OnWaitStop, OnTimeout;

  // Total := the number at the start of Caption (15 when that is 0); the timer runs.
  void Start();
  // ModalResult OK, the timer stops, Caption back to the total.
  void Stop();
  void ResetCaption() { SetCaption(QString::number(total_)); }
  // Waits while the count runs, swallowing the user's input; the result is in
  // ModalResult.
  void WaitModal();
  // One step of the timer (also what the timer calls).
  void Step();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString caption_ = QStringLiteral("60");
  QString info_;
  int total_ = 60;
  int done_ = 0;
  bool stopped_ = false;
  QTimer timer_;
};
