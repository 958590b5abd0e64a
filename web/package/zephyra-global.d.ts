// SPDX-License-Identifier: GPL-2.0-or-later
// Types of the script build (zephyra.js), which defines the one global Zephyra.
import type ZephyraModule from './zephyra.js';

export * from './zephyra.js';

declare global {
  const Zephyra: typeof ZephyraModule;
}
