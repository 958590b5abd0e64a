# SPDX-License-Identifier: GPL-2.0-or-later
# The player and the site, from web/ (included by src/browser.cmake, which links
# the engine and its loader into ENGINE_DIR). TypeScript checks the sources and
# writes the player's declarations; esbuild bundles the player with the
# engine's loader into its two builds, zephyra.mjs (an ES module that defines no
# global) and zephyra.js (a classic script that defines the global Zephyra), the
# site's script with the player, and the script of a gallery's replay pages. The site goes into ZEPHYRA_SITE_DIR with the
# example replays; the player's npm package is packed into ZEPHYRA_PACKAGE_DIR.
#
# The tools are those of web/node_modules when it is there (the versions that
# web/package-lock.json pins; scripts/setup.sh runs `npm ci` in web/), else those
# on PATH: Debian's esbuild and node-typescript build the same sources offline.
# Once found, each is kept in its cache variable; set it to use another.
find_program(ZEPHYRA_ESBUILD esbuild HINTS ${WEB_DIR}/node_modules/.bin REQUIRED
             DOC "esbuild, which bundles the player and the site (web/node_modules', else PATH's)")
find_program(ZEPHYRA_TSC tsc HINTS ${WEB_DIR}/node_modules/.bin REQUIRED
             DOC "TypeScript's tsc, which checks the sources and writes the player's declarations")
# A distribution's build has no npm, and leaves the npm package out.
option(ZEPHYRA_PLAYER_PACKAGE "Pack the player's npm package (needs npm)" ON)
if(ZEPHYRA_PLAYER_PACKAGE)
  find_program(NPM npm REQUIRED)
endif()

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/player/*.ts ${WEB_DIR}/site/*.ts)
set(TYPES_DIR ${ENGINE_DIR}/types)
set(NOTICE "/* Zephyra's player for web pages, version ${PROJECT_VERSION}. */")
# What every bundle shares; the engine's loader is imported as 'zephyra-engine',
# the constants it shares with the page (src/browser.cmake writes them from the
# engine's table) as 'zephyra-interface'.
set(BUNDLE_OPTIONS --bundle --minify --target=es2020 --log-level=warning
    --tsconfig=${WEB_DIR}/tsconfig.json "--define:ZEPHYRA_VERSION=\"${PROJECT_VERSION}\""
    --alias:zephyra-engine=${ENGINE_DIR}/zephyra.js
    --alias:zephyra-interface=${PAGE_INTERFACE_MODULE})

# TypeScript reads the types of both from the declarations written with them:
# the checks run with web/tsconfig.json and the unit tests' tsconfig.json, each
# extended here by those declarations.
set(WEB_TSCONFIG ${INTERFACE_DIR}/tsconfig.json)
file(CONFIGURE OUTPUT ${WEB_TSCONFIG} @ONLY CONTENT [[{
  "extends": "@WEB_DIR@/tsconfig.json",
  "include": ["@WEB_DIR@/player", "@WEB_DIR@/site", "@PAGE_INTERFACE_TYPES@"]
}
]])
set(UNIT_DIR ${PROJECT_SOURCE_DIR}/tests/web/unit)
file(CONFIGURE OUTPUT ${INTERFACE_DIR}/tsconfig.unit.json @ONLY CONTENT [[{
  "extends": "@UNIT_DIR@/tsconfig.json",
  "include": ["@UNIT_DIR@/*.ts", "@PAGE_INTERFACE_TYPES@"]
}
]])

# The check fails the build on any fault; the declarations it writes are the
# npm package's types (those of the player's public face, which the package lists).
set(PACKAGE_TYPES zephyra.d.ts zephyra-global.d.ts facade.d.ts element.d.ts api.d.ts)
list(TRANSFORM PACKAGE_TYPES PREPEND ${TYPES_DIR}/player/ OUTPUT_VARIABLE PACKAGE_TYPE_FILES)
add_custom_command(
  OUTPUT ${PACKAGE_TYPE_FILES}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TYPES_DIR}
  COMMAND ${ZEPHYRA_TSC} -p ${WEB_TSCONFIG} --outDir ${TYPES_DIR}
  DEPENDS ${WEB_SOURCES} ${WEB_DIR}/tsconfig.json ${PAGE_INTERFACE_TYPES}
  COMMENT "Checking the player's and the site's TypeScript")

set(PLAYER_BUILDS ${ZEPHYRA_SITE_DIR}/zephyra.mjs ${ZEPHYRA_SITE_DIR}/zephyra.js)
add_custom_command(
  OUTPUT ${PLAYER_BUILDS} ${ZEPHYRA_SITE_DIR}/site.js ${ZEPHYRA_SITE_DIR}/gallery.js
         ${ZEPHYRA_SITE_DIR}/zephyra.wasm
  COMMAND ${ZEPHYRA_ESBUILD} ${WEB_DIR}/player/zephyra.ts ${BUNDLE_OPTIONS} --format=esm
          "--banner:js=${NOTICE}" --outfile=${ZEPHYRA_SITE_DIR}/zephyra.mjs
  COMMAND ${ZEPHYRA_ESBUILD} ${WEB_DIR}/player/zephyra-global.ts ${BUNDLE_OPTIONS} --format=iife
          "--banner:js=${NOTICE}" --outfile=${ZEPHYRA_SITE_DIR}/zephyra.js
  COMMAND ${ZEPHYRA_ESBUILD} ${WEB_DIR}/site/site.ts ${BUNDLE_OPTIONS} --format=esm
          --outfile=${ZEPHYRA_SITE_DIR}/site.js
  COMMAND ${ZEPHYRA_ESBUILD} ${WEB_DIR}/site/gallery.ts ${BUNDLE_OPTIONS} --format=esm
          --outfile=${ZEPHYRA_SITE_DIR}/gallery.js
  COMMAND ${CMAKE_COMMAND} -E copy ${ENGINE_DIR}/zephyra.wasm ${ZEPHYRA_SITE_DIR}/zephyra.wasm
  DEPENDS zephyra_web ${WEB_SOURCES} ${PACKAGE_TYPE_FILES} ${PAGE_INTERFACE_MODULE}
  COMMENT "Bundling the player's module and script builds and the site's script"
  VERBATIM)

