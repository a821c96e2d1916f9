// A test engine behind the embedding interface, in plain Win32. It logs what the runner gives
// it (project, arguments, registrations, top-level messages) and, driven by the environment,
// fails at the engine, view controller or view (TORVANE_TEST_FAIL), delays its first frame
// (TORVANE_TEST_FIRST_FRAME_MS) and then sends the runner's window the scripted messages of
// TORVANE_TEST_SCRIPT (comma-separated: dpi, resize, font, handled, colorization, close).
#include <shellscalingapi.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "test_log.h"
#include "torvane_engine.h"

namespace {

constexpr wchar_t kViewClass[] = L"TORVANE_TEST_VIEW";
constexpr wchar_t kRunnerClass[] = L"TORVANE_RUNNER_WINDOW";
constexpr UINT_PTR kFrameTimer = 1;
// A message only the engine handles; its result comes back through the runner.
constexpr UINT kHandledMessage = WM_APP + 0x42;
// runScript logs the result in decimal, so a value that survives the trip through the runner reads
// 4660.
constexpr LRESULT kHandledResult = 0x1234;

HHOOK showHook = nullptr;

// Works in two passes. The first asks for the size, which counts the terminating null because the
// length is given as -1, so "ab" yields 3 and a string of length 2. The second writes the text,
// its null landing on the string's own terminator. A null pointer becomes "(null)", which keeps it
// apart from an empty string in the log.
std::string utf8(const wchar_t* text) {
  if (text == nullptr) return "(null)";
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
  return result;
}

// Writes two digits per byte, so spaces, line breaks and non-ASCII text in an argument stay exact
// on one log line: "é" in UTF-8 becomes c3a9. The bytes are read as unsigned because a negative
// char would index before the digits.
std::string hex(const char* text) {
  static const char digits[] = "0123456789abcdef";
  std::string result;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    result += digits[*c >> 4];
    result += digits[*c & 15];
  }
  return result;
}

// Compares the whole setting, so one run can fail at one stage at most. An unset variable reads as
// empty and matches no stage.
bool failsAt(const char* stage) {
  char buffer[64];
  return strcmp(testSetting("TORVANE_TEST_FAIL", buffer, sizeof(buffer)), stage) == 0;
}

bool isRunnerWindow(HWND window) {
  wchar_t name[64];
  return ::GetClassNameW(window, name, 64) > 0 && wcscmp(name, kRunnerClass) == 0;
}

// Logs every showing of the runner's window, whoever shows it.
LRESULT CALLBACK watchShows(int code, WPARAM wparam, LPARAM lparam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
  // A nonzero wParam means the window is being shown; hiding sends the same message with zero and
  // is not logged. The lparam may be read as a CWPSTRUCT only once the code is HC_ACTION, hence
  // the order of the tests.
  if (code == HC_ACTION && message->message == WM_SHOWWINDOW && message->wParam &&
      isRunnerWindow(message->hwnd))
    testLog("shown");
  return ::CallNextHookEx(showHook, code, wparam, lparam);
}

// Declared ahead because registerViewClass needs its address, while its body leads to renderFrame,
// which needs the types defined further down.
LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Runs for each view controller that gets past the "controller" failure. Registering the class
// again fails and leaves the first registration in use, so the result is not checked.
void registerViewClass() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = viewProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kViewClass;
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
  ::RegisterClassW(&windowClass);
}

}  // namespace

struct TorvaneMessenger {
  TorvanePluginRegistrar* registrar;
};

struct TorvaneView {
  HWND window = nullptr;
};

struct TorvanePluginRegistrar {
  std::string name;
  TorvaneEngine* engine = nullptr;
  // Points back at the enclosing registrar, so a registrar must stay at one address. The engine
  // holds each through a unique_ptr, and growth of its vector moves just the pointers.
  TorvaneMessenger messenger{this};
  std::vector<std::pair<TorvaneTopLevelMessageDelegate, void*>> delegates;
};

