/*
 * Wraps one native top-level window in a C++ object and lets subclasses hook into its life.
 * createTopLevelWindow registers the shared class when needed, creates the window hidden and calls
 * afterCreate; revealWindow shows it later. The system's messages enter through
 * routeWindowMessage, which finds the object and calls the virtual handleMessage. Destruction can
 * start from the object or from the window, and both ways meet in tearDownWindow. The class
 * registration is shared by all objects and is dropped when none is left.
 */
#include "win32_window.h"

#include <dwmapi.h>

#include "resource.h"
#include "torvane_engine.h"

namespace {

constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Counts Win32Window objects, not native windows: an object counts from its constructor on, even
// before it has a window.
int activeWindowCount = 0;

bool& windowClassRegistered() {
  static bool registered = false;
  return registered;
}

bool registerWindowClass(WNDPROC procedure) {
  WNDCLASSW windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kRunnerWindowClass;
  windowClass.lpfnWndProc = procedure;
  return ::RegisterClassW(&windowClass) != 0;
}

// The function is looked up at run time, so the runner still starts on a Windows version that
// lacks it; there the call is simply left out.
void enableNonClientDpiScaling(HWND window) {
  HMODULE user32 = ::LoadLibraryW(L"User32.dll");
  if (user32 == nullptr) return;
  using Function = BOOL(WINAPI*)(HWND);
  if (auto function = reinterpret_cast<Function>(
          reinterpret_cast<void*>(::GetProcAddress(user32, "EnableNonClientDpiScaling"))))
    function(window);
  ::FreeLibrary(user32);
}

}  // namespace

Win32Window::Win32Window() {
  ++activeWindowCount;
}

Win32Window::~Win32Window() {
  // Counted out first, so that the tear-down of the last window unregisters the class.
  --activeWindowCount;
  // During destruction the virtual beforeDestroy resolves to this class's empty version, so a
  // subclass must release its own resources in its own destructor.
  tearDownWindow();
}

bool Win32Window::createTopLevelWindow(const std::wstring& title, const Point& origin, const Size& size) {
  // Calling this again replaces the window, so an existing one goes first.
  tearDownWindow();
  if (!windowClassRegistered()) {
    if (!registerWindowClass(routeWindowMessage)) return false;
    windowClassRegistered() = true;
  }

  const HMONITOR monitor = ::MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
  // Origin and size are given for 96 DPI. On a 144 DPI monitor the scale is 1.5, so a 1280 by 720
  // window at 10, 10 is created as 1920 by 1080 at 15, 15.
  const double scale = TorvaneGetDpiForMonitor(monitor) / 96.0;
  HWND window = ::CreateWindowExW(0, kRunnerWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW,
                                  static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale),
                                  static_cast<int>(size.width * scale), static_cast<int>(size.height * scale),
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
  if (window == nullptr) return false;
  // Applied while the window is still hidden, so it does not first appear with the wrong title bar
  // colour.
  applyTitleBarTheme(window);
  // When this fails the native window still exists; it goes with the next tear-down or with the
  // object.
  return afterCreate();
}

// Runs twice when the object starts the destruction: DestroyWindow sends WM_DESTROY, whose handler
// calls this again with the handle already null. Overrides of beforeDestroy must therefore
// tolerate repeated calls.
void Win32Window::tearDownWindow() {
  beforeDestroy();
  if (windowHandle_ != nullptr) {
    // Cleared first: the destroy message that DestroyWindow sends comes back here.
    HWND window = windowHandle_;
    windowHandle_ = nullptr;
    ::DestroyWindow(window);
  }
  // UnregisterClass fails while a window of the class still exists (a tear-down from inside
  // its destroy message): the flag stays set so that a later tear-down retries.
  if (activeWindowCount == 0 && windowClassRegistered() &&
      ::UnregisterClassW(kRunnerWindowClass, ::GetModuleHandleW(nullptr)))
    windowClassRegistered() = false;
}

RECT Win32Window::clientArea() const {
  RECT area{};
  ::GetClientRect(windowHandle_, &area);
  return area;
}

// Takes the child from its previous parent, fits it to the client area and gives it the keyboard
// focus. The handle is remembered so that later size and activation messages can reach the child.
void Win32Window::embedChildView(HWND child) {
  childWindowHandle_ = child;
  ::SetParent(child, windowHandle_);
  const RECT area = clientArea();
  ::MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  ::SetFocus(child);
}

void Win32Window::revealWindow() {
  ::ShowWindow(windowHandle_, SW_SHOWNORMAL);
}

bool Win32Window::afterCreate() {
  return true;
}

void Win32Window::beforeDestroy() {}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      // The window is already being destroyed, so the handle is cleared to keep the tear-down from
      // calling DestroyWindow again.
      windowHandle_ = nullptr;
      tearDownWindow();
      // Posting the quit message makes GetMessageW return 0, which ends the runner's message loop.
      if (quitWhenClosed_) ::PostQuitMessage(0);
      return 0;
    case WM_DPICHANGED: {
      // Windows suggests a rectangle that suits the new DPI. Taking it changes the window's size,
      // and the WM_SIZE that follows resizes the child.
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (childWindowHandle_ != nullptr) {
        const RECT area = clientArea();
        ::MoveWindow(childWindowHandle_, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      // The top-level window has no input handling of its own, so the focus is passed to the
      // embedded view.
      if (childWindowHandle_ != nullptr) ::SetFocus(childWindowHandle_);
      return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      applyTitleBarTheme(window);
      return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32Window::routeWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam) noexcept {
  // The object pointer given to CreateWindowExW arrives with this message. Messages sent before it
  // find no user data and fall through to the default procedure.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32Window*>(create->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    // Set here because CreateWindowExW has not returned yet, and the creation messages that follow
    // may already need the handle.
    self->windowHandle_ = window;
  } else if (auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
    return self->handleMessage(window, message, wparam, lparam);
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

void applyTitleBarTheme(HWND window) {
  DWORD lightTheme = 0;
  DWORD size = sizeof(lightTheme);
  // If the setting cannot be read, the title bar keeps its current look.
  if (::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                     &lightTheme, &size) != ERROR_SUCCESS)
    return;
  // The stored value says whether apps use the light theme, so 0 turns the dark title bar on and 1
  // turns it off.
  const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
  ::DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}
