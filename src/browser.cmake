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

# What the engine and the page share is one table (backends/browser/
# page_interface.h), which a build tool writes out for both sides: the page's
# module 'zephyra-interface' (the constants) with its types and the types of the
# engine's loader, the list of functions the engine exports, and the entry
# points' declarations, which browser_entry.cpp's definitions must match. The
# tool is built by emscripten too and runs under node (the toolchain's emulator).
set(INTERFACE_DIR ${CMAKE_BINARY_DIR}/interface)
set(PAGE_INTERFACE_MODULE ${INTERFACE_DIR}/zephyra-interface.js)
set(PAGE_INTERFACE_TYPES ${INTERFACE_DIR}/zephyra-interface.d.ts)
set(PAGE_EXPORTS ${INTERFACE_DIR}/exported_functions.txt)
set(PAGE_ENTRIES_HEADER ${INTERFACE_DIR}/backends/browser/page_entries.h)
add_executable(write_page_interface app/write_page_interface.cpp)
target_include_directories(write_page_interface PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# Node has fetch(), which this emscripten would take to read the tool's own
# .wasm; compiled at once, the tool reads it from the disk.
target_link_options(write_page_interface PRIVATE -sNODERAWFS -sENVIRONMENT=node
                    -sWASM_ASYNC_COMPILATION=0)
add_custom_command(
  OUTPUT ${PAGE_INTERFACE_MODULE} ${PAGE_INTERFACE_TYPES} ${PAGE_EXPORTS} ${PAGE_ENTRIES_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${INTERFACE_DIR}/backends/browser
  COMMAND write_page_interface ${PAGE_INTERFACE_MODULE} ${PAGE_INTERFACE_TYPES} ${PAGE_EXPORTS}
          ${PAGE_ENTRIES_HEADER}
  DEPENDS write_page_interface
  COMMENT "Writing the engine's and the page's interface"
  VERBATIM)
add_custom_target(zephyra_page_interface
  DEPENDS ${PAGE_INTERFACE_MODULE} ${PAGE_INTERFACE_TYPES} ${PAGE_EXPORTS} ${PAGE_ENTRIES_HEADER})
add_dependencies(zephyra_browser zephyra_page_interface)
target_include_directories(zephyra_browser PRIVATE ${INTERFACE_DIR})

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
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/backends/browser/browser_page.js;${PAGE_WAITS};${PAGE_EXPORTS}")
# The engine waits in page_wait, suspended by ASYNCIFY; its deepest waits (the
# stop prompt inside a pass) keep a few kilobytes of locals. One engine instance
# a player: MODULARIZE makes the loader a factory, which web/player/engine.ts
# imports (EXPORT_ES6). The player tells the loader where zephyra.wasm is, so
# the loader needs no import.meta, which a classic script cannot have. The page
# hands a replay's bytes to the engine (zephyra_replay_buffer), which opens no
# file: without emscripten's file system the loader is a third of its size.
set(ENGINE_LINK_OPTIONS
    -sMODULARIZE
    -sEXPORT_ES6
    -sUSE_ES6_IMPORT_META=0
    -sEXPORT_NAME=createZephyraModule
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH
    -sFILESYSTEM=0
    -sEXPORTED_FUNCTIONS=@${PAGE_EXPORTS}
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
