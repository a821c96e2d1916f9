/*
 * Merges the application state and the window's minimised state into one, computed afresh for each
 * signal. Event filters sit on the widget and on its top-level window, and showing the widget
 * moves the second filter to a new window.
 */
#include "core/widgets/foreground_watch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace torvane {

ForegroundWatch::ForegroundWatch(QWidget* widget) : QObject(widget), widget_(widget) {
  widget_->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { Q_EMIT changed(state()); });
  watchWindow();
}

Qt::ApplicationState ForegroundWatch::state() const {
  if (const QWidget* top = widget_->window(); top->windowState() & Qt::WindowMinimized)
    return Qt::ApplicationHidden;
  return qApp->applicationState();
}

void ForegroundWatch::watchWindow() {
  QWidget* top = widget_->window();
  if (top == window_) return;
  // When the widget was its own window the filter stays, since its Show events arrive through it.
  if (window_ && window_ != widget_) window_->removeEventFilter(this);
  window_ = top;
  if (top != widget_) top->installEventFilter(this);
}

bool ForegroundWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && event->type() == QEvent::Show) watchWindow();
  if (watched == window_ && event->type() == QEvent::WindowStateChange) Q_EMIT changed(state());
  return QObject::eventFilter(watched, event);
}

}  // namespace torvane
