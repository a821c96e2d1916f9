#include "platform/async_mutex.h"

namespace torvane {

struct AsyncMutex::Awaiter {
  AsyncMutex* mutex;
  bool await_ready() noexcept {
    if (mutex->locked_) return false;
    mutex->locked_ = true;
    return true;
  }
  void await_suspend(std::coroutine_handle<> waiter) { mutex->waiters_.push_back(waiter); }
  void await_resume() noexcept {}
};

AsyncMutex::Guard& AsyncMutex::Guard::operator=(Guard&& other) noexcept {
  if (this != &other) {
    unlock();
    mutex_ = std::exchange(other.mutex_, nullptr);
  }
  return *this;
}

void AsyncMutex::Guard::unlock() {
  if (AsyncMutex* mutex = std::exchange(mutex_, nullptr)) mutex->release();
}

QCoro::Task<AsyncMutex::Guard> AsyncMutex::lock() {
  co_await Awaiter{this};
  co_return Guard(this);
}

void AsyncMutex::release() {
  if (waiters_.empty()) {
    locked_ = false;
    return;
  }
  // Hand the lock straight to the oldest waiter (locked_ stays true), so nobody can cut in
  // between. It runs now, up to its next suspension, before the releasing code continues.
  const std::coroutine_handle<> next = waiters_.front();
  waiters_.pop_front();
  next.resume();
}

}  // namespace torvane
