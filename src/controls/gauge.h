// TVOGauge: the progress bar the language places on a parent. A maximum of 0
// counts as 1, and the position never passes the maximum. A zoom leaves it as
// it is.
#pragma once

#include <QProgressBar>

#include "controls/vocontrol.h"

class TVOGauge : public QProgressBar, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  Q_PROPERTY(int Maximum READ Maximum WRITE SetMaximum)
  Q_PROPERTY(int GaugeColor MEMBER GaugeColor)
 public:
  explicit TVOGauge(QWidget* parent = nullptr) : QProgressBar(parent), VOControl(this, false) {
    setRange(0, 1);
    setValue(0);
  }
  int GaugeColor = 0x800000;  // navy
  int Maximum() const { return maximum(); }
  void SetMaximum(int value) { setMaximum(value == 0 ? 1 : value); }
  int Position() const { return value(); }
  void SetPosition(int value) { setValue(qMin(maximum(), value)); }
};
