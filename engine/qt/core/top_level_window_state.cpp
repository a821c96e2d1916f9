/*
 * Folds window messages into two flags, active and minimised, and derives the application state
 * from them. Both flags change through update(), which emits signals just for what differs.
 */
#include "top_level_window_state.h"

namespace torvane::host {

std::optional<qintptr> TopLevelWindowState::observe(const TopLevelMessage& message) {
  switch (message.message) {
    case win32::kActivateApp: {
      update(message.wparam != 0, minimized_);
      return std::nullopt;
    }
    case win32::kSize:
      if (message.wparam == win32::kSizeMinimized)
        setMinimized(true);
      else if (message.wparam == win32::kSizeRestored || message.wparam == win32::kSizeMaximized)
        setMinimized(false);
      return std::nullopt;
    case win32::kShowWindow:
      // Shown again or hidden along with the owner (minimise and restore of the owner).
      if (message.wparam != 0 && message.lparam == win32::kShowParentOpening)
        setMinimized(false);
      else if (message.wparam == 0 && message.lparam == win32::kShowParentClosing)
        setMinimized(true);
      return std::nullopt;
    case win32::kGetMinMaxInfo: {
      // QSize::isEmpty() is true when either side is zero or less, so 800x0 sets no minimum at
      // all.
      if (minimumSize_.isEmpty() || message.lparam == 0) return std::nullopt;
      auto* info = reinterpret_cast<win32::MinMaxInfo*>(message.lparam);
      info->minTrackSize[0] = minimumSize_.width();
      info->minTrackSize[1] = minimumSize_.height();
      return 0;
    }
  }
  return std::nullopt;
}

Qt::ApplicationState TopLevelWindowState::applicationState() const {
  if (minimized_) return Qt::ApplicationHidden;
  return active_ ? Qt::ApplicationActive : Qt::ApplicationInactive;
}

void TopLevelWindowState::setMinimized(bool minimized) {
  update(active_, minimized);
}

// Both flags are stored before the first signal, so a slot that asks for the state sees the new
// pair. Minimising an active window emits minimizedChanged(true), then applicationStateChanged
// with hidden; losing activation while minimised emits activeChanged(false) alone, as the state
// stays hidden.
void TopLevelWindowState::update(bool active, bool minimized) {
  const Qt::ApplicationState before = applicationState();
  const bool activeChanges = active != active_;
  const bool minimizedChanges = minimized != minimized_;
  active_ = active;
  minimized_ = minimized;
  if (activeChanges) Q_EMIT activeChanged(active);
  if (minimizedChanges) Q_EMIT minimizedChanged(minimized);
  if (applicationState() != before) Q_EMIT applicationStateChanged(applicationState());
}

}  // namespace torvane::host
