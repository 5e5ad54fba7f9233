'use strict';
// Screenshots of the main window and the overlay for a person to look at (build-ui-shots/),
// with checks on what a screenshot would show wrong: cut labels, things outside the window.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { openPage } = require('./harness');

const LANGS = ['en', 'fr', 'es', 'de', 'pt', 'ko', 'ja', 'zh'];

async function cutLabels(page) {
  return page.$$eval('.rail .label, .account-name, .account-sub, .discord span', (els) => els
    .filter((e) => e.scrollWidth > e.clientWidth + 1)
    .map((e) => e.textContent));
}

test('main window in every language: sidebar labels fit, shots for English and Japanese', async () => {
  for (const lang of LANGS) {
    const p = await openPage({ returning: true, storage: { 'norvane.lang': lang }, answers: { 'app.version': '1.0.0' } });
    try {
      assert.equal(await p.page.evaluate(() => document.documentElement.lang), lang);
      assert.deepEqual(await cutLabels(p.page), [], lang);
      if (lang === 'en' || lang === 'ja') {
        await p.page.evaluate(() => {
          window.norvane.toast(window.norvane.tr('navSettings'), 'ok');
          window.norvane.error('cannot find Lunar Client on this system');
        });
        await p.page.evaluate(() => document.fonts.ready);
        const file = await p.screenshot(`main-${lang}.png`);
        assert.ok(fs.statSync(file).size > 1000);
      }
    } finally {
      await p.close();
    }
  }
});

test('main window at its minimum size keeps the frame inside the window', async () => {
  const p = await openPage({ returning: true, viewport: { width: 640, height: 600 } });
  try {
    const box = await p.page.evaluate(() => {
      const r = (sel) => document.querySelector(sel).getBoundingClientRect();
      return { close: r('[data-window="close"]').right, foot: r('.rail-foot').bottom, w: innerWidth, h: innerHeight };
    });
    assert.ok(box.close <= box.w, 'close button inside');
    assert.ok(box.foot <= box.h, 'sidebar foot inside');
    await p.screenshot('main-min.png');
  } finally {
    await p.close();
  }
});

test('overlay over a dark game background', async () => {
  const rows = [
    { name: 'Technoblade', status: 'ok', star: 1450, fkdr: 12.4, wlr: 6.1, winstreak: 58, finals: 123456, wins: 23456, rank: 'MVP++', cheater: null, me: false },
    { name: 'You', status: 'ok', star: 312, fkdr: 2.5, wlr: 1.2, winstreak: 4, finals: 4200, wins: 900, rank: 'MVP+', cheater: null, me: true },
    { name: 'Builder_42', status: 'ok', star: 905, fkdr: 4.02, wlr: 0.7, winstreak: null, finals: 9000, wins: 1200, rank: 'VIP', cheater: 'blatant', me: false },
    { name: 'Shadow', status: 'nick', star: 0, fkdr: 0, wlr: 0, winstreak: 0, finals: 0, wins: 0, rank: null, cheater: null, me: false },
    { name: 'Loading_Guy', status: 'loading', star: 0, fkdr: 0, wlr: 0, winstreak: 0, finals: 0, wins: 0, rank: null, cheater: null, me: false },
  ];
  const p = await openPage({
    path: '/overlay.html',
    viewport: { width: 900, height: 520 },
    answers: { overlay_snapshot: { rows, hiddenNames: true, logFound: true } },
  });
  try {
    await p.page.waitForFunction(() => !document.getElementById('panel').hidden);
    // Stand-in for the game behind the transparent window.
    await p.page.evaluate(() => {
      document.documentElement.style.background = 'linear-gradient(160deg, #2d4a2a, #3b2f24 60%, #1d2733)';
    });
    const place = (system) => p.page.evaluate((name) => {
      document.documentElement.classList.remove('on-linux', 'on-windows');
      document.documentElement.classList.add(name);
      const r = document.getElementById('panel').getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, w: innerWidth, h: innerHeight };
    }, system);
    // Windows: a translucent panel centred in the see-through window, sized to the table.
    const centred = await place('on-windows');
    assert.ok(centred.right <= centred.w - 2 && centred.left >= 2, 'panel inside the window');
    assert.ok(Math.abs(centred.left - (centred.w - centred.right)) <= 1, 'panel centred');
    assert.ok(centred.top <= 1, 'panel at the top');
    await p.screenshot('overlay-windows.png');
    // Linux: an opaque panel filling the window (the window itself is translucent).
    const filled = await place('on-linux');
    assert.deepEqual([filled.left, filled.top, filled.right, filled.bottom], [0, 0, filled.w, filled.h], 'panel fills the window');
    assert.equal(await p.page.$eval('#panel', (e) => getComputedStyle(e).backgroundColor), 'rgb(10, 10, 14)', 'opaque');
    await p.screenshot('overlay.png');
  } finally {
    await p.close();
  }
});
