# SPDX-License-Identifier: GPL-2.0-or-later
# Assembles the player's two builds from one source (cmake -P): the engine's
# loader as emscripten wrote it (LOADER, less the lines with which it would
# export itself to other module systems) and the player (BODY, web/player.js with
# its comments and spaces taken out) make zephyra.js, a classic script that
# defines the one global Zephyra, and zephyra.mjs, an ES module that defines
# none. Each tells the player where it was loaded from (SCRIPT_URL), so that
# zephyra.wasm is found beside it. OUT_DIR and VERSION name the folder and the
# version.
file(READ "${LOADER}" loader)
string(FIND "${loader}" "\nif (typeof exports === 'object' && typeof module === 'object')" umd)
if(umd GREATER -1)
  string(SUBSTRING "${loader}" 0 ${umd} loader)
endif()
file(READ "${BODY}" body)
set(notice "/* Zephyra's player for web pages, version ${VERSION}. */\n")
set(version "const VERSION=\"${VERSION}\";\n")
file(WRITE "${OUT_DIR}/zephyra.js"
     "${notice}(function(){\"use strict\";\n"
     "const SCRIPT_URL=document.currentScript&&document.currentScript.src||document.baseURI;\n"
     "${version}${loader}\n${body}\nwindow.Zephyra=ZEPHYRA;\n})();\n")
file(WRITE "${OUT_DIR}/zephyra.mjs"
     "${notice}const SCRIPT_URL=import.meta.url;\n${version}${loader}\n${body}\n"
     "export {create,ZephyraPlayerElement,VERSION as version};\nexport default ZEPHYRA;\n")
