// TVOGauge: the progress bar the language places on a parent. A maximum of 0
// counts as 1, and the position never passes the maximum.
#pragma once

#include <QProgressBar>

class TVOGauge : public QProgressBar {
  Q_OBJECT
 public:
  explicit TVOGauge(QWidget* parent = nullptr) : QProgressBar(parent) { setRange(0, 1); setValue(0); }
  int Maximum() const { return maximum(); }
  void SetMaximum(int value) { setMaximum(value == 0 ? 1 : value); }
  int Position() const { return value(); }
  void SetPosition(int value) { setValue(qMin(maximum(), value)); }
};
