'use strict';
// The keyboard reaches everything and always shows where it is: Tab goes round each page (and
// round an open dialog) with a visible ring at every stop, the custom colour opens by keyboard,
// a Commands row's ring shows all round, and the narrow sidebar's icons name themselves.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner } = require('./harness');

const RETURNING = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' };
const withPage = pageRunner({ storage: RETURNING });

// Records every picker the page asks to open, whichever way the view offers it.
const PICKER_SPY = () => {
  window.__pickers = [];
  const record = (how) => function (...args) {
    if (this instanceof HTMLInputElement && this.type === 'color') window.__pickers.push([how, this.id]);
    return how === 'click' ? HTMLElement.prototype.click.apply(this, args) : undefined;
  };
  HTMLInputElement.prototype.showPicker = record('showPicker');
  HTMLInputElement.prototype.click = record('click');
};

function active(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    const dialog = a.closest('[role="dialog"], [role="alertdialog"], .crash-backdrop');
    return { key: a === document.body ? 'BODY' : a.tagName + '#' + a.id + '.' + a.className + ':' + (a.getAttribute('aria-label') || a.textContent.trim().slice(0, 24)),
      ring: a.matches(':focus-visible'), dialog: dialog ? dialog.id || dialog.closest('[id]').id : null };
  });
}

// Tab from the first stop until it comes back: every stop shows its ring and none is the page
// itself; Shift+Tab from the first stop reaches the last one.
async function roundTrip(page, limit = 80) {
  const stops = [];
  for (let i = 0; i < limit; i += 1) {
    await page.keyboard.press('Tab');
    const a = await active(page);
    if (stops.length && a.key === stops[0].key) return { stops, back: true };
    stops.push(a);
  }
  return { stops, back: false };
}

test('Tab goes round every page with a ring at every stop, and Shift+Tab goes back round', async () => {
  for (const view of ['home', 'play', 'tags', 'live', 'games', 'commands', 'look', 'settings']) {
    await withPage({ storage: { 'norvane.view': view } }, async (p) => {
      await p.page.keyboard.press('Shift');
      const { stops, back } = await roundTrip(p.page);
      assert.equal(back, true, `${view}: Tab never came back to the first stop`);
      assert.deepEqual(stops.filter((s) => s.key === 'BODY' || !s.ring), [], `${view}: a stop without a ring`);
      await p.page.keyboard.press('Shift+Tab');
      assert.equal((await active(p.page)).key, stops[stops.length - 1].key, `${view}: Shift+Tab from the first stop`);
    });
  }
});

test('Tab stays inside an open dialog', async () => {
  await withPage({ storage: { 'norvane.whatsNewSeen': '0.9.0', 'norvane.view': 'home' } }, async (p) => {
    await p.page.waitForSelector('#whatsnew:not([hidden])');
    await p.page.keyboard.press('Shift');
    const { stops, back } = await roundTrip(p.page, 20);
    assert.equal(back, true);
    assert.ok(stops.length >= 1, 'no stop in the dialog');
    assert.deepEqual(stops.filter((s) => s.dialog !== 'whatsnew' || !s.ring), [], 'a stop outside the dialog or without a ring');
  });
});

test('the custom colour: reached by Tab after the presets, opened by Enter and Space, ring seen', async () => {
  await withPage({ storage: { 'norvane.view': 'look' }, init: PICKER_SPY }, async (p) => {
    await p.page.keyboard.press('Shift');
    await p.page.$eval('[data-accent="WHITE"]', (b) => b.focus());
    await p.page.keyboard.press('Tab');
    const a = await active(p.page);
    assert.match(a.key, /^BUTTON#\.colour-plus:Custom colour$/);
    assert.equal(a.ring, true);
    // The ring is seen around the chip.
    const chip = await p.page.$('#colour-chips');
    const withRing = await chip.screenshot({ animations: 'disabled' });
    await p.screenshot('look-plus-focused.png');
    await p.page.$eval('.colour-plus', (b) => b.blur());
    const without = await chip.screenshot({ animations: 'disabled' });
    assert.equal(withRing.equals(without), false, 'no ring to see');
    await p.page.$eval('.colour-plus', (b) => b.focus());
    for (const key of ['Enter', ' ']) {
      await p.page.evaluate(() => { window.__pickers.length = 0; });
      await p.page.keyboard.press(key === ' ' ? 'Space' : key);
      assert.deepEqual(await p.page.evaluate(() => window.__pickers), [['showPicker', 'accent-custom']], key);
    }
    // The picker's own input is no second stop.
    await p.page.keyboard.press('Tab');
    assert.doesNotMatch((await active(p.page)).key, /accent-custom/);
  });
});

test('a Commands row\'s ring shows on the row itself, the last row too', async () => {
  await withPage({ storage: { 'norvane.view': 'commands' } }, async (p) => {
    await p.page.waitForSelector('#cmd-list .cmd-row');
    const n = await p.page.$$eval('#cmd-list .cmd-row', (r) => r.length);
    for (const i of [0, 1, n - 1]) {
      const row = (await p.page.$$('#cmd-list .cmd-row'))[i];
      await row.scrollIntoViewIfNeeded();
      await p.page.evaluate(() => document.activeElement.blur());
      const without = await row.screenshot({ animations: 'disabled' });
      await p.page.keyboard.press('Shift');
      await row.focus();
      const ring = await row.screenshot({ animations: 'disabled' });
      assert.equal(ring.equals(without), false, `row ${i}: its ring lies outside it`);
      // Seen on its left and right edges, where the list clips.
      const sides = await p.page.evaluate(() => {
        const r = document.activeElement.getBoundingClientRect();
        return [r.left, r.right];
      });
      const box = await row.boundingBox();
      for (const [x, name] of [[sides[0] + 1, 'left'], [sides[1] - 3, 'right']]) {
        const clip = { x, y: box.y + box.height / 2 - 4, width: 2, height: 8 };
        const on = await p.page.screenshot({ clip, animations: 'disabled' });
        await p.page.evaluate(() => document.activeElement.blur());
        const off = await p.page.screenshot({ clip, animations: 'disabled' });
        await row.focus();
        assert.equal(on.equals(off), false, `row ${i}: no ring on its ${name} edge`);
      }
    }
  });
});

test('the narrow sidebar\'s icons name themselves in a tooltip; the wide one needs none', async () => {
  await withPage({ viewport: { width: 700, height: 600 } }, async (p) => {
    const buttons = ['[data-nav="home"]', '[data-nav="play"]', '[data-nav="settings"]', '#discord', '#account'];
    const want = ['Home', 'Setup', 'Settings', 'Discord', 'Not set\nYour Minecraft account'];
    const got = [];
    for (const b of buttons) {
      await p.page.hover(b);
      got.push(await p.page.getAttribute(b, 'title'));
    }
    assert.deepEqual(got, want);
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    await p.page.hover('[data-nav="settings"]');
    assert.equal(await p.page.getAttribute('[data-nav="settings"]', 'title'), await p.page.evaluate(() => window.i18n.t('navSettings')));
    await p.page.setViewportSize({ width: 820, height: 600 });
    await p.page.hover('[data-nav="home"]');
    assert.equal(await p.page.getAttribute('[data-nav="home"]', 'title'), null);
  });
});
