# The Windows runner and its test kit, cross-compiled with MinGW-w64 in a build of their own
# (<build>/windows-runner, output in its bin/ folder) that the main build drives.
find_program(TORVANE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(TORVANE_MINGW_WINDRES x86_64-w64-mingw32-windres)
if(NOT TORVANE_MINGW_CXX OR NOT TORVANE_MINGW_WINDRES)
  message(STATUS "MinGW-w64 not found (scripts/setup installs it): the Windows runner is not built")
  return()
endif()

include(ExternalProject)
set(TORVANE_WINDOWS_RUNNER_DIR ${CMAKE_BINARY_DIR}/windows-runner)
set(TORVANE_WINDOWS_RUNNER_BIN ${TORVANE_WINDOWS_RUNNER_DIR}/bin)
ExternalProject_Add(windows_runner
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/runner
  BINARY_DIR ${TORVANE_WINDOWS_RUNNER_DIR}
  # The stamps live in the build folder, so that deleting it builds it again from scratch.
  STAMP_DIR ${TORVANE_WINDOWS_RUNNER_DIR}/stamp
  TMP_DIR ${TORVANE_WINDOWS_RUNNER_DIR}/tmp
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    -DTORVANE_RUNNER_TEST_KIT=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${TORVANE_WINDOWS_RUNNER_BIN}/torvane.exe)
