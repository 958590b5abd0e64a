# SPDX-License-Identifier: GPL-2.0-or-later
# The browser build (emscripten): the core with the browser back end and its own
# entry point, linked into zephyra.js (the engine's loader with the player's
# script interface appended) and zephyra.wasm, and the page around them, all in
# one folder that any static web server can serve (ZEPHYRA_SITE_DIR). The player
# and the view serve the page as they serve the window.
set(ZEPHYRA_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder the browser build writes the page to")
set(WEB_DIR ${PROJECT_SOURCE_DIR}/web)

zephyra_folder_library(zephyra_browser backends/browser)
target_link_libraries(zephyra_browser PUBLIC zephyra_core)

add_executable(zephyra_web app/browser_main.cpp)
target_link_libraries(zephyra_web PRIVATE zephyra_browser)
set_target_properties(zephyra_web PROPERTIES
    OUTPUT_NAME zephyra
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${ZEPHYRA_SITE_DIR}
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/browser_page.js;${WEB_DIR}/player.js")
# The engine waits in page_wait, suspended by ASYNCIFY; its deepest waits (the
# stop prompt inside a pass) keep a few kilobytes of locals. One engine instance
# a player: MODULARIZE makes zephyra.js a factory, which player.js calls.
target_link_options(zephyra_web PRIVATE
    -sASYNCIFY
    -sASYNCIFY_IMPORTS=page_wait
    -sASYNCIFY_STACK_SIZE=65536
    -sMODULARIZE
    -sEXPORT_NAME=createZephyraModule
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH
    -sEXPORTED_RUNTIME_METHODS=FS
    --js-library ${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/browser_page.js
    --extern-post-js ${WEB_DIR}/player.js)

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
  string(APPEND EXAMPLES
         "        <li><a href=\"?replay=examples/${name}\">${name}</a>: ${text}</li>\n")
  configure_file(${PROJECT_SOURCE_DIR}/examples/${name} ${ZEPHYRA_SITE_DIR}/examples/${name} COPYONLY)
endforeach()
configure_file(${WEB_DIR}/index.html ${ZEPHYRA_SITE_DIR}/index.html @ONLY)
configure_file(${WEB_DIR}/page.js ${ZEPHYRA_SITE_DIR}/page.js COPYONLY)
