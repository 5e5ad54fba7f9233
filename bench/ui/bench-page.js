'use strict';
// The main page for the page benchmarks: Debian's Chromium at the main window's size, the real
// ui/ files from the loopback server, a bridge that answers from a function, a returning player.
//
//   const { browser, page, context, close } = await openBenchPage({ answer, storage, avatarOrigin });
//   answer(name) -> the command's value (undefined answers null)

const { chromium } = require('playwright-core');
const { startServer } = require('../../tests/ui/server');
const { installFakeBridge } = require('../../tests/ui/fake-bridge');

const QUIET_ANSWERS = Object.freeze({
  get_keys: [{ provider: 'urchin', masked: '', status: 'NONE' }],
  get_accent: { accent: 'AQUA', custom: '#55FFFF' },
  status: { lunarInstalled: false, lunarEnabled: false, lunarRunning: false, forgeInstalled: false, gameDirs: [],
    badlionInstalled: false, oneclientInstalled: false, oneclientHas189: false, oneclientEnabled: false, oneclientRunning: false },
  startup: [], backup_list: [], get_channel: 'stable', get_auto_update: true, 'app.version': '1.0.0',
});

async function openBenchPage({ answer = () => undefined, storage = {}, avatarOrigin = null } = {}) {
  const server = await startServer();
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking'],
  });
  const close = async () => {
    await browser.close();
    await server.close();
  };
  try {
    const context = await browser.newContext({ viewport: { width: 820, height: 720 }, colorScheme: 'dark' });
    await context.exposeBinding('__benchBridge', async (_s, name, args) => {
      let value = answer(name, args);
      if (value === undefined && Object.prototype.hasOwnProperty.call(QUIET_ANSWERS, name)) value = QUIET_ANSWERS[name];
      return { ok: true, value: value === undefined ? null : value };
    });
    await context.addInitScript(`(${installFakeBridge.toString()})("__benchBridge");`);
    const seed = { 'norvane.reduceMotion': '1', 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '9.9.9', ...storage };
    await context.addInitScript((s) => {
      try {
        for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
      } catch (e) { /* first load */ }
    }, seed);
    const page = await context.newPage();
    page.on('crash', () => console.error('page crashed'));
    page.on('pageerror', (e) => console.error('page error', e));
    await page.goto(server.origin + '/index.html');
    await page.waitForFunction(() => window.norvaneLive && window.norvaneGames && window.norvane);
    // Faces would go to the outside service; a loopback address keeps the run on this machine.
    await page.evaluate((origin) => {
      const meta = document.createElement('meta');
      meta.name = 'norvane-avatar';
      meta.content = origin || location.origin;
      document.head.append(meta);
    }, avatarOrigin);
    return { browser, context, page, close };
  } catch (e) {
    await close();
    throw e;
  }
}

module.exports = { openBenchPage };
