/*
 * Runs coroutines that nobody awaits and lets a caller wait until they are done. A wrapper
 * coroutine counts each such task while it runs and logs the type of an escaping exception; the
 * wait polls that count from a nested event loop. The type names come from the C++ ABI, and a
 * separate thread pool is handed out for background work.
 */
#include "platform/async.h"

#include <cxxabi.h>
#include <QCoroTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QTimer>
#include <cstdlib>
#include <typeinfo>

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcAsync, "torvane.async")

int& detachedCount() {
  static int count = 0;  // UI thread only
  return count;
}

QByteArray demangled(const std::type_info& type) {
  int status = 0;
  // The returned name is allocated with malloc, hence the free() below, which accepts null too.
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QByteArray result = status == 0 && name ? QByteArray(name) : QByteArray(type.name());
  std::free(name);
  // Our own types read as their class names.
  if (result.startsWith("torvane::")) result.remove(0, 9);
  return result;
}

// Both parameters are taken by value so that they live in the coroutine's frame after the caller
// has returned.
QCoro::Task<> runDetached(QCoro::Task<> task, QByteArray what) {
  struct Count {
    Count() { ++detachedCount(); }
    // Being a local's destructor, this lowers the count on success and on failure alike.
    ~Count() { --detachedCount(); }
  } count;
  try {
    co_await task;
  } catch (...) {
    qCWarning(lcAsync).noquote() << what << "failed:" << currentExceptionTypeName();
  }
}

}  // namespace

QCoro::Task<> delayMs(int ms) {
  QTimer timer;
  timer.setSingleShot(true);
  // A negative delay counts as 0, which still goes through the event loop.
  timer.start(ms < 0 ? 0 : ms);
  co_await timer;
}

void startDetached(QCoro::Task<> task, const char* what) {
  // Tasks start eagerly; dropping the wrapper's handle lets the coroutine finish on its own.
  runDetached(std::move(task), QByteArray(what ? what : "task"));
}

int runningDetachedTasks() {
  return detachedCount();
}

bool waitForDetachedTasks(int timeoutMs) {
  if (detachedCount() == 0) return true;
  QEventLoop loop;
  QTimer poll;
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
    if (detachedCount() == 0) loop.quit();
  });
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The count sends no signal, so it is checked every 5 ms.
  poll.start(5);
  deadline.start(timeoutMs);
  loop.exec();
  // Counted afresh, since the last task may end just as the deadline fires.
  return detachedCount() == 0;
}

QByteArray exceptionTypeName(const std::exception_ptr& error) {
  if (!error) return QByteArrayLiteral("unknown");
  try {
    std::rethrow_exception(error);
  } catch (...) {
    return currentExceptionTypeName();
  }
}

QByteArray currentExceptionTypeName() {
  // The dynamic type, also for exceptions not derived from std::exception.
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type ? demangled(*type) : QByteArrayLiteral("unknown");
}

QThreadPool* backgroundPool() {
  static QThreadPool pool;
  return &pool;
}

}  // namespace torvane
