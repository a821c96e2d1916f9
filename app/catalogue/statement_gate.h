#pragma once

#include <coroutine>
#include <deque>

namespace torvane {

// Holds statements back while a transaction runs on the same level of a handle: FIFO, used on the
// thread that issues the statements.
class StatementGate {
 public:
  // Copyable (GCC may copy an awaiter); a suspended QCoro frame lives until it completes, so the
  // queued handle stays valid.
  class Awaiter {
   public:
    explicit Awaiter(StatementGate& gate) : gate_(&gate) {}
    bool await_ready() const noexcept { return gate_->isFree(); }
    void await_suspend(std::coroutine_handle<> handle) { gate_->waiters_.push_back(handle); }
    void await_resume() const noexcept {}

   private:
    StatementGate* gate_;
  };

  // Free: no transaction holds the gate and nobody is queued ahead.
  bool isFree() const { return !held_ && waiters_.empty(); }
  Awaiter wait() { return Awaiter(*this); }
  // Taken by a transaction after its wait.
  void hold() { held_ = true; }
  // Lets the queued statements through, in order, until one of them holds the gate again.
  void release();

 private:
  bool held_ = false;
  bool draining_ = false;
  std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace torvane
