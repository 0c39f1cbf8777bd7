# The console stands on its own: run as a test with
#   cmake -DSOURCE_DIR=<console sources> -DLIBRARY=<libconsole.a> -DOBJDUMP=<objdump> -P standalone_check.cmake
# 1. Its files include nothing but the standard library and the console's own headers.
# 2. Its library holds no variable that a program can change: nothing in a writable data section
#    but the decode tables, built once on first use and constant from then on, the thread mark a
#    recursive lock tells its owner by, and what the compiler itself puts there (the C++ runtime's
#    references, a sanitizer's records: names that start with "__", "DW.ref." or ".L").
set(failures "")

file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"console/")
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      string(APPEND failures "  console/${name}: ${line}\n")
    endif()
  endforeach()
endforeach()

execute_process(COMMAND ${OBJDUMP} -t -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump could not read ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(allowed "guard variable for |m68kDecodeTable\\(\\)::table|z80DecodeTables\\(\\)::tables|RecursiveSpinLock::ThisThread\\(\\)::mark|[ \t](__|DW\\.ref\\.|\\.L)[^ \t]*$")
foreach(line IN LISTS lines)
  # Objects (O) in .data, .bss and their thread-local kin; .data.rel.ro is read-only once loaded.
  if(line MATCHES " O \\.(data|bss|tdata|tbss)" AND NOT line MATCHES "\\.data\\.rel\\.ro" AND NOT line MATCHES "${allowed}")
    string(APPEND failures "  ${line}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The console reaches outside itself or keeps state outside a console value:\n${failures}")
endif()
