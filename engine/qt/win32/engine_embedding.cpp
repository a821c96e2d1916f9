// The embedding interface over the Qt host: one QApplication, `app`'s root embedded in the
// view's native container, the plugins' registrars and delegates.
#include <shellscalingapi.h>

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine_instance.h"
#include "host_startup.h"

using namespace torvane::host;

extern "C" {

TorvaneEngine* TorvaneEngineCreate(const TorvaneEngineProject* project) {
  if (project == nullptr) return nullptr;
  return createEngine(*project);
}

bool TorvaneEngineDestroy(TorvaneEngine* engine) {
  if (engine == nullptr) return false;
  // The app goes first (its window, its work, its services), then the toolkit.
  engine->app.stop();
  // Stopping the app destroyed the widget this pointed to.
  engine->root = nullptr;
  delete engine;
  return true;
}

void TorvaneEngineReloadSystemFonts(TorvaneEngine* engine) {
  if (engine == nullptr || engine->application == nullptr) return;
  // Fonts were added or removed: the widgets lay their texts out again.
  QGuiApplication::setFont(QGuiApplication::font());
  // The font set above is the one already in use, so the change is also announced by hand.
  // sendEvent() delivers before it returns, which lets the event live on the stack.
  QEvent change(QEvent::ApplicationFontChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
}

// Needs the root that TorvaneViewControllerCreate() makes: a call before that is dropped, not kept
// for later.
void TorvaneEngineSetNextFrameCallback(TorvaneEngine* engine, TorvaneFrameCallback callback, void* userData) {
  if (engine == nullptr || engine->root == nullptr || callback == nullptr) return;
  engine->firstFrame.arm(engine->root, [callback, userData] { callback(userData); });
}

// The first request for a name makes its registrar and later ones get the same pointer. The
// engine's map owns it, so callers must not delete it.
TorvanePluginRegistrar* TorvaneEngineGetPluginRegistrar(TorvaneEngine* engine, const char* name) {
  if (engine == nullptr || name == nullptr) return nullptr;
  std::unique_ptr<TorvanePluginRegistrar>& registrar = engine->registrars[name];
  if (!registrar) {
    registrar = std::make_unique<TorvanePluginRegistrar>();
    registrar->engine = engine;
    registrar->name = name;
  }
  return registrar.get();
}

TorvaneViewController* TorvaneViewControllerCreate(int width, int height, TorvaneEngine* engine) {
  if (engine == nullptr) return nullptr;
  auto controller = std::make_unique<TorvaneViewController>();
  controller->engine = engine;
  controller->view.container = std::make_unique<NativeContainer>(width, height);
  if (!controller->view.container->isValid()) {
    // The caller's engine pointer is dead after this, so it must not be destroyed again.
    TorvaneEngineDestroy(engine);
    return nullptr;
  }
  // Set before the app starts, so that code run by the start-up can already find the view through
  // a registrar. The view is part of the heap-allocated controller, so its address holds until the
  // controller is destroyed.
  engine->view = &controller->view;
  NativeContainer* container = controller->view.container.get();
  engine->root = startHostedApp({
      [engine] { return engine->app.start(); },
      [container](QWidget* root) { container->attach(root); },
      [](int code) {
        // After the app's notice: the window shows only with a first frame, which never comes.
        std::fflush(stdout);
        // std::exit() does not return, so the controller is handed out only with a root in place.
        std::exit(code);
      },
  });
  return controller.release();
}

void TorvaneViewControllerDestroy(TorvaneViewController* controller) {
  if (controller == nullptr) return;
  // From here a registrar gives null for the view, so code that runs while the app stops does not
  // pick up one about to go.
  controller->engine->view = nullptr;
  TorvaneEngineDestroy(controller->engine);
  // Last, because it owns the container that the app's window was embedded in; the window has to
  // go first.
  delete controller;
}

TorvaneEngine* TorvaneViewControllerGetEngine(TorvaneViewController* controller) {
  return controller ? controller->engine : nullptr;
}

TorvaneView* TorvaneViewControllerGetView(TorvaneViewController* controller) {
  return controller && controller->view.container ? &controller->view : nullptr;
}

void TorvaneViewControllerForceRedraw(TorvaneViewController* controller) {
  if (controller && controller->view.container) controller->view.container->redraw();
}

bool TorvaneViewControllerHandleTopLevelMessage(TorvaneViewController* controller, HWND window, UINT message,
                                                WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (controller == nullptr) return false;
  const TopLevelMessage topLevel{reinterpret_cast<quintptr>(window), message, static_cast<quintptr>(wparam),
                                 static_cast<qintptr>(lparam)};
  // The optional tells whether a delegate handled the message, not the value in it: a result of 0
  // still counts as handled and is passed back.
  const std::optional<qintptr> handled = controller->engine->delegates.dispatch(topLevel);
  if (!handled) return false;
  if (result) *result = static_cast<LRESULT>(*handled);
  return true;
}

HWND TorvaneViewGetWindow(TorvaneView* view) {
  return view && view->container ? view->container->window() : nullptr;
}

TorvaneView* TorvanePluginRegistrarGetView(TorvanePluginRegistrar* registrar) {
  return registrar ? registrar->engine->view : nullptr;
}

TorvaneMessenger* TorvanePluginRegistrarGetMessenger(TorvanePluginRegistrar* registrar) {
  return registrar ? &registrar->engine->messenger : nullptr;
}

void TorvanePluginRegistrarAddTopLevelDelegate(TorvanePluginRegistrar* registrar,
                                               TorvaneTopLevelMessageDelegate delegate, void* userData) {
  if (registrar == nullptr || delegate == nullptr) return;
  // The dispatch list knows handlers by id, while plugins remove them by function pointer. The
  // lambda adapts the C callback to the list, and the pair stored below links the pointer to its
  // id.
  const int id = registrar->engine->delegates.add(
      [delegate, userData](const TopLevelMessage& message) -> std::optional<qintptr> {
        LRESULT result = 0;
        if (!delegate(reinterpret_cast<HWND>(message.window), message.message,
                      static_cast<WPARAM>(message.wparam), static_cast<LPARAM>(message.lparam), userData,
                      &result))
          return std::nullopt;
        return static_cast<qintptr>(result);
      });
  registrar->delegates.emplace_back(delegate, id);
}

// Drops each registration of this function made through this registrar, whatever its user data:
// added twice as ids 4 and 7, both go. The same function added through another registrar stays.
void TorvanePluginRegistrarRemoveTopLevelDelegate(TorvanePluginRegistrar* registrar,
                                                  TorvaneTopLevelMessageDelegate delegate) {
  if (registrar == nullptr) return;
  std::erase_if(registrar->delegates, [&](const auto& entry) {
    if (entry.first != delegate) return false;
    registrar->engine->delegates.remove(entry.second);
    return true;
  });
}

// Runs the channel's handler directly, before returning. True means that a handler was called, not
// that it understood the data; false means that the channel has none or an argument was null.
bool TorvaneMessengerSend(TorvaneMessenger* messenger, const char* channel, const uint8_t* data,
                          size_t size) {
  if (messenger == nullptr || channel == nullptr) return false;
  const auto handler = messenger->handlers.find(channel);
  if (handler == messenger->handlers.end()) return false;
  handler->second.function(messenger, channel, data, size, handler->second.userData);
  return true;
}

// A channel holds one handler, so setting another replaces the earlier one together with its user
// data.
void TorvaneMessengerSetHandler(TorvaneMessenger* messenger, const char* channel,
                                TorvaneMessageHandler handler, void* userData) {
  if (messenger == nullptr || channel == nullptr) return;
  if (handler == nullptr)
    messenger->handlers.erase(channel);
  else
    messenger->handlers[channel] = {handler, userData};
}

// The effective DPI includes the display scaling: 96 at 100 %, 144 at 150 %. Windows reports the
// same value for both axes, so x alone is enough.
UINT TorvaneGetDpiForMonitor(HMONITOR monitor) {
  UINT x = 96, y = 96;
  if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y))) return 96;
  return x;
}

void TorvaneResyncOutputStreams(void) {
  // The C streams were reopened on the console; the C++ streams follow them again.
  std::ios::sync_with_stdio(true);
  // Writes that failed before a console was attached leave an error state, and a stream in that
  // state discards further output until it is cleared.
  std::cout.clear();
  std::cerr.clear();
}

}  // extern "C"
