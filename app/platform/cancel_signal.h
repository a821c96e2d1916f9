#pragma once

#include <QObject>
#include <QString>

namespace torvane {

// The notifier inside a CancelToken's shared state (a plain QObject so that callbacks can be
// tied to a context object's lifetime).
class CancelSignal : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void cancelled(const QString& reason);
};

}  // namespace torvane
