#pragma once

#include <QObject>
#include <QSize>
#include <optional>

#include "top_level_message.h"

namespace torvane::host {

// What window management reads from the runner's top-level window messages: the application's
// activation (foreground and background), minimised and restored (the players pause and
// resume on these), and the minimum size the window may be dragged to.
class TopLevelWindowState : public QObject {
  Q_OBJECT

 public:
  // In physical pixels; empty for none.
  void setMinimumSize(const QSize& size) { minimumSize_ = size; }
  QSize minimumSize() const { return minimumSize_; }
  bool isActive() const { return active_; }
  bool isMinimized() const { return minimized_; }
  // Hidden while minimised, else inactive while another application is in front, else active.
  Qt::ApplicationState applicationState() const;

  // Reads one message; gives a result when it handled it (only the minimum-size query).
  std::optional<qintptr> observe(const TopLevelMessage& message);

 Q_SIGNALS:
  void activeChanged(bool active);
  void minimizedChanged(bool minimized);
  void applicationStateChanged(Qt::ApplicationState state);

 private:
  void setMinimized(bool minimized);
  void update(bool active, bool minimized);

  QSize minimumSize_;
  bool active_ = true;
  bool minimized_ = false;
};

}  // namespace torvane::host
