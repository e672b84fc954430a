# SPDX-License-Identifier: MIT
# Run by CPack before the package is made. The package's dependencies on the libraries
# its programs link (Qt, the C++ runtime) come from dpkg-shlibdeps; without it CPack
# would make the package all the same, depending on none of them.
cmake_policy(SET CMP0109 NEW) # a program is found only where it may be run
find_program(shlibdeps dpkg-shlibdeps)
if(NOT shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps is missing, so the package would not depend on the "
                        "libraries its programs need: install dpkg-dev "
                        "(sudo apt-get install dpkg-dev) and run cpack again")
endif()
