'use strict';
// The Look page in a real browser: the colour chips, saving a preset, the live colour picker
// and reading back a colour chosen in game.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, fail } = require('./harness');

const QUIET = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'look' };
const PRESETS = ['AQUA', 'BLUE', 'PURPLE', 'PINK', 'RED', 'ORANGE', 'GOLD', 'GREEN', 'MINT', 'WHITE'];

const withPage = pageRunner({ storage: QUIET });

function accentVar(page) {
  return page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--accent').trim());
}

function pressed(page) {
  return page.$$eval('[data-accent][aria-pressed="true"], [data-accent][data-pressed]', (c) => c.map((e) => e.dataset.accent));
}

function toasts(page) {
  return page.$$eval('#toasts .toast', (t) => t.map((e) => [e.dataset.kind, e.querySelector('.toast-text').textContent]));
}

test('the chips: ten presets in order in their colours, then the custom chip with the picker', async () => {
  await withPage({ storage: { 'norvane.accent': 'GOLD', 'norvane.accentCustom': '#AB12CD' },
    answers: { get_accent: { accent: 'GOLD', custom: '#AB12CD' } } }, async (p) => {
    const chips = await p.page.$$eval('#colour-chips > [data-accent]', (cs) => cs.map((c) => ({
      name: c.dataset.accent,
      label: c.getAttribute('aria-label'),
      fill: getComputedStyle(c).backgroundColor,
      size: [c.getBoundingClientRect().width, c.getBoundingClientRect().height, getComputedStyle(c).borderTopLeftRadius],
    })));
    assert.deepEqual(chips.map((c) => c.name), [...PRESETS, 'CUSTOM']);
    const table = await p.page.evaluate(() => window.norvaneAccent.PRESETS);
    for (const c of chips.slice(0, 10)) {
      const n = table[c.name];
      assert.equal(c.fill, `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`, c.name);
      assert.deepEqual(c.size, [26, 26, '50%']);
    }
    assert.deepEqual(chips.slice(0, 3).map((c) => c.label), ['Aqua', 'Blue', 'Purple']);
    assert.equal(await p.page.getAttribute('#colour-chips', 'aria-label'), 'Accent colour');
    assert.equal(await p.page.getAttribute('#colour-chips', 'role'), 'group');
    const custom = await p.page.$eval('#accent-custom', (i) => [i.type, i.value, i.getAttribute('aria-label')]);
    assert.deepEqual(custom, ['color', '#ab12cd', 'Custom colour']);
    assert.deepEqual(await pressed(p.page), ['GOLD']);
    const border = await p.page.$eval('[data-accent="GOLD"]', (c) => getComputedStyle(c).borderTopColor);
    assert.equal(border, 'rgb(228, 228, 231)');
  });
});

test('a preset click applies the colour, saves it with the custom colour and says so', async () => {
  await withPage({}, async (p) => {
    await p.waitForCall('get_accent');
    await p.page.click('[data-accent="PURPLE"]');
    await p.page.waitForSelector('#toasts .toast');
    assert.deepEqual(p.callsOf('set_accent').map((c) => c.args), [{ accent: 'PURPLE', custom: '#55FFFF' }]);
    assert.deepEqual(await toasts(p.page), [['ok', 'Colour saved. The game picks it up within a second.']]);
    assert.equal(await accentVar(p.page), '#a97bff');
    assert.deepEqual(await pressed(p.page), ['PURPLE']);
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.accent')), 'PURPLE');
  });
});

test('a failed save shows nothing and the colour stays for this window', async () => {
  await withPage({ answers: { set_accent: fail('unknown colour') } }, async (p) => {
    await p.waitForCall('get_accent');
    // The same save a chip click runs, awaited until the refusal has been handled.
    await p.page.evaluate(() => window.norvaneLook.saveAccent('RED'));
    assert.equal(p.callsOf('set_accent').length, 1);
    assert.deepEqual(await toasts(p.page), []);
    assert.equal(await accentVar(p.page), '#ff5a5a');
    assert.deepEqual(await pressed(p.page), ['RED']);
  });
});

test('the picker recolours the page live without saving, and saves the colour it closes on', async () => {
  await withPage({}, async (p) => {
    await p.waitForCall('get_accent');
    const pass = (value, type) => p.page.$eval('#accent-custom', (i, [v, t]) => {
      i.value = v;
      i.dispatchEvent(new Event(t, { bubbles: true }));
    }, [value, type]);
    await pass('#ffff00', 'input');
    assert.equal(await accentVar(p.page), '#ffff00');
    await pass('#00ff80', 'input');
    assert.equal(await accentVar(p.page), '#00ff80');
    assert.deepEqual(await pressed(p.page), ['CUSTOM']);
    assert.equal(p.callsOf('set_accent').length, 0);
    await pass('#1a2b3c', 'change');
    await p.waitForCall('set_accent');
    assert.deepEqual(p.callsOf('set_accent').map((c) => c.args), [{ accent: 'CUSTOM', custom: '#1A2B3C' }]);
    // A dark pick is lifted so the accent stays visible; the chip keeps the colour as picked.
    const fill = await p.page.$eval('[data-accent="CUSTOM"]', (c) => getComputedStyle(c).backgroundColor);
    assert.equal(fill, 'rgb(26, 43, 60)');
    const plus = await p.page.$eval('[data-accent="CUSTOM"] .plus', (s) => getComputedStyle(s).display);
    assert.equal(plus, 'none');
  });
});

test('a colour chosen in game shows when the window gains focus; a failed read keeps the colour', async () => {
  let answer = { accent: 'AQUA', custom: '#55FFFF' };
  await withPage({ answers: { get_accent: () => answer } }, async (p) => {
    await p.waitForCall('get_accent');
    assert.equal(await accentVar(p.page), '#55ffff');
    answer = { accent: 'CUSTOM', custom: '#FF8800' };
    await p.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await p.page.waitForFunction(() => getComputedStyle(document.documentElement).getPropertyValue('--accent').trim() === '#ff8800');
    assert.deepEqual(await pressed(p.page), ['CUSTOM']);
    assert.equal(await p.page.inputValue('#accent-custom'), '#ff8800');
    assert.equal(p.callsOf('set_accent').length, 0);
    answer = fail('cannot find your local app data folder on this system');
    await p.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await p.waitForCall('get_accent', () => p.callsOf('get_accent').length >= 3);
    await p.page.evaluate(() => window.norvaneLook.syncAccent());
    assert.equal(await accentVar(p.page), '#ff8800');
    assert.deepEqual(await toasts(p.page), []);
  });
});

test('the chip labels follow the language', async () => {
  await withPage({}, async (p) => {
    await p.page.evaluate(() => window.norvane.setLanguage('de'));
    const got = await p.page.evaluate(() => [
      document.querySelector('[data-accent="GOLD"]').getAttribute('aria-label'),
      document.getElementById('accent-custom').getAttribute('aria-label'),
      window.i18n.t('accentGOLD'), window.i18n.t('accentCUSTOM'),
    ]);
    assert.deepEqual(got.slice(0, 2), got.slice(2));
    assert.notEqual(got[1], 'Custom colour');
  });
});
