#pragma once

#include <atomic>

#include "platform/clock.h"

namespace torvane::test {

// A clock whose time the test sets and advances. Installs itself as Clock::current() for its
// lifetime unless told not to (pass install = false to inject it by hand).
//
//   FakeClock clock(1735689600000);   // 2025-01-01T00:00:00Z
//   clock.advanceMs(60'000);
class FakeClock : public Clock {
 public:
  explicit FakeClock(qint64 startMs = 1735689600000LL, bool install = true)
      : nowUs_(startMs * 1000), installed_(install) {
    if (installed_) Clock::install(this);
  }
  ~FakeClock() override {
    if (installed_) Clock::install(nullptr);
  }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  qint64 nowMs() const override { return nowUs_.load() / 1000; }
  qint64 nowUs() const override { return nowUs_.load(); }

  void setMs(qint64 ms) { nowUs_ = ms * 1000; }
  void setUtc(const QDateTime& time) { setMs(time.toMSecsSinceEpoch()); }
  void advanceMs(qint64 ms) { nowUs_ += ms * 1000; }
  void advanceSeconds(qint64 seconds) { advanceMs(seconds * 1000); }

 private:
  std::atomic<qint64> nowUs_;
  bool installed_;
};

}  // namespace torvane::test
