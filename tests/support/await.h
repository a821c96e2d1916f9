#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace torvane::test {

// Runs `task` in a nested event loop and returns its result, rethrowing what it throws.
//
// Use this instead of QCoro::waitFor when the task may throw: QCoro 0.8's waitFor never leaves
// its loop when the awaited task ends with an exception (the test hangs until ctest kills it).
// A task still running after `timeout` makes this throw std::runtime_error (the task keeps
// running safely on its own; its state is shared, not on this stack).
template <typename T>
T waitForTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  struct State {
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  auto runner = [](std::shared_ptr<State> s, QCoro::Task<T> t) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await t;
        s->value.emplace(true);
      } else {
        s->value.emplace(co_await t);
      }
    } catch (...) {
      s->error = std::current_exception();
    }
    s->done = true;
    s->loop.quit();
  }(state, std::move(task));
  if (!state->done) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &state->loop, &QEventLoop::quit);
    timer.start(timeout);
    state->loop.exec();
  }
  if (!state->done) throw std::runtime_error("waitForTask: the task did not finish in time");
  if (state->error) std::rethrow_exception(state->error);
  if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

}  // namespace torvane::test
