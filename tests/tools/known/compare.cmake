# SPDX-License-Identifier: MIT
# Runs slide15-solve on the known boards and compares its output, line for line, with
# solutions worked out independently of this code from the same rules.
execute_process(COMMAND ${SOLVE} ${DIR}/boards.txt OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "slide15-solve exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${DIR}/solutions.txt
                RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "solutions differ from ${DIR}/solutions.txt; see ${OUT}")
endif()
