/*
 * Runs a player's retries one at a time, each after a delay. scheduleReconnect counts an attempt
 * and starts a timer; when it fires, the timer unregisters itself and calls the retry, which may
 * then schedule the next one. resetReconnect gives the policy its full number of attempts back.
 */
#include "player/reconnect_policy.h"

#include <algorithm>

namespace torvane {

using namespace std::chrono_literals;

ReconnectPolicy::ReconnectPolicy(int maxAttempts, QList<std::chrono::milliseconds> delays)
    : maxAttempts(maxAttempts),
      delays(delays.isEmpty() ? QList<std::chrono::milliseconds>{5000ms} : delays) {}

ReconnectPolicy::~ReconnectPolicy() {
  cancelReconnect(*this);
}

std::unique_ptr<ReconnectPolicy> ReconnectPolicy::live() {
  return std::make_unique<ReconnectPolicy>(0, QList<std::chrono::milliseconds>{5s});
}

std::unique_ptr<ReconnectPolicy> ReconnectPolicy::onDemand() {
  return std::make_unique<ReconnectPolicy>(5, QList<std::chrono::milliseconds>{2s, 4s, 8s, 16s, 30s});
}

bool isReconnectPending(const ReconnectPolicy& policy) {
  return !policy.pendingTimer.isNull();
}

std::optional<ReconnectAttempt> scheduleReconnect(ReconnectPolicy& policy, std::function<void()> retry) {
  if (isReconnectPending(policy)) return std::nullopt;
  if (policy.attempts >= policy.maxAttempts) return std::nullopt;
  // With 2, 4, 8, 16 and 30 s the first attempt (index 0) waits 2 s and the fifth 30 s; the min
  // keeps the index on the last entry after that.
  const auto delay = policy.delays[std::min<qsizetype>(policy.attempts, policy.delays.size() - 1)];
  policy.attempts += 1;
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  // The policy outlives its timer: its destructor cancels it.
  QObject::connect(timer, &QTimer::timeout, timer, [&policy, timer, retry = std::move(retry)] {
    // Forget the timer first, so that nothing is pending while the retry runs.
    policy.pendingTimer.clear();
    timer->deleteLater();
    // Running a copy keeps the callable alive even if the retry gets the timer deleted, and this
    // lambda with it.
    const auto run = retry;
    if (run) run();
  });
  policy.pendingTimer = timer;
  timer->start(delay);
  return ReconnectAttempt{policy.attempts, policy.maxAttempts, delay};
}

void cancelReconnect(ReconnectPolicy& policy) {
  if (QTimer* timer = policy.pendingTimer.data()) {
    // deleteLater waits for the event loop, so the timer is stopped first to keep it from firing.
    timer->stop();
    timer->deleteLater();
  }
  policy.pendingTimer.clear();
}

void resetReconnect(ReconnectPolicy& policy) {
  cancelReconnect(policy);
  policy.attempts = 0;
}

}  // namespace torvane
