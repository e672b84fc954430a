# SPDX-License-Identifier: MIT
# Generated files written only when their text changes, and installed files that Debian
# wants compressed (manual pages, the changelog): gzip'd without a time stamp, so that the
# files are the same from build to build.

# Writes text to path unless the file holds it already: a file written anew at each
# configure would make the build remake everything made from it.
function(slide15_write_if_changed path text)
    if(EXISTS "${path}")
        file(READ "${path}" old_text)
        if(old_text STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${text}")
endfunction()

# Compresses source (a path) to output at build time.
function(slide15_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND gzip -9nc ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${source}")
    get_filename_component(name ${output} NAME)
    add_custom_target(slide15_gzip_${name} ALL DEPENDS ${output})
endfunction()

# Installs the manual page page (a file in the calling folder named <name>.<section>)
# into the manual's section folder. The version in its title line, "slide15 <version>",
# is made the project's, so that the page need not be edited for a release.
function(slide15_install_manual page)
    string(REGEX MATCH "[0-9]$" section ${page})
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${page})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REGEX REPLACE "(\n\\.TH [^\n]*\"slide15 )[0-9.]+\"" "\\1${PROJECT_VERSION}\""
        text "${text}")
    slide15_write_if_changed(${CMAKE_CURRENT_BINARY_DIR}/${page} "${text}")
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
    slide15_gzip(${CMAKE_CURRENT_BINARY_DIR}/${page} ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
