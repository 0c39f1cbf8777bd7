# Takes the manual's pictures of the game, run by the build as
#   cmake -DRUNNER=farrowdell-headless -DSCRIPT=captures.txt -DOUTPUT=folder -P capture.cmake
# The input lines of the script drive one run of the game, from power-on to its last picture,
# with a save folder of its own; each "FRAME picture NAME" line becomes OUTPUT/NAME.png.

file(STRINGS ${SCRIPT} lines)
set(input "")
set(pictures)
set(frames 1)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^([0-9]+) +picture +([A-Za-z0-9_-]+)$")
    list(APPEND pictures --png-at "${CMAKE_MATCH_1}:${OUTPUT}/${CMAKE_MATCH_2}.png")
    if(CMAKE_MATCH_1 GREATER frames)
      set(frames ${CMAKE_MATCH_1})
    endif()
  else()
    string(APPEND input "${line}\n")
  endif()
endforeach()

# A fresh folder every time: no picture of an older script stays behind, and no save of an
# earlier run changes this one.
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT}/save)
file(WRITE ${OUTPUT}/captures.input "${input}")
execute_process(
  COMMAND ${RUNNER} --frames ${frames} --input ${OUTPUT}/captures.input --save-dir ${OUTPUT}/save ${pictures}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT}: the headless runner failed (${status}): ${errors}")
endif()
file(TOUCH ${OUTPUT}/captured.stamp)
