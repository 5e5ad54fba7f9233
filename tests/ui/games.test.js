'use strict';
// The Games page in a real browser: summaries, filter chips, the empty box, details built on
// first opening, entries that stay open across rebuilds, the replay Copy and the 5 s timer.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, fail } = require('./harness');
const { makeTab } = require('./tab-fixtures');

const QUIET = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' };
const EMPTY = 'No games yet: finish a game with Norvane and it shows here.';

const withPage = pageRunner({ storage: QUIET });

async function showGames(p, answer, force = true) {
  if (answer !== undefined) p.setAnswer('local_games', answer);
  await p.page.evaluate(() => window.norvane.showView('games', false));
  await p.page.evaluate((f) => window.norvaneGames.refreshGames(f), force);
}

function summaries(page) {
  return page.$$eval('#games-list details.game', (ds) => ds.map((d) => {
    const s = d.querySelector('summary');
    const pick = (sel) => { const e = s.querySelector(sel); return e ? e.textContent : null; };
    const elo = s.querySelector('.game-elo');
    const badge = s.querySelector('.game-result');
    return {
      at: d.dataset.at,
      badge: [badge.textContent, getComputedStyle(badge).color],
      title: pick('.game-title'),
      sub: pick('.game-sub'),
      nums: pick('.game-nums'),
      elo: elo ? [elo.textContent, getComputedStyle(elo).color] : null,
      when: pick('.game-when'),
    };
  }));
}

const AT = Date.UTC(2026, 10, 20, 18, 5, 0);

