# SPDX-License-Identifier: GPL-2.0-or-later
# The browser build (emscripten): the core with the browser back end and its own
# entry point, linked into the engine (its loader and zephyra.wasm), from which
# web/assemble.cmake makes the player's two builds, zephyra.js (a classic script)
# and zephyra.mjs (an ES module), with web/player.js. The page around them goes
# into one folder that any static web server can serve (ZEPHYRA_SITE_DIR); the
# player's npm package is packed beside it (ZEPHYRA_PACKAGE_DIR). The player and
# the view serve the page as they serve the window.
set(ZEPHYRA_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder the browser build writes the page to")
set(ZEPHYRA_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package CACHE PATH "Folder of the player's npm package")
set(WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(ENGINE_DIR ${CMAKE_BINARY_DIR}/engine)
find_program(NODE node REQUIRED)
# A distribution's build has no npm, and leaves the npm package out.
option(ZEPHYRA_PLAYER_PACKAGE "Pack the player's npm package (needs npm)" ON)
if(ZEPHYRA_PLAYER_PACKAGE)
  find_program(NPM npm REQUIRED)
endif()

zephyra_folder_library(zephyra_browser backends/browser)
target_link_libraries(zephyra_browser PUBLIC zephyra_core)

add_executable(zephyra_web app/browser_main.cpp)
target_link_libraries(zephyra_web PRIVATE zephyra_browser)
set_target_properties(zephyra_web PROPERTIES
    OUTPUT_NAME zephyra
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${ENGINE_DIR}
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/browser_page.js")
# The engine waits in page_wait, suspended by ASYNCIFY; its deepest waits (the
# stop prompt inside a pass) keep a few kilobytes of locals. One engine instance
# a player: MODULARIZE makes the loader a factory, which player.js calls.
target_link_options(zephyra_web PRIVATE
    -sASYNCIFY
    -sASYNCIFY_IMPORTS=page_wait
    -sASYNCIFY_STACK_SIZE=65536
    -sMODULARIZE
    -sEXPORT_NAME=createZephyraModule
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH
    -sEXPORTED_RUNTIME_METHODS=FS
    --js-library ${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/browser_page.js)

# The player's two builds; the player's comments and spaces go with emscripten's
# own tool for that.
set(PLAYER_BUILDS ${ZEPHYRA_SITE_DIR}/zephyra.js ${ZEPHYRA_SITE_DIR}/zephyra.mjs)
add_custom_command(
  OUTPUT ${PLAYER_BUILDS} ${ZEPHYRA_SITE_DIR}/zephyra.wasm
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${NODE} ${EMSCRIPTEN_ROOT_PATH}/tools/acorn-optimizer.js ${WEB_DIR}/player.js
          minifyWhitespace > ${ENGINE_DIR}/player.min.js
  COMMAND ${CMAKE_COMMAND} -DLOADER=${ENGINE_DIR}/zephyra.js -DBODY=${ENGINE_DIR}/player.min.js
          -DOUT_DIR=${ZEPHYRA_SITE_DIR} -DVERSION=${PROJECT_VERSION} -P ${WEB_DIR}/assemble.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${ENGINE_DIR}/zephyra.wasm ${ZEPHYRA_SITE_DIR}/zephyra.wasm
  DEPENDS zephyra_web ${WEB_DIR}/player.js ${WEB_DIR}/assemble.cmake
  COMMENT "Assembling the player's script and module builds")

# The npm package of the player (not published): both builds, the engine, the
# type declarations and a README, packed by npm into ZEPHYRA_PACKAGE_DIR.
set(PACKAGE_FILES ${WEB_DIR}/package/zephyra.d.ts ${WEB_DIR}/package/zephyra-global.d.ts
    ${WEB_DIR}/package/README.md)
configure_file(${WEB_DIR}/package/package.json.in ${ENGINE_DIR}/package.json @ONLY)
set(PACKAGE_TARBALL ${ZEPHYRA_PACKAGE_DIR}/zephyra-player-${PROJECT_VERSION}.tgz)
add_custom_command(
  OUTPUT ${PACKAGE_TARBALL}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ENGINE_DIR}/zephyra-player
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ENGINE_DIR}/zephyra-player ${ZEPHYRA_PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PLAYER_BUILDS} ${ZEPHYRA_SITE_DIR}/zephyra.wasm
          ${PACKAGE_FILES} ${ENGINE_DIR}/package.json ${ENGINE_DIR}/zephyra-player
  COMMAND ${NPM} pack --silent --pack-destination ${ZEPHYRA_PACKAGE_DIR} ./zephyra-player
  WORKING_DIRECTORY ${ENGINE_DIR}
  DEPENDS ${PLAYER_BUILDS} ${PACKAGE_FILES} ${ENGINE_DIR}/package.json
  COMMENT "Packing the player's npm package")
add_custom_target(zephyra_player_builds ALL DEPENDS ${PLAYER_BUILDS})
if(ZEPHYRA_PLAYER_PACKAGE)
  add_custom_target(zephyra_player_package ALL DEPENDS ${PACKAGE_TARBALL})
endif()

# The page, its script and the example replays. The page lists the examples with
# the descriptions of examples/README.md.
file(STRINGS ${PROJECT_SOURCE_DIR}/examples/README.md EXAMPLE_ROWS REGEX "^\\| `[^`]+\\.rep` \\|")
set(EXAMPLES "")
foreach(row IN LISTS EXAMPLE_ROWS)
  string(REGEX REPLACE "^\\| `([^`]+)` \\| (.*) \\|$" "\\1" name "${row}")
  string(REGEX REPLACE "^\\| `([^`]+)` \\| (.*) \\|$" "\\2" text "${row}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REGEX REPLACE "`([^`]+)`" "<code>\\1</code>" text "${text}")
  string(APPEND EXAMPLES
         "        <li><a href=\"?replay=examples/${name}\">${name}</a>: ${text}</li>\n")
  configure_file(${PROJECT_SOURCE_DIR}/examples/${name} ${ZEPHYRA_SITE_DIR}/examples/${name} COPYONLY)
endforeach()
configure_file(${WEB_DIR}/index.html ${ZEPHYRA_SITE_DIR}/index.html @ONLY)
configure_file(${WEB_DIR}/page.js ${ZEPHYRA_SITE_DIR}/page.js COPYONLY)
configure_file(${WEB_DIR}/page.css ${ZEPHYRA_SITE_DIR}/page.css COPYONLY)
