/*
 * Suspends a coroutine on a one-shot precise timer; a negative delay counts as 0.
 */
#include "player/precise_delay.h"

#include <QCoroTimer>
#include <QTimer>

namespace torvane {

QCoro::Task<> preciseDelayMs(int ms) {
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  timer.start(ms < 0 ? 0 : ms);
  co_await timer;
}

}  // namespace torvane
