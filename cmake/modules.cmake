# Precompiled headers: one for every module library and one for every test executable, each
# built once and reused by all of them (a copy per target cost a fifth of a full build). A
# reused header must be built with the same macros, so every target that uses one defines
# _REENTRANT as SDL's flags do (a no-op synonym in glibc, but it changes the feature macros).
function(tractor_pch_user target kind)
  if(NOT TARGET tractor_pch_${kind})
    add_library(tractor_pch_${kind} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    target_compile_definitions(tractor_pch_${kind} PRIVATE _REENTRANT)
    if(kind STREQUAL "tests")
      target_link_libraries(tractor_pch_${kind} PRIVATE GTest::gtest nlohmann_json::nlohmann_json)
      target_precompile_headers(tractor_pch_${kind} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> <glm/glm.hpp>
                                <string> <vector>)
    else()
      target_link_libraries(tractor_pch_${kind} PRIVATE nlohmann_json::nlohmann_json)
      # Every component header brings the reflection table, and with it nlohmann/json and glm.
      target_precompile_headers(tractor_pch_${kind} PRIVATE <nlohmann/json.hpp> <glm/glm.hpp>
                                <glm/gtc/quaternion.hpp> <functional> <memory> <string> <vector>)
    endif()
  endif()
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  target_precompile_headers(${target} REUSE_FROM tractor_pch_${kind})
endfunction()

# One static library per folder of src/. Every .cpp in the folder belongs to it, so a new file
# needs no CMake edit. Libraries are linked whole (their types register themselves at start-up).
function(tractor_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    message(STATUS "module ${name}: no sources yet, skipped")
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  tractor_pch_user(${name} modules)
  foreach(dep ${M_DEPS})
    if(dep MATCHES "^(eng|game)_")
      # Our own modules are always linked whole, wherever they appear.
      target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# Links module libraries whole, so their static registrations are kept.
function(tractor_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# One test executable per folder of tests/, registered as one CTest test; with CASES, one CTest
# test per case instead (named <name>_<case>, running the GoogleTest filter *<case>*), so long
# cases run in parallel processes.
function(tractor_test name dir)
  cmake_parse_arguments(T "" "" "DEPS;CASES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(dep ${T_DEPS})
    if(NOT TARGET ${dep})
      set(srcs "")
    endif()
  endforeach()
  if(NOT srcs)
    message(STATUS "test ${name}: nothing to build yet, skipped")
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  tractor_pch_user(${name} tests)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  tractor_link_whole(${name} ${T_DEPS})
  target_compile_definitions(${name} PRIVATE
    TRACTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TRACTOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(tests ${name})
  if(T_CASES)
    set(tests "")
    foreach(c ${T_CASES})
      add_test(NAME ${name}_${c} COMMAND ${name} --gtest_filter=*${c}*)
      # A case that skips itself shows as skipped, not as passed.
      set_tests_properties(${name}_${c} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
      list(APPEND tests ${name}_${c})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  if(TRACTOR_SANITIZE AND name MATCHES "^test_(render|ui)$")
    # Mesa's software GL driver leaks a few hundred bytes per context inside libraries it
    # unloads again, so their frames cannot be suppressed by name; leak checks stay on elsewhere.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}")
endfunction()
