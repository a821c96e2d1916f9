#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace torvane::host {

// The engine's next-frame callback. The runner shows its window only with the first frame and
// a hidden window is never painted, so the frame is not a paint: it is the root attached and
// laid out, plus one turn of the event loop (for the work the layout posted).
class FirstFrameNotifier : public QObject {
 public:
  // Runs `callback` once, after the next frame of `root` (a pending callback is replaced).
  // Nothing runs when the root goes first.
  void arm(QWidget* root, std::function<void()> callback);
  bool isPending() const { return static_cast<bool>(callback_); }

 private:
  void fire(quint64 generation);

  QPointer<QWidget> root_;
  std::function<void()> callback_;
  quint64 generation_ = 0;
};

}  // namespace torvane::host
