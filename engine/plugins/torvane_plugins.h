// The six native plugins that `app` needs. Each lives in a DLL of its own with one registration
// entry point that takes the engine's registrar for the plugin's registration name. The runner
// registers them in this order.
#pragma once

#include "torvane_engine.h"

#ifdef TORVANE_PLUGIN_BUILD
#define TORVANE_PLUGIN_API __declspec(dllexport)
#else
#define TORVANE_PLUGIN_API __declspec(dllimport)
#endif

// Registration names.
#define TORVANE_PLUGIN_MPV_LIBRARIES "TorvaneMpvLibraries"
#define TORVANE_PLUGIN_VIDEO_VIEW "TorvaneVideoView"
#define TORVANE_PLUGIN_SCREEN_INFO "TorvaneScreenInfo"
#define TORVANE_PLUGIN_SQLITE_LOADER "TorvaneSqliteLoader"
#define TORVANE_PLUGIN_SYSTEM_VOLUME "TorvaneSystemVolume"
#define TORVANE_PLUGIN_WINDOW_MANAGER "TorvaneWindowManager"

#ifdef __cplusplus
extern "C" {
#endif

// The playback engine's native libraries (libmpv), in torvane_mpv_libraries.dll.
TORVANE_PLUGIN_API void TorvaneMpvLibrariesRegister(TorvanePluginRegistrar* registrar);
// The playback engine's video view, in torvane_video_view.dll.
TORVANE_PLUGIN_API void TorvaneVideoViewRegister(TorvanePluginRegistrar* registrar);
// Displays and cursor position, in torvane_screen_info.dll.
TORVANE_PLUGIN_API void TorvaneScreenInfoRegister(TorvanePluginRegistrar* registrar);
// The SQLite library loader, in torvane_sqlite_loader.dll.
TORVANE_PLUGIN_API void TorvaneSqliteLoaderRegister(TorvanePluginRegistrar* registrar);
// The system volume, in torvane_system_volume.dll.
TORVANE_PLUGIN_API void TorvaneSystemVolumeRegister(TorvanePluginRegistrar* registrar);
// Window management of the top-level window, in torvane_window_manager.dll.
TORVANE_PLUGIN_API void TorvaneWindowManagerRegister(TorvanePluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
