/*
 * Checks the order in which coroutines and callbacks run, along with cancel reasons, detached
 * failures and the replaceable clock. Most tests start several tasks, let QCoro::waitFor turn the
 * event loop, and then compare a list that the tasks filled as they resumed. QCoro tasks run at
 * once up to their first suspension, so the order in which they are created is also the order in
 * which they ask for a lock.
 */
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/async.h"
#include "platform/async_mutex.h"
#include "platform/cancel_token.h"
#include "platform/clock.h"

namespace torvane {
namespace {

// Shared by the tasks of one test. `inside` counts those between taking and releasing the lock,
// and `overlapped` stays true once two were there together.
struct Trace {
  QStringList events;
  int inside = 0;
  bool overlapped = false;
};

// The mutex and trace are references and must outlive the task; the name is a value, so it is kept
// in the coroutine frame across suspensions.
QCoro::Task<> critical(AsyncMutex& mutex, Trace& trace, QString name, int holdMs) {
  auto guard = co_await mutex.lock();
  if (++trace.inside > 1) trace.overlapped = true;
  trace.events << name;
  co_await delayMs(holdMs);
  // Must come before the guard is destroyed at the end of the body, or the next holder could enter
  // while this one is still counted.
  --trace.inside;
}

TEST(AsyncMutex, WaitersRunOneAtATimeInArrivalOrder) {
  AsyncMutex mutex;
  Trace trace;
  std::vector<QCoro::Task<>> tasks;
  // Hold times vary so that a plain "whoever's timer fires first" scheme would reorder them.
  tasks.push_back(critical(mutex, trace, QStringLiteral("a"), 20));
  // The first task has already run up to its delay, so the lock is held before anything waits on
  // it.
  EXPECT_TRUE(mutex.isLocked());
  tasks.push_back(critical(mutex, trace, QStringLiteral("b"), 1));
  tasks.push_back(critical(mutex, trace, QStringLiteral("c"), 15));
  tasks.push_back(critical(mutex, trace, QStringLiteral("d"), 0));
  for (auto& task : tasks) QCoro::waitFor(task);
  EXPECT_EQ(trace.events, (QStringList{"a", "b", "c", "d"}));
  EXPECT_FALSE(trace.overlapped);
  EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, ReleaseHandsTheLockOverSoLatecomersQueue) {
  AsyncMutex mutex;
  QStringList order;
  std::vector<QCoro::Task<>> tasks;
  // The coroutine reads its captures through the closure after each suspension, so the closure is
  // a named local that outlives the waits below.
  const auto holder = [&]() -> QCoro::Task<> {
    auto guard = co_await mutex.lock();
    order << QStringLiteral("holder");
    co_await delayMs(10);
    // Both waiters are queued by now. The first gets the lock here, so the second request of the
    // holder comes third in line, after "second waiter".
    guard.unlock();
    // The waiter got the lock inside unlock(); a new request now queues behind everyone.
    EXPECT_TRUE(mutex.isLocked());
    auto again = co_await mutex.lock();
    order << QStringLiteral("holder again");
  };
  const auto waiter = [&](QString name) -> QCoro::Task<> {
    auto guard = co_await mutex.lock();
    order << name;
    co_await delayMs(5);
  };
  tasks.push_back(holder());
  tasks.push_back(waiter(QStringLiteral("first waiter")));
  tasks.push_back(waiter(QStringLiteral("second waiter")));
  for (auto& task : tasks) QCoro::waitFor(task);
  EXPECT_EQ(order, (QStringList{"holder", "first waiter", "second waiter", "holder again"}));
  EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, MovedGuardUnlocksOnce) {
  AsyncMutex mutex;
  QCoro::waitFor([&]() -> QCoro::Task<> {
    AsyncMutex::Guard outer;
    {
      auto guard = co_await mutex.lock();
      // The move leaves `guard` empty, so its destructor at the end of the block must not release
      // the lock that `outer` now holds.
      outer = std::move(guard);
    }
    EXPECT_TRUE(mutex.isLocked());
    // Assigning an empty guard releases the lock held so far, without waiting for `outer` to leave
    // its scope.
    outer = AsyncMutex::Guard();
    EXPECT_FALSE(mutex.isLocked());
  }());
}

TEST(CancelToken, CarriesTheFirstReasonToEveryCopy) {
  CancelToken token;
  const CancelToken copy = token;
  EXPECT_FALSE(copy.isCancelled());
  EXPECT_TRUE(copy.reason().isEmpty());
  token.cancel(QStringLiteral("screen closed"));
  // The first reason stays; a later cancel changes nothing, even for copies made before either
  // call.
  token.cancel(QStringLiteral("second reason"));
  EXPECT_TRUE(copy.isCancelled());
  EXPECT_EQ(copy.reason(), QStringLiteral("screen closed"));
  EXPECT_FALSE(CancelToken().isCancelled()) << "fresh tokens share nothing";
}

TEST(CancelToken, CallbacksRunOnceWhileTheirContextLives) {
  CancelToken token;
  QStringList calls;
  QObject context;
  auto dying = std::make_unique<QObject>();
  QObject disconnectedContext;

  // Three registrations, of which one survives: the second loses its context object and the third
  // is disconnected, both before the cancel.
  token.onCancel(&context, [&](const QString& reason) { calls << QStringLiteral("early:") + reason; });
  token.onCancel(dying.get(), [&](const QString&) { calls << QStringLiteral("dead context"); });
  const auto connection =
      token.onCancel(&disconnectedContext, [&](const QString&) { calls << "disconnected"; });
  QObject::disconnect(connection);
  dying.reset();

  token.cancel(QStringLiteral("user left"));
  token.cancel(QStringLiteral("again"));
  // The token is already cancelled, so this callback runs during registration, with the first
  // reason rather than "again".
  token.onCancel(&context, [&](const QString& reason) { calls << QStringLiteral("late:") + reason; });
  EXPECT_EQ(calls, (QStringList{"early:user left", "late:user left"}));
}

TEST(CancelToken, ExceptionCarriesTheReason) {
  const CancelledException error(QStringLiteral("Abgebrochen: 😀"));
  EXPECT_EQ(error.reason(), QStringLiteral("Abgebrochen: 😀"));
  EXPECT_STREQ(error.what(), "Abgebrochen: \xf0\x9f\x98\x80");
}

// Static because a Qt message handler is a plain function pointer, so the lambda that fills the
// list cannot capture anything.
QStringList& capturedLog() {
  static QStringList log;
  return log;
}

TEST(StartDetached, LogsTheTypeOfAnEscapingExceptionButNeverItsMessage) {
  capturedLog().clear();
  const auto previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { capturedLog() << message; });
  bool finished = false;
  startDetached(
      []() -> QCoro::Task<> {
        co_await delayMs(1);
        throw std::runtime_error("http://host/player_api.php?password=dummy-secret");
      }(),
      "refresh");
  // The flag is passed as a parameter, which is copied into the coroutine frame. A capture would
  // live in the temporary closure, which is gone before the delay ends.
  startDetached(
      [](bool* done) -> QCoro::Task<> {
        co_await delayMs(5);
        *done = true;
      }(&finished),
      "quiet");
  // Detached tasks leave nothing to wait on, so the loop is turned for 30 ms, well past their
  // delays of 1 and 5 ms.
  QCoro::waitFor(delayMs(30));
  // Restored before the checks, because a failing ASSERT returns from the test at once and would
  // leave the handler in place.
  qInstallMessageHandler(previous);

