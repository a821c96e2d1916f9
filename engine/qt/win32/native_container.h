#pragma once

#include <windows.h>

#include <QPointer>
#include <QWidget>

namespace torvane::host {

// The engine's view: a native child window that waits under a hidden parking window until the
// runner makes it a child of its top-level window. `app`'s root is embedded in it through
// QWindow::fromWinId and kept filling it.
class NativeContainer {
 public:
  NativeContainer(int width, int height);
  ~NativeContainer();
  NativeContainer(const NativeContainer&) = delete;
  NativeContainer& operator=(const NativeContainer&) = delete;

  bool isValid() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  void attach(QWidget* root);
  void redraw();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void fillWithRoot();

  HWND parking_ = nullptr;
  HWND window_ = nullptr;
  QPointer<QWidget> root_;
};

}  // namespace torvane::host
