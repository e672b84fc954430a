# SPDX-License-Identifier: MIT
# libFuzzer targets and their bounded runs in ctest; need clang (SLIDE15_FUZZ=ON).

# A fuzz target compiles the sources of the libraries it exercises itself, so that the
# fuzzer sees their coverage too, not only that of the target's own file.
function(add_fuzz_target name source)
    set(sources ${source})
    foreach(library IN LISTS ARGN)
        get_target_property(library_sources ${library} SOURCES)
        get_target_property(library_dir ${library} SOURCE_DIR)
        list(TRANSFORM library_sources PREPEND ${library_dir}/)
        list(APPEND sources ${library_sources})
    endforeach()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    find_package(Threads REQUIRED)
    target_link_libraries(${name} PRIVATE Threads::Threads)
endfunction()

# Runs a fuzz target for `seconds` on a copy of its kept seed corpus, so that the corpus
# is never changed; inputs are at most `max_len` bytes.
function(add_fuzz_test name corpus seconds max_len)
    set(corpus_copy ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    add_test(NAME ${name}_corpus COMMAND ${CMAKE_COMMAND} -E copy_directory ${corpus} ${corpus_copy})
    set_tests_properties(${name}_corpus PROPERTIES FIXTURES_SETUP ${name}_corpus)
    add_test(NAME ${name} COMMAND ${name} -max_total_time=${seconds} -max_len=${max_len} -timeout=10
                                  ${corpus_copy})
    math(EXPR limit "${seconds} * 2 + 60")
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_corpus TIMEOUT ${limit}
                                            LABELS fuzz)
endfunction()
