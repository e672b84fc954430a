# SPDX-License-Identifier: MIT
# The compiler warnings: one base set for every target, and the code's own set on top.

# -Wall -Wextra everywhere, tests and benchmarks too; with SLIDE15_WERROR each stops the build.
set(SLIDE15_BASE_WARNINGS -Wall -Wextra)
if(SLIDE15_WERROR)
    list(APPEND SLIDE15_BASE_WARNINGS -Werror)
endif()

# The program's libraries and programs also write out every narrowing, so none slips in
# unseen. Sign changes alone are left out (clang counts them as conversions): indexing a
# std::array with an int would need a cast each time.
function(slide15_warnings)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE ${SLIDE15_BASE_WARNINGS} -Wconversion
                                                 -Wno-sign-conversion)
    endforeach()
endfunction()
