# Runs the program twice on one save: FIRST (which ends the run mid-game), then SECOND on what the
# first left behind, as a player quitting and starting the game again. Fails with the first run
# that fails.
file(GLOB old "${SAVE}*")
if(old)
  file(REMOVE ${old})
endif()
foreach(script ${FIRST} ${SECOND})
  execute_process(COMMAND ${PROGRAM} --headless --save ${SAVE} --seed 1 --script ${script} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${script} ended with status ${status}")
  endif()
endforeach()
