'use strict';
// The Setup page in a real browser: the client cards drawn from the status, the game folder
// list, client actions with the close question, the Setup dot and "Test my setup".

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, toastTexts, fail, DEFAULT_STATUS } = require('./harness');

const RETURNING = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'play' };

const openWith = pageRunner({ storage: RETURNING });
async function withPage(options, fn) {
  await openWith(options, async (p) => {
    await p.page.waitForFunction(() => document.querySelector('#lunar .pill').dataset.state !== 'unknown');
    await fn(p);
  });
}

function status(extra) { return { ...DEFAULT_STATUS, ...extra }; }


async function clearToasts(p) { await p.page.evaluate(() => document.getElementById('toasts').replaceChildren()); }

// One card as a person sees it: chip state and text, detail, button label (null when hidden)
// and whether the button is the primary one.
function card(page, id) {
  return page.$eval('#' + id, (c) => {
    const chip = c.querySelector('.pill');
    const b = c.querySelector('.card-actions .action');
    return {
      chip: [chip.dataset.state, chip.textContent],
      detail: c.querySelector('.detail').textContent,
      button: b.hidden ? null : b.textContent,
      primary: b.hidden ? null : !b.classList.contains('secondary'),
    };
  });
}

const DIRS = [
  { path: 'C:/Users/a/.minecraft', hasNorvane: true, otherMods: 0 },
  { path: 'C:/Games/pvp', hasNorvane: false, otherMods: 3 },
  { path: 'C:/Games/clean', hasNorvane: false, otherMods: 0 },
];

test('client cards follow the status, the running override last', async () => {
  const cases = [
    { name: 'lunar missing', s: {}, id: 'lunar',
      want: { chip: ['off', 'Not found'], detail: 'Install Lunar Client, open it once, then come back here.', button: null, primary: null } },
    { name: 'lunar missing but running', s: { lunarRunning: true }, id: 'lunar',
      want: { chip: ['off', 'Not found'], detail: 'Install Lunar Client, open it once, then come back here.', button: null, primary: null } },
    { name: 'lunar ready', s: { lunarInstalled: true }, id: 'lunar',
      want: { chip: ['ready', 'Ready'], detail: "Adds Norvane to Lunar's JVM arguments. Lunar's settings are backed up first.", button: 'Enable in Lunar', primary: true } },
    { name: 'lunar enabled', s: { lunarInstalled: true, lunarEnabled: true }, id: 'lunar',
      want: { chip: ['on', 'Enabled'], detail: 'Norvane loads when you play 1.8.9 in Lunar. Press Right Ctrl in game for the settings.', button: 'Remove from Lunar', primary: false } },
    { name: 'lunar enabled and open', s: { lunarInstalled: true, lunarEnabled: true, lunarRunning: true }, id: 'lunar',
      want: { chip: ['warn', 'Lunar is open'], detail: 'Quit the Lunar launcher (tray icon > Quit) so Norvane can change its settings.', button: 'Remove from Lunar', primary: false } },
    { name: 'lunar ready and open', s: { lunarInstalled: true, lunarRunning: true }, id: 'lunar',
      want: { chip: ['warn', 'Lunar is open'], detail: 'Quit the Lunar launcher (tray icon > Quit) so Norvane can change its settings.', button: 'Enable in Lunar', primary: true } },
    { name: 'oneclient missing', s: { oneclientHas189: true }, id: 'oneclient',
      want: { chip: ['off', 'Not found'], detail: 'Install OneClient, open it once, then come back here.', button: null, primary: null } },
    { name: 'oneclient without 1.8.9', s: { oneclientInstalled: true, oneclientRunning: true }, id: 'oneclient',
      want: { chip: ['off', 'Not found'], detail: 'Create a 1.8.9 instance in OneClient, then come back here.', button: null, primary: null } },
    { name: 'oneclient ready', s: { oneclientInstalled: true, oneclientHas189: true }, id: 'oneclient',
      want: { chip: ['ready', 'Ready'], detail: "Adds Norvane to your OneClient 1.8.9 instances. OneClient's settings are backed up first.", button: 'Enable in OneClient', primary: true } },
    { name: 'oneclient enabled and open', s: { oneclientInstalled: true, oneclientHas189: true, oneclientEnabled: true, oneclientRunning: true }, id: 'oneclient',
      want: { chip: ['warn', 'OneClient is open'], detail: 'Quit OneClient (tray icon > Quit) so Norvane can change its settings.', button: 'Remove from OneClient', primary: false } },
    { name: 'forge missing', s: { gameDirs: DIRS }, id: 'forge',
      want: { chip: ['off', 'Forge not found'], detail: 'Install Forge 1.8.9 (11.15.1.2318) for the Minecraft launcher, then come back here.', button: null, primary: null } },
    { name: 'forge without folders', s: { forgeInstalled: true }, id: 'forge',
      want: { chip: ['ready', 'Ready'], detail: 'Copies the Norvane mod into the mods folder of the game folder you choose.', button: null, primary: null } },
    // The folder that holds the mod is chosen at first: installing again there is no bright click.
    { name: 'forge with the mod somewhere', s: { forgeInstalled: true, gameDirs: DIRS }, id: 'forge',
      want: { chip: ['on', 'Installed'], detail: 'Copies the Norvane mod into the mods folder of the game folder you choose.', button: 'Reinstall the mod', primary: false } },
    { name: 'forge without the mod', s: { forgeInstalled: true, gameDirs: DIRS.slice(1) }, id: 'forge',
      want: { chip: ['ready', 'Ready'], detail: 'Copies the Norvane mod into the mods folder of the game folder you choose.', button: 'Install the mod', primary: true } },
  ];
  // One window, the status redrawn per case: every redraw replaces the whole card.
  let current = status({});
  await withPage({ answers: { status: () => current } }, async (p) => {
    for (const c of cases) {
      current = status(c.s);
      await p.page.evaluate(() => window.norvane.refresh());
      assert.deepEqual(await card(p.page, c.id), c.want, c.name);
      if (c.id === 'forge') assert.equal(await p.page.isHidden('#forge-field'), c.want.button === null, c.name + ': folder field');
    }
  });
});