// Owns its registrars but not the view, which lives inside the controller. The view stays null
// until a controller has made one, and a plugin registered before that gets null.
struct TorvaneEngine {
  std::vector<std::unique_ptr<TorvanePluginRegistrar>> registrars;
  TorvaneView* view = nullptr;
  // A single slot that renderFrame empties before calling, so each callback runs once.
  TorvaneFrameCallback frameCallback = nullptr;
  void* frameUserData = nullptr;
};

struct TorvaneViewController {
  TorvaneEngine* engine = nullptr;
  TorvaneView view;
  // Hidden top-level window that serves as the view's first parent, since a WS_CHILD window cannot
  // be created without one.
  HWND parking = nullptr;
  // The size asked for at creation, kept so that renderFrame can compare it with the real client
  // area.
  int width = 0;
  int height = 0;
};

namespace {

// A window procedure receives only a window handle, so renderFrame finds its controller here. It
// is the latest one created, and destroying that one clears it.
TorvaneViewController* currentController = nullptr;

std::string geometry(HWND top, HWND view) {
  RECT window{}, client{}, viewRect{};
  ::GetWindowRect(top, &window);
  ::GetClientRect(top, &client);
  ::GetWindowRect(view, &viewRect);
  POINT origin{0, 0};
  ::ClientToScreen(top, &origin);
  // The client rectangle starts at 0,0, so its right and bottom are its width and height. With the
  // client origin at 8,31 and a 1000x700 client area, the view must span 8,31 to 1008,731 on the
  // screen.
  const bool fills = viewRect.left == origin.x && viewRect.top == origin.y &&
                     viewRect.right - viewRect.left == client.right &&
                     viewRect.bottom - viewRect.top == client.bottom;
  char text[160];
  snprintf(text, sizeof(text), "window %ld,%ld %ldx%ld view %s", window.left, window.top,
           window.right - window.left, window.bottom - window.top,
           fills ? "fills client" : "does not fill client");
  return text;
}

// Most steps send their message and so return after the window has handled it, which lets the next
// log line show the outcome. The close step posts instead: the remaining steps and the timer
// handler finish before the window can go away. Unknown steps are skipped.
void runScript(HWND top, HWND view) {
  // strtok cuts the text in place, so it needs this writable copy. A setting of 512 characters or
  // more reads as empty and runs no step.
  char script[512];
  testSetting("TORVANE_TEST_SCRIPT", script, sizeof(script));
  for (char* step = strtok(script, ","); step != nullptr; step = strtok(nullptr, ",")) {
    if (strcmp(step, "dpi") == 0) {
      // 120 dpi is 125% of 96. A window that adopts the suggested rectangle is logged as "window
      // 100,50 1600x900".
      RECT suggested{100, 50, 1700, 950};
      ::SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
      testLog("after dpi change: %s", geometry(top, view).c_str());
    } else if (strcmp(step, "resize") == 0) {
      ::SetWindowPos(top, nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      testLog("after resize: %s", geometry(top, view).c_str());
    } else if (strcmp(step, "font") == 0) {
      ::SendMessageW(top, WM_FONTCHANGE, 0, 0);
    } else if (strcmp(step, "handled") == 0) {
      testLog("handled message result=%lld",
              static_cast<long long>(::SendMessageW(top, kHandledMessage, 0, 0)));
    } else if (strcmp(step, "colorization") == 0) {
      ::SendMessageW(top, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    } else if (strcmp(step, "close") == 0) {
      ::PostMessageW(top, WM_CLOSE, 0, 0);
    }
  }
}

// Plays one frame: it logs the state before the callback, runs the callback, logs the state after
// it and then starts the script. Without a waiting callback it does nothing, so the script does
// not run again on a later redraw.
void renderFrame(HWND view) {
  TorvaneViewController* controller = currentController;
  if (controller == nullptr || controller->engine->frameCallback == nullptr) return;
  HWND top = ::GetAncestor(view, GA_ROOT);
  RECT client{};
  ::GetClientRect(top, &client);
  testLog("frame visible=%d view created at client size=%d", ::IsWindowVisible(top) ? 1 : 0,
          client.right == controller->width && client.bottom == controller->height ? 1 : 0);
  TorvaneFrameCallback callback = controller->engine->frameCallback;
  // Cleared before the call, so that a callback may set a successor without having it wiped
  // afterwards.
  controller->engine->frameCallback = nullptr;
  callback(controller->engine->frameUserData);
  testLog("after frame visible=%d %s", ::IsWindowVisible(top) ? 1 : 0, geometry(top, view).c_str());
  testLog("keyboard focus on view=%d", ::GetFocus() == view ? 1 : 0);
  runScript(top, view);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Win32 timers repeat until killed, so the timer is stopped before the frame is played.
  // Otherwise it could fire again while the script runs.
  if (message == WM_TIMER && wparam == kFrameTimer) {
    ::KillTimer(window, kFrameTimer);
    renderFrame(window);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

extern "C" {

TorvaneEngine* TorvaneEngineCreate(const TorvaneEngineProject* project) {
  // Installed once, because a second hook would log each showing twice. It covers only the current
  // thread, so the runner's window must belong to the thread that creates the first engine.
  if (showHook == nullptr)
    showHook = ::SetWindowsHookExW(WH_CALLWNDPROC, watchShows, nullptr, ::GetCurrentThreadId());
  testLog("project assets=%s icu=%s program=%s entry=%s options=%d,%d,%d", utf8(project->assets_path).c_str(),
          utf8(project->icu_data_path).c_str(), utf8(project->program_library_path).c_str(),
          project->entry_point ? project->entry_point : "(null)", project->options[0], project->options[1],
          project->options[2]);
  testLog("arguments %d", project->entry_point_argc);
  for (int i = 0; i < project->entry_point_argc; ++i)
    testLog("argument %s", hex(project->entry_point_argv[i]).c_str());
  // Tested after the project and arguments are logged, so a run with a failing engine still
  // records them.
  if (failsAt("engine")) {
    testLog("engine fails");
    return nullptr;
  }
  return new TorvaneEngine;
}

// Also called by the view controller when its creation fails and when it is destroyed. Whoever has
// passed an engine to a controller must not destroy it again.
bool TorvaneEngineDestroy(TorvaneEngine* engine) {
  testLog("engine destroyed");
  delete engine;
  return true;
}

void TorvaneEngineReloadSystemFonts(TorvaneEngine*) {
  testLog("reload system fonts");
}

// Replaces any callback still waiting. Nothing is scheduled here; the timer of
// TorvaneViewControllerForceRedraw brings the frame.
void TorvaneEngineSetNextFrameCallback(TorvaneEngine* engine, TorvaneFrameCallback callback, void* userData) {
  engine->frameCallback = callback;
  engine->frameUserData = userData;
}

// Makes a new registrar on each call, even for a name used before. The engine owns it, and the
// pointer stays valid until the engine is destroyed.
TorvanePluginRegistrar* TorvaneEngineGetPluginRegistrar(TorvaneEngine* engine, const char* name) {
  auto registrar = std::make_unique<TorvanePluginRegistrar>();
  registrar->name = name;
  registrar->engine = engine;
  engine->registrars.push_back(std::move(registrar));
  return engine->registrars.back().get();
}

// Takes over the engine whether or not it succeeds: the "controller" failure destroys it before
// returning null.
TorvaneViewController* TorvaneViewControllerCreate(int width, int height, TorvaneEngine* engine) {
  testLog("view controller %dx%d", width, height);
  if (failsAt("controller")) {
    testLog("view controller fails");
    TorvaneEngineDestroy(engine);
    return nullptr;
  }
  registerViewClass();
  auto* controller = new TorvaneViewController;
  controller->engine = engine;
  controller->width = width;
  controller->height = height;
  // A "view" failure still returns a controller, but with no window and with the engine's view
  // left null, which is how the caller learns of it.
  if (!failsAt("view")) {
    controller->parking = ::CreateWindowExW(0, kViewClass, L"parking", WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                                            nullptr, ::GetModuleHandleW(nullptr), nullptr);
    controller->view.window =
        ::CreateWindowExW(0, kViewClass, L"view", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                          controller->parking, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    engine->view = &controller->view;
  } else {
    testLog("view fails");
  }
  currentController = controller;
  return controller;
}

void TorvaneViewControllerDestroy(TorvaneViewController* controller) {
  testLog("view controller destroyed");
  // Cleared before the windows are destroyed, so renderFrame can no longer reach a controller that
  // is going away.
  if (currentController == controller) currentController = nullptr;
  if (controller->view.window) ::DestroyWindow(controller->view.window);
  if (controller->parking) ::DestroyWindow(controller->parking);
  TorvaneEngineDestroy(controller->engine);
  delete controller;
}

TorvaneEngine* TorvaneViewControllerGetEngine(TorvaneViewController* controller) {
  return controller->engine;
}

TorvaneView* TorvaneViewControllerGetView(TorvaneViewController* controller) {
  // Read through the engine rather than as the address of the controller's member, which would not
  // be null after a view failure.
  return controller->engine->view;
}

// Starts or restarts the one frame timer. An unset delay reads as 0, which Windows raises to its
// shortest timer period.
void TorvaneViewControllerForceRedraw(TorvaneViewController* controller) {
  if (controller->view.window == nullptr) return;
  char delay[32];
  ::SetTimer(controller->view.window, kFrameTimer,
             atoi(testSetting("TORVANE_TEST_FIRST_FRAME_MS", delay, 32)), nullptr);
}

bool TorvaneViewControllerHandleTopLevelMessage(TorvaneViewController* controller, HWND window, UINT message,
                                                WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // Plugins come first, in order of registration, and the first delegate to return true ends the
  // search. The engine's own font line therefore follows theirs, and a font change that no
  // delegate claims is reported as unhandled.
  for (TorvaneEngine* engine = controller->engine; auto& registrar : engine->registrars)
    for (auto& [delegate, userData] : registrar->delegates)
      if (delegate(window, message, wparam, lparam, userData, result)) return true;
  if (message == WM_FONTCHANGE) testLog("engine sees font change");
  if (message == kHandledMessage) {
    *result = kHandledResult;
    return true;
  }
  return false;
}

HWND TorvaneViewGetWindow(TorvaneView* view) {
  return view->window;
}

TorvaneView* TorvanePluginRegistrarGetView(TorvanePluginRegistrar* registrar) {
  return registrar->engine->view;
}

TorvaneMessenger* TorvanePluginRegistrarGetMessenger(TorvanePluginRegistrar* registrar) {
  return &registrar->messenger;
}

void TorvanePluginRegistrarAddTopLevelDelegate(TorvanePluginRegistrar* registrar,
                                               TorvaneTopLevelMessageDelegate delegate, void* userData) {
  registrar->delegates.emplace_back(delegate, userData);
}

void TorvanePluginRegistrarRemoveTopLevelDelegate(TorvanePluginRegistrar* registrar,
                                                  TorvaneTopLevelMessageDelegate delegate) {
  // Matches on the function alone, so every entry with this delegate goes, whatever its user data.
  std::erase_if(registrar->delegates, [&](const auto& entry) { return entry.first == delegate; });
}

bool TorvaneMessengerSend(TorvaneMessenger* messenger, const char* channel, const uint8_t* data,
                          size_t size) {
  // The payload carries its own size and needs no terminating null, so the precision limits what
  // is printed.
  testLog("registrar %s channel %s: %.*s", messenger->registrar->name.c_str(), channel,
          static_cast<int>(size), reinterpret_cast<const char*>(data));
  return true;
}

void TorvaneMessengerSetHandler(TorvaneMessenger*, const char*, TorvaneMessageHandler, void*) {}

UINT TorvaneGetDpiForMonitor(HMONITOR monitor) {
  UINT x = 96, y = 96;
  // 96 dpi, a scale of 100%, stands in when the monitor cannot be queried.
  if (FAILED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y))) x = 96;
  testLog("monitor dpi %u", x);
  return x;
}

void TorvaneResyncOutputStreams(void) {
  testLog("resync output streams");
}

}  // extern "C"

// On unload, logs whether the runner's window class is still registered; 0 means that it was
// unregistered by then.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    testLog("runner class registered=%d",
            ::GetClassInfoExW(::GetModuleHandleW(nullptr), kRunnerClass, &info) ? 1 : 0);
  }
  return TRUE;
}
