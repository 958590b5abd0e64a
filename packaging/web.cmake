# SPDX-License-Identifier: GPL-2.0-or-later
# Installing the browser build: the page and the player (zephyra.js, zephyra.mjs,
# zephyra.wasm) as src/browser.cmake leaves them in ZEPHYRA_SITE_DIR, into
# share/zephyra/web, where a local web server or a gallery can take them from.
# The page's examples are the desktop program's own (share/zephyra/examples), so
# its examples folder is a link to them rather than a second copy.
include(GNUInstallDirs)
set(web_dir "${CMAKE_INSTALL_DATADIR}/zephyra/web")
install(DIRECTORY "${ZEPHYRA_SITE_DIR}/" DESTINATION "${web_dir}" PATTERN examples EXCLUDE)
install(CODE "
  file(CREATE_LINK ../examples \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${web_dir}/examples\"
       SYMBOLIC)")
