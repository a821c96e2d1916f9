#pragma once

#include <QObject>

namespace torvane {

// Keeps the display awake while at least one holder is active: the desktop's screen saver is
// inhibited where the platform offers it (Windows: SetThreadExecutionState; Linux desktops:
// org.freedesktop.ScreenSaver over the session bus), nothing happens elsewhere. UI thread only.
class KeepAwake : public QObject {
  Q_OBJECT

 public:
  explicit KeepAwake(QObject* parent = nullptr) : QObject(parent) {}
  ~KeepAwake() override { setActive(false); }

  void setActive(bool active);
  bool isActive() const { return active_; }

  // How many holders are active in the process (tests).
  static int activeHolders();

 private:
  bool active_ = false;
};

}  // namespace torvane
