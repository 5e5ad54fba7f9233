'use strict';
// The main window frame in a real browser: page switching, storage, notifications, links,
// window buttons and the status refresh cycle.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { openPage, fail } = require('./harness');

const VIEWS = ['home', 'play', 'tags', 'live', 'games', 'commands', 'look', 'settings'];

async function shownViews(page) {
  return page.$$eval('#pages > section[data-view]', (s) => s.filter((e) => !e.hidden).map((e) => e.dataset.view));
}

test('frame has the sidebar pages in order and opens on Home', async () => {
  const p = await openPage();
  try {
    const navs = await p.page.$$eval('[data-nav]', (b) => b.map((e) => e.dataset.nav));
    assert.deepEqual(navs, VIEWS);
    const views = await p.page.$$eval('#pages > section[data-view]', (s) => s.map((e) => e.dataset.view));
    assert.deepEqual(views.slice().sort(), VIEWS.slice().sort());
    assert.deepEqual(await shownViews(p.page), ['home']);
    assert.equal(await p.page.getAttribute('[data-nav="home"]', 'aria-current'), 'page');
    assert.equal(await p.page.title(), 'Norvane');
    assert.deepEqual(p.errors, []);
  } finally {
    await p.close();
  }
});
