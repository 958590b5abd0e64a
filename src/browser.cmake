# SPDX-License-Identifier: GPL-2.0-or-later
# The browser build (emscripten): the core with the browser back end and its own
# entry point, linked into the engine (zephyra.wasm and its loader, an ES
# module), which web/web.cmake bundles into the player's two builds, zephyra.mjs
# (an ES module) and zephyra.js (a classic script). The site around the player
# goes into one folder that any static web server can serve (ZEPHYRA_SITE_DIR);
# the player's npm package is packed beside it (ZEPHYRA_PACKAGE_DIR). The player
# and the view serve the page as they serve the window.
set(ZEPHYRA_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder the browser build writes the site to")
set(ZEPHYRA_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package CACHE PATH "Folder of the player's npm package")
set(WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(ENGINE_DIR ${CMAKE_BINARY_DIR}/engine)

zephyra_folder_library(zephyra_browser backends/browser)
target_link_libraries(zephyra_browser PUBLIC zephyra_core)

add_executable(zephyra_web app/browser_main.cpp)
target_link_libraries(zephyra_web PRIVATE zephyra_browser)
# ASYNCIFY instruments only the functions of page_waits.txt, those that can be
# on the stack when the engine waits: left to itself it instruments every
# function that calls through a pointer (and every call that an exception may
# leave is one), which nearly doubles the engine's size. The list's comment
# lines are left out of the response file that emscripten reads.
set(PAGE_WAITS ${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/page_waits.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PAGE_WAITS})
file(STRINGS ${PAGE_WAITS} PAGE_WAIT_NAMES REGEX "^[^#]")
list(JOIN PAGE_WAIT_NAMES "\n" PAGE_WAIT_LINES)
file(CONFIGURE OUTPUT ${ENGINE_DIR}/page_waits.rsp CONTENT "${PAGE_WAIT_LINES}\n")
set_target_properties(zephyra_web PROPERTIES
    OUTPUT_NAME zephyra
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${ENGINE_DIR}
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/browser_page.js;${PAGE_WAITS}")
# The engine waits in page_wait, suspended by ASYNCIFY; its deepest waits (the
# stop prompt inside a pass) keep a few kilobytes of locals. One engine instance
# a player: MODULARIZE makes the loader a factory, which web/player/engine.ts
# imports (EXPORT_ES6). The player tells the loader where zephyra.wasm is, so
# the loader needs no import.meta, which a classic script cannot have.
set(ENGINE_LINK_OPTIONS
    -sMODULARIZE
    -sEXPORT_ES6
    -sUSE_ES6_IMPORT_META=0
    -sEXPORT_NAME=createZephyraModule
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH
    -sEXPORTED_RUNTIME_METHODS=FS
    --js-library ${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/browser_page.js)
target_link_options(zephyra_web PRIVATE
    -sASYNCIFY
    -sASYNCIFY_IMPORTS=page_wait
    -sASYNCIFY_ONLY=@${ENGINE_DIR}/page_waits.rsp
    -sASYNCIFY_STACK_SIZE=65536
    ${ENGINE_LINK_OPTIONS})

# The same engine without ASYNCIFY and with its functions' names, whose call
# graph scripts/list-page-waits.py reads to make page_waits.txt (not built by
# default). ASSERTIONS spares it emscripten's last pass over the module, after
# which functions called once are folded into their callers, so that its
# functions are those that ASYNCIFY sees in the engine's own link.
add_executable(zephyra_web_calls EXCLUDE_FROM_ALL app/browser_main.cpp)
target_link_libraries(zephyra_web_calls PRIVATE zephyra_browser)
set_target_properties(zephyra_web_calls PROPERTIES
    OUTPUT_NAME zephyra
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/calls)
target_link_options(zephyra_web_calls PRIVATE --profiling-funcs -sASSERTIONS ${ENGINE_LINK_OPTIONS})

# The player, the site and the npm package, from web/.
include(${WEB_DIR}/web.cmake)
