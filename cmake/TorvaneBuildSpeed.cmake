# Build speed: every target is a unity build (sources compiled in batches), targets share four
# precompiled headers (cmake/pch), and linking uses mold or lld when installed.
#
# torvane_use_pch(<target> logic|ui|test_core|test_gui) makes <target> reuse one of the shared
# headers. The reusing target must have the compile definitions the header's donor has (the
# Qt6::<Module> links define QT_<MODULE>_LIB, which Qt's headers test); a mismatch is reported
# by -Winvalid-pch and only costs speed.

set(CMAKE_UNITY_BUILD ON)
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

include(CheckLinkerFlag)
foreach(linker mold lld)
  check_linker_flag(CXX -fuse-ld=${linker} TORVANE_HAVE_LD_${linker})
  if(TORVANE_HAVE_LD_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

set(TORVANE_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# One donor per header: an object library of one empty source that only compiles the header.
function(torvane_pch_donor kind)
  set(donor torvane_pch_${kind})
  add_library(${donor} OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${donor} PRIVATE ${ARGN})
  target_compile_options(${donor} PRIVATE -Winvalid-pch)
  target_precompile_headers(${donor} PRIVATE ${TORVANE_PCH_DIR}/${kind}.h)
endfunction()

function(torvane_use_pch target kind)
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM torvane_pch_${kind})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    # A header is only valid with the -fPIC/-fPIE setting it was made with: the donors are
    # libraries (-fPIC), so executables compile as -fPIC too (and still link as PIE).
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()

# torvane_compile_alone(<target> <files>...): keeps files out of <target>'s unity batches, for a
# file whose file-local names (an anonymous namespace, a static, a namespace-scope constant) are
# also defined by another source of the same target. Paths are relative to the calling folder.
function(torvane_compile_alone target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
