'use strict';
// The overlay page in a real browser: every snapshot it gets is drawn with the game's colours,
// the right note, and player names as plain text.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { openPage, fail, ok } = require('./harness');

function row(over = {}) {
  return {
    name: 'Steve', status: 'ok', star: 12, fkdr: 0.5, wlr: 0.2, winstreak: 1, finals: 10, wins: 3,
    rank: null, cheater: null, me: false, ...over,
  };
}
function snap(rows, over = {}) { return { rows, hiddenNames: false, logFound: true, ...over }; }

async function withOverlay(snapshot, fn, options = {}) {
  const p = await openPage({ path: '/overlay.html', answers: { overlay_snapshot: snapshot }, ...options });
  try {
    await p.page.waitForFunction(() => !document.getElementById('panel').hidden);
    await fn(p);
  } finally {
    await p.close();
  }
}

// Every cell as a list of [text, colour] spans.
function cells(page) {
  return page.$$eval('#rows tr', (trs) => trs.map((tr) => Array.from(tr.cells).map((td) => Array.from(td.querySelectorAll('span')).map((s) => {
    const c = getComputedStyle(s).color.match(/\d+/g).slice(0, 3).map(Number);
    return [s.textContent, '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase()];
  }))));
}

async function note(page) {
  return page.$eval('#note', (n) => (n.hidden ? null : n.textContent));
}

async function draw(p, snapshot) {
  await p.emit('overlay-rows', snapshot);
}

test('star text and prestige colours, rainbow from 1000', async () => {
  const cases = [
    { star: 0, spans: [['[0✫]', '#AAAAAA']] },
    { star: -5, spans: [['[-5✫]', '#AAAAAA']] },
    { star: 100, spans: [['[100✫]', '#FFFFFF']] },
    { star: 399, spans: [['[399✫]', '#55FFFF']] },
    { star: 999, spans: [['[999✫]', '#AA00AA']] },
    {
      star: 1000,
      spans: [['[', '#FF5555'], ['1', '#FFAA00'], ['0', '#FFFF55'], ['0', '#55FF55'], ['0', '#55FFFF'], ['✫', '#FF55FF'], [']', '#AA00AA']],
    },
    {
      star: 12345,
      spans: [['[', '#FF5555'], ['1', '#FFAA00'], ['2', '#FFFF55'], ['3', '#55FF55'], ['4', '#55FFFF'], ['5', '#FF55FF'], ['✫', '#AA00AA'], [']', '#FF5555']],
    },
  ];
  await withOverlay(snap(cases.map((c) => row({ star: c.star }))), async (p) => {
    const got = await cells(p.page);
    cases.forEach((c, i) => assert.deepEqual(got[i][0], c.spans, `star ${c.star}`));
  });
});

test('tier colours of FKDR, WLR and winstreak; null winstreak reads API', async () => {
  const cases = [
    { fkdr: 0.99, wlr: 0.49, winstreak: 2, want: [['0.99', '#55FF55'], ['0.49', '#55FF55'], ['2', '#55FF55']] },
    { fkdr: 1, wlr: 0.5, winstreak: 3, want: [['1.00', '#FFFF55'], ['0.50', '#FFFF55'], ['3', '#FFFF55']] },
    { fkdr: 5.999, wlr: 1.5, winstreak: 24, want: [['6.00', '#FFAA00'], ['1.50', '#FFAA00'], ['24', '#FFAA00']] },
    { fkdr: 6, wlr: 3, winstreak: 25, want: [['6.00', '#FF5555'], ['3.00', '#FF5555'], ['25', '#FF5555']] },
    { fkdr: 10, wlr: 6, winstreak: 50, want: [['10.00', '#AA0000'], ['6.00', '#AA0000'], ['50', '#AA0000']] },
    { fkdr: 0, wlr: 0, winstreak: null, want: [['0.00', '#55FF55'], ['0.00', '#55FF55'], ['API', '#AAAAAA']] },
  ];
  await withOverlay(snap(cases.map((c) => row(c))), async (p) => {
    const got = await cells(p.page);
    cases.forEach((c, i) => assert.deepEqual(got[i].slice(2, 5).map((x) => x[0]), c.want, JSON.stringify(c)));
  });
});

test('ranks, the player\'s own row, counts and tags', async () => {
  const rows = [
    row({ name: 'a', rank: 'VIP+' }),
    row({ name: 'b', rank: 'MVP' }),
    row({ name: 'c', rank: 'MVP++', me: true, finals: 1234567, wins: 4321 }),
    row({ name: 'd', rank: 'YOUTUBE', cheater: 'blatant' }),
    row({ name: 'e', rank: 'ADMIN', status: 'nick', cheater: '' }),
  ];
  await withOverlay(snap(rows), async (p) => {
    await p.page.evaluate(() => window.norvaneAccent.apply('GOLD'));
    await p.emit('overlay-rows', snap(rows));
    const got = await cells(p.page);
    assert.deepEqual(got.map((r) => r[1]), [
      [['[VIP+] ', '#55FF55'], ['a', '#FFFFFF']],
      [['[MVP] ', '#55FFFF'], ['b', '#FFFFFF']],
      [['[MVP++] ', '#FFAA00'], ['c', '#FFD54A']],
      [['[YOUTUBE] ', '#FF5555'], ['d', '#FFFFFF']],
      [['[ADMIN] ', '#AAAAAA'], ['e', '#FFFFFF']],
    ]);
    assert.deepEqual(got[2].slice(5, 7), [[[(1234567).toLocaleString('en-US'), '#FFFFFF']], [['4,321', '#FFFFFF']]]);
    assert.deepEqual(got[3][7], [['⚠ CHEATER', '#FF5555']]);
    assert.deepEqual(got[4][7], [['⚠ CHEATER', '#FF5555'], ['⚠ NICK', '#FF5555']]);
    assert.deepEqual(got[0][7], []);
    const marked = await p.page.$$eval('#rows tr', (trs) => trs.map((t) => t.classList.contains('me')));
    assert.deepEqual(marked, [false, false, true, false, false]);
    const bar = await p.page.$eval('#rows tr.me td', (td) => getComputedStyle(td).boxShadow);
    assert.match(bar, /rgb\(255, 213, 74\) 3px 0px 0px 0px inset/);
  });
});

test('rows without stats show marks instead of numbers', async () => {
  const rows = ['loading', 'error', 'nick', 'weird'].map((status) => row({ status, star: 500, fkdr: 9 }));
  await withOverlay(snap(rows), async (p) => {
    const got = await cells(p.page);
    const marks = got.map((r) => [r[0], r[2], r[3], r[4], r[5], r[6]].map((c) => c[0]));
    const expect = (m) => [[m, '#AAAAAA'], [m, '#AAAAAA'], [m, '#AAAAAA'], [m, '#AAAAAA'], [m, '#FFFFFF'], [m, '#FFFFFF']];
    assert.deepEqual(marks, [expect('…'), expect('-'), expect('?'), expect('?')]);
  });
});

test('the note follows the snapshot', async () => {
  const four = (errors) => [0, 1, 2, 3].map((i) => row({ name: 'p' + i, status: i < errors ? 'error' : 'ok' }));
  const cases = [
    { label: 'no snapshot', snapshot: null, note: 'ovNoLog', table: false },
    { label: 'no logFound, rows still drawn', snapshot: { rows: [row()], hiddenNames: false }, note: 'ovNoLog', table: true },
    { label: 'log not found', snapshot: snap([row()], { logFound: false }), note: 'ovNoLog', table: true },
    { label: 'no rows', snapshot: snap([]), note: 'ovEmpty', table: false },
    { label: 'names hidden', snapshot: snap([row()], { hiddenNames: true }), note: 'ovHidden', table: true },
    { label: '2 of 4 errors', snapshot: snap(four(2)), note: 'ovError', table: true },
    { label: '1 of 4 errors', snapshot: snap(four(1)), note: null, table: true },
    { label: 'hidden names before errors', snapshot: snap(four(4), { hiddenNames: true }), note: 'ovHidden', table: true },
    { label: 'chat in another language', snapshot: snap([], { notEnglish: true }), note: 'ovLanguage', table: false },
    { label: 'another language before hidden names', snapshot: snap([row()], { notEnglish: true, hiddenNames: true }), note: 'ovLanguage', table: true },
    { label: 'language only once the log is found', snapshot: snap([], { notEnglish: true, logFound: false }), note: 'ovNoLog', table: false },
  ];
  await withOverlay(null, async (p) => {
    for (const c of cases) {
      await draw(p, c.snapshot);
      const want = c.note && (await p.page.evaluate((k) => window.i18n.t(k), c.note));
      assert.equal(await note(p.page), want, c.label);
      assert.equal(await p.page.$eval('#table', (t) => !t.hidden), c.table, c.label);
    }
  });
});

test('the first snapshot comes from overlay_snapshot; a failure draws the waiting note', async () => {
  await withOverlay(snap([row({ name: 'first' })]), async (p) => {
    assert.equal(p.callsOf('overlay_snapshot').length, 1);
    assert.deepEqual(await p.page.$$eval('.ov-name', (n) => n.map((e) => e.textContent)), ['first']);
  });
  await withOverlay(fail('no overlay'), async (p) => {
    assert.equal(await note(p.page), 'Waiting for the game log: start Badlion and join a server.');
    assert.equal(await p.page.$eval('#table', (t) => t.hidden), true);
  });
});

test('an event that beats the first answer is not overwritten by it', async () => {
  let release;
  const held = new Promise((r) => { release = r; });
  const p = await openPage({ path: '/overlay.html', answers: { overlay_snapshot: () => held.then(() => ok(snap([row({ name: 'old' })]))) } });
  try {
    await p.waitForCall('bridge.listen', (a) => a.event === 'overlay-rows');
    await p.emit('overlay-rows', snap([row({ name: 'new' })]));
    release();
    await p.waitForCall('overlay_snapshot');
    await p.page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
    assert.deepEqual(await p.page.$$eval('.ov-name', (n) => n.map((e) => e.textContent)), ['new']);
  } finally {
    await p.close();
  }
});

test('player names and ranks are shown as text, never as markup', async () => {
  const hostile = '<img src=x onerror="window.__pwned=1">';
  await withOverlay(snap([row({ name: hostile, rank: '<b>MVP</b>', cheater: '<script>x</script>' })]), async (p) => {
    assert.deepEqual(await p.page.$$eval('.ov-name', (n) => n.map((e) => e.textContent)), [hostile]);
    assert.equal(await p.page.$$eval('#rows img, #rows b, #rows script', (x) => x.length), 0);
    await p.page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
    assert.equal(await p.page.evaluate(() => window.__pwned), undefined);
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('language and accent follow the main window\'s stored choice at every drawing', async () => {
  await withOverlay(snap([row({ me: true })]), async (p) => {
    assert.equal(await p.page.textContent('th[data-i18n="ovName"]'), 'Name');
    await p.page.evaluate(() => {
      localStorage.setItem('norvane.lang', 'fr');
      localStorage.setItem('norvane.accent', 'PINK');
    });
    await draw(p, snap([]));
    assert.equal(await p.page.evaluate(() => document.documentElement.lang), 'fr');
    assert.equal(await note(p.page), await p.page.evaluate(() => window.i18n.t('ovEmpty')));
    assert.notEqual(await note(p.page), 'Join a Bed Wars game: players show up here.');
    const border = await p.page.$eval('#panel', (e) => getComputedStyle(e).borderTopColor);
    assert.equal(border, 'rgb(255, 111, 200)');
  });
});
