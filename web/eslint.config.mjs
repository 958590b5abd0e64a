// SPDX-License-Identifier: GPL-2.0-or-later
// The page's import rules, as the READMEs of player/ and player/components/ give
// them, held by ESLint (scripts/test-web.sh runs it): the engine's loader only in
// the engine bridge; components draw from the player's helpers, never the core,
// the engine or the rest of the player; the site embeds the player through its
// public module, as any page would. Every import must resolve, so that no rule
// passes for want of a file to check.
import tsParser from '@typescript-eslint/parser';
import importX from 'eslint-plugin-import-x';
import {createNodeResolver} from 'eslint-plugin-import-x/node-resolver';

// Written by the build beside the engine: see src/backends/browser/README.md.
const BUILT = '^zephyra-(engine|interface)$';

export default [
  {
    files: ['player/**/*.ts', 'site/**/*.ts'],
    languageOptions: {parser: tsParser},
    plugins: {'import-x': importX},
    settings: {
      'import-x/resolver-next': [
        // The sources import each other as the .js files they become.
        createNodeResolver({extensions: ['.ts', '.js'], extensionAlias: {'.js': ['.ts', '.js']}}),
      ],
    },
    rules: {
      'import-x/no-unresolved': ['error', {ignore: [BUILT]}],
      'no-restricted-imports': ['error', {
        paths: [{name: 'zephyra-engine', message: 'The engine is reached through player/engine.ts.'}],
      }],
      'import-x/no-restricted-paths': ['error', {
        zones: [
          {
            target: './player/components',
            from: './player',
            except: ['./components', './dom.ts', './texts.ts', './keys.ts', './picture.ts',
                     './state.ts'],
            message: 'A component draws from the player\'s helpers alone (components/README.md).',
          },
          {
            target: './site',
            from: './player',
            except: ['./zephyra.ts'],
            message: 'The site embeds the player through its public module, as any page would.',
          },
        ],
      }],
    },
  },
  {
    files: ['player/engine.ts'],
    rules: {'no-restricted-imports': 'off'},
  },
];
