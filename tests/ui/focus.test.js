'use strict';
// The keyboard focus never disappears: after a control that runs and comes back it stays there,
// and every focus ring can be seen, also where a box or the window's edge clips.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner } = require('./harness');
const { makeGames } = require('./tab-fixtures');

const RETURNING = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' };
const withPage = pageRunner({ storage: RETURNING });

function check(id, ok, extra = {}) { return { id, ok, version: null, minutesAgo: null, fixable: false, ...extra }; }

function focused(page) {
  return page.evaluate(() => ({ id: document.activeElement.id, visible: document.activeElement.matches(':focus-visible') }));
}

// Focus as the keyboard gives it, so :focus-visible applies.
async function keyboardFocus(page, selector) {
  await page.keyboard.press('Shift');
  await page.$eval(selector, (e) => e.focus());
}

// What a person sees of a box, with and without the focus on a control in it: a ring that is
// clipped away leaves the picture unchanged.
async function ringShows(page, control, box) {
  const handle = await page.$(box);
  await page.$eval(control, (e) => e.blur());
  const without = await handle.screenshot({ animations: 'disabled' });
  await keyboardFocus(page, control);
  const withRing = await handle.screenshot({ animations: 'disabled' });
  return !without.equals(withRing);
}

test('Enter on Test, and on Fix, leaves the focus on the Test button once the test is done', async () => {
  let entries = [check('agentCurrent', false, { fixable: true })];
  await withPage({ storage: { 'norvane.view': 'play' }, answers: { setup_check: () => entries, setup_fix: 'fixed' } }, async (p) => {
    await keyboardFocus(p.page, '#check-run');
    await p.page.keyboard.press('Enter');
    await p.page.waitForSelector('#check-list:not([hidden])');
    await p.page.waitForFunction(() => !document.getElementById('check-run').disabled);
    assert.deepEqual(await focused(p.page), { id: 'check-run', visible: true });
    // Tab goes on to the next control (the Fix button), not back to the top of the window.
    await p.page.keyboard.press('Tab');
    assert.equal((await focused(p.page)).id, 'check-fix');

    entries = [check('agentCurrent', true)];
    await p.page.keyboard.press('Enter');
    await p.page.waitForSelector('#check-fix', { state: 'hidden' });
    await p.page.waitForFunction(() => !document.getElementById('check-run').disabled && document.querySelector('#check-list li').dataset.ok === 'true');
    assert.deepEqual(await focused(p.page), { id: 'check-run', visible: true });
  });
});

test('focus rings show on game rows and on the close button at the window\'s edge', async () => {
  await withPage({ storage: { 'norvane.view': 'games' }, answers: { local_games: JSON.stringify(makeGames(3)) } }, async (p) => {
    await p.page.waitForSelector('#games-list details.game summary');
    assert.equal(await ringShows(p.page, '#games-list details.game summary', '#games-list details.game'), true, 'game row');
    // The close button sits in the window's corner: its ring must be inside the window.
    const box = await p.page.$eval('[data-window="close"]', (b) => {
      const r = b.getBoundingClientRect();
      return { right: r.right, top: r.top, w: innerWidth };
    });
    assert.equal(box.right, box.w);
    assert.equal(box.top, 0);
    assert.equal(await ringShows(p.page, '[data-window="close"]', '[data-window="close"]'), true, 'close button');
  });
});
