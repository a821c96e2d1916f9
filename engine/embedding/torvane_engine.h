// The engine's Windows embedding: the C interface between the runner (and the native plugins) and
// the UI engine that hosts `app`. Paths are UTF-16, entry-point arguments UTF-8. The engine DLL
// exports every function below; the runner and the plugins bind them through their import tables.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#ifdef TORVANE_ENGINE_BUILD
#define TORVANE_ENGINE_API __declspec(dllexport)
#else
#define TORVANE_ENGINE_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TorvaneEngine TorvaneEngine;
typedef struct TorvaneViewController TorvaneViewController;
typedef struct TorvaneView TorvaneView;
typedef struct TorvanePluginRegistrar TorvanePluginRegistrar;
typedef struct TorvaneMessenger TorvaneMessenger;

// What an engine is started with. The paths may be relative: the engine resolves them against
// the folder of the executable, never the working directory.
typedef struct {
  size_t struct_size;
  const wchar_t* assets_path;
  const wchar_t* icu_data_path;
  // The compiled program library (`app`).
  const wchar_t* program_library_path;
  // Empty or null: the program library's default entry point runs.
  const char* entry_point;
  int entry_point_argc;
  const char** entry_point_argv;
  // Reserved engine options; 0 for the defaults.
  int32_t options[3];
} TorvaneEngineProject;

typedef void (*TorvaneFrameCallback)(void* user_data);

// A handler of top-level window messages. Returns true when it handled the message and wrote
// the result to *result.
typedef bool (*TorvaneTopLevelMessageDelegate)(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                               void* user_data, LRESULT* result);

// A message on a named channel between the program and a plugin.
typedef void (*TorvaneMessageHandler)(TorvaneMessenger* messenger, const char* channel, const uint8_t* data,
                                      size_t size, void* user_data);

// --- engine ---------------------------------------------------------------------------------

// Null when the engine cannot be made from the project (nothing is kept of the project).
TORVANE_ENGINE_API TorvaneEngine* TorvaneEngineCreate(const TorvaneEngineProject* project);
// Shuts the engine down; only for an engine that no view controller owns.
TORVANE_ENGINE_API bool TorvaneEngineDestroy(TorvaneEngine* engine);
TORVANE_ENGINE_API void TorvaneEngineReloadSystemFonts(TorvaneEngine* engine);
// Runs `callback` once, after the engine's next rendered frame.
TORVANE_ENGINE_API void TorvaneEngineSetNextFrameCallback(TorvaneEngine* engine,
                                                          TorvaneFrameCallback callback, void* user_data);
// The registrar of one plugin, by its registration name; it lives as long as the engine.
TORVANE_ENGINE_API TorvanePluginRegistrar* TorvaneEngineGetPluginRegistrar(TorvaneEngine* engine,
                                                                           const char* plugin_name);

// --- view controller ------------------------------------------------------------------------

// Makes the view of an engine with the given size in physical pixels. Takes the engine in any
// case: on failure the engine is destroyed and null comes back.
TORVANE_ENGINE_API TorvaneViewController* TorvaneViewControllerCreate(int width, int height,
                                                                      TorvaneEngine* engine);
// Destroys the view and its engine.
TORVANE_ENGINE_API void TorvaneViewControllerDestroy(TorvaneViewController* controller);
TORVANE_ENGINE_API TorvaneEngine* TorvaneViewControllerGetEngine(TorvaneViewController* controller);
TORVANE_ENGINE_API TorvaneView* TorvaneViewControllerGetView(TorvaneViewController* controller);
TORVANE_ENGINE_API void TorvaneViewControllerForceRedraw(TorvaneViewController* controller);
// A top-level window message goes to the view (and the plugins' delegates) first. Returns true
// when it was handled; *result is then the message's result.
TORVANE_ENGINE_API bool TorvaneViewControllerHandleTopLevelMessage(TorvaneViewController* controller,
                                                                   HWND window, UINT message, WPARAM wparam,
                                                                   LPARAM lparam, LRESULT* result);

// --- view -----------------------------------------------------------------------------------

// The view's native child window.
TORVANE_ENGINE_API HWND TorvaneViewGetWindow(TorvaneView* view);

// --- plugins --------------------------------------------------------------------------------

TORVANE_ENGINE_API TorvaneView* TorvanePluginRegistrarGetView(TorvanePluginRegistrar* registrar);
TORVANE_ENGINE_API TorvaneMessenger* TorvanePluginRegistrarGetMessenger(TorvanePluginRegistrar* registrar);
// Delegates run in the order they were registered, before the view sees the message.
TORVANE_ENGINE_API void TorvanePluginRegistrarAddTopLevelDelegate(TorvanePluginRegistrar* registrar,
                                                                  TorvaneTopLevelMessageDelegate delegate,
                                                                  void* user_data);
TORVANE_ENGINE_API void TorvanePluginRegistrarRemoveTopLevelDelegate(TorvanePluginRegistrar* registrar,
                                                                     TorvaneTopLevelMessageDelegate delegate);

TORVANE_ENGINE_API bool TorvaneMessengerSend(TorvaneMessenger* messenger, const char* channel,
                                             const uint8_t* data, size_t size);
// A null handler removes the channel's handler.
TORVANE_ENGINE_API void TorvaneMessengerSetHandler(TorvaneMessenger* messenger, const char* channel,
                                                   TorvaneMessageHandler handler, void* user_data);

// --- process --------------------------------------------------------------------------------

// The DPI of a monitor (96 when it cannot be read).
TORVANE_ENGINE_API UINT TorvaneGetDpiForMonitor(HMONITOR monitor);
// Resynchronises the engine's standard output streams after the process's standard streams were
// reopened (a console attached).
TORVANE_ENGINE_API void TorvaneResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
