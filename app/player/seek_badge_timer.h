#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "player/player_records.h"

namespace torvane {

// The movie and episode players' seek badge state: every relative seek shows a badge with a new
// serial, and the badge goes 720 ms after the last seek (while the screen is still shown). Time
// is read from Clock::current(), so a fake clock drives it in tests (advance, then checkHide()).
class SeekBadgeTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kShowMs = 720;

  explicit SeekBadgeTimer(std::function<bool()> isScreenShown = {}, QObject* parent = nullptr);

  const std::optional<SeekBadgeState>& state() const { return state_; }
  // A new badge for a seek of `offsetSeconds` (negative backward); restarts the 720 ms timer.
  SeekBadgeState show(int offsetSeconds);
  // Stops the timer and leaves the badge as it is (the player is going away).
  void cancel();
  // Removes the badge when its time is up (what the timer runs).
  void checkHide();

 Q_SIGNALS:
  void stateChanged(const std::optional<torvane::SeekBadgeState>& state);

 private:
  std::function<bool()> isScreenShown_;
  QTimer timer_;
  std::optional<SeekBadgeState> state_;
  qint64 deadlineMs_ = 0;
  int serial_ = 0;
};

}  // namespace torvane
