# Runs the randomizer executable with ARGS (a ;-list) and compares what it
# prints with EXPECTED_OUT and its exit code with EXPECTED_CODE.
execute_process(COMMAND ${PROGRAM} ${ARGS}
                INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code STREQUAL EXPECTED_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED_CODE}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECTED_OUT AND NOT out STREQUAL EXPECTED_OUT)
  message(FATAL_ERROR "stdout was:\n[${out}]\nexpected:\n[${EXPECTED_OUT}]")
endif()
if(DEFINED EXPECTED_ERR_PREFIX)
  string(FIND "${err}" "${EXPECTED_ERR_PREFIX}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "stderr was:\n[${err}]\nexpected to begin with:\n[${EXPECTED_ERR_PREFIX}]")
  endif()
endif()
