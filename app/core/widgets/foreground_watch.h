#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace torvane {

// The foreground state of the window a widget lives in: the application's state, except that a
// minimised window counts as hidden. `changed` is emitted on every change of either; the window
// is looked up again whenever the widget is shown, so the widget may be made before it is placed.
class ForegroundWatch : public QObject {
  Q_OBJECT

 public:
  explicit ForegroundWatch(QWidget* widget);

  Qt::ApplicationState state() const;

 Q_SIGNALS:
  void changed(Qt::ApplicationState state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow();

  QWidget* widget_;
  QPointer<QWidget> window_;
};

}  // namespace torvane
