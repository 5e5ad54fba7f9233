'use strict';
// The opening animation: the window is shown, the splash always goes away (played, skipped by
// a key or a press, failed, or after 6 s), and with animations off there is no splash at all.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner } = require('./harness');

// A returning player: the first-start guides stay closed and out of the way.
const withPage = pageRunner({ returning: true });

function frameState(page) {
  return page.evaluate(() => ({
    splash: !!document.querySelector('.splash'),
    brandHidden: document.querySelector('.brand .wordmark').classList.contains('intro-hidden'),
    reduce: document.documentElement.classList.contains('reduce-motion'),
  }));
}

test('animations off: no splash, the brand wordmark at once, and the window is shown', async () => {
  await withPage({ storage: { 'norvane.reduceMotion': '1' }, waitUntil: 'domcontentloaded' }, async (p) => {
    await p.page.waitForFunction(() => window.norvaneIntro);
    await p.page.evaluate(() => window.norvaneIntro.done);
    assert.deepEqual(await frameState(p.page), { splash: false, brandHidden: false, reduce: true });
    await p.waitForCall('window.show');
    assert.equal(p.callsOf('window.show').length, 1);
  });
});

test('the whole sequence ends with the wordmark in the sidebar and the page usable', async () => {
  await withPage({ motion: true, clock: true, storage: { 'norvane.reduceMotion': '0' }, waitUntil: 'domcontentloaded' }, async (p) => {
    await p.page.waitForFunction(() => Number((document.querySelector('.splash-art .cells') || {dataset: {}}).dataset.cells) > 100);
    const during = await frameState(p.page);
    assert.deepEqual(during, { splash: true, brandHidden: true, reduce: false });
    // The flight starts 1 s after the last square lands (under 1 s) and ends 660 ms later.
    await p.page.clock.runFor(1900);
    assert.equal((await frameState(p.page)).splash, true);
    await p.page.clock.runFor(1500);
    assert.deepEqual(await frameState(p.page), { splash: false, brandHidden: false, reduce: false });
    await p.waitForCall('window.show');
    await p.page.click('[data-nav="settings"]');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'settings');
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('a key press or a pointer press on the splash ends the animation at once', async () => {
  const skips = [
    { label: 'key', act: (page) => page.keyboard.press('Space') },
    { label: 'press', act: (page) => page.mouse.click(410, 360) },
  ];
  for (const s of skips) {
    await withPage({ motion: true, clock: true, waitUntil: 'domcontentloaded' }, async (p) => {
      await p.page.waitForFunction(() => Number((document.querySelector('.splash-art .cells') || {dataset: {}}).dataset.cells) > 100);
      await s.act(p.page);
      assert.deepEqual(await frameState(p.page), { splash: false, brandHidden: false, reduce: false }, s.label);
      await p.page.click('[data-nav="look"]');
      assert.equal(await p.page.evaluate(() => window.norvane.view), 'look', s.label);
    });
  }
});

test('a key press during the flight leaves each element one settling motion, not two', async () => {
  await withPage({ motion: true, clock: true, waitUntil: 'domcontentloaded' }, async (p) => {
    await p.page.waitForFunction(() => Number((document.querySelector('.splash-art .cells') || {dataset: {}}).dataset.cells) > 100);
    // The flight (and the page settling with its 260 ms delay) has begun, the splash is still up.
    await p.page.clock.runFor(2000);
    assert.equal((await frameState(p.page)).splash, true);
    await p.page.keyboard.press('Space');
    assert.equal((await frameState(p.page)).splash, false);
    const doubled = await p.page.evaluate(() => {
      const per = new Map();
      for (const a of document.getAnimations()) {
        const el = a.effect && a.effect.target;
        if (el && a.playState !== 'finished') per.set(el, (per.get(el) || 0) + 1);
      }
      return Array.from(per).filter(([, n]) => n > 1).map(([el]) => el.className || el.tagName);
    });
    assert.deepEqual(doubled, []);
  });
});

test('the splash never stays longer than 6 s', async () => {
  // A picture whose last square would land after 6 s.
  const slow = "window.NORVANE_WORDMARK = '<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 700 15\">"
    + "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#aaffff\"/><rect x=\"699\" y=\"14\" width=\"1\" height=\"1\" fill=\"#aaffff\"/></svg>';"
    + "window.NORVANE_MARK = '<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 13 15\"></svg>';";
  await withPage({ motion: true, clock: true, waitUntil: 'domcontentloaded', files: { '/logo-data.js': slow } }, async (p) => {
    await p.page.waitForFunction(() => Number((document.querySelector('.splash-art .cells') || {dataset: {}}).dataset.cells) === 2);
    await p.page.clock.runFor(5900);
    assert.equal((await frameState(p.page)).splash, true);
    await p.page.clock.runFor(200);
    assert.deepEqual(await frameState(p.page), { splash: false, brandHidden: false, reduce: false });
  });
});

test('without the wordmark data the splash goes at once and the page settles', async () => {
  await withPage({ motion: true, waitUntil: 'domcontentloaded', files: { '/logo-data.js': null } }, async (p) => {
    await p.page.waitForFunction(() => window.norvaneIntro);
    await p.page.evaluate(() => window.norvaneIntro.done);
    assert.deepEqual(await frameState(p.page), { splash: false, brandHidden: false, reduce: false });
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('empty or missing guide scripts do not stop the page', async () => {
  const variants = [
    { '/whatsnew.js': '', '/cheats.js': '', '/tutorial.js': '' },
    { '/whatsnew.js': null, '/cheats.js': null, '/tutorial.js': null },
  ];
  for (const files of variants) {
    await withPage({ motion: true, files }, async (p) => {
      await p.settled();
      await p.page.click('[data-nav="games"]');
      assert.equal(await p.page.evaluate(() => window.norvane.view), 'games');
      assert.deepEqual(p.errors.map(String), []);
    });
  }
});

test('the window is shown once also when a hidden window gets no animation frames', async () => {
  for (const motion of [true, false]) {
    const init = () => { window.requestAnimationFrame = () => 0; };
    await withPage({ motion, init }, async (p) => {
      await p.waitForCall('window.show');
      await p.page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
      assert.equal(p.callsOf('window.show').length, 1, `motion ${motion}`);
    });
  }
});

test('the show request is the first call to the app, before the start-up commands', async () => {
  for (const motion of [true, false]) {
    await withPage({ motion }, async (p) => {
      await p.waitForCall('status');
      const names = p.calls.map((c) => c.cmd).filter((n) => n !== 'bridge.listen');
      assert.equal(names[0], 'window.show', `motion ${motion}: ${names.slice(0, 4).join(', ')}`);
      assert.ok(names.length > 2, `motion ${motion}`);
    });
  }
});

test('the squares land on the canvas in their colours, whole, before the flight', async () => {
  await withPage({ motion: true, clock: true, waitUntil: 'domcontentloaded' }, async (p) => {
    await p.page.waitForFunction(() => Number((document.querySelector('.splash-art .cells') || { dataset: {} }).dataset.cells) > 100);
    const paint = () => p.page.evaluate(() => {
      const c = document.querySelector('.splash-art .cells');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let solid = 0;
      let partial = 0;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4) {
        if (data[i + 3] === 255) { solid++; colours.add(data[i] + ',' + data[i + 1] + ',' + data[i + 2]); } else if (data[i + 3] > 0) partial++;
      }
      const scale = c.width / parseFloat(c.style.width);
      return { solid, partial, colours: colours.size, cells: Number(c.dataset.cells), scale };
    });
    const early = await paint();
    assert.equal(early.solid, 0);
    // Every square has landed 1.5 s in; the flight starts about 1.9 s in.
    await p.page.clock.runFor(1600);
    const landed = await paint();
    // 290 px over 58 columns: 5 x 5 px a square, with nothing half-drawn left over.
    assert.equal(landed.solid, landed.cells * 25 * landed.scale * landed.scale);
    assert.equal(landed.partial, 0);
    assert.ok(landed.colours >= 3, `${landed.colours} colours`);
  });
});
