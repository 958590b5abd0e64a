// SPDX-License-Identifier: GPL-2.0-or-later
// The entry for esbuild, which does not follow new URL(..., import.meta.url):
// the engine's address comes from its file loader, and useEngine tells it to
// every player of the page, made by create() or by the element.
import {useEngine} from 'zephyra-player';
import engine from 'zephyra-player/zephyra.wasm';

import {start} from './app.js';

useEngine(engine);
void start({});
