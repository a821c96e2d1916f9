/*
 * Gives the wall-clock time through a replaceable process-wide clock.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace torvane {
namespace {
std::atomic<Clock*> installedClock{nullptr};
}  // namespace

qint64 Clock::nowMs() const {
  return QDateTime::currentMSecsSinceEpoch();
}

qint64 Clock::nowUs() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

Clock& Clock::current() {
  static Clock systemClock;
  // Pairs with the release store in install(): a thread that sees the pointer also sees the
  // clock's construction that came before it.
  Clock* installed = installedClock.load(std::memory_order_acquire);
  return installed ? *installed : systemClock;
}

void Clock::install(Clock* clock) {
  installedClock.store(clock, std::memory_order_release);
}

}  // namespace torvane
