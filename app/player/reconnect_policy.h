#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvane {

// What scheduleReconnect returns for the banner.
struct ReconnectAttempt {
  int attempt = 0;  // counted from 1
  int maxAttempts = 0;
  std::chrono::milliseconds delay{0};
  bool operator==(const ReconnectAttempt&) const = default;
};

// The automatic retry schedule of one player. Holds at most one pending timer; the player
// cancels it when disposed (the destructor does too).
struct ReconnectPolicy {
  ReconnectPolicy(int maxAttempts, QList<std::chrono::milliseconds> delays);
  ~ReconnectPolicy();
  ReconnectPolicy(const ReconnectPolicy&) = delete;
  ReconnectPolicy& operator=(const ReconnectPolicy&) = delete;

  // {0, [5 s]}: never retries.
  static std::unique_ptr<ReconnectPolicy> live();
  // {5, [2, 4, 8, 16, 30 s]}.
  static std::unique_ptr<ReconnectPolicy> onDemand();

  int maxAttempts;
  QList<std::chrono::milliseconds> delays;  // not empty; the last one repeats
  QPointer<QTimer> pendingTimer;
  int attempts = 0;
};

// Schedules `retry` after the next delay; nothing when a retry is pending or the attempts are
// used up.
std::optional<ReconnectAttempt> scheduleReconnect(ReconnectPolicy& policy, std::function<void()> retry);
// Cancels a pending retry and starts counting again.
void resetReconnect(ReconnectPolicy& policy);
// Cancels a pending retry; the count stays.
void cancelReconnect(ReconnectPolicy& policy);
bool isReconnectPending(const ReconnectPolicy& policy);

}  // namespace torvane
