#pragma once

#include <QObject>
#include <QTimer>

namespace torvane::host {

// Runs the deferred deletes (deleteLater) that Qt's exec() would run. The runner's message loop
// is not Qt's: without exec() the deletes posted outside a Qt event wait forever, and every
// closed screen would stay alive.
class DeferredDeletePump : public QObject {
 public:
  explicit DeferredDeletePump(int intervalMs = 16);

 private:
  QTimer timer_;
};

}  // namespace torvane::host
