'use strict';
// An answer shows where the player looks: the setup test's list is brought into view at the
// window's default and smallest sizes, and a notification never covers the control that brought
// it on, nor, where a corner is free of it, that control's card.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, DEFAULT_STATUS } = require('./harness');

const withPage = pageRunner({ storage: { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'play' } });

function check(id, ok) { return { id, ok, version: null, minutesAgo: null, fixable: false }; }

// A fresh setup of Lunar and Forge: every card drawn, so the test's card starts below the window.
const STATUS = { ...DEFAULT_STATUS, lunarInstalled: true, lunarEnabled: true, forgeInstalled: true,
  gameDirs: [{ path: '/home/a/.minecraft', hasNorvane: true, otherMods: 4 }] };
const FRESH = [
  check('lunarInstalled', true), check('lunarEnabled', true), check('agentFile', true), check('agentCurrent', true),
  check('lunarRan', false), check('lunarLoaded', false), check('forgeInstalled', true), check('forgeMod', true),
  check('forgeCurrent', true), check('forgeRan', false), check('forgeLoaded', false), check('server', true),
];
const SHORT = [check('server', false)];

function boxes(page) {
  return page.evaluate(() => {
    const rect = (el) => { const r = el.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; };
    const lines = document.querySelectorAll('#check-list li');
    return {
      area: rect(document.querySelector('.pages')),
      run: rect(document.getElementById('check-run')),
      card: rect(document.getElementById('setup-check')),
      first: rect(lines[0]),
      last: rect(lines[lines.length - 1]),
      toasts: Array.from(document.querySelectorAll('#toasts .toast')).map(rect),
    };
  });
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

test('the setup test\'s answer comes into view, clear of its notification', async () => {
  const cases = [
    { name: 'default size, a long list', viewport: { width: 820, height: 720 }, entries: FRESH, whole: true },
    { name: 'default size, one line', viewport: { width: 820, height: 720 }, entries: SHORT, whole: true },
    { name: 'smallest size, a long list', viewport: { width: 640, height: 600 }, entries: FRESH, whole: false },
  ];
  for (const c of cases) {
    await withPage({ viewport: c.viewport, answers: { status: STATUS, setup_check: c.entries } }, async (p) => {
      await p.page.waitForSelector('#forge-field:not([hidden])');
      // The test's card is below the window's edge, and Test is reached by scrolling to it.
      const before = await p.page.$eval('#setup-check', (e) => e.getBoundingClientRect().bottom);
      assert.ok(before > c.viewport.height, `${c.name}: the card is already in view (${before})`);
      await p.page.click('#check-run');
      await p.page.waitForSelector('#toasts .toast');
      const b = await boxes(p.page);
      // The list starts in view, with the card's header (where Test is) above it.
      assert.ok(b.run.top >= b.area.top && b.first.bottom <= b.area.bottom, `${c.name}: ${JSON.stringify(b)}`);
      if (c.whole) assert.ok(b.last.bottom <= b.area.bottom && b.card.top >= b.area.top, `${c.name}: the whole card is not in view`);
      for (const t of b.toasts) {
        assert.equal(overlap(t, b.run), false, `${c.name}: the notification covers Test`);
        if (c.whole) assert.equal(overlap(t, b.card), false, `${c.name}: the notification covers the answer`);
      }
    });
  }
});

test('a notification moves to the top corner only while the bottom one would cover its control', async () => {
  await withPage({ answers: { status: STATUS, setup_check: SHORT } }, async (p) => {
    await p.page.click('#check-run');
    await p.page.waitForSelector('#toasts .toast');
    assert.equal(await p.page.$eval('#toasts', (s) => s.classList.contains('top')), true);
    // A control far from the bottom corner: the notification stays where it always is.
    await p.page.evaluate(() => document.getElementById('toasts').replaceChildren());
    await p.page.evaluate(() => { document.querySelector('.pages').scrollTop = 0; });
    await p.page.click('#lunar-action');
    await p.page.waitForSelector('#toasts .toast');
    const stack = await p.page.$eval('#toasts', (s) => ({ top: s.classList.contains('top'), bottom: innerHeight - s.getBoundingClientRect().bottom }));
    assert.deepEqual(stack, { top: false, bottom: 18 });
  });
});
