'use strict';
// The game-folder list: long paths that share their start are told apart by their ends.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, DEFAULT_STATUS } = require('./harness');

const withPage = pageRunner({ storage: { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'play' } });

const BASE = 'C:/Users/a_long_user_name/AppData/Roaming/PrismLauncher/instances/';
const DIRS = [
  { path: BASE + 'Bedwars 1.8.9 pvp pack/.minecraft', hasNorvane: true, otherMods: 0 },
  { path: BASE + 'Bedwars 1.8.9 clean/.minecraft', hasNorvane: false, otherMods: 0 },
  { path: 'C:/mc', hasNorvane: false, otherMods: 0 },
];

test('long folder paths show their ends, the whole path stays the value and the tooltip', async () => {
  await withPage({ viewport: { width: 1100, height: 720 }, answers: { status: { ...DEFAULT_STATUS, forgeInstalled: true, gameDirs: DIRS } } }, async (p) => {
    await p.page.waitForSelector('#forge-field:not([hidden])');
    const options = await p.page.$$eval('#forge-dir option', (o) => o.map((e) => ({ value: e.value, label: e.textContent, title: e.title })));
    assert.deepEqual(options.map((o) => o.value), DIRS.map((d) => d.path));
    assert.deepEqual(options.map((o) => o.title), DIRS.map((d) => d.path));
    // Cut at the start, so the two instances read differently; the short path stays whole.
    assert.match(options[0].label, /^\u2026.*pvp pack\/\.minecraft {2}\(installed\)$/);
    assert.match(options[1].label, /^\u2026.*clean\/\.minecraft$/);
    assert.equal(options[2].label, 'C:/mc');
    // The shown choice fits its box: nothing is cut at the end.
    const fits = await p.page.$eval('#forge-dir', (s) => {
      const c = document.createElement('canvas').getContext('2d');
      const cs = getComputedStyle(s);
      c.font = cs.font;
      return c.measureText(s.options[s.selectedIndex].textContent).width <= s.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
    });
    assert.equal(fits, true);
    // A narrower window shows less of each path, always its end.
    const before = options[1].label.length;
    await p.page.setViewportSize({ width: 820, height: 720 });
    await p.page.waitForFunction((n) => document.querySelectorAll('#forge-dir option')[1].textContent.length < n, before);
    const narrow = await p.page.$$eval('#forge-dir option', (o) => o.map((e) => e.textContent));
    assert.ok(DIRS[1].path.endsWith(narrow[1].slice(1)), narrow[1]);
  });
});
