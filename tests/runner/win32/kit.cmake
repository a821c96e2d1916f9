# The runner's test kit (MinGW): a test engine behind the embedding interface, six test plugins
# under the plugins' names, a logging dwmapi.dll and a version reader. Included by runner/.
set(kit ${CMAKE_CURRENT_LIST_DIR})

add_library(torvane_engine SHARED ${kit}/test_engine.cpp)
target_compile_definitions(torvane_engine PRIVATE TORVANE_ENGINE_BUILD)
target_include_directories(torvane_engine PUBLIC ${TORVANE_ENGINE_INCLUDE_DIRS})
target_link_libraries(torvane_engine PRIVATE shcore)

foreach(plugin
    "torvane_mpv_libraries TorvaneMpvLibrariesRegister"
    "torvane_video_view TorvaneVideoViewRegister"
    "torvane_screen_info TorvaneScreenInfoRegister"
    "torvane_sqlite_loader TorvaneSqliteLoaderRegister"
    "torvane_system_volume TorvaneSystemVolumeRegister"
    "torvane_window_manager TorvaneWindowManagerRegister")
  separate_arguments(plugin)
  list(GET plugin 0 name)
  list(GET plugin 1 function)
  add_library(${name} SHARED ${kit}/test_plugin.c)
  target_compile_definitions(${name} PRIVATE TORVANE_PLUGIN_BUILD TEST_PLUGIN_NAME="${name}"
    TEST_PLUGIN_FUNCTION=${function})
  target_link_libraries(${name} PRIVATE torvane_engine)
endforeach()
target_compile_definitions(torvane_window_manager PRIVATE TEST_PLUGIN_DELEGATE)

add_library(logging_dwmapi SHARED ${kit}/logging_dwmapi.c)
set_target_properties(logging_dwmapi PROPERTIES OUTPUT_NAME dwmapi)

add_executable(version_reader ${kit}/version_reader.cpp)
target_link_options(version_reader PRIVATE -municode)
target_link_libraries(version_reader PRIVATE version)
