// Window management of the runner's top-level window: the minimum size (the app's root minimum,
// scaled to the window's DPI, with the frame) and the application state from activation,
// minimise and restore, which the players pause on.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "top_level_window_state.h"
#include "torvane_plugins.h"

namespace {

struct WindowManager {
  explicit WindowManager(TorvanePluginRegistrar* registrar) : registrar(registrar) {}
  TorvanePluginRegistrar* registrar;
  torvane::host::TopLevelWindowState state;
};

QWidget* rootOf(TorvanePluginRegistrar* registrar) {
  HWND view = TorvaneViewGetWindow(TorvanePluginRegistrarGetView(registrar));
  if (view == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() && widget->windowHandle()->parent() &&
        widget->windowHandle()->parent()->winId() == reinterpret_cast<WId>(view))
      return widget;
  return nullptr;
}

bool watch(HWND window, UINT message, WPARAM wparam, LPARAM lparam, void* data, LRESULT* result) {
  auto* manager = static_cast<WindowManager*>(data);
  if (message == WM_GETMINMAXINFO) {
    QSize minimum;
    if (QWidget* root = rootOf(manager->registrar); root && !root->minimumSize().isEmpty()) {
      const UINT dpi = ::GetDpiForWindow(window);
      RECT frame{0, 0, MulDiv(root->minimumWidth(), dpi, 96), MulDiv(root->minimumHeight(), dpi, 96)};
      ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
      minimum = QSize(frame.right - frame.left, frame.bottom - frame.top);
    }
    manager->state.setMinimumSize(minimum);
  }
  const std::optional<qintptr> handled =
      manager->state.observe({reinterpret_cast<quintptr>(window), message, static_cast<quintptr>(wparam),
                              static_cast<qintptr>(lparam)});
  if (!handled) return false;
  *result = static_cast<LRESULT>(*handled);
  return true;
}

}  // namespace

void TorvaneWindowManagerRegister(TorvanePluginRegistrar* registrar) {
  // Lives as long as the process: the registrar does, and messages come until the window goes.
  auto* manager = new WindowManager(registrar);
  QObject::connect(
      &manager->state, &torvane::host::TopLevelWindowState::applicationStateChanged,
      [](Qt::ApplicationState state) { QWindowSystemInterface::handleApplicationStateChanged(state, true); });
  TorvanePluginRegistrarAddTopLevelDelegate(registrar, watch, manager);
}