test('game folders: labels, kept choice, other-mods warning and a vanished choice', async () => {
  let dirs = DIRS;
  // Wide enough for whole labels: a narrower list shows the ends of long paths.
  await withPage({ viewport: { width: 1280, height: 720 }, answers: { status: () => status({ forgeInstalled: true, gameDirs: dirs }) } }, async (p) => {
    const labels = await p.page.$$eval('#forge-dir option', (o) => o.map((e) => [e.value, e.textContent]));
    assert.deepEqual(labels, [
      ['C:/Users/a/.minecraft', 'C:/Users/a/.minecraft  (installed)'],
      ['C:/Games/pvp', 'C:/Games/pvp'],
      ['C:/Games/clean', 'C:/Games/clean'],
    ]);
    assert.equal(await p.page.isHidden('#forge-warning'), true);

    await p.page.selectOption('#forge-dir', 'C:/Games/pvp');
    assert.equal(await p.page.textContent('#forge-warning'),
      'This folder has 3 other mod(s). Mods for other Minecraft versions crash Forge 1.8.9: use a separate game folder for 1.8.9.');
    assert.equal(await p.page.isVisible('#forge-warning'), true);

    // A redraw with the folders in another order keeps the choice by its path.
    dirs = [DIRS[2], DIRS[1], DIRS[0]];
    await p.page.evaluate(() => window.norvane.refresh());
    assert.equal(await p.page.inputValue('#forge-dir'), 'C:/Games/pvp');
    assert.equal(await p.page.isVisible('#forge-warning'), true);

    await p.page.selectOption('#forge-dir', 'C:/Games/clean');
    assert.equal(await p.page.isHidden('#forge-warning'), true);

    // The chosen folder is gone: nothing is chosen and Install sends no folder.
    dirs = [DIRS[0], DIRS[1]];
    await p.page.evaluate(() => window.norvane.refresh());
    assert.equal(await p.page.$eval('#forge-dir', (s) => s.selectedIndex), -1);
    assert.equal(await p.page.isHidden('#forge-warning'), true);
    await p.page.click('#forge-action');
    const call = await p.waitForCall('forge_install');
    assert.deepEqual(call.args, { gameDir: '' });

    // It comes back: chosen again.
    dirs = DIRS;
    await p.page.evaluate(() => window.norvane.refresh());
    assert.equal(await p.page.inputValue('#forge-dir'), 'C:/Games/clean');
  });
});

test('folder paths from the disk are shown as text', async () => {
  const evil = 'C:/<img src=x onerror="window.__owned=1">';
  await withPage({ answers: { status: status({ forgeInstalled: true, gameDirs: [{ path: evil, hasNorvane: false, otherMods: 1 }] }) } }, async (p) => {
    // As text: the whole path in the tooltip, its end (or all of it) in the label.
    const option = await p.page.$eval('#forge-dir option', (o) => ({ title: o.title, label: o.textContent }));
    assert.equal(option.title, evil);
    assert.ok(option.label === evil || (option.label.startsWith('\u2026') && evil.endsWith(option.label.slice(1))), option.label);
    assert.equal(await p.page.$$eval('#forge img', (i) => i.length), 0);
    assert.equal(await p.page.evaluate(() => window.__owned), undefined);
  });
});

