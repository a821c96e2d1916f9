// One test plugin; TEST_PLUGIN_FUNCTION and TEST_PLUGIN_NAME pick which of the six it stands for.
// It tells the engine, through its registrar's messenger, that it was registered. With
// TEST_PLUGIN_DELEGATE it also watches the top-level window's font changes, as window
// management watches the top-level window.
#include <string.h>

#include "test_log.h"
#include "torvane_plugins.h"

#ifdef TEST_PLUGIN_DELEGATE
static bool watchTopLevel(HWND window, UINT message, WPARAM wparam, LPARAM lparam, void* data,
                          LRESULT* result) {
  (void)window, (void)wparam, (void)lparam, (void)data, (void)result;
  if (message == WM_FONTCHANGE) testLog("%s delegate sees font change", TEST_PLUGIN_NAME);
  return false;
}
#endif

__declspec(dllexport) void TEST_PLUGIN_FUNCTION(TorvanePluginRegistrar* registrar) {
  char text[128];
  snprintf(text, sizeof(text), "%s view=%d", TEST_PLUGIN_NAME,
           TorvanePluginRegistrarGetView(registrar) != NULL ? 1 : 0);
  TorvaneMessengerSend(TorvanePluginRegistrarGetMessenger(registrar), "torvane/plugins", (const uint8_t*)text,
                       strlen(text));
#ifdef TEST_PLUGIN_DELEGATE
  TorvanePluginRegistrarAddTopLevelDelegate(registrar, watchTopLevel, NULL);
#endif
}
