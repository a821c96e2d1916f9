#include "deferred_delete_pump.h"

#include <QCoreApplication>
#include <QEvent>

namespace torvane::host {

DeferredDeletePump::DeferredDeletePump(int intervalMs) {
  // Called from a timer event, deletes posted at the outer level count as finished.
  connect(&timer_, &QTimer::timeout, this,
          [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
  timer_.start(intervalMs);
}

}  // namespace torvane::host
