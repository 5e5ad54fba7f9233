'use strict';
// "Test my setup" tells the truth: a game that never ran has no "older Norvane", the lines follow
// the language, and a change to the setup marks the results as outdated.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, toastTexts, DEFAULT_STATUS } = require('./harness');

const withPage = pageRunner({ storage: { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'play' } });

function check(id, ok, extra = {}) { return { id, ok, version: null, minutesAgo: null, fixable: false, ...extra }; }

function lines(page) {
  return page.$$eval('#check-list li', (l) => l.map((e) => [e.dataset.ok, e.querySelector('.check-mark').textContent, e.querySelector('.check-text').textContent]));
}

async function runTest(p) {
  await p.page.evaluate(() => document.getElementById('toasts').replaceChildren());
  await p.page.click('#check-run');
  await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 1);
}

const CLIENTS = [
  { name: 'Lunar', group: [check('lunarInstalled', true), check('lunarEnabled', true), check('agentFile', true), check('agentCurrent', true)], ran: 'lunarRan', loaded: 'lunarLoaded',
    notRan: 'Norvane has not started in Lunar yet: launch 1.8.9 in Lunar, then test again.',
    unknown: 'Not known yet which Norvane Lunar runs: launch 1.8.9 in Lunar once, then test again.',
    older: 'Your last Lunar game ran an older Norvane: restart Lunar.' },
  { name: 'OneClient', group: [check('oneclientEnabled', true)], ran: 'oneclientRan', loaded: 'oneclientLoaded',
    notRan: 'Norvane has not started in OneClient yet: play 1.8.9 there, then test again.',
    unknown: 'Not known yet which Norvane OneClient runs: play 1.8.9 there once, then test again.',
    older: 'Your last OneClient game ran an older Norvane: restart OneClient.' },
  { name: 'Forge', group: [check('forgeInstalled', true), check('forgeMod', true), check('forgeCurrent', true)], ran: 'forgeRan', loaded: 'forgeLoaded',
    notRan: 'Norvane has not started with Forge yet: play the Forge 1.8.9 profile, then test again.',
    unknown: 'Not known yet which Norvane Forge runs: play the Forge 1.8.9 profile once, then test again.',
    older: 'Your last Forge game ran an older Norvane: restart the game.' },
];

test('right after a good setup: a game that never ran is "not known yet", never "older", and nothing to fix but starting it', async () => {
  for (const c of CLIENTS) {
    let entries = [...c.group, check(c.ran, false), check(c.loaded, false), check('server', true)];
    await withPage({ answers: { setup_check: () => entries } }, async (p) => {
      await runTest(p);
      const got = await lines(p.page);
      const texts = got.map((l) => l[2]);
      assert.ok(texts.includes(c.notRan), c.name);
      assert.ok(!texts.includes(c.older), `${c.name}: claims an older Norvane ran`);
      assert.deepEqual(got.find((l) => l[2] === c.unknown), ['unknown', '?', c.unknown], c.name);
      // Only the game that has not run is left to do.
      assert.deepEqual(await toastTexts(p.page), [{ text: '1 thing(s) to fix: see the list.', kind: '' }], c.name);
      const colour = await p.page.$eval('#check-list li[data-ok="unknown"] .check-mark', (m) => getComputedStyle(m).color);
      assert.equal(colour, 'rgb(138, 138, 147)', `${c.name}: the mark is neither green nor red`);

      // Once the game ran, an old jar is a real fault again.
      entries = [...c.group, check(c.ran, true, { minutesAgo: 3, version: '0.9.0' }), check(c.loaded, false), check('server', true)];
      await runTest(p);
      assert.deepEqual((await lines(p.page)).find((l) => l[2] === c.older), ['false', '✕', c.older], c.name);
      assert.deepEqual(await toastTexts(p.page), [{ text: '1 thing(s) to fix: see the list.', kind: '' }], c.name);
    });
  }
});

test('the results follow a language change, and an unknown line is counted by nobody', async () => {
  const entries = [check('lunarInstalled', true), check('lunarRan', false), check('lunarLoaded', false), check('server', true)];
  await withPage({ answers: { setup_check: entries } }, async (p) => {
    await runTest(p);
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    assert.deepEqual((await lines(p.page)).map((l) => l[2]), [
      'Lunar Client est installé.',
      "Norvane n'a pas encore démarré dans Lunar : lancez la 1.8.9 dans Lunar, puis testez à nouveau.",
      'On ne sait pas encore quel Norvane Lunar utilise : lancez une fois la 1.8.9 dans Lunar, puis testez à nouveau.',
      'Le serveur de stats de Norvane répond.',
    ]);
    await p.page.evaluate(() => window.norvane.setLanguage('de'));
    assert.equal((await lines(p.page))[2][2], 'Noch unbekannt, welches Norvane Lunar nutzt: Starte 1.8.9 einmal in Lunar und teste dann erneut.');
  });
});

test('after enabling, installing or removing something the results say they are outdated, until the next test', async () => {
  const actions = [
    { name: 'enable', s: { lunarInstalled: true }, click: '#lunar-action', cmd: 'lunar_enable', answer: 'ok' },
    { name: 'remove', s: { lunarInstalled: true, lunarEnabled: true }, click: '#lunar-action', cmd: 'lunar_disable', answer: 'ok' },
    { name: 'install', s: { forgeInstalled: true, gameDirs: [{ path: '/home/a/.minecraft', hasNorvane: false, otherMods: 0 }] }, click: '#forge-action', cmd: 'forge_install', answer: 'ok' },
  ];
  for (const a of actions) {
    await withPage({ answers: { status: { ...DEFAULT_STATUS, ...a.s }, [a.cmd]: a.answer, setup_check: [check('lunarInstalled', true)] } }, async (p) => {
      await runTest(p);
      assert.equal(await p.page.$eval('#check-list', (l) => l.dataset.stale || ''), '', a.name);
      await p.page.click(a.click);
      await p.waitForCall(a.cmd);
      await p.page.waitForSelector('#check-outdated:not([hidden])');
      assert.equal(await p.page.textContent('#check-outdated'), 'Your setup changed after this test: click Test to check it again.', a.name);
      assert.equal(await p.page.$eval('#check-list', (l) => l.dataset.stale), 'true', a.name);
      await runTest(p);
      assert.equal(await p.page.isHidden('#check-outdated'), true, `${a.name}: a new test is current again`);
      assert.equal(await p.page.$eval('#check-list', (l) => l.dataset.stale || ''), '', a.name);
    });
  }
  // A failed action changed nothing: the results stay current.
  await withPage({ answers: { status: { ...DEFAULT_STATUS, lunarInstalled: true }, setup_check: [check('lunarInstalled', true)] } }, async (p) => {
    await runTest(p);
    await p.page.click('#lunar-action');
    await p.page.waitForFunction(() => Array.from(document.querySelectorAll('#toasts .toast')).some((t) => t.dataset.kind === 'error'));
    await p.page.waitForFunction(() => !document.getElementById('lunar-action').disabled);
    assert.equal(await p.page.$eval('#check-list', (l) => l.dataset.stale || ''), '');
  });
});
