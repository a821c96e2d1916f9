/*
 * Each show() sets a deadline on the clock and starts a one-shot timer, whose timeout runs
 * checkHide() to clear the badge or wait again.
 */
#include "player/seek_badge_timer.h"

#include <algorithm>

#include "platform/clock.h"

namespace torvane {

SeekBadgeTimer::SeekBadgeTimer(std::function<bool()> isScreenShown, QObject* parent)
    : QObject(parent), isScreenShown_(std::move(isScreenShown)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &SeekBadgeTimer::checkHide);
}

SeekBadgeState SeekBadgeTimer::show(int offsetSeconds) {
  state_ = SeekBadgeState{++serial_, offsetSeconds};
  deadlineMs_ = Clock::current().nowMs() + kShowMs;
  timer_.start(kShowMs);
  Q_EMIT stateChanged(state_);
  return *state_;
}

void SeekBadgeTimer::cancel() {
  timer_.stop();
}

void SeekBadgeTimer::checkHide() {
  if (!state_) return;
  const qint64 left = deadlineMs_ - Clock::current().nowMs();
  if (left > 0) {
    // The clock has not reached the deadline: with 200 left, wait 200 ms more, capped at kShowMs.
    timer_.start(int(std::min<qint64>(left, kShowMs)));
    return;
  }
  timer_.stop();
  // The badge stays set with no timer running, until another show() or checkHide().
  if (isScreenShown_ && !isScreenShown_()) return;
  state_.reset();
  Q_EMIT stateChanged(state_);
}

}  // namespace torvane
