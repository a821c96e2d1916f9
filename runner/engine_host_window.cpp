/*
 * Ties the engine's lifetime to a native top-level window. Once the window exists, afterCreate
 * starts the engine, makes the view controller, registers the plugins and embeds the view, leaving
 * the window hidden until a frame arrives. From then on messages go to the engine first and to the
 * base window second. Each tear-down path ends in releaseViewController, which may be called
 * repeatedly.
 */
#include "engine_host_window.h"

#include "native_plugins.h"

EngineHostWindow::EngineHostWindow(const EngineProject& project) : project_(project) {}

// The release must happen here: by the time the base destructor tears the window down, virtual
// calls no longer reach this class's beforeDestroy.
EngineHostWindow::~EngineHostWindow() {
  releaseViewController();
}

bool EngineHostWindow::afterCreate() {
  if (!Win32Window::afterCreate()) return false;

  const RECT area = clientArea();
  releaseViewController();
  std::vector<const char*> argv;
  // The project points into argv, so argv has to stay alive until the engine has been created.
  const TorvaneEngineProject project = toEngineProject(project_, argv);
  // The view controller takes the engine, and destroys it when it cannot be made.
  if (TorvaneEngine* engine = TorvaneEngineCreate(&project))
    viewController_ = TorvaneViewControllerCreate(area.right - area.left, area.bottom - area.top, engine);
  if (viewController_ == nullptr) return false;
  TorvaneEngine* engine = TorvaneViewControllerGetEngine(viewController_);
  TorvaneView* view = TorvaneViewControllerGetView(viewController_);
  if (engine == nullptr || view == nullptr) return false;

  registerNativePlugins(engine);
  embedChildView(TorvaneViewGetWindow(view));
  // The callback is set before the redraw is requested, so that the resulting frame can reveal the
  // window.
  TorvaneEngineSetNextFrameCallback(
      engine, [](void* self) { static_cast<EngineHostWindow*>(self)->revealWindow(); }, this);
  TorvaneViewControllerForceRedraw(viewController_);
  return true;
}

void EngineHostWindow::beforeDestroy() {
  releaseViewController();
  Win32Window::beforeDestroy();
}

LRESULT EngineHostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (viewController_ != nullptr) {
    LRESULT result = 0;
    if (TorvaneViewControllerHandleTopLevelMessage(viewController_, window, message, wparam, lparam, &result))
      return result;
  }
  // The pointer is tested again because handling the message above may have released the
  // controller.
  if (message == WM_FONTCHANGE && viewController_ != nullptr)
    TorvaneEngineReloadSystemFonts(TorvaneViewControllerGetEngine(viewController_));
  return Win32Window::handleMessage(window, message, wparam, lparam);
}

void EngineHostWindow::releaseViewController() {
  if (viewController_ == nullptr) return;
  TorvaneViewController* controller = viewController_;
  // Cleared before the destroy call, so that window messages arriving during it are not forwarded
  // to a half-destroyed controller.
  viewController_ = nullptr;
  TorvaneViewControllerDestroy(controller);
}
