'use strict';
// "Test my setup" tells the truth: a game that has not run since the setup is no fault and no
// "older Norvane", the lines follow the language, and a change to the setup marks the results
// as outdated.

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
    broken: check('lunarEnabled', false),
    ready: 'Ready: start 1.8.9 in Lunar once to finish the check.',
    notRan: 'Norvane has not started in Lunar yet: launch 1.8.9 in Lunar, then test again.',
    older: 'Your last Lunar game ran an older Norvane: restart Lunar.' },
  { name: 'OneClient', group: [check('oneclientEnabled', true)], ran: 'oneclientRan', loaded: 'oneclientLoaded',
    broken: check('oneclientEnabled', false),
    ready: 'Ready: start 1.8.9 in OneClient once to finish the check.',
    notRan: 'Norvane has not started in OneClient yet: play 1.8.9 there, then test again.',
    older: 'Your last OneClient game ran an older Norvane: restart OneClient.' },
  { name: 'Forge', group: [check('forgeInstalled', true), check('forgeMod', true), check('forgeCurrent', true)], ran: 'forgeRan', loaded: 'forgeLoaded',
    broken: check('forgeCurrent', false, { fixable: true }),
    ready: 'Ready: start the Forge 1.8.9 profile once to finish the check.',
    notRan: 'Norvane has not started with Forge yet: play the Forge 1.8.9 profile, then test again.',
    older: 'Your last Forge game ran an older Norvane: restart the game.' },
];

test('right after a good setup: one neutral "ready" line per client, nothing to fix, and an old jar is a fault once the game ran', async () => {
  for (const c of CLIENTS) {
    let entries = [...c.group, check(c.ran, false), check(c.loaded, false), check('server', true)];
    await withPage({ answers: { setup_check: () => entries } }, async (p) => {
      await runTest(p);
      const got = await lines(p.page);
      // The ran and loaded checks become one line, neither passed nor failed.
      assert.equal(got.length, c.group.length + 2, c.name);
      assert.deepEqual(got.filter((l) => l[0] !== 'true'), [['ready', '–', c.ready]], c.name);
      assert.deepEqual(await toastTexts(p.page), [{ text: 'Everything looks good.', kind: 'ok' }], c.name);
      const colour = await p.page.$eval('#check-list li[data-ok="ready"] .check-mark', (m) => getComputedStyle(m).color);
      assert.equal(colour, 'rgb(138, 138, 147)', `${c.name}: the mark is neither green nor red`);

      // Something else of the client is broken: that is the fault, and the waiting line does
      // not claim the client is ready.
      entries = [...c.group.map((e) => (e.id === c.broken.id ? c.broken : e)), check(c.ran, false), check(c.loaded, false), check('server', true)];
      await runTest(p);
      const broken = await lines(p.page);
      assert.deepEqual(broken.filter((l) => l[0] === 'ready'), [['ready', '–', c.notRan]], c.name);
      assert.equal(broken.filter((l) => l[0] === 'false').length, 1, c.name);
      assert.deepEqual(await toastTexts(p.page), [{ text: '1 thing(s) to fix: see the list.', kind: '' }], c.name);

      // Once the game ran, an old jar is a real fault again; a start a moment ago reads "just now".
      entries = [...c.group, check(c.ran, true, { minutesAgo: 0, version: '0.9.0' }), check(c.loaded, false), check('server', true)];
      await runTest(p);
      const ran = await lines(p.page);
      assert.deepEqual(ran.find((l) => l[2] === c.older), ['false', '✕', c.older], c.name);
      assert.match(ran.find((l) => l[2].includes('0.9.0'))[2], /just now \(version 0\.9\.0\)\.$/, c.name);
      assert.deepEqual(await toastTexts(p.page), [{ text: '1 thing(s) to fix: see the list.', kind: '' }], c.name);
    });
  }
});

test('the results follow a language change, and a waiting line is counted by nobody', async () => {
  const entries = [check('lunarInstalled', true), check('lunarRan', false), check('lunarLoaded', false), check('server', false)];
  await withPage({ answers: { setup_check: entries } }, async (p) => {
    await runTest(p);
    assert.deepEqual(await toastTexts(p.page), [{ text: '1 thing(s) to fix: see the list.', kind: '' }]);
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    assert.deepEqual((await lines(p.page)).map((l) => l[2]), [
      'Lunar Client est installé.',
      'Prêt : lancez une fois la 1.8.9 dans Lunar pour terminer la vérification.',
      "Le serveur de stats de Norvane n'a pas répondu : vérifiez votre connexion internet, ou réessayez dans une minute.",
    ]);
    await p.page.evaluate(() => window.norvane.setLanguage('de'));
    assert.equal((await lines(p.page))[1][2], 'Bereit: Starte 1.8.9 einmal in Lunar, um die Prüfung abzuschließen.');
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
