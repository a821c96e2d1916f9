#pragma once

#ifdef _WIN32
#define TORVANE_APP_EXPORT __declspec(dllexport)
#else
#define TORVANE_APP_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Runs the application until its last window closes; returns the process exit code.
TORVANE_APP_EXPORT int torvane_app_main(int argc, char** argv);

// The entry point the engine host runs inside its own QApplication. It makes the services and
// the start-up's window and gives the window (a QWidget) to embed through `root`; null when the
// start-up ended before any screen (libmpv not found: the notice is on standard output).
typedef struct TorvaneEmbeddedApp TorvaneEmbeddedApp;
TORVANE_APP_EXPORT TorvaneEmbeddedApp* torvane_app_start_embedded(void** root);
// Closes the window, ends the running work, then the services.
TORVANE_APP_EXPORT void torvane_app_stop_embedded(TorvaneEmbeddedApp* app);

#ifdef __cplusplus
}
#endif
