/*
 * Keeps one clock for the whole process; Clock() creates the system clock on first use and after
 * SetClock(nullptr), and SetClock swaps in any other.
 */
#include "core/clock.h"

#include "core/datetime.h"

namespace {
std::unique_ptr<ClockService> g_clock;
}

ClockService& Clock() {
  if (!g_clock) g_clock = std::make_unique<ClockService>();
  return *g_clock;
}

void SetClock(std::unique_ptr<ClockService> clock) { g_clock = std::move(clock); }

double NowDays() { return DaysFromDateTime(Clock().Now()); }
