// A dwmapi.dll that logs the attributes set on windows (Wine's DwmSetWindowAttribute does
// nothing). Loaded instead of the system's with WINEDLLOVERRIDES="dwmapi=n".
#include "test_log.h"

__declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID data, DWORD size) {
  (void)window;
  unsigned value = 0;
  if (data != NULL && size >= sizeof(DWORD)) value = *(const DWORD*)data;
  testLog("dwm attribute=%lu size=%lu value=%u", attribute, size, value);
  return S_OK;
}
