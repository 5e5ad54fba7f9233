'use strict';
// The Settings page's "Badlion overlay" switch in a real browser: its state from the backend, the
// switch going both ways at once, the line about the game log (found, missing, Wayland), choosing
// another log, and its look in two languages.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, fail } = require('./harness');

const RETURNING = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'settings' };
const withPage = pageRunner({ storage: RETURNING });

const LOG = '/home/player/.minecraft/logs/blclient/minecraft/latest.log';
const line = (p) => p.page.textContent('#overlay-text');

test('the line says what the switch does and where the game log is, or that it is not', async () => {
  const cases = [
    { log: { path: LOG, found: true, chosen: false, keyState: true }, says: `Game log: ${LOG}.` },
    { log: { path: LOG, found: false, chosen: false, keyState: true }, says: `No game log yet at ${LOG}: start Badlion Client, or choose another latest.log below.` },
    { log: { path: LOG, found: true, chosen: false, keyState: false }, says: 'The overlay needs an X11 session' },
  ];
  for (const c of cases) {
    await withPage({ answers: { overlay_get: true, overlay_log: c.log } }, async (p) => {
      await p.page.waitForFunction(() => document.getElementById('overlay-text').textContent.includes('Tab'));
      await p.page.waitForFunction((s) => document.getElementById('overlay-text').textContent.includes(s), c.says);
      assert.ok((await line(p)).startsWith("Shows your lobby's stats over Badlion Client while you hold Tab."));
      assert.equal(await p.page.isChecked('#overlay-switch'), true);
    });
  }
});

test('the switch takes effect at once both ways; a refused change puts it back', async () => {
  await withPage({ answers: { overlay_get: false, overlay_log: { path: LOG, found: true, chosen: false, keyState: true } } }, async (p) => {
    await p.waitForCall('overlay_get');
    assert.equal(await p.page.isChecked('#overlay-switch'), false);
    await p.page.click('#overlay-switch');
    await p.waitForCall('overlay_set', (a) => a.on === true);
    await p.page.click('#overlay-switch');
    await p.waitForCall('overlay_set', (a) => a.on === false);
    p.setAnswer('overlay_set', fail('cannot find your local app data folder on this system'));
    await p.page.click('#overlay-switch');
    await p.page.waitForFunction(() => !document.getElementById('overlay-switch').checked);
    await p.page.waitForFunction(() => document.getElementById('toasts').textContent.includes('cannot find your local app data folder'));
  });
});

test('another latest.log is chosen from the field, and the line follows', async () => {
  let chosen = false;
  const other = 'C:\\Games\\Forge\\logs\\latest.log';
  await withPage({
    answers: {
      overlay_log: () => (chosen ? { path: other, found: true, chosen: true, keyState: true }
        : { path: LOG, found: false, chosen: false, keyState: true }),
      overlay_log_set: (args) => { chosen = args.path === other; return null; },
    },
  }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('overlay-text').textContent.includes('No game log'));
    await p.page.fill('#overlay-log', `  ${other} `);
    await p.page.click('#overlay-log-use');
    await p.waitForCall('overlay_log_set', (a) => a.path === other);
    await p.page.waitForFunction((o) => document.getElementById('overlay-text').textContent.includes(`Game log: ${o}.`), other);
  });
});

test('a game whose chat is not in English: the card asks for English, in the page\'s language', async () => {
  const cases = [
    { lang: 'en', snapshot: { rows: [], hiddenNames: false, logFound: true, notEnglish: true }, asks: true },
    { lang: 'de', snapshot: { rows: [], hiddenNames: false, logFound: true, notEnglish: true }, asks: true },
    { lang: 'en', snapshot: { rows: [], hiddenNames: false, logFound: true }, asks: false },
    { lang: 'en', snapshot: null, asks: false },
  ];
  for (const c of cases) {
    await withPage({
      storage: { ...RETURNING, 'norvane.lang': c.lang },
      answers: { overlay_get: true, overlay_log: { path: LOG, found: true, chosen: false, keyState: true }, overlay_snapshot: c.snapshot },
    }, async (p) => {
      await p.waitForCall('overlay_snapshot');
      await p.page.waitForFunction(() => document.getElementById('overlay-text').textContent.includes('latest.log'));
      const want = await p.page.evaluate(() => window.i18n.t('overlayLanguage'));
      if (c.asks) await p.page.waitForFunction((w) => document.getElementById('overlay-text').textContent.endsWith(w), want);
      else assert.ok(!(await line(p)).includes(want), JSON.stringify(c));
      assert.match(want, /\/language/);
    });
  }
});

test('screenshots of the switch in English and in German', async () => {
  for (const lang of ['en', 'de']) {
    await withPage({ storage: { ...RETURNING, 'norvane.lang': lang }, answers: { overlay_get: true, overlay_log: { path: LOG, found: true, chosen: false, keyState: true } } }, async (p) => {
      await p.settled();
      await p.page.waitForFunction(() => document.getElementById('overlay-text').textContent.includes('latest.log'));
      const card = await p.page.$('#settings-overlay');
      await card.scrollIntoViewIfNeeded();
      if (lang === 'de') assert.match(await line(p), /solange du Tab hältst/);
      await p.screenshot(`settings-overlay-${lang}.png`);
    });
  }
});
