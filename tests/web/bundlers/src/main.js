// SPDX-License-Identifier: GPL-2.0-or-later
// The entry for Vite and webpack, which find the engine beside the module as
// the package names it (new URL('./zephyra.wasm', import.meta.url)).
import {start} from './app.js';

void start({});