  EXPECT_TRUE(finished);
  ASSERT_EQ(capturedLog().size(), 1) << capturedLog().join('\n').toStdString();
  EXPECT_TRUE(capturedLog().first().contains(QStringLiteral("refresh")));
  EXPECT_TRUE(capturedLog().first().contains(QStringLiteral("std::runtime_error")));
  EXPECT_FALSE(capturedLog().first().contains(QStringLiteral("dummy-secret")));
}

TEST(DelayMs, ShorterDelaysResumeFirst) {
  QStringList order;
  const auto sleeper = [&order](int ms) -> QCoro::Task<> {
    co_await delayMs(ms);
    order << QString::number(ms);
  };
  auto slow = sleeper(40);
  auto fast = sleeper(5);
  // Waiting for the slow task first turns the loop for both, so the fast one has finished by the
  // time it is waited for.
  QCoro::waitFor(slow);
  QCoro::waitFor(fast);
  EXPECT_EQ(order, (QStringList{"5", "40"}));
}

// Both readings name the same moment; the microseconds only add 456 below the millisecond.
class FixedClock : public Clock {
 public:
  qint64 nowMs() const override { return 1735689600123; }
  qint64 nowUs() const override { return 1735689600123456; }
};

TEST(Clock, InstalledClockReplacesTheSystemClockUntilRemoved) {
  FixedClock fixed;
  Clock::install(&fixed);
  EXPECT_EQ(Clock::current().nowMs(), 1735689600123);
  EXPECT_EQ(Clock::current().nowUtc(), QDateTime::fromMSecsSinceEpoch(1735689600123, Qt::UTC));
  // The clock is installed by pointer, so it has to be removed before `fixed` leaves its scope.
  Clock::install(nullptr);
  const qint64 system = Clock::current().nowMs();
  EXPECT_NEAR(static_cast<double>(system), static_cast<double>(QDateTime::currentMSecsSinceEpoch()), 5000.0);
  EXPECT_NEAR(static_cast<double>(Clock::current().nowUs() / 1000), static_cast<double>(system), 5000.0);
}

}  // namespace
}  // namespace torvane
