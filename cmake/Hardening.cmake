# SPDX-License-Identifier: MIT
# The hardening a distribution builds its programs with, on every target: a stack
# protector, checked copies of the C library's buffer functions, read-only relocations
# bound at start-up and, where the compiler has them, stack-clash and control-flow
# protection. Position-independent executables are the toolchain's default on Debian.
# The sanitizer build goes without: AddressSanitizer replaces the checked functions.
include(CheckCXXCompilerFlag)

add_compile_options(-fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "SLIDE15_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
        add_compile_options(${flag})
    endif()
endforeach()

# The checks need the optimiser (a Debug build would warn); level 3 falls back to 2 in
# a C library or compiler that lacks it. A toolchain that sets its own level is overridden.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")

add_link_options(LINKER:-z,relro,-z,now)
