# cmake/QvHelpers.cmake - warning set, sanitizers and the library and test helpers

set(QV_WARNINGS -Wall -Wextra)
if(QV_WERROR)
  list(APPEND QV_WARNINGS -Werror)
endif()

if(QV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Applies the project's warnings to a target of our own.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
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
endfunction()

# qv_add_test(NAME DIRS dir... LIBS lib...)
# One GoogleTest binary from every *_test.cpp below DIRS, discovered by CTest.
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QV_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()
