'use strict';
// Lint for the built-in pages (classic browser scripts sharing state through window.*) and for the
// JavaScript tests and benchmarks (Node, with callbacks that run inside the page).
const js = require('@eslint/js');
const globals = require('globals');

const rules = {
  // Unused catch bindings are harmless; a leading underscore marks an argument kept for its position.
  'no-unused-vars': ['error', { caughtErrors: 'none', argsIgnorePattern: '^_' }],
};

module.exports = [
  { ignores: ['node_modules/', 'build*/', 'ui/fonts/'] },
  js.configs.recommended,
  {
    files: ['ui/**/*.js', 'app/shell/bridge.js', 'tests/e2e/fixtures/**/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
    rules,
  },
  {
    files: ['eslint.config.js', 'tests/**/*.js', 'bench/**/*.js', 'scripts/**/*.js'],
    ignores: ['tests/e2e/fixtures/**'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
    rules,
  },
];
