#pragma once

#include <coroutine>
#include <deque>

namespace torvane {

// Lets at most `capacity` requests run at once. Further ones wait in arrival order and receive
// the slot of a finishing request directly (the count of slots in use does not drop in between,
// so nobody can cut in).
//
//   co_await gate.acquire();
//   ... request ...
//   gate.release();
class MetadataRequestGate {
 public:
  explicit MetadataRequestGate(int capacity) : capacity_(capacity) {}

  class Awaiter {
   public:
    explicit Awaiter(MetadataRequestGate* gate) : gate_(gate) {}
    bool await_ready() noexcept;
    void await_suspend(std::coroutine_handle<> waiter) { gate_->waiters_.push_back(waiter); }
    void await_resume() const noexcept {}

   private:
    MetadataRequestGate* gate_;
  };

  Awaiter acquire() { return Awaiter(this); }
  // Hands the slot to the first waiter (which runs up to its next suspension before this
  // returns), or frees it.
  void release();

  int active() const { return active_; }
  int waiting() const { return static_cast<int>(waiters_.size()); }

 private:
  int capacity_;
  int active_ = 0;
  std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace torvane