test('summaries: result, title, mode, role, length, numbers, ELO change and end time', async () => {
  const games = [
    { at: AT, won: true, server: 'hypixel', map: 'Lighthouse', mode: 'Fours', length: 125, kills: 3, finals: 2, beds: 1 },
    { at: AT - 1, won: false, server: 'ranked', mode: 'Ranked 4v4', role: 2, ranked: { elo: 12 } },
    { at: AT - 2, won: true, server: 'ranked', map: 'Lotus', role: 'Rusher', length: 59.9, ranked: { elo: 0 } },
    { at: AT - 3, won: false, server: 'ranked', ranked: { elo: -8 }, length: 3600 },
    { won: true, server: 'ranked', ranked: { elo: '5' }, kills: 'x' },
    // A time no date can hold: the game is listed without an end time, and the list still draws.
    { at: 1e20, won: true, server: 'hypixel', map: 'Far' },
  ];
  await withPage({}, async (p) => {
    await showGames(p, JSON.stringify(games));
    const got = await summaries(p.page);
    const when = await p.page.evaluate((at) => new Intl.DateTimeFormat('en', { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(at)), AT);
    const green = 'rgb(85, 255, 85)';
    const red = 'rgb(255, 85, 85)';
    assert.deepEqual(got, [
      { at: String(AT), badge: ['W', green], title: 'Lighthouse', sub: 'Fours \u00b7 2:05', nums: '3 K \u00b7 2 F \u00b7 1 B', elo: null, when },
      { at: String(AT - 1), badge: ['L', red], title: 'Ranked 4v4', sub: 'Role 2 \u00b7 0:00', nums: '0 K \u00b7 0 F \u00b7 0 B', elo: ['+12 ELO', green], when: got[1].when },
      { at: String(AT - 2), badge: ['W', green], title: 'Lotus', sub: 'Role Rusher \u00b7 0:59', nums: '0 K \u00b7 0 F \u00b7 0 B', elo: ['0 ELO', green], when: got[2].when },
      { at: String(AT - 3), badge: ['L', red], title: 'Bed Wars', sub: '60:00', nums: '0 K \u00b7 0 F \u00b7 0 B', elo: ['-8 ELO', red], when: got[3].when },
      { at: 'undefined', badge: ['W', green], title: 'Bed Wars', sub: '0:00', nums: '0 K \u00b7 0 F \u00b7 0 B', elo: null, when: null },
      { at: '100000000000000000000', badge: ['W', green], title: 'Far', sub: '0:00', nums: '0 K \u00b7 0 F \u00b7 0 B', elo: null, when: null },
    ]);
    // The end time follows the document's language.
    await p.page.evaluate(() => window.norvane.setLanguage('de'));
    const de = await p.page.evaluate((at) => new Intl.DateTimeFormat('de', { dateStyle: 'medium', timeStyle: 'short' }).format(new Date(at)), AT);
    const after = await summaries(p.page);
    assert.equal(after[0].when, de);
    assert.notEqual(de, when);
  });
});

// At the main window's default width the line under each title shows the mode, role and length
// whole, in English and in French; an opened game's long tab scrolls inside its entry.
test('at 820 px the line under the title is whole and a long detail tab stays inside its entry', async () => {
  const tab = makeTab(4);
  tab.rows[1].cells[5] = '\u00a7d' + 'LongTag_'.repeat(20) + 'END';
  const games = [
    { at: AT, won: false, server: 'ranked', map: 'Dragon Light', mode: 'Ranked 4v4', role: 'Defender', length: 754, kills: 12, finals: 14, beds: 2, ranked: { elo: -12 }, table: tab },
    { at: AT - 1, won: true, server: 'ranked', mode: 'Ranked 4v4', role: 'Rusher', length: 1234, kills: 10, finals: 10, beds: 10, ranked: { elo: 120 } },
  ];
  for (const lang of ['en', 'fr']) {
    await withPage({ storage: { 'norvane.lang': lang } }, async (p) => {
      await showGames(p, JSON.stringify(games));
      const role = await p.page.evaluate(() => window.i18n.t('gamesRole', { n: 'Defender' }));
      const subs = await p.page.$$eval('#games-list .game-sub', (s) => s.map((e) => ({ text: e.textContent, cut: e.scrollWidth > e.clientWidth })));
      assert.deepEqual(subs, [
        { text: `Ranked 4v4 \u00b7 ${role} \u00b7 12:34`, cut: false },
        { text: `${role.replace('Defender', 'Rusher')} \u00b7 20:34`, cut: false },
      ], lang);
      await p.page.click('#games-list details.game summary');
      const got = await p.page.$eval('#games-list details.game', (d) => {
        const stage = d.querySelector('.mc-stage');
        const cell = Array.from(stage.querySelectorAll('td')).find((e) => e.textContent.endsWith('END'));
        stage.scrollLeft = stage.scrollWidth;
        return { stageRight: stage.getBoundingClientRect().right, entryRight: d.getBoundingClientRect().right, cellRight: cell.getBoundingClientRect().right };
      });
      assert.ok(got.stageRight <= got.entryRight, `${lang}: the tab ends at ${got.stageRight} px, past its entry at ${got.entryRight} px`);
      assert.ok(got.cellRight <= got.stageRight + 1, `${lang}: the long cell stays out of reach`);
    });
  }
});

test('filter chips: one pressed at a time; Ranked without Ranked games shows the empty box', async () => {
  const games = [
    { at: 1, won: true, server: 'hypixel', map: 'A' },
    { at: 2, won: true, server: 'ranked', map: 'B' },
    { at: 3, won: true, map: 'C' },
    { at: 4, won: true, server: 'RANKED', map: 'D' },
  ];
  await withPage({}, async (p) => {
    await showGames(p, JSON.stringify(games));
    const titles = () => p.page.$$eval('#games-list .game-title', (t) => t.map((e) => e.textContent));
    const pressed = () => p.page.$$eval('[data-filter]', (b) => b.filter((e) => e.getAttribute('aria-pressed') === 'true').map((e) => e.dataset.filter));
    assert.deepEqual(await titles(), ['A', 'B', 'C', 'D']);
    assert.deepEqual(await pressed(), ['all']);
    const cases = [['ranked', ['B']], ['hypixel', ['A', 'C', 'D']], ['all', ['A', 'B', 'C', 'D']]];
    for (const [chip, want] of cases) {
      const calls = p.callsOf('local_games').length;
      await p.page.click(`[data-filter="${chip}"]`);
      // A chip redraws with force, also when the file did not change.
      await p.waitForCall('local_games', () => p.callsOf('local_games').length > calls);
      await p.page.waitForFunction((n) => document.querySelectorAll('#games-list .game-title').length === n, want.length);
      assert.deepEqual(await titles(), want, chip);
      assert.deepEqual(await pressed(), [chip]);
    }
    await p.page.click('[data-filter="ranked"]');
    await showGames(p, JSON.stringify(games.filter((g) => g.server !== 'ranked')));
    const box = await p.page.$$eval('#games-list > *', (e) => e.map((x) => [x.className, x.textContent, getComputedStyle(x).borderTopStyle]));
    assert.deepEqual(box, [['games-empty', EMPTY, 'dashed']]);
  });
});

test('a missing or broken games file shows the empty box', async () => {
  const cases = [['nothing', null], ['not JSON', '[{'], ['an object', '{"at":1}'], ['a failed command', fail('cannot read')], ['an empty list', '[]'], ['no game objects', '[1, "x", null, []]']];
  await withPage({}, async (p) => {
    for (const [name, answer] of cases) {
      await showGames(p, JSON.stringify([{ at: 1, won: true, map: 'Before' }]));
      await showGames(p, answer);
      assert.deepEqual(await p.page.$$eval('#games-list > *', (e) => e.map((x) => x.textContent)), [EMPTY], name);
    }
  });
});

test('an opened game entry stays open when the file changes; details are built on first opening only', async () => {
  const game = (at, map) => ({
    at, won: true, server: 'hypixel', map,
    table: makeTab(3),
    moments: [{ at: '3:12', label: 'First bed' }, { at: '9:40', label: 'Final kill' }],
    bookmarks: [{ at: '6:05', label: 'Fast bridge', near: ['Alex', 'Steve'] }, { at: '7:00', label: 'Alone', near: [] }],
    replay: '/replay abc-123',
  });
  const first = [game(AT, 'A'), game(AT - 1, 'B'), game(AT - 2, 'C')];
  await withPage({}, async (p) => {
    await showGames(p, JSON.stringify(first));
    assert.equal(await p.page.locator('#games-list .game-body').count(), 0);
    await p.page.click(`details[data-at="${AT - 1}"] summary`);
    await p.page.waitForSelector(`details[data-at="${AT - 1}"] .game-body`);
    const body = await p.page.$eval(`details[data-at="${AT - 1}"] .game-body`, (b) => ({
      tabRows: b.querySelectorAll('.mc-stage .mc-row').length,
      parts: Array.from(b.querySelectorAll('.game-part-title'), (h) => h.textContent),
      lines: Array.from(b.querySelectorAll('.game-moment'), (m) => [m.firstChild.textContent, m.lastChild.textContent]),
      timeColour: getComputedStyle(b.querySelector('.game-time')).color,
      accent: getComputedStyle(document.documentElement).getPropertyValue('--accent').trim(),
      replay: b.querySelector('.game-command').textContent,
      copy: b.querySelector('.copy-chip').textContent,
    }));
    assert.equal(body.tabRows, 3);
    assert.deepEqual(body.parts, ['Key moments', 'Bookmarks', 'Replay command']);
    assert.deepEqual(body.lines, [
      ['3:12', 'First bed'], ['9:40', 'Final kill'], ['6:05', 'Fast bridge \u00b7 Alex, Steve'], ['7:00', 'Alone'],
    ]);
    assert.equal(body.timeColour, 'rgb(85, 255, 255)');
    assert.equal(body.accent, '#55ffff');
    assert.deepEqual([body.replay, body.copy], ['/replay abc-123', 'Copy']);
    assert.equal(await p.page.locator('#games-list .game-body').count(), 1);

    // An unchanged file leaves the list alone (the same nodes, scroll and all).
    await p.page.evaluate(() => { document.querySelector('#games-list details').__mark = 1; });
    await showGames(p, undefined, false);
    assert.equal(await p.page.evaluate(() => document.querySelector('#games-list details').__mark), 1);

    // A new game arrives: the list is rebuilt and B is still open with its detail.
    await p.page.evaluate(() => document.querySelectorAll('#games-list details').forEach((d) => { d.__mark = 1; }));
    await showGames(p, JSON.stringify([game(AT + 1, 'New'), ...first]), false);
    const state = () => p.page.$$eval('#games-list details.game', (ds) => ds.map((d) => [d.querySelector('.game-title').textContent, d.open, !!d.querySelector('.game-body'), d.__mark === 1]));
    assert.deepEqual(await state(), [['New', false, false, false], ['A', false, false, true], ['B', true, true, true], ['C', false, false, true]]);
    // B itself changes: its entry is built anew, still open, with the new detail.
    const changed = [game(AT + 1, 'New'), first[0], { ...first[1], map: 'B2', replay: '/replay new' }, first[2]];
    await showGames(p, JSON.stringify(changed), false);
    assert.deepEqual(await state(), [['New', false, false, false], ['A', false, false, true], ['B2', true, true, false], ['C', false, false, true]]);
    assert.equal(await p.page.textContent(`details[data-at="${AT - 1}"] .game-command`), '/replay new');
    // A forced redraw (a filter chip) builds every entry anew and keeps B open.
    await p.page.click('[data-filter="all"]');
    await p.page.waitForFunction(() => !document.querySelector('#games-list details').__mark);
    assert.deepEqual(await state(), [['New', false, false, false], ['A', false, false, false], ['B2', true, true, false], ['C', false, false, false]]);
  });
});

test('a detail shows only what the game has', async () => {
  await withPage({}, async (p) => {
    const parts = await p.page.evaluate((tab) => {
      const L = window.norvaneGames;
      const of = (g) => {
        const b = L.gameBody(g);
        return [b.querySelectorAll('.mc-stage').length, Array.from(b.querySelectorAll('.game-part-title'), (h) => h.textContent)];
      };
      return [
        of({ at: 1 }),
        of({ at: 1, table: { ...tab, rows: [] }, moments: [], bookmarks: [], replay: '' }),
        of({ at: 1, table: tab, replay: '/r' }),
        of({ at: 1, moments: [{ at: '1:00', label: 'x' }] }),
      ];
    }, makeTab(2));
    assert.deepEqual(parts, [[0, []], [0, []], [1, ['Replay command']], [0, ['Key moments']]]);
  });
});

test('Copy puts the replay command on the clipboard and shows the notification', async () => {
  await withPage({}, async (p) => {
    await p.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: p.origin });
    const command = '/replay 9f8e-\u00a7c<b>x</b> ';
    await showGames(p, JSON.stringify([{ at: AT, won: true, map: 'A', replay: command }]));
    await p.page.click('#games-list summary');
    await p.page.click('#games-list .copy-chip');
    await p.page.waitForSelector('#toasts .toast');
    assert.equal(await p.page.evaluate(() => navigator.clipboard.readText()), command);
    const toast = await p.page.$eval('#toasts .toast', (t) => [t.dataset.kind, t.textContent]);
    assert.deepEqual(toast, ['', "Copied: paste it in Minecraft's chat."]);
    assert.equal(await p.page.textContent('#games-list .game-command'), command);
  });
});

