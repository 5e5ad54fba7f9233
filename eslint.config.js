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
    // Each page script declares the globals it uses (/* global … */) and reads them by name, so
    // no-undef holds it to them; window.X is only for publishing.
    files: ['ui/**/*.js'],
    rules: {
      'no-undef': 'error',
      'no-restricted-syntax': ['error', {
        selector: "MemberExpression[object.name='window'][property.name=/^(norvane\\w*|i18n|bridge|NORVANE_\\w+|CHEAT_\\w+|WHATS_NEW|whatsNewFor|openWhatsNew|renderCheatGuide)$/]:not(AssignmentExpression > MemberExpression.left)",
        message: 'Declare the global (/* global … */) and use it by name.',
      }],
    },
  },
  {
    files: ['eslint.config.js', 'tests/**/*.js', 'bench/**/*.js', 'scripts/**/*.js'],
    ignores: ['tests/e2e/fixtures/**'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
    rules,
  },
];
