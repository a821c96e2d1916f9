#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <vector>

namespace torvane {

// One link of a chain of jobs: finished once, awaited by any number of coroutines (the next job,
// a stop that waits for the chain). Waiters resume from the event loop, never inside finish().
// Held by shared_ptr: the awaiter keeps it alive. UI thread only.
class PreviewLink : public std::enable_shared_from_this<PreviewLink> {
 public:
  static std::shared_ptr<PreviewLink> finishedLink() {
    auto link = std::make_shared<PreviewLink>();
    link->finished_ = true;
    return link;
  }

  bool isFinished() const { return finished_; }

  void finish() {
    if (finished_) return;
    finished_ = true;
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(waiters_);
    for (std::coroutine_handle<> waiter : waiters) {
      // The application object outlives every coroutine (shutdown drains them first).
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [waiter, self = shared_from_this()] { waiter.resume(); },
          Qt::QueuedConnection);
    }
  }

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<PreviewLink> link) : link_(std::move(link)) {}
    bool await_ready() const noexcept { return link_->finished_; }
    void await_suspend(std::coroutine_handle<> waiter) { link_->waiters_.push_back(waiter); }
    void await_resume() const noexcept {}

   private:
    std::shared_ptr<PreviewLink> link_;
  };
  Awaiter operator co_await() { return Awaiter(shared_from_this()); }

 private:
  bool finished_ = false;
  std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace torvane
