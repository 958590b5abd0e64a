// SPDX-License-Identifier: GPL-2.0-or-later
// Vite builds index.html and what it loads; relative addresses, so that the
// output plays from any folder.
export default {base: './', logLevel: 'warn', build: {emptyOutDir: true}};
