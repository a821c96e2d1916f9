#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace torvane {

// A cancellation request carrying its reason text. Copies share one state; a default token
// is never cancelled unless cancel() is called on it (or a copy). UI thread only.
class CancelToken {
 public:
  CancelToken();

  void cancel(const QString& reason);
  bool isCancelled() const;
  QString reason() const;

  // Calls `callback(reason)` once when the token is cancelled (at once if it already is),
  // while `context` lives. Returns a connection that can be disconnected.
  QMetaObject::Connection onCancel(QObject* context, std::function<void(const QString&)> callback) const;

 private:
  class State;
  std::shared_ptr<State> state_;
};

// Thrown by awaiting operations that were cancelled; what() is the reason text.
class CancelledException : public std::runtime_error {
 public:
  explicit CancelledException(const QString& reason);
  QString reason() const;
};

}  // namespace torvane