test('the 5 s timer reads the games only while the page is shown; the sidebar click redraws with force', async () => {
  await withPage({ clock: true }, async (p) => {
    p.setAnswer('local_games', JSON.stringify([{ at: 1, won: true, map: 'A' }]));
    await p.page.clock.runFor(20000);
    assert.equal(p.callsOf('local_games').length, 0);
    await p.page.click('[data-nav="games"]');
    await p.page.clock.runFor(50);
    assert.equal(p.callsOf('local_games').length, 1);
    await p.page.waitForSelector('#games-list .game-title');
    await p.page.clock.runFor(5000);
    assert.equal(p.callsOf('local_games').length, 2);
    await p.page.click('[data-nav="look"]');
    await p.page.clock.runFor(20000);
    assert.equal(p.callsOf('local_games').length, 2);
  });
});

test('a language change redraws the list in the new language', async () => {
  await withPage({}, async (p) => {
    await showGames(p, JSON.stringify([{ at: AT, won: true, server: 'ranked', map: 'A', mode: 'M', role: 3 }]));
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    await p.page.waitForFunction(() => document.querySelector('#games-list .game-sub').textContent.startsWith('M \u00b7 R\u00f4le 3'));
    assert.equal(await p.page.textContent('#games-list .game-result'), 'V');
    assert.equal(await p.page.textContent('[data-filter="all"]'), 'Toutes');
  });
});

