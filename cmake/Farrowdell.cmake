# Shared helpers for the project's CMake files.

# farrowdell_add_subfolders([folder...])
# Adds the named subfolders of the current source folder, in the order given, or with no names
# every direct subfolder in name order; only folders that have a CMakeLists.txt are added, so a
# new module or test folder joins the build without editing its parent.
function(farrowdell_add_subfolders)
  set(children ${ARGN})
  if(NOT children)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
  endif()
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# farrowdell_add_test(NAME SOURCES src... [LIBS lib...] [LABELS label...] [ENVIRONMENT NAME=VALUE...])
# A GoogleTest executable registered with CTest. Every test carries the label "unit" unless
# LABELS says otherwise; the sanitizer run of CI selects by that label. ENVIRONMENT entries are
# set for every test of the executable.
function(farrowdell_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENVIRONMENT}" DISCOVERY_TIMEOUT 60)
endfunction()

# farrowdell_add_benchmark(NAME SOURCES src... [LIBS lib...])
# A Google Benchmark executable; benchmarks are run by hand, never by CTest.
function(farrowdell_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
