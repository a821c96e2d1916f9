/*
 * Wraps the window operations of one widget behind a weak pointer: once the widget is gone,
 * actions do nothing and queries answer false. Full screen, maximised and minimised are separate
 * bits of the window state, and each method changes only the bits it must, so the others survive.
 * applyStartupWindowOptions runs these operations in a fixed order.
 */
#include "core/widgets/window_service.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace torvane {

WindowService::WindowService(QWidget* window) : window_(window) {}

void WindowService::setTitleBarHidden() {
  if (!window_) return;
  // Changing window flags hides a widget that is already shown, so it has to be shown again
  // afterwards.
  window_->setWindowFlag(Qt::FramelessWindowHint, true);
}

bool WindowService::isFullScreen() const {
  return window_ && window_->isFullScreen();
}

void WindowService::setFullScreen(bool on) {
  if (!window_) return;
  const Qt::WindowStates state = window_->windowState();
  // The maximised bit is left alone, so a window that was maximised before full screen returns to
  // that.
  window_->setWindowState(on ? (state | Qt::WindowFullScreen) : (state & ~Qt::WindowFullScreen));
}

bool WindowService::isMaximized() const {
  return window_ && window_->isMaximized();
}

void WindowService::maximize() {
  if (!window_) return;
  // The minimised and full-screen bits are cleared because either would hide the maximised state.
  window_->setWindowState((window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) |
                          Qt::WindowMaximized);
}

void WindowService::unmaximize() {
  if (!window_) return;
  window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
}

bool WindowService::isMinimized() const {
  return window_ && window_->isMinimized();
}

void WindowService::restore() {
  if (!window_) return;
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
}

void WindowService::setSize(const QSize& size) {
  if (window_) window_->resize(size);
}

void WindowService::setMinimumSize(const QSize& size) {
  if (window_) window_->setMinimumSize(size);
}

void WindowService::centerOnCursorScreen() {
  if (!window_) return;
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Uses the current size, so resize first. A 1200 × 760 window in an available area of 1920 ×
  // 1080 at the origin goes to (360, 160).
  QRect frame(QPoint(), window_->size());
  frame.moveCenter(screen->availableGeometry().center());
  window_->move(frame.topLeft());
}

void WindowService::setBackgroundColor(const QColor& color) {
  if (!window_) return;
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, color);
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
}

void WindowService::setTitle(const QString& title) {
  if (window_) window_->setWindowTitle(title);
}

void WindowService::showAndFocus() {
  if (!window_) return;
  if (isMinimized()) restore();
  window_->show();
  window_->raise();
  window_->activateWindow();
  window_->setFocus(Qt::ActiveWindowFocusReason);
}

bool WindowService::startDragging() {
  // The native window handle does not exist until the widget has been given a window, and only
  // that handle can start a system move.
  if (!window_ || !window_->windowHandle()) return false;
  return window_->windowHandle()->startSystemMove();
}

void WindowService::close() {
  if (window_) window_->close();
}

void applyStartupWindowOptions(WindowService& service) {
  service.setTitleBarHidden();
  if (service.isFullScreen()) service.setFullScreen(false);
  if (service.isMaximized()) service.unmaximize();
  if (service.isMinimized()) service.restore();
  // Centring reads this size, and both come before full screen so that the window has a normal
  // geometry to return to.
  service.setSize(QSize(1200, 760));
  service.centerOnCursorScreen();
  service.setMinimumSize(QSize(1000, 650));
  service.setFullScreen(true);
  service.setBackgroundColor(QColor(255, 255, 255, 255));
  service.setTitle(QStringLiteral("Torvane"));
}

}  // namespace torvane
