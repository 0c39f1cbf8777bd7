# Takes the manual's pictures of the game, run by the build as
#   cmake -DRUNNER=farrowdell-headless -DSCRIPT=captures.txt -DOUTPUT=folder -P capture.cmake
# The input lines of the script drive runs of the game from power-on, one after another, each
# with a save folder of its own; a "power-on" line ends one run and starts the next, whose frames
# count from 1 again. Each "FRAME picture NAME" line becomes OUTPUT/NAME.png.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${SCRIPT} lines)
# A fresh folder every time: no picture of an older script stays behind, and no save of an
# earlier build changes these runs.
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})

set(run 1)
set(input "")
set(pictures)
set(names)
set(frames 1)

# Plays the run gathered so far, then starts gathering the next.
macro(play_run)
  set(folder ${OUTPUT}/run${run})
  file(MAKE_DIRECTORY ${folder}/save)
  file(WRITE ${folder}/captures.input "${input}")
  execute_process(
    COMMAND ${RUNNER} --strict --frames ${frames} --input ${folder}/captures.input --save-dir ${folder}/save ${pictures}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SCRIPT}: run ${run}: the headless runner failed (${status}): ${errors}")
  endif()
  math(EXPR run "${run} + 1")
  set(input "")
  set(pictures)
  set(frames 1)
endmacro()

foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(line STREQUAL "power-on")
    play_run()
  elseif(line MATCHES "^([0-9]+) +picture +([A-Za-z0-9_-]+)$")
    if(CMAKE_MATCH_2 IN_LIST names)
      message(FATAL_ERROR "${SCRIPT}: the picture ${CMAKE_MATCH_2} is taken twice")
    endif()
    list(APPEND names ${CMAKE_MATCH_2})
    list(APPEND pictures --png-at "${CMAKE_MATCH_1}:${OUTPUT}/${CMAKE_MATCH_2}.png")
    if(CMAKE_MATCH_1 GREATER frames)
      set(frames ${CMAKE_MATCH_1})
    endif()
  else()
    string(APPEND input "${line}\n")
  endif()
endforeach()
play_run()
file(TOUCH ${OUTPUT}/captured.stamp)
