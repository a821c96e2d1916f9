#include "platform/async.h"

#include <cxxabi.h>
#include <QByteArray>
#include <QCoroTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <exception>
#include <typeinfo>

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcAsync, "torvane.async")

// The demangled name of an exception's type. Never the message: messages may carry URLs and
// with them passwords.
QByteArray typeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  QByteArray name = status == 0 && demangled ? QByteArray(demangled) : QByteArray(type.name());
  std::free(demangled);
  return name;
}

QCoro::Task<> runDetached(QCoro::Task<> task, QByteArray what) {
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    qCWarning(lcAsync).noquote() << what << "failed:" << typeName(typeid(error));
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    qCWarning(lcAsync).noquote() << what << "failed:" << (type ? typeName(*type) : QByteArray("unknown"));
  }
}

}  // namespace

QCoro::Task<> delayMs(int ms) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(ms < 0 ? 0 : ms);
  co_await timer;
}

void startDetached(QCoro::Task<> task, const char* what) {
  // Tasks start eagerly; dropping the wrapper's handle lets the coroutine finish on its own.
  runDetached(std::move(task), QByteArray(what ? what : "task"));
}

QByteArray currentExceptionTypeName() {
  // The dynamic type, also for exceptions not derived from std::exception.
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type ? typeName(*type) : QByteArrayLiteral("unknown");
}

}  // namespace torvane