# The npm package of the player (not published): both builds, the engine, the
# declarations, its README and the licence, packed by npm into ZEPHYRA_PACKAGE_DIR.
set(PACKAGE_DIR ${ENGINE_DIR}/zephyra-player)
configure_file(${WEB_DIR}/package/package.json.in ${ENGINE_DIR}/package.json @ONLY)
set(PACKAGE_TARBALL ${ZEPHYRA_PACKAGE_DIR}/zephyra-player-${PROJECT_VERSION}.tgz)
add_custom_command(
  OUTPUT ${PACKAGE_TARBALL}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR} ${ZEPHYRA_PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PLAYER_BUILDS} ${ZEPHYRA_SITE_DIR}/zephyra.wasm
          ${PACKAGE_TYPE_FILES} ${WEB_DIR}/package/README.md ${ENGINE_DIR}/package.json
          ${PROJECT_SOURCE_DIR}/COPYING ${PACKAGE_DIR}
  COMMAND ${NPM} pack --silent --pack-destination ${ZEPHYRA_PACKAGE_DIR} ./zephyra-player
  WORKING_DIRECTORY ${ENGINE_DIR}
  DEPENDS ${PLAYER_BUILDS} ${PACKAGE_TYPE_FILES} ${WEB_DIR}/package/README.md
          ${ENGINE_DIR}/package.json ${PROJECT_SOURCE_DIR}/COPYING
  COMMENT "Packing the player's npm package")
add_custom_target(zephyra_player_builds ALL DEPENDS ${PLAYER_BUILDS})
add_dependencies(zephyra_player_builds zephyra_page_interface)
if(ZEPHYRA_PLAYER_PACKAGE)
  add_custom_target(zephyra_player_package ALL DEPENDS ${PACKAGE_TARBALL})
  # The builds and the declarations are made by zephyra_player_builds alone:
  # each target that lists a rule's outputs gets the rule, and two copies run at
  # once would write the same files.
  add_dependencies(zephyra_player_package zephyra_player_builds)
endif()

# The unit tests of the player's pure modules (tests/web/unit), bundled for
# node's test runner by the same esbuild; scripts/test-web.sh builds and runs them.
file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/unit/*.test.ts)
add_custom_target(zephyra_web_unit_tests
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/unit
  COMMAND ${ZEPHYRA_ESBUILD} ${UNIT_TESTS} ${BUNDLE_OPTIONS} --platform=node --format=esm
          --outdir=${CMAKE_BINARY_DIR}/unit --out-extension:.js=.mjs
  COMMENT "Bundling the player's unit tests"
  VERBATIM)
add_dependencies(zephyra_web_unit_tests zephyra_page_interface)

# The site: the page, its styles and the example replays, which the page lists
# with the descriptions of examples/README.md and their previews (which the
# site's script loads once the player shows its first picture, so that they do
# not hold up the replay's fetch).
file(STRINGS ${PROJECT_SOURCE_DIR}/examples/README.md EXAMPLE_ROWS REGEX "^\\| `[^`]+\\.rep` \\|")
set(EXAMPLES "")
foreach(row IN LISTS EXAMPLE_ROWS)
  string(REGEX REPLACE "^\\| `([^`]+)` \\| (.*) \\|$" "\\1" name "${row}")
  string(REGEX REPLACE "^\\| `([^`]+)` \\| (.*) \\|$" "\\2" text "${row}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REGEX REPLACE "`([^`]+)`" "<code>\\1</code>" text "${text}")
  string(REGEX REPLACE "\\.rep$" ".png" preview "${name}")
  string(APPEND EXAMPLES
         "        <li><a href=\"?replay=examples/${name}\"><img data-src=\"previews/${preview}\" alt=\"\" "
         "width=\"192\" height=\"144\" loading=\"lazy\">${name}</a> ${text}</li>\n")
  configure_file(${PROJECT_SOURCE_DIR}/examples/${name} ${ZEPHYRA_SITE_DIR}/examples/${name} COPYONLY)
  configure_file(${PROJECT_SOURCE_DIR}/examples/previews/${preview}
                 ${ZEPHYRA_SITE_DIR}/previews/${preview} COPYONLY)
endforeach()
configure_file(${WEB_DIR}/site/index.html ${ZEPHYRA_SITE_DIR}/index.html @ONLY)
configure_file(${WEB_DIR}/site/site.css ${ZEPHYRA_SITE_DIR}/site.css COPYONLY)
