/*
 * Lets copies of a token share one flag, one reason and one signal. cancel() sets the flag and
 * reason before it emits, so a callback that asks the token already sees it cancelled; onCancel()
 * calls back at once if that has happened and otherwise connects for a single emission.
 */
#include "platform/cancel_token.h"

#include "platform/cancel_signal.h"

namespace torvane {

class CancelToken::State {
 public:
  CancelSignal signal;
  bool cancelled = false;
  QString reason;
};

CancelToken::CancelToken() : state_(std::make_shared<State>()) {}

void CancelToken::cancel(const QString& reason) {
  if (state_->cancelled) return;  // the first reason stands
  state_->cancelled = true;
  state_->reason = reason;
  // Keep the state alive while callbacks run: one of them may drop the last other copy.
  const std::shared_ptr<State> keep = state_;
  Q_EMIT keep->signal.cancelled(reason);
}

bool CancelToken::isCancelled() const {
  return state_->cancelled;
}

QString CancelToken::reason() const {
  return state_->reason;
}

QMetaObject::Connection CancelToken::onCancel(QObject* context,
                                              std::function<void(const QString&)> callback) const {
  // An empty connection comes back here and also after an immediate call, as nothing is left to
  // disconnect.
  if (!context || !callback) return {};
  if (state_->cancelled) {
    callback(state_->reason);
    return {};
  }
  return QObject::connect(&state_->signal, &CancelSignal::cancelled, context, std::move(callback),
                          Qt::SingleShotConnection);
}

// The reason is stored as UTF-8, which reason() decodes again.
CancelledException::CancelledException(const QString& reason) : std::runtime_error(reason.toStdString()) {}

QString CancelledException::reason() const {
  return QString::fromStdString(what());
}

}  // namespace torvane
