// SPDX-License-Identifier: GPL-2.0-or-later
// The player's npm package as a project takes it: what the tarball holds and
// says of itself, its types checked by tsc in a project of its own, and an app
// that imports it, built by Vite, webpack and esbuild (tests/web/bundlers, whose
// tools npm ci installs from its lockfile) and played in the browser.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {elsewhere, headlessFrame, HERE, installPackage, openPage, PACKAGES, ROOT, TSC,
        useBrowser, withinLimit} from './support.mjs';

useBrowser();

function tarball() {
  const tarballs = fs.readdirSync(PACKAGES).filter((name) => name.endsWith('.tgz'));
  assert.equal(tarballs.length, 1, `one packed package in ${PACKAGES}`);
  return path.join(PACKAGES, tarballs[0]);
}

test('the tarball holds the builds, the engine, the types, its README and its licence', () => {
  const listed = execFileSync('tar', ['tzf', tarball()], {encoding: 'utf8'}).trim().split('\n');
  assert.deepEqual(listed.map((name) => name.replace(/^package\//, '')).sort(), [
    'COPYING', 'README.md', 'api.d.ts', 'element.d.ts', 'facade.d.ts', 'package.json',
    'zephyra-global.d.ts', 'zephyra.d.ts', 'zephyra.js', 'zephyra.mjs', 'zephyra.wasm']);
  const read = (name) => execFileSync('tar', ['xzOf', tarball(), `package/${name}`], {encoding: 'utf8'});
  const manifest = JSON.parse(read('package.json'));
  assert.equal(manifest.license, 'GPL-2.0-or-later');
  assert.equal(manifest.repository, undefined, 'no home that is not real');
  assert.equal(manifest.homepage, undefined);
  assert.equal(read('COPYING'), fs.readFileSync(path.join(ROOT, 'COPYING'), 'utf8'));
  const readme = read('README.md');
  for (const part of ['## Install', '## Three ways to embed', '## Options', '## Methods',
                      '## Events', '## Bundlers', 'GPL-2.0-or-later']) {
    assert.ok(readme.includes(part), `the README has ${part}`);
  }
  // Every option, event and method of the types is in the README.
  const types = read('api.d.ts');
  const named = [...types.matchAll(/^ {4}(\w+)\??[:(<]/gm)].map((match) => match[1]);
  assert.ok(named.length > 30, `names read from the types: ${named.join()}`);
  for (const name of new Set(named)) {
    if (!['addEventListener', 'removeEventListener', 'status', 'label', 'source', 'index', 'pass',
          'name', 'length', 'message', 'host', 'ended', 'code', 'key', 'button', 'time'].includes(name)) {
      assert.ok(readme.includes(`\`${name}\``) || readme.includes(`.${name}(`), `the README names ${name}`);
    }
  }
  assert.ok(!/README that|Zephyra's README/.test(readme), 'the README stands on its own');
  // Both builds' declarations export every public type.
  const publicTypes = [...types.matchAll(/^export (?:declare )?(?:interface|type) (\w+)/gm)]
      .map((match) => match[1]);
  assert.ok(publicTypes.includes('PlayerOptions'), `public types read: ${publicTypes.join()}`);
  for (const declarations of ['zephyra.d.ts', 'zephyra-global.d.ts']) {
    const exported = read(declarations);
    for (const name of publicTypes) {
      assert.match(exported, new RegExp(`\\b${name}\\b`), `${declarations} exports ${name}`);
    }
  }
});

test('the npm package installs into a project, its types check with tsc, and it has its files', () => {
  const project = installPackage();
  const installed = path.join(project, 'node_modules/zephyra-player');
  const manifest = JSON.parse(fs.readFileSync(path.join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.exports['.'].import, './zephyra.mjs');
  assert.equal(manifest.types, './zephyra.d.ts');
  for (const file of fs.readdirSync(path.join(HERE, 'types'))) {
    fs.copyFileSync(path.join(HERE, 'types', file), path.join(project, file));
  }
  try {
    execFileSync(process.execPath, [TSC, '--noEmit', '-p', project], {stdio: 'pipe'});
  } catch (error) {
    assert.fail(`tsc found faults:\n${error.stdout}${error.stderr}`);
  }
});

const APP = path.join(HERE, 'bundlers');

// The app's output folder for a bundler, with the replay it plays beside it.
function output(bundler) {
  const folder = path.join(elsewhere, bundler);
  fs.rmSync(folder, {recursive: true, force: true});
  fs.mkdirSync(folder, {recursive: true});
  return folder;
}

function page(folder, script) {
  fs.copyFileSync(path.join(ROOT, 'examples/freehand.rep'), path.join(folder, 'freehand.rep'));
  if (script) {
    fs.writeFileSync(path.join(folder, 'index.html'),
                     fs.readFileSync(path.join(APP, 'index.html'), 'utf8')
                         .replace('/src/main.js', script));
  }
}

const BUNDLERS = {
  vite: (folder) => [['vite', 'build', '--outDir', folder], null],
  webpack: (folder) => [['webpack', '--config', 'webpack.config.js', '--output-path', folder], './app.js'],
  esbuild: (folder) => [['esbuild', 'src/esbuild-main.js', '--bundle', '--format=esm',
                         '--loader:.wasm=file', `--outfile=${path.join(folder, 'app.js')}`], './app.js'],
};

test('an app that imports the package builds and plays with Vite, webpack and esbuild', async () => {
  // The package goes into the app's node_modules as npm unpacks it.
  const installed = path.join(APP, 'node_modules/zephyra-player');
  fs.rmSync(installed, {recursive: true, force: true});
  fs.mkdirSync(installed, {recursive: true});
  execFileSync('tar', ['xzf', tarball(), '-C', installed, '--strip-components=1']);
  const expected = headlessFrame(path.join(ROOT, 'examples/freehand.rep'), 7, 290);
  for (const [bundler, command] of Object.entries(BUNDLERS)) {
    const folder = output(bundler);
    const [args, script] = command(folder);
    try {
      execFileSync(path.join(APP, 'node_modules/.bin', args[0]), args.slice(1),
                   {cwd: APP, stdio: 'pipe', env: {...process.env, NO_COLOR: '1'}});
    } catch (error) {
      assert.fail(`${bundler} failed:\n${error.stdout}${error.stderr}`);
    }
    page(folder, script);
    const files = fs.readdirSync(folder, {recursive: true}).map(String);
    assert.ok(files.some((file) => file.endsWith('.wasm')), `${bundler} wrote the engine: ${files.join()}`);
    const shown = await openPage(`/elsewhere/${bundler}/index.html`);
    await withinLimit(shown.waitForFunction(() => window.played, {timeout: 15000}), `${bundler}'s app`);
    await withinLimit(shown.evaluate(() => window.played), `${bundler}'s run`);
    assert.deepEqual(await shown.evaluate(() => window.player.pass()), 290, bundler);
    assert.deepEqual(Buffer.from(await shown.evaluate(() => Array.from(window.player.frame()))),
                     expected, `${bundler}: the headless build's frame`);
    await withinLimit(shown.evaluate(() => window.elementPlayed), `${bundler}'s element`);
    assert.deepEqual(Buffer.from(await shown.evaluate(
        () => Array.from(document.getElementById('element').player.frame()))),
                     expected, `${bundler}: the element's frame`);
    assert.deepEqual(shown.errors, [], bundler);
    await shown.close();
  }
});
