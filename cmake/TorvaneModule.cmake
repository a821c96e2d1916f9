# torvane_module(<name> [LOGIC_DEPS libs...] [UI_DEPS libs...])
#
# Globs the folder: sources below a `screens/` or `widgets/` folder form <name>_ui
# (Qt Widgets), all others form <name>_logic (QtCore/QtNetwork only, so a widget
# dependency in logic is a link error).
function(torvane_module name)
  cmake_parse_arguments(M "" "" "LOGIC_DEPS;UI_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(logic "")
  set(ui "")
  foreach(f ${sources})
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    if(rel MATCHES "(^|/)(screens|widgets)/")
      list(APPEND ui ${f})
    else()
      list(APPEND logic ${f})
    endif()
  endforeach()

  if(NOT logic)
    set(logic ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name}_logic STATIC ${logic} ${M_UNPARSED_ARGUMENTS})
  target_link_libraries(${name}_logic PUBLIC torvane_base ${M_LOGIC_DEPS})
  set_property(GLOBAL APPEND PROPERTY TORVANE_LOGIC_LIBS ${name}_logic)

  if(ui)
    add_library(${name}_ui STATIC ${ui})
    target_link_libraries(${name}_ui PUBLIC ${name}_logic Qt6::Widgets Qt6::Gui ${M_UI_DEPS})
    set_property(GLOBAL APPEND PROPERTY TORVANE_UI_LIBS ${name}_ui)
  endif()
endfunction()
