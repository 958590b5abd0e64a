# SPDX-License-Identifier: GPL-2.0-or-later
# Read by cpack before it packages: a Debian package installs under /usr, and
# the manual page and desktop entry name the folder of the examples, so the build
# must have been made for that prefix (scripts/build-package.sh makes it so).
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package needs a build configured with "
                      "CMAKE_INSTALL_PREFIX=/usr, not ${CPACK_PACKAGING_INSTALL_PREFIX} "
                      "(scripts/build-package.sh makes one)")
endif()
