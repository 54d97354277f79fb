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

# The game's modules: one static library per folder of src/, each defined by one
# tractor_module line (src/CMakeLists.txt) after the modules it uses. Every .cpp in the folder
# belongs to it, so a new file needs no CMake edit. The modules defined, in that order, are the
# game's module set (global property TRACTOR_MODULES).
#
# A module never links another module: it takes the others' usage requirements (include
# folders, outside libraries) only. Executables link modules through tractor_link_modules or
# tractor_link_game, which add every module they need exactly once and whole (their types
# register themselves at start-up), so no list has to name dependencies or keep an order.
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
  set(uses "")
  set(outside "")
  set(direct "")
  foreach(dep ${M_DEPS})
    if(dep MATCHES "^(eng|game)_")
      if(NOT TARGET ${dep})
        message(FATAL_ERROR "module ${name} uses ${dep}, which is not defined before it")
      endif()
      get_property(dep_uses GLOBAL PROPERTY TRACTOR_USES_${dep})
      get_property(dep_outside GLOBAL PROPERTY TRACTOR_OUTSIDE_${dep})
      list(APPEND uses ${dep_uses} ${dep})
      list(APPEND outside ${dep_outside})
      list(APPEND direct ${dep})
    else()
      list(APPEND outside ${dep})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  list(REMOVE_DUPLICATES outside)
  target_link_libraries(${name} PUBLIC ${outside})
  set_property(GLOBAL PROPERTY TRACTOR_USES_${name} ${uses})
  set_property(GLOBAL PROPERTY TRACTOR_OUTSIDE_${name} ${outside})
  set_property(GLOBAL APPEND PROPERTY TRACTOR_MODULES ${name})
  # name=folder=deps, for the layering check over the includes (tests/rules/layering.py).
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/${dir})
  list(JOIN direct "," direct)
  set_property(GLOBAL APPEND PROPERTY TRACTOR_MODULE_TABLE "${name}=${folder}=${direct}")
endfunction()

# Links the given modules and every module they use, each once and whole.
function(tractor_link_modules target)
  set(wanted "")
  foreach(m ${ARGN})
    if(NOT TARGET ${m})
      message(FATAL_ERROR "${target} links ${m}, which is not a module")
    endif()
    get_property(m_uses GLOBAL PROPERTY TRACTOR_USES_${m})
    list(APPEND wanted ${m} ${m_uses})
  endforeach()
  get_property(all GLOBAL PROPERTY TRACTOR_MODULES)
  set(ordered "")
  foreach(m ${all})
    if(m IN_LIST wanted)
      list(PREPEND ordered ${m})  # users before what they use
    endif()
  endforeach()
  if(ordered)
    list(JOIN ordered "," joined)
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${joined}>")
  endif()
endfunction()

# Links the whole game: every module (the executable, and the tests and benchmarks that load the
# authored scenes, whose objects may name a type of any module).
function(tractor_link_game target)
  get_property(all GLOBAL PROPERTY TRACTOR_MODULES)
  tractor_link_modules(${target} ${all})
endfunction()

# One test executable per folder of tests/, registered as one CTest test; with CASES, one CTest
# test per case instead (named <name>_<case>, running the GoogleTest filter *<case>*), so long
# cases run in parallel processes. DEPS names the modules under test (what they use comes with
# them); GAME links the whole game instead.
function(tractor_test name dir)
  cmake_parse_arguments(T "GAME" "" "DEPS;CASES" ${ARGN})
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
  if(T_GAME)
    tractor_link_game(${name})
  else()
    tractor_link_modules(${name} ${T_DEPS})
  endif()
  target_compile_definitions(${name} PRIVATE
    TRACTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TRACTOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(tests ${name})
  if(T_CASES)
    set(tests "")
    foreach(c ${T_CASES})
      add_test(NAME ${name}_${c} COMMAND ${name} --gtest_filter=*${c}*)
      # A case that skips itself shows as skipped, not as passed, and a filter that matches no
      # case (one renamed or gone) fails instead of passing with nothing run.
      set_tests_properties(${name}_${c} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                           FAIL_REGULAR_EXPRESSION "Running 0 tests")
      list(APPEND tests ${name}_${c})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(env "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  if(TRACTOR_SANITIZE AND name MATCHES "^test_(render|ui|window)$")
    # Mesa's software GL driver leaks a few hundred bytes per context inside libraries it
    # unloads again, so their frames cannot be suppressed by name; leak checks stay on elsewhere.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}")
endfunction()
