// The playback engine's video view: after a display or DPI change of the top-level window the
// view is redrawn at once (a paused video would otherwise keep the old scale until the next frame).
#include "torvane_plugins.h"

namespace {

bool redrawOnDisplayChange(HWND, UINT message, WPARAM, LPARAM, void* registrar, LRESULT*) {
  if (message == WM_DISPLAYCHANGE || message == WM_DPICHANGED)
    if (HWND view = TorvaneViewGetWindow(
            TorvanePluginRegistrarGetView(static_cast<TorvanePluginRegistrar*>(registrar))))
      ::InvalidateRect(view, nullptr, FALSE);
  return false;
}

}  // namespace

void TorvaneVideoViewRegister(TorvanePluginRegistrar* registrar) {
  TorvanePluginRegistrarAddTopLevelDelegate(registrar, redrawOnDisplayChange, registrar);
}
