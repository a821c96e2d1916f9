/*
 * Drives the visibility of the controls with a single-shot timer plus a deadline taken from the
 * clock. The timer only triggers the check; the deadline decides whether the time is really up.
 */
#include "player/player_controls_visibility.h"

#include <algorithm>

#include "platform/clock.h"

namespace torvane {

PlayerControlsVisibility::PlayerControlsVisibility(std::function<bool()> isScreenShown, QObject* parent)
    : QObject(parent), isScreenShown_(std::move(isScreenShown)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &PlayerControlsVisibility::checkHide);
  show();
}

void PlayerControlsVisibility::show() {
  deadlineMs_ = Clock::current().nowMs() + hideMs_;
  timer_.start(hideMs_);
  setVisible(true);
}

void PlayerControlsVisibility::showAndHold() {
  timer_.stop();
  setVisible(true);
}

void PlayerControlsVisibility::toggleByTap() {
  if (visible_) {
    hide();
  } else {
    show();
  }
}

void PlayerControlsVisibility::hide() {
  timer_.stop();
  setVisible(false);
}

void PlayerControlsVisibility::checkHide() {
  if (!visible_) return;
  const qint64 left = deadlineMs_ - Clock::current().nowMs();
  // If the timer fires with 1200 ms left on the clock, it waits those 1200 ms; the cap limits the
  // wait if the clock was set back.
  if (left > 0) {
    timer_.start(int(std::min<qint64>(left, hideMs_)));
    return;
  }
  // No timer is restarted here, so the controls stay up until a later call.
  if (isScreenShown_ && !isScreenShown_()) return;
  hide();
}

void PlayerControlsVisibility::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Q_EMIT visibilityChanged(visible);
}

}  // namespace torvane
