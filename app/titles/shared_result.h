#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace torvane {

// A result that several coroutines await on one thread: the first caller starts the work and
// set()s the value once; every waiter, earlier or later, gets a copy. Copies share one state.
//
//   auto wait = shared.wait();
//   T value = co_await wait;
template <typename T>
class SharedResult {
  struct State {
    std::optional<T> value;
    std::vector<std::coroutine_handle<>> waiters;
  };

 public:
  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) { state_->waiters.push_back(waiter); }
    T await_resume() const { return *state_->value; }

   private:
    std::shared_ptr<State> state_;
  };

  SharedResult() : state_(std::make_shared<State>()) {}

  bool isSet() const { return state_->value.has_value(); }

  // Stores the value and resumes the waiters in the order they came, each up to its next
  // suspension, before returning. A second set() is ignored.
  void set(T value) {
    if (state_->value) return;
    state_->value.emplace(std::move(value));
    std::vector<std::coroutine_handle<>> waiters = std::move(state_->waiters);
    state_->waiters.clear();
    const std::shared_ptr<State> keep = state_;
    for (std::coroutine_handle<> waiter : waiters) waiter.resume();
  }

  Awaiter wait() const { return Awaiter(state_); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace torvane
