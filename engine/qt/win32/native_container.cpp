/*
 * Keeps a Qt widget embedded in a plain Win32 child window. The constructor makes a parking window
 * and the child under it, attach hangs the root widget's native window in the child, and the
 * window procedure then passes size and focus changes on to the root. The procedure finds its
 * object through the window's user data, which is set only between construction and destruction.
 */
#include "native_container.h"

#include <QWindow>

namespace torvane::host {

namespace {

constexpr wchar_t kContainerClass[] = L"TORVANE_ENGINE_VIEW";

void registerContainerClass(WNDPROC procedure) {
  // The static initialiser runs once per process, so later containers reuse the class that the
  // first one registered.
  static const bool registered = [procedure] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kContainerClass;
    return ::RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

NativeContainer::NativeContainer(int width, int height) {
  registerContainerClass(procedure);
  parking_ = ::CreateWindowExW(0, kContainerClass, L"", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
  if (parking_ == nullptr) return;
  window_ = ::CreateWindowExW(0, kContainerClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                              height, parking_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // Messages sent during creation find no user data yet and get default handling.
  if (window_ != nullptr) ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

NativeContainer::~NativeContainer() {
  // The user data is cleared first, so that messages sent by DestroyWindow no longer reach this
  // object. The child needs its own call: once moved to another parent, it does not go with the
  // parking window.
  if (window_ != nullptr) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
  if (parking_ != nullptr) ::DestroyWindow(parking_);
}

void NativeContainer::attach(QWidget* root) {
  root_ = root;
  root->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
  // Asking for winId forces the native window into existence; without it windowHandle could be
  // null on the next line.
  root->winId();
  root->windowHandle()->setParent(QWindow::fromWinId(reinterpret_cast<WId>(window_)));
  fillWithRoot();
  root->show();
}

void NativeContainer::redraw() {
  if (root_) root_->update();
  ::InvalidateRect(window_, nullptr, FALSE);
}

void NativeContainer::fillWithRoot() {
  // A resize may come before attach or after the root has been deleted, which resets the QPointer
  // to null.
  if (!root_ || root_->windowHandle() == nullptr) return;
  RECT area{};
  ::GetClientRect(window_, &area);
  // The client area is in physical pixels; the root is laid out in logical ones.
  const qreal ratio = root_->windowHandle()->devicePixelRatio();
  // At a ratio of 1.5, a client area 1920 pixels wide gives the root a width of 1280.
  root_->setGeometry(0, 0, qRound((area.right - area.left) / ratio),
                     qRound((area.bottom - area.top) / ratio));
}

LRESULT CALLBACK NativeContainer::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<NativeContainer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    if (message == WM_SIZE) {
      self->fillWithRoot();
      return 0;
    }
    if (message == WM_SETFOCUS && self->root_) {
      self->root_->activateWindow();
      self->root_->setFocus(Qt::OtherFocusReason);
      return 0;
    }
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace torvane::host
