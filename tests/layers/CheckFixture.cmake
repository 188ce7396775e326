# Runs the include check on the small tree in fixture/, which has an include against the
# layers of each kind among others that follow them: the check must fail and name exactly
# those, by file and line.
execute_process(COMMAND bash ${SCRIPT} ${FIXTURE} OUTPUT_VARIABLE output ERROR_VARIABLE errors
                RESULT_VARIABLE result)
file(READ ${EXPECTED} expected)
if(NOT result EQUAL 1 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "exit ${result}, expected 1\n--- printed:\n${output}${errors}"
                        "--- expected:\n${expected}")
endif()
