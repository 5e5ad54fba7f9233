'use strict';
// The game-folder list: long paths that share their start are told apart by their ends, and the
// folder chosen at start is the one that holds the mod.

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

// After a restart the card starts from the disk alone: the folder that holds the mod is the one
// chosen, and the button says what it does there.
const SECOND = [
  { path: '/home/a/.minecraft', hasNorvane: false, otherMods: 4 },
  { path: '/home/a/.minecraft-189', hasNorvane: true, otherMods: 0 },
];

function forgeCard(page) {
  return page.evaluate(() => {
    const b = document.getElementById('forge-action');
    const w = document.getElementById('forge-warning');
    return { dir: document.getElementById('forge-dir').value, button: b.textContent, primary: !b.classList.contains('secondary'), warning: !w.hidden };
  });
}

test('the Forge card chooses the folder that holds the mod and names what its button does there', async () => {
  const cases = [
    { name: 'mod in the second folder', dirs: SECOND, want: { dir: SECOND[1].path, button: 'Reinstall the mod', primary: false, warning: false } },
    { name: 'mod in no folder', dirs: SECOND.map((d) => ({ ...d, hasNorvane: false })), want: { dir: SECOND[0].path, button: 'Install the mod', primary: true, warning: true } },
    { name: 'mod in the first folder', dirs: SECOND.map((d, i) => ({ ...d, hasNorvane: i === 0 })), want: { dir: SECOND[0].path, button: 'Reinstall the mod', primary: false, warning: true } },
  ];
  for (const c of cases) {
    await withPage({ answers: { status: { ...DEFAULT_STATUS, forgeInstalled: true, gameDirs: c.dirs } } }, async (p) => {
      await p.page.waitForSelector('#forge-field:not([hidden])');
      assert.deepEqual(await forgeCard(p.page), c.want, c.name);
      // The next start (a reload) chooses the same again.
      await p.page.reload();
      await p.page.evaluate(() => window.norvane.loaded);
      await p.page.waitForSelector('#forge-field:not([hidden])');
      assert.deepEqual(await forgeCard(p.page), c.want, c.name + ', after a restart');
    });
  }
});

test('the Forge button: a second folder is no bright click, an out-of-date copy is updated, the choice is installed', async () => {
  let entries = [{ id: 'forgeCurrent', ok: false, version: null, minutesAgo: null, fixable: true }];
  await withPage({ answers: { status: { ...DEFAULT_STATUS, forgeInstalled: true, gameDirs: SECOND }, setup_check: () => entries, forge_install: 'Installed: x' } }, async (p) => {
    await p.page.waitForSelector('#forge-field:not([hidden])');
    await p.page.selectOption('#forge-dir', SECOND[0].path);
    assert.deepEqual(await forgeCard(p.page), { dir: SECOND[0].path, button: 'Install the mod', primary: false, warning: true });
    await p.page.selectOption('#forge-dir', SECOND[1].path);

    // The test found the copy behind the app's own: the button updates it, and is the one to click.
    await p.page.click('#check-run');
    await p.page.waitForSelector('#check-list:not([hidden])');
    assert.deepEqual(await forgeCard(p.page), { dir: SECOND[1].path, button: 'Update the mod', primary: true, warning: false });
    // Another folder still only gets a first copy there.
    await p.page.selectOption('#forge-dir', SECOND[0].path);
    assert.equal((await forgeCard(p.page)).button, 'Install the mod');
    await p.page.selectOption('#forge-dir', SECOND[1].path);

    await p.page.click('#forge-action');
    const call = await p.waitForCall('forge_install');
    assert.deepEqual(call.args, { gameDir: SECOND[1].path });
    await p.page.waitForFunction(() => document.getElementById('forge-action').textContent === 'Reinstall the mod');
    assert.deepEqual(await forgeCard(p.page), { dir: SECOND[1].path, button: 'Reinstall the mod', primary: false, warning: false });

    // A later test that finds it current keeps it a reinstall; the label follows the language.
    entries = [{ id: 'forgeCurrent', ok: true, version: null, minutesAgo: null, fixable: false }];
    await p.page.click('#check-run');
    await p.page.waitForFunction(() => document.querySelector('#check-list li').dataset.ok === 'true');
    assert.equal((await forgeCard(p.page)).button, 'Reinstall the mod');
    await p.page.evaluate(() => window.norvane.setLanguage('de'));
    assert.equal((await forgeCard(p.page)).button, 'Mod neu installieren');
  });
});
