// SPDX-License-Identifier: GPL-2.0-or-later
// webpack bundles the app's entry as it comes; the engine's address in the
// package is an asset it copies beside the bundle.
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export default {
  mode: 'production',
  entry: path.join(here, 'src/main.js'),
  output: {filename: 'app.js', publicPath: 'auto', clean: true},
  stats: 'errors-warnings',
  performance: {hints: false},
};