test('a client action: install, notification, status refresh, button back', async () => {
  const cases = [
    { name: 'enable lunar', s: { lunarInstalled: true }, click: '#lunar-action', cmd: 'lunar_enable', answer: 'Norvane added to Lunar. Backup: /b/1.json', args: {},
      toast: { text: 'Norvane was added to Lunar. Start Lunar and play 1.8.9.', kind: 'ok' }, target: 'lunar' },
    { name: 'remove from lunar', s: { lunarInstalled: true, lunarEnabled: true }, click: '#lunar-action', cmd: 'lunar_disable', answer: 'Norvane removed from Lunar.', args: {},
      toast: { text: 'Norvane was removed from Lunar.', kind: 'ok' }, target: 'lunar' },
    { name: 'enable oneclient', s: { oneclientInstalled: true, oneclientHas189: true }, click: '#oneclient-action', cmd: 'oneclient_enable', answer: 'x', args: {},
      toast: { text: 'Norvane was added to OneClient. Start your 1.8.9 instance.', kind: 'ok' }, target: 'oneclient' },
    { name: 'install forge', s: { forgeInstalled: true, gameDirs: DIRS }, click: '#forge-action', cmd: 'forge_install', answer: 'Installed: x', args: { gameDir: 'C:/Users/a/.minecraft' },
      toast: { text: 'Mod installed. Start the Forge 1.8.9 profile.', kind: 'ok' }, target: 'forge' },
    { name: 'failing command', s: { lunarInstalled: true }, click: '#lunar-action', cmd: 'lunar_enable', answer: fail("cannot read Lunar's settings: denied"), args: {},
      toast: { text: "Error: cannot read Lunar's settings: denied", kind: 'error' }, target: 'lunar' },
    { name: 'client_running failing counts as not running', s: { lunarInstalled: true }, running: fail('boom'), click: '#lunar-action', cmd: 'lunar_enable', answer: 'ok', args: {},
      toast: { text: 'Norvane was added to Lunar. Start Lunar and play 1.8.9.', kind: 'ok' }, target: 'lunar' },
  ];
  for (const c of cases) {
    await withPage({ answers: { status: status(c.s), [c.cmd]: c.answer, client_running: c.running === undefined ? false : c.running } }, async (p) => {
      const before = p.callsOf('status').length;
      await p.page.click(c.click);
      const call = await p.waitForCall(c.cmd);
      assert.deepEqual(call.args, c.args, c.name);
      assert.deepEqual(p.callsOf('client_running').map((x) => x.args), [{ target: c.target }], c.name);
      await p.page.waitForFunction((n) => document.querySelectorAll('#toasts .toast').length === n, 1);
      assert.deepEqual(await toastTexts(p.page), [c.toast], c.name);
      await p.page.waitForFunction((sel) => !document.querySelector(sel).disabled, c.click);
      assert.ok(p.callsOf('status').length > before, c.name + ': status refreshed');
      assert.equal(p.callsOf('close_client').length, 0, c.name);
    });
  }
});

