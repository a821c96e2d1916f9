# torvane_add_test(<target> LABEL <label> [GUI] SOURCES ... LIBS ...)
#
# One GoogleTest executable per call, discovered test by test so that ctest runs
# them in parallel. Logic tests run inside a QCoreApplication; GUI tests inside a
# QApplication on the offscreen platform (unless QT_QPA_PLATFORM is set).
function(torvane_add_test target)
  cmake_parse_arguments(T "GUI" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 240)
  endif()
  add_executable(${target} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${target} PRIVATE test_support_gui)
    torvane_use_pch(${target} test_gui)
  else()
    target_link_libraries(${target} PRIVATE test_support_core)
    torvane_use_pch(${target} test_core)
  endif()
  target_link_libraries(${target} PRIVATE ${T_LIBS})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TORVANE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
