'use strict';
// The Commands page in a real browser: the tips, the command rows and copying for the game's chat.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner } = require('./harness');

const QUIET = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'commands' };

const withPage = pageRunner({ storage: QUIET });

const ROWS = [
  ['/norvane', '/norvane', 'Settings'],
  ['/norvane sc <name>', '/norvane sc ', 'Player stats'],
  ['/norvane tag <name> sniper', '/norvane tag ', 'Tag sniper or friend'],
  ['/norvane untag <name>', '/norvane untag ', 'Remove a tag'],
  ['/norvane tags', '/norvane tags', 'Your tags'],
  ['/norvane new', '/norvane new', "What's new"],
  ['/norvane tour', '/norvane tour', 'Settings tour'],
  ['/norvane update', '/norvane update', 'Update Norvane'],
  ['/norvane discord', '/norvane discord', "Norvane's Discord"],
];

test('the tips and the command list, with descriptions lined up', async () => {
  await withPage({}, async (p) => {
    const tips = await p.page.$$eval('.tips .tip', (t) => t.map((e) => [e.querySelector('.keycap').textContent, e.querySelector('p').textContent]));
    assert.deepEqual(tips.map((t) => t[0]), ['Tab', 'Right Ctrl', '/norvane']);
    assert.match(tips[0][1], /hold Tab/);
    const rows = await p.page.$$eval('#cmd-list .cmd-row', (r) => r.map((e) => [e.querySelector('.cmd-text').textContent, e.dataset.copy, e.querySelector('.cmd-desc').textContent]));
    assert.deepEqual(rows, ROWS);
    const lefts = await p.page.$$eval('#cmd-list .cmd-desc', (d) => d.map((e) => Math.round(e.getBoundingClientRect().left)));
    assert.equal(new Set(lefts).size, 1);
    const widths = await p.page.$$eval('#cmd-list .cmd-text', (d) => d.map((e) => e.getBoundingClientRect().width));
    assert.ok(widths.every((w) => w >= 150));
    // The tips stack in one column in a narrow window.
    const cols = () => p.page.$eval('.tips', (t) => getComputedStyle(t).gridTemplateColumns.split(' ').length);
    assert.equal(await cols(), 3);
    await p.page.setViewportSize({ width: 620, height: 700 });
    assert.equal(await cols(), 1);
  });
});

test('copying "/norvane sc " shows "Copied: /norvane sc" and keeps the trailing space on the clipboard', async () => {
  await withPage({}, async (p) => {
    await p.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: p.origin });
    for (const [shown, copied] of [ROWS[1], ROWS[0], ROWS[2]]) {
      await p.page.click(`#cmd-list .cmd-row[data-copy="${copied}"]`);
      await p.page.waitForFunction((t) => Array.from(document.querySelectorAll('#toasts .toast-text')).some((e) => e.textContent === t), `Copied: ${copied.trimEnd()}`);
      assert.equal(await p.page.evaluate(() => navigator.clipboard.readText()), copied, shown);
    }
    const kinds = await p.page.$$eval('#toasts .toast', (t) => t.map((e) => e.dataset.kind));
    assert.deepEqual(kinds, ['ok', 'ok', 'ok']);
  });
});

test('a copied row looks copied for 900 ms', async () => {
  await withPage({ clock: true }, async (p) => {
    await p.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: p.origin });
    const row = '#cmd-list .cmd-row[data-copy="/norvane tags"]';
    await p.page.click(row);
    await p.page.waitForSelector(`${row}.copied`);
    await p.page.mouse.move(5, 700); // off the row, so the look is not the hover one
    const look = await p.page.$eval(row, (r) => [getComputedStyle(r).backgroundColor, getComputedStyle(r.querySelector('.cmd-copy')).color]);
    assert.deepEqual(look, ['rgba(85, 255, 255, 0.08)', 'rgb(85, 255, 255)']);
    await p.page.clock.runFor(899);
    assert.equal(await p.page.$eval(row, (r) => r.classList.contains('copied')), true);
    await p.page.clock.runFor(1);
    assert.equal(await p.page.$eval(row, (r) => r.classList.contains('copied')), false);
  });
});

test('the descriptions follow the language; the commands stay as typed in game', async () => {
  await withPage({}, async (p) => {
    await p.page.evaluate(() => window.norvane.setLanguage('ko'));
    const got = await p.page.evaluate(() => [
      document.querySelector('#cmd-list .cmd-desc').textContent, window.i18n.t('cmdMenu'),
      document.querySelector('#cmd-list .cmd-text').textContent,
    ]);
    assert.equal(got[0], got[1]);
    assert.notEqual(got[0], 'Settings');
    assert.equal(got[2], '/norvane');
  });
});