test('a running client: the close question, then Cancel, Yes, or a failed close', async () => {
  const s = status({ lunarInstalled: true, lunarRunning: true });
  // Cancel: nothing changes, nothing is said.
  await withPage({ answers: { status: s, client_running: true, lunar_enable: 'ok' } }, async (p) => {
    await p.page.click('#lunar-action');
    await p.page.waitForSelector('#closeask:not([hidden])');
    assert.equal(await p.page.textContent('#closeask-title'), 'Lunar Client is open');
    assert.equal(await p.page.textContent('#closeask-text'),
      'Norvane needs Lunar Client closed to set itself up. Close it for you now? Save what you are doing first: the game will quit.');
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'closeask-yes');
    assert.equal(await p.page.textContent('#closeask-yes'), 'Close it for me');
    assert.equal(await p.page.isDisabled('#lunar-action'), true);
    // Neither Escape nor the backdrop answer it.
    await p.page.keyboard.press('Escape');
    await p.page.mouse.click(5, 5);
    assert.equal(await p.page.isVisible('#closeask'), true);
    await p.page.click('#closeask-no');
    await p.page.waitForFunction(() => !document.getElementById('lunar-action').disabled);
    assert.equal(await p.page.isHidden('#closeask'), true);
    assert.equal(p.callsOf('close_client').length + p.callsOf('lunar_enable').length, 0);
    assert.deepEqual(await toastTexts(p.page), []);
  });
  // Yes: closing notice, close_client, then the command.
  await withPage({ answers: { status: s, client_running: true, lunar_enable: 'ok' } }, async (p) => {
    await p.page.click('#lunar-action');
    await p.page.click('#closeask-yes');
    await p.waitForCall('lunar_enable');
    const order = p.calls.map((c) => c.cmd).filter((c) => ['client_running', 'close_client', 'lunar_enable'].includes(c));
    assert.deepEqual(order, ['client_running', 'close_client', 'lunar_enable']);
    assert.deepEqual(p.callsOf('close_client')[0].args, { target: 'lunar' });
    await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 2);
    assert.deepEqual(await toastTexts(p.page), [
      { text: 'Closing Lunar Client…', kind: 'ok' },
      { text: 'Norvane was added to Lunar. Start Lunar and play 1.8.9.', kind: 'ok' },
    ]);
  });
  // A failed close: its sentence in red, the command never runs.
  await withPage({ answers: { status: status({ forgeInstalled: true, gameDirs: DIRS }), client_running: true, close_client: fail('could not close it: close it yourself, then try again') } }, async (p) => {
    await p.page.click('#forge-action');
    assert.equal(await p.page.textContent('#closeask-title'), 'Minecraft is open');
    await p.page.click('#closeask-yes');
    await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 2);
    assert.deepEqual((await toastTexts(p.page))[1], { text: 'Error: could not close it: close it yourself, then try again', kind: 'error' });
    assert.equal(p.callsOf('forge_install').length, 0);
    await p.page.waitForFunction(() => !document.getElementById('forge-action').disabled);
  });
});

test('only one close question waits at a time', async () => {
  await withPage({}, async (p) => {
    const second = await p.page.evaluate(async () => {
      const first = window.norvaneSetup.askClose('lunar');
      const again = await window.norvaneSetup.askClose('oneclient');
      window.__first = first;
      return again;
    });
    assert.equal(second, false);
    assert.equal(await p.page.textContent('#closeask-title'), 'Lunar Client is open');
    await p.page.click('#closeask-yes');
    assert.equal(await p.page.evaluate(() => window.__first), true);
    assert.equal(await p.page.isHidden('#closeask'), true);
  });
});

test('the Setup dot shows until a client is set up', async () => {
  const cases = [
    [{}, true],
    [{ lunarInstalled: true, lunarRunning: true }, true],
    [{ forgeInstalled: true, gameDirs: DIRS.slice(1) }, true],
    [{ lunarInstalled: true, lunarEnabled: true }, false],
    [{ oneclientInstalled: true, oneclientHas189: true, oneclientEnabled: true }, false],
    [{ forgeInstalled: true, gameDirs: DIRS }, false],
  ];
  let current = status({});
  await withPage({ answers: { status: () => current } }, async (p) => {
    for (const [s, dot] of cases) {
      current = status(s);
      await p.page.evaluate(() => window.norvane.refresh());
      assert.equal(await p.page.isVisible('#setup-dot'), dot, JSON.stringify(s));
    }
  });
});

function check(id, ok, extra = {}) { return { id, ok, version: null, minutesAgo: null, fixable: false, ...extra }; }

function lines(page) {
  return page.$$eval('#check-list li', (l) => l.map((e) => [e.dataset.ok, e.querySelector('.check-mark').textContent, e.querySelector('.check-text').textContent]));
}

