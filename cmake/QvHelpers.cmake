# cmake/QvHelpers.cmake - warning set, sanitizers, build-speed settings and the library and
# test helpers

set(QV_WARNINGS -Wall -Wextra)
# The engines' process form hides the input side's initiate and finish on purpose.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND QV_WARNINGS -Wno-overloaded-virtual)
endif()
if(QV_WERROR)
  list(APPEND QV_WARNINGS -Werror)
endif()

if(QV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  # Exports are called through the caller's own declaration of them (GetProcAddress), so
  # clang's check of the called function's type stays off.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fno-sanitize=function)
  endif()
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz targets: with clang's sanitizers every object carries libFuzzer's coverage
# (the same objects serve the tests), and the targets link libFuzzer itself; elsewhere
# they link the replay main of tests/fuzz.
set(QV_LIBFUZZER OFF)
if(QV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(QV_LIBFUZZER ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# qv_test_code(TARGET...): code of the tests themselves (test binaries, GoogleTest, test
# helpers) carries no libFuzzer coverage: no fuzz target runs it, and its calls at every
# comparison and branch cost the sanitizer tests a good part of their time. The sanitizers
# themselves stay on.
function(qv_test_code)
  if(QV_LIBFUZZER)
    foreach(target IN LISTS ARGN)
      if(TARGET ${target})
        target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
      endif()
    endforeach()
  endif()
endfunction()

# lld links the test binaries in a fraction of the default linker's time.
option(QV_LLD "Link with lld where it is installed" ON)
find_program(QV_LLD_PROGRAM ld.lld)
if(QV_LLD AND QV_LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

# Unity builds join a target's sources in batches; a small batch keeps a one-file change
# cheap, a large one costs less in all. The full-build presets join 16, the dev preset 8.
# QV_UNITY=OFF builds every file alone (it proves that each file has its includes).
option(QV_UNITY "Build libraries and tests as unity builds" ON)
set(QV_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

# Test code is compiled without optimisation (the code under test keeps the build's
# flags): it is most of what is compiled, and runs for seconds; -O1 would cost a third
# more compile time.
set(QV_TEST_OPTIMIZE -O0 CACHE STRING "Optimisation of the test binaries' own code")

# CTest runs each test binary as this many GoogleTest shards.
cmake_host_system_information(RESULT qv_cores QUERY NUMBER_OF_LOGICAL_CORES)
if(qv_cores LESS 4)
  set(qv_cores 4)
endif()
set(QV_TEST_SHARDS ${qv_cores} CACHE STRING "GoogleTest shards per test binary")

# QV_ONLY: a list of test areas ("vek", "pf/framework", "platform", ...). When set, only
# their tests are configured and only what those tests need is built by default.
set(QV_ONLY "" CACHE STRING "Test areas to build and run (empty: all)")

# Is the test folder tests/<rel> selected by QV_ONLY? A parent folder of a selected area
# is, so that its CMakeLists can reach the area.
function(qv_test_area_selected rel out)
  set(${out} TRUE PARENT_SCOPE)
  if(NOT QV_ONLY)
    return()
  endif()
  foreach(area IN LISTS QV_ONLY)
    string(FIND "${rel}/" "${area}/" at_rel)
    string(FIND "${area}/" "${rel}/" at_area)
    if(at_rel EQUAL 0 OR at_area EQUAL 0)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Applies the project's warnings to a target of our own.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
endfunction()

# qv_precompile(TARGET header...): precompiled headers of a target of ours, in unity builds
# only; QV_UNITY=OFF compiles every file with nothing but its own includes.
function(qv_precompile target)
  if(QV_UNITY AND TARGET ${target})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_precompile_headers(${target} PRIVATE ${ARGN})
      # clang stamps its precompiled headers with the time, which ccache would miss on.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
      endif()
    endif()
  endif()
endfunction()

# Unity build for a target of ours, where it has more than one source.
function(qv_unity target)
  if(QV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  endif()
endfunction()

# qv_add_library(NAME [SOURCE_DIRS dir...] [SOURCES file...] [PUBLIC_INCLUDES dir...]
#                [PRIVATE_INCLUDES dir...] [PUBLIC_DEFINES def...] [LIBS lib...])
# An internal static library; every *.cpp below SOURCE_DIRS belongs to it. Until it has
# sources it is an interface library with the same surface.
function(qv_add_library name)
  cmake_parse_arguments(A "" ""
    "SOURCE_DIRS;SOURCES;PUBLIC_INCLUDES;PRIVATE_INCLUDES;PUBLIC_DEFINES;LIBS" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(dir IN LISTS A_SOURCE_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # Headers only so far: an interface library with the same name and surface.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${A_PUBLIC_INCLUDES})
    target_link_libraries(${name} INTERFACE ${A_LIBS})
    target_compile_definitions(${name} INTERFACE ${A_PUBLIC_DEFINES})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDES} PRIVATE ${A_PRIVATE_INCLUDES})
  target_compile_definitions(${name} PUBLIC ${A_PUBLIC_DEFINES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  qv_warnings(${name})
  qv_unity(${name})
  if(QV_ONLY)
    # Built only where a selected test needs it.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# qv_add_test(NAME DIRS dir... LIBS lib...)
# One GoogleTest binary from every *_test.cpp below DIRS, run by CTest as QV_TEST_SHARDS
# shards (GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX). One case alone:
#   <binary> --gtest_filter=Suite.Case
function(qv_add_test name)
  cmake_parse_arguments(A "" "" "DIRS;SOURCES;LIBS" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QV_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  qv_warnings(${name})
  qv_unity(${name})
  target_compile_options(${name} PRIVATE ${QV_TEST_OPTIMIZE})
  qv_test_code(${name})
  # GoogleTest, GoogleMock, the standard headers most tests use and, where the test links
  # the host, the platform's common win/ and host/ headers.
  set(pch <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <cstdint> <cstdlib> <cstring>
      <filesystem> <fstream> <functional> <map> <memory> <random> <set> <sstream> <string>
      <utility> <vector>)
  if(qv_host IN_LIST A_LIBS)
    list(APPEND pch <win/types.h> <win/error.h> <win/memory.h> <win/file.h> <host/host.h>
         <host/system.h>)
  endif()
  # A binary of one unity batch parses those headers once either way: building them as a
  # precompiled header first costs it three times its own compile.
  list(LENGTH srcs source_count)
  if(source_count GREATER QV_UNITY_BATCH)
    qv_precompile(${name} ${pch})
  endif()
  foreach(i RANGE 1 ${QV_TEST_SHARDS})
    math(EXPR index "${i} - 1")
    set(test_name "${name}/${i}of${QV_TEST_SHARDS}")
    add_test(NAME ${test_name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${QV_TEST_SHARDS};GTEST_SHARD_INDEX=${index};QV_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures")
  endforeach()
endfunction()

# qv_add_deliverable(NAME EXPORTS symbol... [SOURCE_DIRS dir...] [SOURCES file...]
#                    [PRIVATE_INCLUDES dir...] [LIBS lib...] [OUTPUT_NAME name])
# A deliverable: a shared library whose dynamic symbols are exactly EXPORTS (a linker
# version script), everything else compiled with hidden visibility. LIBS (the area's
# internal static libraries) are linked privately; the platform is linked as the shared
# qv_platform. A test "exports.NAME" checks the built export list with nm.
function(qv_add_deliverable name)
  cmake_parse_arguments(A "" "OUTPUT_NAME"
    "EXPORTS;SOURCE_DIRS;SOURCES;PRIVATE_INCLUDES;LIBS" ${ARGN})
  if(NOT A_EXPORTS)
    message(FATAL_ERROR "qv_add_deliverable(${name}): no EXPORTS")
  endif()
  set(srcs ${A_SOURCES})
  foreach(dir IN LISTS A_SOURCE_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(JOIN A_EXPORTS ";\n    " exported)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports.map)
  file(CONFIGURE OUTPUT ${script}
    CONTENT "{\n  global:\n    ${exported};\n  local:\n    *;\n};\n")
  add_library(${name} SHARED ${srcs})
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${script})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${script}")
  # clang leaves the sanitizer runtime to the program that loads the library.
  if(NOT (QV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  target_include_directories(${name} PRIVATE ${A_PRIVATE_INCLUDES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} qv_platform)
  qv_warnings(${name})
  qv_unity(${name})
  add_test(NAME exports.${name}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> "-DEXPORTS=${A_EXPORTS}"
            -DNM=${CMAKE_NM} -P ${PROJECT_SOURCE_DIR}/cmake/QvCheckExports.cmake)
endfunction()

# qv_add_fuzz_target(NAME [SOURCES file...] [LIBS lib...])
# A fuzz target of tests/fuzz: NAME.cpp (or SOURCES) defines LLVMFuzzerTestOneInput. CTest's
# "fuzz.NAME" replays the seed corpus tests/fuzz/corpus/NAME once; scripts/fuzz NAME runs it
# for real (libFuzzer, in the sanitizer build).
function(qv_add_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  set(srcs ${A_SOURCES})
  if(NOT srcs)
    set(srcs ${QV_FUZZ_DIR}/${name}.cpp)
  endif()
  set(target fuzz_${name})
  add_executable(${target} ${srcs})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  target_include_directories(${target} PRIVATE ${QV_FUZZ_DIR})
  qv_warnings(${target})
  if(QV_LIBFUZZER)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${target} PRIVATE qv_fuzz_replay)
  endif()
  set(corpus ${QV_FUZZ_DIR}/corpus/${name})
  set(args ${corpus})
  if(QV_LIBFUZZER)
    set(args -runs=0 ${corpus})
  endif()
  add_test(NAME fuzz.${name} COMMAND ${target} ${args})
  set_tests_properties(fuzz.${name} PROPERTIES
    ENVIRONMENT "QV_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()
