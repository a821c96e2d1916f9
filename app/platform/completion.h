#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <coroutine>
#include <memory>
#include <optional>

namespace torvane {

// A one-shot result that one coroutine awaits: the first complete() wins, later ones are ignored.
// The awaiter resumes from the event loop of the thread that completed it, never inside
// complete(), so the code that completes (a dialog closing, a route being removed) finishes its
// own step first. Copies share one state; the awaiter keeps it alive, so whoever completes it may
// go away at any time. UI thread only.
//
//   Completion<int> done;
//   connect(dialog, &QDialog::finished, [done](int r) mutable { done.complete(r); });
//   const int result = co_await done;
template <typename T>
class Completion {
  struct State {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
    bool resumeScheduled = false;
  };

 public:
  Completion() : state_(std::make_shared<State>()) {}

  void complete(T value) {
    if (state_->value) return;
    state_->value.emplace(std::move(value));
    scheduleResume(state_);
  }
  bool isCompleted() const { return state_->value.has_value(); }

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) {
      state_->waiter = waiter;
      if (state_->value) scheduleResume(state_);
    }
    T await_resume() { return std::move(*state_->value); }

   private:
    std::shared_ptr<State> state_;
  };
  Awaiter operator co_await() const { return Awaiter(state_); }

 private:
  static void scheduleResume(const std::shared_ptr<State>& state) {
    if (!state->waiter || state->resumeScheduled) return;
    state->resumeScheduled = true;
    // The application object outlives every coroutine it runs (shutdown drains them first).
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [state] { state->waiter.resume(); }, Qt::QueuedConnection);
  }

  std::shared_ptr<State> state_;
};

}  // namespace torvane
