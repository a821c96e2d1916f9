// The Windows runner: starts the UI engine with `app` in a top-level window and runs the
// message loop until the window is closed.
#include <objbase.h>
#include <windows.h>

#include "engine_host_window.h"
#include "runner_utils.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Started from a console, write to it; with a debugger and no console, open one.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) openDebugConsole();
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  EngineProject project(L"data");
  project.entryPointArguments = collectEntrypointArguments();

  EngineHostWindow window(project);
  if (!window.createTopLevelWindow(L"Torvane", {10, 10}, {1280, 720})) return 1;
  window.setQuitWhenClosed(true);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ::CoUninitialize();
  return 0;
}
