'use strict';
// The app started through WebKitWebDriver, for tests that work inside its pages: invoke
// commands, read page state, click page elements. Reusable by any end-to-end test:
//
//   const app = await drivenApp({ pages: 'probe' });   // or {} for the real built-in pages
//   await app.click('[data-window="close"]');
//   assert.equal(await app.exitStatus(), 0);
//   await app.stop();
const fs = require('node:fs');
const path = require('node:path');
const { Driver } = require('./webdriver');
const { testBinary, fixtures, userFolders, waitFor } = require('./app');

async function drivenApp({ pages, args = [], folders } = {}) {
  const user = folders || userFolders();
  const env = { ...user.env };
  if (pages) env.NORVANE_E2E_PAGES = path.join(fixtures, pages);
  const statusFile = path.join(user.home, 'exit-status');
  env.NORVANE_E2E_APP = testBinary;
  env.NORVANE_E2E_STATUS = statusFile;
  const driver = await Driver.start(env);
  let session;
  try {
    session = await driver.session(path.join(__dirname, 'record-exit.sh'), args);
  } catch (e) {
    driver.stop();
    throw e;
  }
  return {
    user,
    env,
    session,
    // Runs a function body in the main page and answers its return value.
    execute: (script, scriptArgs) => session.execute(script, scriptArgs),
    // window.bridge.invoke from the page: {ok: true, value} or {ok: false, error}.
    invoke: (command, commandArgs) => session.invoke(command, commandArgs),
    // window.bridge.app.version() from the page.
    executeAsyncVersion: () => session.executeAsync(
      'const done = arguments[0]; window.bridge.app.version().then(done, (e) => done("failed: " + e));'),
    async click(css) {
      const id = await session.find(css);
      await session.click(id);
    },
    // Resolves with the app's exit status once it has ended.
    async exitStatus(timeout = 60000) {
      const text = await waitFor(() => fs.existsSync(statusFile) && fs.readFileSync(statusFile, 'utf8'),
        { timeout, what: 'the app to end' });
      return Number(text.trim());
    },
    async stop() {
      await session.end();
      driver.stop();
    },
  };
}

module.exports = { drivenApp };
