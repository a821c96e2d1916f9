#pragma once

#include <QCoroTask>
#include <coroutine>
#include <deque>

namespace torvane {

// A FIFO, non-re-entrant lock for coroutines on one thread. Awaiting lock() gives a guard that
// unlocks when destroyed; waiters resume in the order they asked.
//
//   auto guard = co_await mutex.lock();
class AsyncMutex {
 public:
  class Guard {
   public:
    Guard() = default;
    explicit Guard(AsyncMutex* mutex) : mutex_(mutex) {}
    Guard(Guard&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}
    Guard& operator=(Guard&& other) noexcept;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { unlock(); }
    void unlock();

   private:
    AsyncMutex* mutex_ = nullptr;
  };

  QCoro::Task<Guard> lock();
  bool isLocked() const { return locked_; }
  int waitingCount() const { return int(waiters_.size()); }

 private:
  friend class Guard;
  void release();
  struct Awaiter;
  bool locked_ = false;
  std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace torvane
