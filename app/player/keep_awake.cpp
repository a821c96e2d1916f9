/*
 * Counts the active holders in the process and calls the platform only when the first one starts
 * or the last one stops. On Windows that is a direct call. Over D-Bus the inhibition is
 * asynchronous, so a cookie and a pending flag carry its state between calls.
 */
#include "player/keep_awake.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#ifdef _WIN32
#include <windows.h>
#elif defined(TORVANE_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace torvane {
namespace {

int holders = 0;

#if !defined(_WIN32) && defined(TORVANE_HAVE_DBUS)
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// The cookie of our inhibition; 0 while none is held. A release that comes before the
// inhibition's answer is applied when the answer arrives.
quint32 cookie = 0;
bool requestPending = false;

void uninhibit() {
  if (cookie == 0) return;
  QDBusMessage message =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
  message << cookie;
  // Cleared before the call goes out, so a second release sends nothing and a new inhibition can
  // be asked for at once.
  cookie = 0;
  QDBusConnection::sessionBus().asyncCall(message);
}

void inhibit() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // A pending request serves a quick off and on again: its answer finds a holder and keeps the
  // cookie.
  if (!bus.isConnected() || requestPending || cookie != 0) return;
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
  message << QCoreApplication::applicationName() << QStringLiteral("Playing video");
  requestPending = true;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    // Reset before the error check, so that a failed request does not block the next activation.
    requestPending = false;
    QDBusPendingReply<quint32> reply = *call;
    if (reply.isError()) return;  // no screen saver service: nothing to keep awake
    cookie = reply.value();
    if (holders == 0) uninhibit();
  });
}
#endif

void apply(bool awake) {
#ifdef _WIN32
  // ES_CONTINUOUS alone drops the display and system requirements set earlier.
  SetThreadExecutionState(awake ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS);
#elif defined(TORVANE_HAVE_DBUS)
  if (awake) {
    inhibit();
  } else {
    uninhibit();
  }
#else
  Q_UNUSED(awake);
#endif
}

}  // namespace

void KeepAwake::setActive(bool active) {
  // An unchanged state is ignored, so each object counts at most once and the destructor's
  // setActive(false) cannot lower the count twice.
  if (active == active_) return;
  active_ = active;
  holders += active ? 1 : -1;
  if (active && holders == 1) apply(true);
  if (!active && holders == 0) apply(false);
}

int KeepAwake::activeHolders() {
  return holders;
}

}  // namespace torvane
