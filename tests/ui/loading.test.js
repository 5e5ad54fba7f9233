'use strict';
// How the main page loads its scripts: the first view's before the first paint, the pages not
// shown first and the guides once the window is on screen, and every page script working
// whatever the order of the scripts it does not use.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, DEFAULT_STATUS } = require('./harness');
const { PAGE_SCRIPTS, withLaterOrder } = require('./page-scripts');

const withPage = pageRunner({ returning: true });

const LATER = PAGE_SCRIPTS.later;

// Notes when, in which document state and after how many drawn frames the page asks for its
// window.
function watchShow() {
  let frames = 0;
  const count = () => { frames += 1; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  const real = window.bridge;
  window.bridge = Object.freeze({
    ...real,
    window: Object.freeze({
      ...real.window,
      show() {
        if (window.__showAsked === undefined) window.__showAsked = { at: performance.now(), state: document.readyState, frames };
        return real.window.show();
      },
    }),
  });
}

test('the guides and the pages not shown first are fetched only after the show request', async () => {
  for (const motion of [false, true]) {
    await withPage({ motion, init: watchShow }, async (p) => {
      const timing = await p.page.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        const fetched = {};
        for (const r of performance.getEntriesByType('resource')) {
          const name = new URL(r.name).pathname.slice(1);
          if (name.endsWith('.js')) fetched[name] = r.startTime;
        }
        return { ready: nav.domContentLoadedEventStart, fetched, show: window.__showAsked };
      });
      // With the opening animation, the dark splash is all there is to see: the window is asked
      // for at once, while the page is still being read. Without it, once a frame of the styled
      // page was drawn, or the document is ready.
      if (motion) assert.deepEqual([timing.show.state, timing.show.frames], ['loading', 0]);
      else assert.ok(timing.show.frames >= 1 || timing.show.state !== 'loading', JSON.stringify(timing.show));
      for (const src of LATER) {
        assert.ok(src in timing.fetched, `${src} is loaded`);
        assert.ok(timing.fetched[src] >= timing.ready, `motion ${motion}: ${src} fetched before the document was ready`);
        assert.ok(timing.fetched[src] > timing.show.at, `motion ${motion}: ${src} fetched before the show request`);
      }
      for (const src of ['i18n.js', 'main.js', 'home.js', 'intro.js']) {
        assert.ok(timing.fetched[src] < timing.ready, `${src} is part of the first view`);
      }
      // The show request goes out when the document is ready, before any of them runs.
      const names = p.calls.map((c) => c.cmd).filter((n) => n !== 'bridge.listen');
      assert.equal(names[0], 'window.show');
      assert.deepEqual(p.errors.map(String), []);
    });
  }
});

test('the later scripts wait for the window to be on screen, unless the player opens a page first', async () => {
  // From the server's log: paused time pauses the page's performance timeline too.
  const fetched = (p) => p.requests.map((r) => r.replace(/^\//, ''));
  // Paused time: no frame is drawn and no timer fires until the test runs it forward.
  await withPage({ clock: true, waitUntil: 'domcontentloaded' }, async (p) => {
    await p.page.evaluate(() => window.norvane.showWindow());
    assert.deepEqual(fetched(p).filter((src) => LATER.includes(src)), [], 'none before a frame was drawn');
    await p.page.clock.runFor(100);
    await p.page.evaluate(() => window.norvane.loaded);
    const after = fetched(p);
    assert.deepEqual(LATER.filter((src) => !after.includes(src)), [], 'all once the window was drawn');
  });
  await withPage({ clock: true, waitUntil: 'domcontentloaded' }, async (p) => {
    // Opened before any frame: its script comes at once.
    await p.page.click('[data-nav="settings"]');
    await p.page.evaluate(() => window.norvane.loaded);
    assert.equal(await p.page.$$eval('#language option', (o) => o.length), 8);
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('every page works whatever the order of the scripts it does not use', async () => {
  // tab.js draws for the Live lobby and Games, so it stays before them; nothing else is kept.
  const orders = {
    'as served': LATER,
    // The guides first, then the pages from the last.
    reversed: ['tab.js', ...LATER.filter((s) => s !== 'tab.js').reverse()],
    'by name': ['tab.js', ...LATER.filter((s) => s !== 'tab.js').sort()],
  };
  const answers = {
    status: { ...DEFAULT_STATUS, lunarInstalled: true },
    get_keys: [{ provider: 'urchin', masked: 'abcd…wxyz', status: 'OK' }],
    get_auto_update: false,
    live_lobby: JSON.stringify({ at: Date.now() + 60000, mode: 'Solo', players: [{ name: 'Steve', fkdr: 1.5 }, { name: 'Alex' }] }),
    local_games: JSON.stringify([{ at: 1700000000000, won: true, map: 'Lighthouse', server: 'hypixel' }]),
  };
  for (const [name, order] of Object.entries(orders)) {
    assert.deepEqual([...order].sort(), [...LATER].sort(), name);
    await withPage({ answers, files: { '/index.html': withLaterOrder(order) } }, async (p) => {
      const page = p.page;
      await page.waitForFunction(() => document.querySelector('#tile-urchin-text').textContent !== '');
      const home = await page.evaluate(() => ({
        card: document.querySelector('#lunar .pill').dataset.state,
        tile: document.querySelector('#tile-lunar .pill').dataset.state,
        tags: document.querySelector('#tile-urchin .pill').dataset.state,
        dot: document.getElementById('setup-dot').hidden,
      }));
      assert.deepEqual(home, { card: 'ready', tile: 'ready', tags: 'on', dot: false }, name);
      await page.click('[data-nav="settings"]');
      assert.equal(await page.$$eval('#language option', (o) => o.length), 8, name);
      assert.equal(await page.isChecked('#auto-update'), false, name);
      await page.click('#tutorial-open');
      assert.equal(await page.isHidden('#tutorial'), false, name);
      await page.click('#tutorial-skip');
      await page.click('#whatsnew-open');
      assert.equal(await page.textContent('#whatsnew-title'), "What's new in 1.1.3", name);
      await page.click('#whatsnew-ok');
      await page.click('[data-nav="tags"]');
      assert.equal(await page.$$eval('#cheat-guide details.cheat', (d) => d.length), 44, name);
      await page.click('[data-nav="look"]');
      assert.equal(await page.$$eval('#colour-chips .colour-chip', (c) => c.length), 11, name);
      await page.click('[data-nav="commands"]');
      assert.equal(await page.$$eval('#cmd-list .cmd-row', (r) => r.length), 9, name);
      await page.click('[data-nav="live"]');
      await page.waitForFunction(() => /2/.test(document.getElementById('live-status').textContent));
      assert.equal(await page.$$eval('#live-plain tbody tr', (r) => r.length), 2, name);
      await page.click('[data-nav="games"]');
      await page.waitForFunction(() => document.querySelectorAll('#games-list details.game').length === 1);
      // The faces come from an outside service the test does not serve.
      assert.deepEqual(p.errors.map(String).filter((e) => !/Loading the image/.test(e)), [], name);
    });
  }
});
