#pragma once

#include <QString>
#include <memory>

#include "platform/cancel_token.h"

class QTimer;

namespace torvane {

// Cancels `token` with `reason` once `ms` have passed, unless destroyed first. The timer is
// released with deleteLater: the cancellation may resume (and end) the awaiting coroutine from
// inside the timer's own signal.
class DeadlineTimer {
 public:
  DeadlineTimer(qint64 ms, CancelToken token, QString reason);
  ~DeadlineTimer();
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

  bool fired() const { return *fired_; }

 private:
  QTimer* timer_;
  std::shared_ptr<bool> fired_;
};

}  // namespace torvane