test('a changed list touches only the entries that came or went; the others are never moved', async () => {
  const game = (at, map) => ({ at, won: at % 2 === 0, server: 'hypixel', map, kills: 1 });
  const base = Array.from({ length: 30 }, (_, i) => game(AT - i, 'M' + i));
  const cases = [
    { label: 'a new game at the top', next: [game(AT + 1, 'New'), ...base], added: 1, removed: 0 },
    { label: 'the top game replaced by a newer one', next: [game(AT + 1, 'New'), ...base.slice(1)], added: 1, removed: 1 },
    { label: 'the oldest game dropped', next: base.slice(0, -1), added: 0, removed: 1 },
    { label: 'a game in the middle changes', next: base.map((g, i) => (i === 10 ? { ...g, kills: 9 } : g)), added: 1, removed: 1 },
  ];
  await withPage({}, async (p) => {
    for (const c of cases) {
      await showGames(p, JSON.stringify(base));
      await p.page.evaluate(() => {
        window.__moves = { added: 0, removed: 0 };
        window.__watch = new MutationObserver((records) => {
          for (const r of records) { window.__moves.added += r.addedNodes.length; window.__moves.removed += r.removedNodes.length; }
        });
        window.__watch.observe(document.getElementById('games-list'), { childList: true });
      });
      await showGames(p, JSON.stringify(c.next), false);
      const moves = await p.page.evaluate(() => { window.__watch.takeRecords().forEach((r) => { window.__moves.added += r.addedNodes.length; window.__moves.removed += r.removedNodes.length; }); window.__watch.disconnect(); return window.__moves; });
      assert.deepEqual(moves, { added: c.added, removed: c.removed }, c.label);
      const titles = await p.page.$$eval('#games-list .game-title', (t) => t.map((e) => e.textContent));
      assert.deepEqual(titles, c.next.map((g) => g.map), c.label);
    }
  });
});
