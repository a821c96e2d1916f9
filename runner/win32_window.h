#pragma once

#include <windows.h>

#include <string>

// The fixed name of the runner's window class.
inline constexpr wchar_t kRunnerWindowClass[] = L"TORVANE_RUNNER_WINDOW";

// One top-level window: creation scaled by the monitor's DPI, the light or dark title bar, and
// message routing to `handleMessage`. Every object counts itself in `activeWindowCount`; the
// window class is registered with the first window and unregistered when the last object goes.
class Win32Window {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    unsigned width;
    unsigned height;
  };

  Win32Window();
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the window hidden, at `origin` with `size` in logical pixels.
  bool createTopLevelWindow(const std::wstring& title, const Point& origin, const Size& size);
  // Destroys the window; the last object's tear-down unregisters the window class.
  void tearDownWindow();
  RECT clientArea() const;
  void embedChildView(HWND child);
  void setQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }
  // Shows and activates the window in its normal state.
  void revealWindow();
  HWND windowHandle() const { return windowHandle_; }

 protected:
  virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  virtual bool afterCreate();
  virtual void beforeDestroy();

 private:
  static LRESULT CALLBACK routeWindowMessage(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) noexcept;

  bool quitWhenClosed_ = false;
  HWND windowHandle_ = nullptr;
  HWND childWindowHandle_ = nullptr;
};

// Sets the immersive dark-mode attribute from the user's AppsUseLightTheme value; leaves the
// title bar alone when the value is absent or not a 32-bit number.
void applyTitleBarTheme(HWND window);
