// SPDX-License-Identifier: GPL-2.0-or-later
// The entry for esbuild, which does not follow new URL(..., import.meta.url):
// the engine's address comes from its file loader and goes to the wasm option.
import engine from 'zephyra-player/zephyra.wasm';

import {start} from './app.js';

void start({wasm: engine});
