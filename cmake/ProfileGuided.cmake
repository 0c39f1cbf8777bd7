# Profile-guided optimisation of the console, the code that runs for every emulated clock.
#
# In a Release build with GCC, a nested build under pgo/ makes farrowdell-headless with the
# console instrumented (-fprofile-generate), plays the attract run and every level's input script
# of the embedded cartridge with it, and the console library of this build is then compiled with
# the profile those runs left (-fprofile-use). The results are the same, bit for bit; only the
# compiler's choices of layout, inlining and branch order follow the game's real paths.
# -DFARROWDELL_PGO=OFF builds without it (for example while changing console code, as every such
# change then builds and trains the instrumented console again).
option(FARROWDELL_PGO "Optimise the console with a profile of the game playing (Release builds with GCC)" ON)
# Set only in the nested build: the folder where the instrumented console writes its profile.
set(FARROWDELL_PGO_GENERATE "" CACHE PATH "Instrument the console, writing its profile to this folder")
mark_as_advanced(FARROWDELL_PGO_GENERATE)

# Both builds name each profile file after the object's path below their own build folder, so
# that the files the nested build writes are the ones this build looks for.
set(pgo_naming -fprofile-prefix-path=${CMAKE_BINARY_DIR})

# The training runs: the attract demo (title and demo, no input) and each level from its
# password to its great lantern.
set(pgo_runs "--frames 3600")
foreach(level RANGE 1 8)
  list(APPEND pgo_runs "--frames 2400 --input ${CMAKE_SOURCE_DIR}/tests/cartridge/level${level}.input")
endforeach()

function(farrowdell_profile_guided target)
  if(FARROWDELL_PGO_GENERATE)
    target_compile_options(${target} PRIVATE -fprofile-generate -fprofile-dir=${FARROWDELL_PGO_GENERATE} ${pgo_naming})
    target_link_options(${target} INTERFACE -fprofile-generate)
    return()
  endif()
  if(NOT FARROWDELL_PGO OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     OR NOT FARROWDELL_SANITIZE STREQUAL "none" OR FARROWDELL_FUZZ)
    return()
  endif()

  include(ExternalProject)
  set(pgo_dir ${CMAKE_BINARY_DIR}/pgo)
  set(training_runner ${pgo_dir}/build/tools/farrowdell-headless/farrowdell-headless)
  ExternalProject_Add(${target}_instrumented
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${pgo_dir}/build
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DFARROWDELL_PGO=OFF -DBUILD_TESTING=OFF
               -DFARROWDELL_PGO_GENERATE=${pgo_dir}/profile
               -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               # Compiled as this build compiles it (a package build's flags), or the profile
               # would not match the code it is used on.
               "-DCMAKE_C_FLAGS=${CMAKE_C_FLAGS}" "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
               "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
               -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
               -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target farrowdell-headless
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${training_runner}
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)

  # A fresh profile for each new instrumented runner: old counts would add up with the new.
  set(stamp ${pgo_dir}/profile.stamp)
  set(commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${pgo_dir}/profile)
  foreach(run IN LISTS pgo_runs)
    separate_arguments(arguments UNIX_COMMAND "${run}")
    list(APPEND commands COMMAND ${training_runner} ${arguments})
  endforeach()
  file(GLOB level_scripts ${CMAKE_SOURCE_DIR}/tests/cartridge/level*.input)
  add_custom_command(OUTPUT ${stamp}
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${training_runner} ${level_scripts}
    COMMENT "Training the console's profile: the attract run and every level"
    VERBATIM)
  add_custom_target(${target}_profile DEPENDS ${stamp})
  add_dependencies(${target}_profile ${target}_instrumented)
  add_dependencies(${target} ${target}_profile)

  # The profile's folders are this build's paths: recorded with the other options in the debug
  # information, they would make two builds of the same source in two folders differ.
  target_compile_options(${target} PRIVATE -fprofile-use -fprofile-partial-training -fprofile-dir=${pgo_dir}/profile
                                           ${pgo_naming} -Wno-missing-profile -gno-record-gcc-switches)
  get_target_property(sources ${target} SOURCES)
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${stamp})
endfunction()
