/*
 * Connects the native features to a new engine: library set-up for mpv and SQLite, message
 * channels for screen information and volume, and top-level message delegates for the video view
 * and the window manager.
 */
#include "native_plugins.h"

#include "torvane_plugins.h"

void registerNativePlugins(TorvaneEngine* engine) {
  TorvaneMpvLibrariesRegister(TorvaneEngineGetPluginRegistrar(engine, TORVANE_PLUGIN_MPV_LIBRARIES));
  TorvaneVideoViewRegister(TorvaneEngineGetPluginRegistrar(engine, TORVANE_PLUGIN_VIDEO_VIEW));
  TorvaneScreenInfoRegister(TorvaneEngineGetPluginRegistrar(engine, TORVANE_PLUGIN_SCREEN_INFO));
  TorvaneSqliteLoaderRegister(TorvaneEngineGetPluginRegistrar(engine, TORVANE_PLUGIN_SQLITE_LOADER));
  TorvaneSystemVolumeRegister(TorvaneEngineGetPluginRegistrar(engine, TORVANE_PLUGIN_SYSTEM_VOLUME));
  TorvaneWindowManagerRegister(TorvaneEngineGetPluginRegistrar(engine, TORVANE_PLUGIN_WINDOW_MANAGER));
}
