# Windows only (Qt 6 for Windows): the embedding DLL torvane_engine.dll over the host core, and
# the six plugin DLLs under the names the runner imports.
find_package(Qt6 REQUIRED COMPONENTS Core Gui GuiPrivate Widgets)
set(win32_dir ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(engine_dir ${win32_dir}/../.. ABSOLUTE)

add_library(torvane_engine SHARED
  ${win32_dir}/engine_embedding.cpp ${win32_dir}/engine_instance.cpp ${win32_dir}/engine_instance.h
  ${win32_dir}/native_container.cpp ${win32_dir}/native_container.h)
target_compile_definitions(torvane_engine PRIVATE TORVANE_ENGINE_BUILD)
target_include_directories(torvane_engine PUBLIC ${engine_dir}/embedding ${engine_dir}/plugins ${win32_dir})
target_link_libraries(torvane_engine PUBLIC engine_host_core Qt6::Widgets Qt6::Gui PRIVATE shcore)

foreach(plugin torvane_mpv_libraries torvane_video_view torvane_screen_info torvane_sqlite_loader
    torvane_system_volume torvane_window_manager)
  add_library(${plugin} SHARED ${win32_dir}/plugins/${plugin}.cpp)
  target_compile_definitions(${plugin} PRIVATE TORVANE_PLUGIN_BUILD)
  target_link_libraries(${plugin} PRIVATE torvane_engine)
endforeach()
target_link_libraries(torvane_window_manager PRIVATE Qt6::GuiPrivate)
target_link_libraries(torvane_system_volume PRIVATE ole32)
