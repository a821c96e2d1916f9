#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

namespace torvane {

// Our window-management service over one top-level widget: frameless style with our own title
// bar, size and centring, minimum size, full screen, maximised and minimised states, background,
// title, show and focus, system move and close. Holds no state of its own; make one wherever
// the window is at hand (`WindowService(widget->window())`).
class WindowService {
 public:
  explicit WindowService(QWidget* window);

  QWidget* window() const { return window_; }

  // The native caption is not drawn (the app draws AppTitleBar).
  void setTitleBarHidden();
  bool isFullScreen() const;
  void setFullScreen(bool on);
  bool isMaximized() const;
  void maximize();
  void unmaximize();
  bool isMinimized() const;
  void restore();
  // Size in logical pixels, the position unchanged.
  void setSize(const QSize& size);
  void setMinimumSize(const QSize& size);
  // Centres the window in the available area of the display under the mouse cursor, or of the
  // primary display when no display holds it.
  void centerOnCursorScreen();
  void setBackgroundColor(const QColor& color);
  void setTitle(const QString& title);
  // Shows the window as the active window (restored first when minimised) and focuses it.
  void showAndFocus();
  // Starts a move of the window by the window system (from a press in the title bar).
  bool startDragging();
  void close();

 private:
  QPointer<QWidget> window_;
};

// The fixed window options of the start-up, in their order: title bar hidden; out of full
// screen, maximised and minimised; 1200 × 760; centred; minimum 1000 × 650; full screen;
// white background; title "Torvane". The window is not shown.
void applyStartupWindowOptions(WindowService& service);

}  // namespace torvane