test('Test my setup: lines with their marks, {ago} and {v}, the summary, no Fix without fixable', async () => {
  const entries = [
    check('lunarInstalled', true),
    check('lunarRan', true, { minutesAgo: 90, version: '1.1.3' }),
    check('oneclientRan', true, { minutesAgo: 2880 }),
    check('forgeRan', true, { minutesAgo: 59, version: '2.0.0' }),
    check('forgeRan', true),
    check('lunarRan', false, { minutesAgo: 5, version: '1.0.0' }),
    check('server', false),
    check('mystery', true),
    check('mystery', false),
  ];
  await withPage({ answers: { setup_check: entries } }, async (p) => {
    assert.equal(await p.page.isHidden('#check-list'), true);
    await p.page.click('#check-run');
    await p.page.waitForSelector('#check-list:not([hidden])');
    assert.deepEqual(await lines(p.page), [
      ['true', '✓', 'Lunar Client is installed.'],
      ['true', '✓', 'Norvane last started in Lunar 2 h ago (version 1.1.3).'],
      ['true', '✓', 'Norvane last started in OneClient 2 days ago (version ?).'],
      ['true', '✓', 'Norvane last started with Forge 59 min ago (version 2.0.0).'],
      ['true', '✓', 'Norvane last started with Forge just now (version ?).'],
      ['ready', '–', 'Ready: start 1.8.9 in Lunar once to finish the check.'],
      ['false', '✕', "Norvane's stats server did not answer: check your internet, or try again in a minute."],
      ['true', '✓', 'mysteryYes'],
      ['false', '✕', 'mysteryNo'],
    ]);
    const colours = await p.page.$$eval('#check-list li', (l) => l.map((e) => [getComputedStyle(e.querySelector('.check-mark')).color, getComputedStyle(e).color]));
    assert.deepEqual(colours[0], ['rgb(74, 222, 128)', 'rgb(138, 138, 147)']);
    assert.deepEqual(colours[6], ['rgb(248, 113, 113)', 'rgb(228, 228, 231)']);
    assert.equal(await p.page.$('#check-fix'), null);
    // A game not started yet is nothing to fix.
    assert.deepEqual(await toastTexts(p.page), [{ text: '2 thing(s) to fix: see the list.', kind: '' }]);
    assert.equal(await p.page.textContent('#check-run'), 'Test');
    assert.equal(await p.page.isEnabled('#check-run'), true);

    // The finished list follows a language change; a status refresh leaves it alone.
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    await p.page.evaluate(() => window.norvane.refresh());
    assert.equal((await lines(p.page))[0][2], 'Lunar Client est installé.');
    assert.equal((await lines(p.page)).length, entries.length);
  });
});

test('ago texts around their limits', async () => {
  await withPage({}, async (p) => {
    const got = await p.page.evaluate(() => [0, 0.4, 0.5, 59, 60, 89, 90, 2879, 2880, 4319, 4320].map((m) => window.norvaneSetup.agoText(m)));
    assert.deepEqual(got, ['just now', 'just now', '1 min ago', '59 min ago', '1 h ago', '1 h ago', '2 h ago', '48 h ago', '2 days ago', '3 days ago', '3 days ago']);
  });
});

test('Test my setup: busy label, all good, a failed run keeps the list', async () => {
  let release;
  let answer = [check('lunarInstalled', true)];
  await withPage({ answers: { setup_check: () => answer } }, async (p) => {
    await p.page.click('#check-run');
    await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Everything looks good.', kind: 'ok' }]);
    await clearToasts(p);

    answer = new Promise((r) => { release = r; });
    await p.page.click('#check-run');
    await p.waitForCall('setup_check', () => true);
    await p.page.waitForFunction(() => document.getElementById('check-run').disabled);
    assert.equal(await p.page.textContent('#check-run'), 'Testing...');
    release(fail('the test could not run'));
    await p.page.waitForFunction(() => !document.getElementById('check-run').disabled);
    assert.equal(await p.page.textContent('#check-run'), 'Test');
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Error: the test could not run', kind: '' }]);
    assert.deepEqual(await lines(p.page), [['true', '✓', 'Lunar Client is installed.']]);
  });
});

test('Fix: shown for a fixable failure, repairs and tests again; a failed fix asks to close Minecraft', async () => {
  let entries = [check('agentCurrent', false, { fixable: true }), check('server', false)];
  let fixAnswer = null;
  await withPage({ answers: { setup_check: () => entries, setup_fix: () => fixAnswer } }, async (p) => {
    await p.page.click('#check-run');
    await p.page.waitForSelector('#check-fix:not([hidden])');
    assert.equal(await p.page.textContent('#check-fix'), 'Fix');
    assert.equal(await p.page.$eval('#check-run', (b) => b.nextElementSibling.id), 'check-fix');
    assert.equal(await p.page.$eval('#check-fix', (b) => b.classList.contains('secondary')), false);

    fixAnswer = fail('in use');
    await clearToasts(p);
    await p.page.click('#check-fix');
    await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Close Minecraft first, then click Fix.', kind: '' }]);
    assert.equal(await p.page.isVisible('#check-fix'), true);
    assert.equal(await p.page.isEnabled('#check-fix'), true);

    fixAnswer = null;
    entries = [check('agentCurrent', true), check('server', false)];
    await clearToasts(p);
    const tests = p.callsOf('setup_check').length;
    await p.page.click('#check-fix');
    await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 2);
    assert.deepEqual(await toastTexts(p.page), [
      { text: 'Fixed. Restart your game to use it.', kind: 'ok' },
      { text: '1 thing(s) to fix: see the list.', kind: '' },
    ]);
    assert.equal(p.callsOf('setup_check').length, tests + 1);
    assert.equal(await p.page.isHidden('#check-fix'), true);
    assert.equal(await p.page.$$eval('#check-fix', (b) => b.length), 1);
  });
});
