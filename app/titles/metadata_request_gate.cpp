/*
 * Tracks slots in active_ and parked coroutines in waiters_ without any locking, so one gate must
 * be used from one thread.
 */
#include "titles/metadata_request_gate.h"

namespace torvane {

bool MetadataRequestGate::Awaiter::await_ready() noexcept {
  if (gate_->active_ >= gate_->capacity_) return false;
  ++gate_->active_;
  return true;
}

void MetadataRequestGate::release() {
  if (waiters_.empty()) {
    if (active_ > 0) --active_;
    return;
  }
  // Taken off the queue before resuming, since the resumed coroutine may itself call release().
  const std::coroutine_handle<> next = waiters_.front();
  waiters_.pop_front();
  next.resume();
}

}  // namespace torvane
