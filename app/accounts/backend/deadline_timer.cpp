#include "accounts/backend/deadline_timer.h"

#include <QTimer>
#include <algorithm>

namespace torvane {

DeadlineTimer::DeadlineTimer(qint64 ms, CancelToken token, QString reason)
    : timer_(new QTimer), fired_(std::make_shared<bool>(false)) {
  timer_->setSingleShot(true);
  // A coarse timer may fire up to 5% early; callers check what is left of a budget right after.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, timer_,
                   [token, reason = std::move(reason), fired = fired_]() mutable {
                     *fired = true;
                     token.cancel(reason);
                   });
  timer_->start(static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
}

DeadlineTimer::~DeadlineTimer() {
  timer_->stop();
  timer_->disconnect();
  timer_->deleteLater();
}

}  // namespace torvane
