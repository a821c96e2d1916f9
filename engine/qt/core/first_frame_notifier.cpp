/*
 * Lays the root out at once, then posts a queued call that runs the newest callback.
 */
#include "first_frame_notifier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QMetaObject>

namespace torvane::host {

void FirstFrameNotifier::arm(QWidget* root, std::function<void()> callback) {
  root_ = root;
  callback_ = std::move(callback);
  // Two arms before the loop turns post 1 and 2; generation_ is then 2, so call 1 does nothing.
  const quint64 generation = ++generation_;
  root->ensurePolished();
  QCoreApplication::sendPostedEvents(root, QEvent::LayoutRequest);
  if (QLayout* layout = root->layout()) layout->activate();
  QMetaObject::invokeMethod(
      this, [this, generation] { fire(generation); }, Qt::QueuedConnection);
}

void FirstFrameNotifier::fire(quint64 generation) {
  // A later arm() replaced this frame.
  if (generation != generation_ || !callback_) return;
  std::function<void()> callback = std::move(callback_);
  // A moved-from std::function has no specified state, and isPending() needs it empty.
  callback_ = nullptr;
  if (root_) callback();
}

}  // namespace torvane::host
