# SPDX-License-Identifier: MIT
# Run by CPack on its staged tree before the package is made: the programs move from
# usr/bin to usr/games, where Debian keeps games.
set(prefix ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(GLOB programs ${prefix}/bin/*)
if(NOT programs)
    message(FATAL_ERROR "no programs staged in ${prefix}/bin")
endif()
file(MAKE_DIRECTORY ${prefix}/games)
foreach(program ${programs})
    get_filename_component(name ${program} NAME)
    file(RENAME ${program} ${prefix}/games/${name})
endforeach()
file(REMOVE_RECURSE ${prefix}/bin)
