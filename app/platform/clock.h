#pragma once

#include <QDateTime>

namespace torvane {

// Wall-clock time, injectable for tests (FakeClock in tests/support).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual qint64 nowMs() const;  // milliseconds since the epoch
  virtual qint64 nowUs() const;  // microseconds since the epoch
  QDateTime nowUtc() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }

  // The process-wide clock (the system clock unless a test installed another).
  static Clock& current();
  // Installs `clock` as current (nullptr restores the system clock). Not owned.
  static void install(Clock* clock);
};

}  // namespace torvane
