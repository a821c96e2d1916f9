#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace torvane {

// The players' show/hide rule for their controls: shown at open with a 5 s hide timer; every
// activity shows them and restarts the timer; a tap toggles; when the timer fires and the
// screen is still shown, they hide. Time is read from Clock::current(), so a fake clock drives
// it in tests (advance, then checkHide()).
class PlayerControlsVisibility : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHideMs = 5000;

  explicit PlayerControlsVisibility(std::function<bool()> isScreenShown = {}, QObject* parent = nullptr);

  bool isVisible() const { return visible_; }
  // The hide delay (5 s unless a test shortens it).
  void setHideMs(int ms) { hideMs_ = ms; }
  // Shows the controls and keeps them up: no hide timer runs until the next show().
  void showAndHold();
  // Shows the controls and restarts the hide timer (player actions, pointer movement).
  void show();
  // A single tap on the video: shows hidden controls; hides shown ones at once.
  void toggleByTap();
  void hide();
  // Hides the controls when their time is up (what the timer runs).
  void checkHide();

 Q_SIGNALS:
  void visibilityChanged(bool visible);

 private:
  void setVisible(bool visible);
  std::function<bool()> isScreenShown_;
  QTimer timer_;
  qint64 deadlineMs_ = 0;
  int hideMs_ = kHideMs;
  bool visible_ = false;
};

}  // namespace torvane
