#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "catalogue/database_worker.h"

namespace torvane {

namespace worker_detail {

// The object through which a worker resumes the coroutines that awaited it from this thread: one
// per thread, kept until the thread ends, so it outlives every job its coroutines wait for (the
// app drains its jobs before it shuts down). Workers hold it weakly: a result that arrives after
// its thread is gone is dropped on the worker instead of being posted to a dead object.
inline std::weak_ptr<QObject> resumerForCurrentThread() {
  thread_local std::shared_ptr<QObject> resumer = std::make_shared<QObject>();
  return resumer;
}

struct Unit {};

}  // namespace worker_detail

// Awaitable: runs `fn(worker)` on the worker (after every job posted before it) and resumes the
// awaiting coroutine on its own thread with the result or the exception. A suspended QCoro frame
// lives until it completes (a dropped Task only marks it for destruction), so the resume always
// finds it. Copies share one call (GCC may copy an awaiter); await it once.
template <typename T, typename Fn>
class WorkerCall {
  using Stored = std::conditional_t<std::is_void_v<T>, worker_detail::Unit, T>;

  struct State {
    explicit State(Fn f) : fn(std::move(f)) {}
    Fn fn;
    std::optional<Stored> value;
    std::exception_ptr error;
  };

 public:
  WorkerCall(DatabaseWorker& worker, Fn fn)
      : worker_(&worker), state_(std::make_shared<State>(std::move(fn))) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> waiter) {
    std::weak_ptr<QObject> resumer = worker_detail::resumerForCurrentThread();
    worker_->post([state = state_, waiter, resumer](DatabaseWorker& worker) {
      try {
        if constexpr (std::is_void_v<T>) {
          state->fn(worker);
          state->value.emplace();
        } else {
          state->value.emplace(state->fn(worker));
        }
      } catch (...) {
        state->error = std::current_exception();
      }
      if (const std::shared_ptr<QObject> target = resumer.lock()) {
        QMetaObject::invokeMethod(
            target.get(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
      }
    });
  }

  T await_resume() {
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
  }

 private:
  DatabaseWorker* worker_;
  std::shared_ptr<State> state_;
};

}  // namespace torvane
