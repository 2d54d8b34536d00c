# cmake -DABC2MIDI=PROGRAM -DSOURCE=TUNE.abc -DOUTPUT=TUNE.mid -P abc2midi.cmake
# Converts a score with abc2midi and fails the build on any error or warning it reports: the
# converter itself ends with success whatever it found.
execute_process(COMMAND ${ABC2MIDI} ${SOURCE} -o ${OUTPUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "[^\n]*(Error|Warning)[^\n]*" problems "${out}\n${err}")
if(NOT status EQUAL 0 OR problems OR NOT EXISTS ${OUTPUT})
  file(REMOVE ${OUTPUT})
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "abc2midi could not convert ${SOURCE}:\n${text}")
endif()
