// The clock service. Everything that reads the time of day (time-stamped backup
// names, date built-ins, the current year of two-digit dates) asks it, so tests
// can fix the time.
#pragma once

#include <QDateTime>
#include <memory>

class ClockService {
 public:
  virtual ~ClockService() = default;
  virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
};

// A clock that stands still at a given time (tests).
class FixedClock : public ClockService {
 public:
  explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
  QDateTime Now() const override { return at_; }
  void Set(QDateTime at) { at_ = std::move(at); }

 private:
  QDateTime at_;
};

ClockService& Clock();
// Installs a clock; nullptr puts the system clock back.
void SetClock(std::unique_ptr<ClockService> clock);
// Now as a day number (see datetime.h).
double NowDays();
