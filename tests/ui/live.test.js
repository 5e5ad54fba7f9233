'use strict';
// The Live lobby page in a real browser: coloured text, heads, the styled tab, the plain tables,
// the waiting state and the 2 s timer that rests while the page is hidden.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, fail } = require('./harness');
const { makeTab, makeLobby, startAvatarServer, useAvatarOrigin } = require('./tab-fixtures');

const QUIET = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' };
const V4 = '0123456789ab4def8123456789abcdef';
const NOT_V4 = '0123456789ab2def8123456789abcdef';

const withPage = pageRunner({ storage: QUIET });

// Shows the Live lobby page without waiting for the timer, then runs one tick with the given file text.
async function drawLobby(p, text) {
  p.setAnswer('live_lobby', text);
  await p.page.evaluate(() => window.norvane.showView('live', false));
  await p.page.evaluate(() => window.norvaneLive.refreshLive());
}

function pageNow(p) { return p.page.evaluate(() => Date.now()); }

function liveState(page) {
  return page.evaluate(() => ({
    status: document.getElementById('live-status').textContent,
    mcHidden: document.getElementById('live-mc').hidden,
    mcRows: document.querySelectorAll('#live-mc .mc-row').length,
    plainHidden: document.getElementById('live-plain').hidden,
    plainRows: document.querySelectorAll('#live-plain tbody tr').length,
  }));
}

const WAITING = 'Join a game: the lobby you see in Minecraft shows here, for a second screen.';

test('mcText colours, formats and shadows each piece the way the game does', async () => {
  const cases = [
    { text: '\u00a7cRed\u00a7lBold\u00a7rPlain', base: '#aaa', pieces: [
      ['Red', 'rgb(255, 85, 85)', '400', 'normal'],
      ['Bold', 'rgb(255, 85, 85)', '700', 'normal'],
      ['Plain', 'rgb(170, 170, 170)', '400', 'normal'],
    ] },
    // A colour after bold clears it.
    { text: '\u00a7l\u00a7aX', pieces: [['X', 'rgb(85, 255, 85)', '400', 'normal']] },
    // Codes read in either case; italic; reset without a base goes back to the surrounding colour.
    { text: '\u00a7EYel\u00a7Oit\u00a7Rplain', pieces: [
      ['Yel', 'rgb(255, 255, 85)', '400', 'normal'],
      ['it', 'rgb(255, 255, 85)', '400', 'italic'],
      ['plain', 'rgb(1, 2, 3)', '400', 'normal'],
    ] },
    // k, m and n do nothing; unknown codes and a trailing sign are not shown.
    { text: 'a\u00a7kb\u00a7mc\u00a7nd\u00a7zq\u00a7', pieces: [['abcdq', 'rgb(1, 2, 3)', '400', 'normal']] },
    { text: '\u00a7c\u00a7l', pieces: [] },
  ];
  await withPage({}, async (p) => {
    for (const c of cases) {
      const got = await p.page.evaluate(({ text, base }) => {
        const box = document.createElement('div');
        box.style.color = 'rgb(1, 2, 3)';
        box.style.fontWeight = '400';
        document.body.append(box);
        box.append(window.norvaneLive.mcText(text, false, base));
        const out = Array.from(box.children, (s) => {
          const cs = getComputedStyle(s);
          return [s.textContent, cs.color, cs.fontWeight, cs.fontStyle];
        });
        box.remove();
        return out;
      }, c);
      assert.deepEqual(got, c.pieces, c.text);
    }
    const shadows = await p.page.evaluate(() => {
      const one = (text, base) => {
        const f = window.norvaneLive.mcText(text, true, base);
        return Array.from(f.children, (s) => s.style.textShadow);
      };
      return { red: one('\u00a7cA'), none: one('A'), gold: one('\u00a76A\u00a7rB', '#aaaaaa') };
    });
    assert.deepEqual(shadows.red, ['rgb(63, 21, 21) 2px 2px 0px']);
    assert.deepEqual(shadows.none, ['rgb(63, 63, 63) 2px 2px 0px']);
    assert.deepEqual(shadows.gold, ['rgb(63, 42, 0) 2px 2px 0px', 'rgb(42, 42, 42) 2px 2px 0px']);
  });
});

test('stripCodes, ARGB colours and head addresses', async () => {
  await withPage({}, async (p) => {
    const got = await p.page.evaluate(({ v4, notV4 }) => {
      const L = window.norvaneLive;
      const head = (uuid, name, size) => L.headSrc(uuid, name, size).replace('https://mc-heads.net', '');
      return {
        strip: ['\u00a7b[MVP\u00a7c+\u00a7b] Steve', 'plain', '\u00a7', 'a\u00a7\u00a7b', ''].map(L.stripCodes),
        argb: [0x80ff0000, -16777216, 0x00336699, 0xff55ffff | 0, 0x40ffffff].map(L.argb),
        heads: [
          head(notV4, '[MVP+] Steve', 16),
          head(v4, '[MVP+] Steve', 16),
          head(v4.slice(0, 8) + '-' + v4.slice(8, 12) + '-' + v4.slice(12, 16) + '-' + v4.slice(16, 20) + '-' + v4.slice(20), 'x', 20),
          head(undefined, '\u00a77[\u00a76142\u2729\u00a77] \u00a7b[MVP\u00a7c+\u00a7b] Alex \u00a77', 20),
          head('', '[YOUTUBE]', 16),
          head(null, '', 16),
          head('zzzz', 'a/b?c#d', 16),
          head(v4.toUpperCase().replace(/4DEF/, '4DEF'), 'n', 16),
        ],
      };
    }, { v4: V4, notV4: NOT_V4 });
    assert.deepEqual(got.strip, ['[MVP+] Steve', 'plain', '', 'ab', '']);
    assert.deepEqual(got.argb, [
      'rgba(255, 0, 0, 0.502)', 'rgba(0, 0, 0, 1.000)', 'rgba(51, 102, 153, 0.000)',
      'rgba(85, 255, 255, 1.000)', 'rgba(255, 255, 255, 0.251)',
    ]);
    assert.deepEqual(got.heads, [
      '/avatar/Steve/16',
      `/avatar/${V4}/16`,
      `/avatar/${V4}/20`,
      '/avatar/Alex/20',
      '/avatar/MHF_Steve/16',
      '/avatar/MHF_Steve/16',
      '/avatar/a%2Fb%3Fc%23d/16',
      `/avatar/${V4.toUpperCase()}/16`,
    ]);
  });
});

test('a lobby 21 s old shows the waiting text and 19 s old shows the lobby', async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    const cases = [
      { age: 21000, waiting: true },
      { age: 19000, waiting: false },
      { age: 20000, waiting: false },
      { age: 20001, waiting: true },
    ];
    for (const c of cases) {
      await drawLobby(p, JSON.stringify(makeLobby(4, { at: now - c.age })));
      const s = await liveState(p.page);
      if (c.waiting) {
        assert.deepEqual(s, { status: WAITING, mcHidden: true, mcRows: 0, plainHidden: true, plainRows: 0 }, `${c.age} ms`);
      } else {
        assert.deepEqual(s, { status: 'Bed Wars Fours \u00b7 4 players', mcHidden: false, mcRows: 4, plainHidden: true, plainRows: 0 }, `${c.age} ms`);
      }
    }
  });
});

test('a stale, broken or empty lobby leaves no tab on the page, only the waiting text', async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    const fresh = makeLobby(3, { at: now });
    const plain = makeLobby(3, { at: now, styled: false });
    const broken = [
      ['nothing', null],
      ['not JSON', '{'],
      ['a list', '[]'],
      ['no players', JSON.stringify({ ...fresh, players: [] })],
      ['players missing', JSON.stringify({ at: now, table: fresh.table })],
      ['no time', JSON.stringify({ ...fresh, at: undefined })],
      ['stale styled', JSON.stringify({ ...fresh, at: now - 25000 })],
      ['a failed command', fail('cannot read')],
    ];
    for (const [name, text] of broken) {
      // Each case starts from a drawn lobby, so leftovers would show.
      await drawLobby(p, JSON.stringify(name === 'stale styled' ? fresh : plain));
      await drawLobby(p, text);
      assert.deepEqual(await liveState(p.page),
        { status: WAITING, mcHidden: true, mcRows: 0, plainHidden: true, plainRows: 0 }, name);
    }
    // Without a mode the status line says Bed Wars.
    await drawLobby(p, JSON.stringify({ ...fresh, mode: '' }));
    assert.equal((await liveState(p.page)).status, 'Bed Wars \u00b7 3 players');
  });
});

test('the styled tab: stripes on the 2nd and 4th rows, a band instead of a stripe, spectators, beds and symbols', async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    const tab = makeTab(5, { radius: 3, bg: 0x80102030, header: 0xff00ff00 });
    tab.rows[3].band = 0x40ff0000; // 4th row: a band, not a stripe
    tab.rows[4].spectator = true;
    tab.rows[0].deco = '\u00a7c\u00a7lRR';
    tab.rows[1].deco = undefined;
    const lobby = { ...makeLobby(5, { at: now }), table: tab };
    await drawLobby(p, JSON.stringify(lobby));
    const got = await p.page.evaluate(() => {
      const panel = document.querySelector('#live-mc .mc-panel');
      const rows = Array.from(panel.querySelectorAll('.mc-row'));
      const cs = (e) => getComputedStyle(e);
      return {
        font: cs(panel).fontFamily.split(',')[0].trim().replace(/"/g, ''),
        size: [cs(panel).fontSize, cs(panel).lineHeight],
        bg: cs(panel).backgroundColor,
        radius: cs(panel).borderTopLeftRadius,
        top: Array.from(panel.querySelectorAll('.mc-line'), (l) => l.textContent),
        heads: Array.from(panel.querySelectorAll('thead th'), (t) => t.textContent),
        headColour: cs(panel.querySelector('thead th:nth-child(3) span')).color,
        rightHead: cs(panel.querySelectorAll('thead th')[2]).textAlign,
        backgrounds: rows.map((r) => cs(r).backgroundColor),
        opacity: rows.map((r) => cs(r).opacity),
        spectatorCells: Array.from(rows[4].cells, (c) => c.textContent),
        bedMarks: rows.map((r) => {
          const m = r.querySelector('.mc-bed');
          return m ? [m.textContent, m.textContent ? cs(m.firstElementChild).color : ''] : null;
        }),
        decoWidths: rows.map((r) => r.querySelector('.mc-deco').getBoundingClientRect().width),
        nameLefts: rows.map((r) => r.querySelector('.mc-nametext').getBoundingClientRect().left),
        faces: rows.map((r) => {
          const img = r.querySelector('img.mc-face');
          return img ? [img.width, cs(img).imageRendering, cs(img).marginRight] : null;
        }),
        cellPadding: [cs(rows[0].cells[1]).paddingLeft, cs(rows[0].cells[1]).paddingRight, cs(rows[0].cells[1]).whiteSpace],
        stage: [cs(panel.parentElement).paddingTop, cs(panel.parentElement).borderTopLeftRadius, cs(panel.parentElement).backgroundImage.slice(0, 30)],
      };
    });
    assert.equal(got.font, 'Monocraft');
    assert.deepEqual(got.size, ['14px', '20px']);
    assert.equal(got.bg, 'rgba(16, 32, 48, 0.5)');
    assert.equal(got.radius, '6px');
    assert.deepEqual(got.top, ['You are playing Bed Wars on Hypixel', '', 'Tab by Norvane']);
    assert.deepEqual(got.heads, ['NameBed', '\u272b', 'FKDR', 'WLR', 'WS', 'Tag']);
    assert.equal(got.headColour, 'rgb(0, 255, 0)');
    assert.equal(got.rightHead, 'right');
    assert.deepEqual(got.backgrounds, [
      'rgba(0, 0, 0, 0)', 'rgba(255, 255, 255, 0.14)', 'rgba(0, 0, 0, 0)', 'rgba(255, 0, 0, 0.25)', 'rgba(0, 0, 0, 0)',
    ]);
    assert.deepEqual(got.opacity, ['1', '1', '1', '1', '0.45']);
    assert.deepEqual(got.spectatorCells.slice(1), ['', '', '', '', '']);
    assert.ok(got.spectatorCells[0].includes('Player_05'));
    assert.deepEqual(got.bedMarks, [
      ['\u2714', 'rgb(85, 255, 85)'], ['\u2714', 'rgb(85, 255, 85)'], ['\u2718', 'rgb(255, 85, 85)'],
      ['\u2714', 'rgb(85, 255, 85)'], ['\u2714', 'rgb(85, 255, 85)'],
    ]);
    // The longest symbols are two characters: every box is three wide, so the names line up.
    assert.equal(new Set(got.decoWidths).size, 1);
    assert.equal(new Set(got.nameLefts).size, 1);
    assert.deepEqual(got.faces[0], [16, 'pixelated', '4px']);
    assert.deepEqual(got.cellPadding, ['6px', '6px', 'pre']);
    assert.deepEqual(got.stage, ['14px', '10px', 'linear-gradient(160deg, rgb(61']);
  });
});

test('tab style switches: no shadow, no heads, beds before names, no stripes, a tab with style and columns is drawn styled', async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    const tab = makeTab(4, { shadow: false, heads: false, bedsBefore: true, stripes: false, bedTitle: '\u00a7eB' });
    delete tab.rows[1].deco;
    tab.rows.forEach((r) => { delete r.deco; });
    await drawLobby(p, JSON.stringify({ ...makeLobby(4, { at: now }), table: tab }));
    const got = await p.page.evaluate(() => {
      const panel = document.querySelector('#live-mc .mc-panel');
      const spans = Array.from(panel.querySelectorAll('span'));
      return {
        shadows: spans.filter((s) => s.style.textShadow).length,
        panelShadow: getComputedStyle(panel).textShadow,
        faces: panel.querySelectorAll('img').length,
        decos: panel.querySelectorAll('.mc-deco').length,
        nameHead: panel.querySelector('thead th').textContent,
        firstInName: panel.querySelector('.mc-namebox').firstElementChild.className,
        stripes: panel.querySelectorAll('.mc-row.stripe').length,
        plainHidden: document.getElementById('live-plain').hidden,
      };
    });
    assert.deepEqual(got, {
      shadows: 0, panelShadow: 'none', faces: 0, decos: 0, nameHead: 'B Name', firstInName: 'mc-bed',
      stripes: 0, plainHidden: true,
    });
  });
});

test('a tab without style is drawn as a plain table with a bed column and the player marked', async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    const tab = makeTab(3, null);
    await drawLobby(p, JSON.stringify({ ...makeLobby(3, { at: now }), table: tab }));
    const got = await p.page.evaluate(() => {
      const t = document.querySelector('#live-plain table');
      const rows = Array.from(t.tBodies[0].rows);
      const cs = (e) => getComputedStyle(e);
      return {
        mcHidden: document.getElementById('live-mc').hidden,
        heads: Array.from(t.tHead.rows[0].cells, (c) => c.textContent),
        rightHead: cs(t.tHead.rows[0].cells[3]).textAlign,
        self: rows.map((r) => r.classList.contains('self')),
        selfBg: cs(rows[0].cells[1]).backgroundColor,
        beds: rows.map((r) => [r.cells[2].textContent, r.cells[2].textContent ? cs(r.cells[2]).color : '']),
        face: [rows[0].querySelector('img').width, cs(rows[0].querySelector('img')).borderTopLeftRadius],
        shadows: Array.from(t.querySelectorAll('span'), (s) => s.style.textShadow).filter(Boolean).length,
        nameColour: cs(rows[1].cells[1].lastElementChild).color,
      };
    });
    assert.equal(got.mcHidden, true);
    assert.deepEqual(got.heads, ['', 'Name', 'Bed', '\u272b', 'FKDR', 'WLR', 'WS', 'Tag']);
    assert.equal(got.rightHead, 'right');
    assert.deepEqual(got.self, [true, false, false]);
    assert.notEqual(got.selfBg, 'rgba(0, 0, 0, 0)');
    assert.deepEqual(got.beds, [['\u2714', 'rgb(85, 255, 85)'], ['\u2714', 'rgb(85, 255, 85)'], ['\u2718', 'rgb(255, 85, 85)']]);
    assert.deepEqual(got.face, [20, '3px']);
    assert.equal(got.shadows, 0);
    assert.equal(got.nameColour, 'rgb(85, 85, 255)');
  });
});

test("the page's own table: columns, team order, FKDR scale, missing values and Ranked columns", async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    const players = [
      { name: 'NoTeam', fkdr: 50 },
      { name: 'RedLow', team: 'c', fkdr: 0.5, star: 12, wlr: 0.3, ws: 0, bed: 'NO_BED' },
      { name: 'RedHigh', team: 'c', fkdr: 10, star: 400, wlr: 2, ws: 7, bed: 'BED', tag: 'SNIPER', self: true },
      { name: 'Blue', team: '9', fkdr: 3 },
      { name: 'BlueMid', team: '9', fkdr: 5 },
      { name: 'Green', team: 'a', fkdr: 1.5 },
      { name: 'GreenLow', team: 'A', fkdr: 0.8 },
      { name: 'Odd', team: 'z' },
    ];
    await drawLobby(p, JSON.stringify({ at: now, players }));
    const got = await p.page.evaluate(() => {
      const t = document.querySelector('#live-plain table');
      const cs = (e) => getComputedStyle(e).color;
      return {
        heads: Array.from(t.tHead.rows[0].cells, (c) => c.textContent),
        rows: Array.from(t.tBodies[0].rows, (r) => Array.from(r.cells).slice(1).map((c) => c.textContent)),
        nameColours: Array.from(t.tBodies[0].rows, (r) => cs(r.cells[1])),
        fkdrColours: Array.from(t.tBodies[0].rows, (r) => cs(r.cells[3])),
        bedColours: Array.from(t.tBodies[0].rows).slice(0, 2).map((r) => cs(r.cells[6])),
        tagColour: cs(t.tBodies[0].rows[0].cells[7]),
        self: Array.from(t.tBodies[0].rows, (r) => r.classList.contains('self')),
      };
    });
    assert.deepEqual(got.heads, ['', 'Player', '\u2605', 'FKDR', 'WLR', 'WS', 'Bed', 'Tag']);
    assert.deepEqual(got.rows.map((r) => r[0]), ['BlueMid', 'Blue', 'Green', 'GreenLow', 'RedHigh', 'RedLow', 'NoTeam', 'Odd']);
    assert.deepEqual(got.rows[4], ['RedHigh', '400', '10', '2', '7', '\u2714', 'SNIPER']);
    assert.deepEqual(got.rows[5], ['RedLow', '12', '0.5', '0.3', '0', '\u2718', '']);
    assert.deepEqual(got.rows[7], ['Odd', '-', '-', '-', '-', '', '']);
    assert.deepEqual(got.nameColours, [
      'rgb(85, 85, 255)', 'rgb(85, 85, 255)', 'rgb(85, 255, 85)', 'rgb(85, 255, 85)', 'rgb(255, 85, 85)',
      'rgb(255, 85, 85)', 'rgb(255, 255, 255)', 'rgb(255, 255, 255)',
    ]);
    assert.deepEqual(got.fkdrColours.slice(0, 7), [
      'rgb(255, 85, 85)', 'rgb(255, 170, 0)', 'rgb(255, 255, 85)', 'rgb(85, 255, 85)', 'rgb(170, 0, 0)',
      'rgb(170, 170, 170)', 'rgb(170, 0, 0)',
    ]);
    assert.deepEqual(got.bedColours, ['rgb(255, 85, 85)', 'rgb(255, 85, 85)']);
    assert.equal(got.tagColour, 'rgb(255, 170, 0)');
    assert.deepEqual(got.self, [false, false, false, false, true, false, false, false]);

    const ranked = [
      { name: 'Low', team: 'c', elo: 900, rank: 'Gold', wins: 4, losses: 9 },
      { name: 'High', team: 'c', elo: 1500, rank: 'Emerald', wins: 30, losses: 3, tag: 'CHEATER' },
    ];
    await drawLobby(p, JSON.stringify({ at: now, ranked: true, mode: 'Ranked 4v4', players: ranked }));
    const r = await p.page.evaluate(() => {
      const t = document.querySelector('#live-plain table');
      return {
        status: document.getElementById('live-status').textContent,
        heads: Array.from(t.tHead.rows[0].cells, (c) => c.textContent),
        rows: Array.from(t.tBodies[0].rows, (row) => Array.from(row.cells).slice(1).map((c) => c.textContent)),
      };
    });
    assert.equal(r.status, 'Ranked 4v4 \u00b7 2 players');
    assert.deepEqual(r.heads, ['', 'Player', 'Rank', 'ELO', 'W', 'L', 'Tag']);
    assert.deepEqual(r.rows, [['High', 'Emerald', '1500', '30', '3', 'CHEATER'], ['Low', 'Gold', '900', '4', '9', '']]);
  });
});

test('names and tab lines from the file go in as text, never as markup', async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    const evil = '<img src=x onerror="window.__owned=1">';
    const tab = makeTab(2);
    tab.rows[0].cells[0] = '\u00a7c' + evil;
    tab.top = [evil];
    await drawLobby(p, JSON.stringify({ ...makeLobby(2, { at: now }), mode: evil, table: tab }));
    const styled = await p.page.evaluate(() => ({
      imgs: Array.from(document.querySelectorAll('#live-mc img')).filter((i) => !i.classList.contains('mc-face')).length,
      text: document.querySelector('#live-mc .mc-line').textContent,
    }));
    assert.deepEqual(styled, { imgs: 0, text: evil });
    await drawLobby(p, JSON.stringify({ at: now, mode: evil, players: [{ name: evil, tag: evil }] }));
    const own = await p.page.evaluate(() => ({
      imgs: Array.from(document.querySelectorAll('#live-plain img')).filter((i) => !i.classList.contains('live-face')).length,
      name: document.querySelector('#live-plain tbody td.name').textContent,
      status: document.getElementById('live-status').textContent,
      owned: window.__owned === 1,
    }));
    assert.deepEqual(own, { imgs: 0, name: evil, status: evil + ' \u00b7 1 players', owned: false });
  });
});

test('heads come from the avatar service by UUID or by name; a missing face leaves its box empty', async () => {
  const avatars = await startAvatarServer();
  try {
    await withPage({ avatarOrigin: avatars.origin }, async (p) => {
      await useAvatarOrigin(p.page, avatars.origin);
      const now = await pageNow(p);
      const players = [
        { name: 'Steve', uuid: NOT_V4, team: 'c', fkdr: 3 },
        { name: 'Alex', uuid: V4, team: 'c', fkdr: 2 },
        { name: 'Missing_One', team: 'c', fkdr: 1 },
      ];
      await drawLobby(p, JSON.stringify({ at: now, players }));
      await p.page.waitForFunction(() => Array.from(document.querySelectorAll('#live-plain img')).every((i) => i.complete));
      const got = await p.page.evaluate(() => Array.from(document.querySelectorAll('#live-plain img'), (i) => ({
        src: new URL(i.src).pathname,
        visible: getComputedStyle(i).visibility,
        box: [i.getBoundingClientRect().width, i.getBoundingClientRect().height],
      })));
      assert.deepEqual(got, [
        { src: '/avatar/Steve/20', visible: 'visible', box: [20, 20] },
        { src: `/avatar/${V4}/20`, visible: 'visible', box: [20, 20] },
        { src: '/avatar/Missing_One/20', visible: 'hidden', box: [20, 20] },
      ]);
      assert.deepEqual(avatars.paths.slice().sort(), ['/avatar/Missing_One/20', '/avatar/Steve/20', `/avatar/${V4}/20`].sort());
      // The next tick keeps the faces it already has: nothing is asked for again, a missing one is not retried.
      await p.page.evaluate(() => window.norvaneLive.refreshLive());
      assert.equal(avatars.paths.length, 3);
      // A game's detail with the same players gets faces of its own; the lobby keeps its faces.
      const tab = { style: {}, columns: [{ key: 'NAME', title: 'Name' }], rows: ['Steve', 'Alex', 'Missing_One'].map((n) => ({ cells: [n] })) };
      await drawLobby(p, JSON.stringify({ at: now, players, table: tab }));
      await drawLobby(p, JSON.stringify({ at: now, players, table: tab }));
      const kept = await p.page.evaluate((t) => {
        const body = window.norvaneGames.gameBody({ at: 1, table: t });
        document.body.append(body);
        return [document.querySelectorAll('#live-mc img').length, body.querySelectorAll('img').length];
      }, tab);
      assert.deepEqual(kept, [3, 3]);
      assert.deepEqual(p.errors.filter((e) => !/404/.test(String(e))).map(String), []);
    });
  } finally {
    await avatars.close();
  }
});

test('the 2 s timer asks for the lobby only while the page is shown; a sidebar click asks at once', async () => {
  await withPage({ clock: true }, async (p) => {
    const now = await pageNow(p);
    p.setAnswer('live_lobby', JSON.stringify(makeLobby(2, { at: now + 60000 })));
    await p.page.clock.runFor(10000);
    assert.equal(p.callsOf('live_lobby').length, 0);
    // No time passes: the page asks as it is shown.
    await p.page.click('[data-nav="live"]');
    assert.equal(p.callsOf('live_lobby').length, 1);
    const before = p.callsOf('live_lobby').length;
    await p.page.clock.runFor(6000);
    assert.equal(p.callsOf('live_lobby').length, before + 3);
    assert.equal((await liveState(p.page)).mcRows, 2);
    await p.page.click('[data-nav="home"]');
    const left = p.callsOf('live_lobby').length;
    await p.page.clock.runFor(10000);
    assert.equal(p.callsOf('live_lobby').length, left);
  });
});

test('a lobby shown at start, and a language change, redraw in the new language', async () => {
  await withPage({ clock: true, storage: { 'norvane.view': 'live' } }, async (p) => {
    const now = await pageNow(p);
    await drawLobby(p, JSON.stringify({ at: now, players: [{ name: 'A', fkdr: 1 }] }));
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    await p.page.waitForFunction(() => document.querySelector('#live-plain thead').textContent.includes('Joueur'));
    assert.match(await p.page.textContent('#live-status'), /joueurs$/);
    await drawLobby(p, null);
    await p.page.evaluate(() => window.norvane.setLanguage('en'));
    assert.equal(await p.page.textContent('#live-status'), WAITING);
  });
});

// Screenshots of the five pages in build-ui-shots/ for a person to look at; the check is that
// no page spills sideways in either language (a wide tab scrolls inside its stage).
test('the Live lobby, Games, Cheater tags, Look and Commands pages in English and French fit the window', async () => {
  const { makeGames } = require('./tab-fixtures');
  const avatars = await startAvatarServer();
  try {
    for (const lang of ['en', 'fr']) {
      const lobby = makeLobby(16);
      await withPage({ avatarOrigin: avatars.origin, storage: { 'norvane.lang': lang }, answers: {
        live_lobby: () => JSON.stringify({ ...lobby, at: Date.now() }),
        local_games: JSON.stringify(makeGames(8)),
        get_keys: [{ provider: 'urchin', masked: '\u2022\u2022\u2022\u2022ab12', status: 'UNCHECKED' }],
      } }, async (p) => {
        await useAvatarOrigin(p.page, avatars.origin);
        for (const view of ['live', 'games', 'tags', 'look', 'commands']) {
          await p.page.evaluate((v) => window.norvane.showView(v, false), view);
          if (view === 'live') await p.page.evaluate(() => window.norvaneLive.refreshLive());
          if (view === 'games') {
            await p.page.evaluate(() => window.norvaneGames.refreshGames(true));
            await p.page.click('#games-list details.game summary');
          }
          await p.page.evaluate(() => document.fonts.ready);
          await p.screenshot(`page10-${view}-${lang}.png`);
          const spill = await p.page.$eval(`section[data-view="${view}"]`, (s) => s.scrollWidth - s.clientWidth);
          assert.ok(spill <= 0, `${view} in ${lang} spills ${spill} px sideways`);
        }
      });
    }
  } finally {
    await avatars.close();
  }
});

test('a lobby file rewritten unchanged keeps its table; a changed player keeps it too; another kind of table or another language draws anew', async () => {
  await withPage({}, async (p) => {
    const tableEl = () => p.page.evaluate(() => {
      const t = document.querySelector('#live-mc .mc-table, #live-plain table');
      if (!t) return null;
      window.__marks = (window.__marks || 0) + 1;
      if (!t.dataset.mark) t.dataset.mark = String(window.__marks);
      return t.dataset.mark;
    });
    const lobby = (extra) => JSON.stringify({ ...makeLobby(16), at: Date.now(), ...extra });
    const steps = [
      { label: 'first draw', text: () => lobby(), same: false },
      { label: 'only the time differs', text: () => lobby({ at: Date.now() + 5 }), same: true },
      // The table stays and the changed row is swapped in (the next test follows the rows).
      { label: 'a player changes', text: () => { const l = makeLobby(16); l.table.rows[3].cells[2] = '\u00a7c9.99'; return JSON.stringify({ ...l, at: Date.now() }); }, same: true, cell: '9.99' },
      { label: 'back to the first', text: () => lobby(), same: true, gone: '9.99' },
      { label: 'the own table', text: () => JSON.stringify({ ...makeLobby(16, { styled: false }), at: Date.now() }), same: false },
    ];
    let last = null;
    for (const s of steps) {
      await drawLobby(p, s.text());
      const mark = await tableEl();
      assert.ok(mark, s.label);
      if (s.same) assert.equal(mark, last, s.label);
      else assert.notEqual(mark, last, s.label);
      if (s.cell) assert.ok((await p.page.textContent('#live-mc')).includes(s.cell), s.label);
      if (s.gone) assert.ok(!(await p.page.textContent('#live-mc')).includes(s.gone), s.label);
      last = mark;
    }
    const before = await liveState(p.page);
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    await p.page.evaluate(() => window.norvaneLive.refreshLive());
    assert.notEqual(await tableEl(), last, 'another language');
    assert.equal((await liveState(p.page)).plainRows, before.plainRows);
    // A stale file still empties the page, and the next fresh one draws again.
    await drawLobby(p, JSON.stringify({ ...makeLobby(16, { styled: false }), at: Date.now() - 60000 }));
    assert.equal((await liveState(p.page)).status, await p.page.evaluate(() => window.norvane.tr('liveWaiting')));
    await drawLobby(p, JSON.stringify({ ...makeLobby(16, { styled: false }), at: Date.now() }));
    assert.equal((await liveState(p.page)).plainRows, 16);
  });
});

test('a lobby with one changed player swaps that row only; faces of the other rows stay', async () => {
  const kinds = [
    { label: 'styled tab', rows: '#live-mc .mc-row', styled: true,
      change: (l) => { l.table.rows[5].cells[2] = '\u00a7c7.77'; }, changedAt: 5, text: '7.77',
      reshape: (l) => { l.table.columns = l.table.columns.slice(0, 5); l.table.rows.forEach((r) => { r.cells = r.cells.slice(0, 5); }); } },
    { label: 'own table', rows: '#live-plain tbody tr', styled: false,
      // Sorted by team, then FKDR: Player_02 (blue, 3.7) keeps its place with a WLR change.
      change: (l) => { l.players[1].wlr = 7.77; }, changedAt: null, text: '7.77',
      reshape: (l) => { l.ranked = true; } },
  ];
  await withPage({}, async (p) => {
    for (const k of kinds) {
      const make = () => makeLobby(16, { styled: k.styled });
      await drawLobby(p, JSON.stringify({ ...make(), at: Date.now() }));
      await p.page.evaluate((sel) => document.querySelectorAll(sel).forEach((r, i) => { r.dataset.mark = String(i); }), k.rows);
      const changed = make();
      k.change(changed);
      await drawLobby(p, JSON.stringify({ ...changed, at: Date.now() }));
      const rows = await p.page.$$eval(k.rows, (rs) => rs.map((r) => ({ mark: r.dataset.mark || null, text: r.textContent, faces: r.querySelectorAll('img').length })));
      assert.equal(rows.length, 16, k.label);
      const fresh = rows.filter((r) => r.mark === null);
      assert.equal(fresh.length, 1, k.label);
      assert.ok(fresh[0].text.includes(k.text), k.label);
      if (k.changedAt !== null) assert.equal(rows[k.changedAt].mark, null, k.label);
      assert.ok(rows.every((r) => r.faces === 1), k.label);
      // The faces of the whole table are one per row, none lost to the swap.
      assert.equal(await p.page.$$eval(`${k.rows} img`, (i) => new Set(i).size), 16, k.label);
      // A table of another shape is drawn whole.
      const other = make();
      k.reshape(other);
      await drawLobby(p, JSON.stringify({ ...other, at: Date.now() }));
      assert.equal(await p.page.$$eval(k.rows, (rs) => rs.filter((r) => r.dataset.mark).length), 0, k.label);
    }
  });
});

// Long cells from the file: the tab scrolls sideways inside its own card, which stays inside the
// window, and scrolling it brings the long cell into view.
test('long tab cells scroll inside their card and never push it past the window', async () => {
  const LONG = '\u00a7dVeryLongClanTag_'.concat('x'.repeat(120), '_END');
  const longTab = (styled) => {
    const lobby = makeLobby(8);
    lobby.table.rows[1].cells[5] = LONG;
    lobby.table.rows[2].cells[0] = '\u00a7b[MVP\u00a7c+\u00a7b] ' + 'Player_with_a_long_suffix '.repeat(4);
    if (!styled) delete lobby.table.style;
    return lobby;
  };
  const cases = [
    { label: 'styled tab', lobby: longTab(true), card: '#live-mc .mc-stage' },
    { label: 'plain tab', lobby: longTab(false), card: '#live-plain' },
  ];
  await withPage({}, async (p) => {
    for (const c of cases) {
      await drawLobby(p, JSON.stringify({ ...c.lobby, at: Date.now() }));
      // Laid out once the pixel font is in.
      await p.page.evaluate(() => document.fonts.ready);
      const got = await p.page.$eval(c.card, (card) => {
        const cell = Array.from(card.querySelectorAll('td, .mc-nametext, span')).find((e) => e.textContent.endsWith('_END'));
        const before = card.getBoundingClientRect();
        card.scrollLeft = card.scrollWidth;
        const end = cell.getBoundingClientRect();
        return {
          cardRight: before.right,
          window: window.innerWidth,
          pageSpill: document.querySelector('section[data-view="live"]').scrollWidth - document.querySelector('section[data-view="live"]').clientWidth,
          scrolls: card.scrollWidth > card.clientWidth,
          sizes: [card.scrollWidth, card.clientWidth, card.isConnected, document.querySelector('section[data-view="live"]').hidden, document.getElementById('live-mc').hidden],
          cellSeen: end.right <= before.right + 1 && end.right > before.left,
        };
      });
      assert.ok(got.cardRight <= got.window, `${c.label}: the card ends at ${got.cardRight} px in a ${got.window} px window`);
      assert.ok(got.pageSpill <= 0, `${c.label}: the page spills ${got.pageSpill} px`);
      assert.equal(got.scrolls, true, `${c.label}: ${JSON.stringify(got.sizes)}`);
      assert.equal(got.cellSeen, true, `${c.label}: the long cell comes into view when scrolled`);
      // The next tick keeps the scrolled position, and the keyboard focus on a focused tab.
      await p.page.focus(c.card);
      const at = await p.page.$eval(c.card, (e) => e.scrollLeft);
      assert.ok(at > 0, c.label);
      p.setAnswer('live_lobby', JSON.stringify({ ...c.lobby, at: Date.now() }));
      await p.page.evaluate(() => window.norvaneLive.refreshLive());
      assert.equal(await p.page.$eval(c.card, (e) => e.scrollLeft), at, `${c.label}: scrolled back after a tick`);
      if (c.label === 'styled tab') assert.equal(await p.page.evaluate(() => document.activeElement.className), 'mc-stage', 'focus lost after a tick');
    }
  });
});

// The page's own objects over many redraws of a lobby file rewritten every time (other numbers,
// the same 16 players): after a warm-up, nodes, event listeners and documents stay at or below their
// level (a leak of even one node or listener per redraw would add 500), and the collected
// JavaScript heap does not keep growing.
test('500 Live lobby redraws leave the page\'s nodes, listeners and heap flat', async () => {
  const avatars = await startAvatarServer();
  try {
    for (const styled of [true, false]) {
      let n = 0;
      const lobby = () => {
        n += 1;
        const l = makeLobby(16, { styled });
        l.players.forEach((pl, k) => { pl.fkdr = ((n + k) % 50) / 7; pl.ws = n % 9; });
        if (l.table) l.table.rows.forEach((r, k) => { r.cells[2] = '\u00a7a' + ((n + k) % 97); });
        return JSON.stringify({ ...l, at: Date.now() });
      };
      // Fake timers: only these redraws run, none of the page's own ticks between them.
      await withPage({ clock: true, avatarOrigin: avatars.origin, answers: { live_lobby: lobby } }, async (p) => {
        await useAvatarOrigin(p.page, avatars.origin);
        const cdp = await p.context.newCDPSession(p.page);
        await cdp.send('Performance.enable');
        const counts = async () => {
          await cdp.send('HeapProfiler.collectGarbage');
          const m = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
          return { nodes: m.Nodes, listeners: m.JSEventListeners, documents: m.Documents, heap: m.JSHeapUsedSize };
        };
        const redraw = (times) => p.page.evaluate(async (k) => {
          for (let i = 0; i < k; i++) await window.norvaneLive.refreshLive();
        }, times);
        await p.page.evaluate(() => window.norvane.showView('live', false));
        await redraw(50);
        const before = await counts();
        await redraw(500);
        // An image whose avatar is still loading stays alive until the load ends: on a busy
        // machine give the last redraws' loads a few seconds. A real leak never drains.
        let after = await counts();
        for (let i = 0; i < 25 && (after.nodes > before.nodes || after.listeners > before.listeners); i++) {
          await new Promise((r) => setTimeout(r, 200));
          after = await counts();
        }
        const label = styled ? 'styled tab' : 'own table';
        assert.ok(n >= 550, label);
        assert.equal(await p.page.$$eval('#live-mc .mc-row, #live-plain tbody tr', (r) => r.length), 16, `${label}: the lobby is drawn`);
        assert.ok(after.nodes <= before.nodes, `${label}: nodes ${before.nodes} -> ${after.nodes}`);
        assert.ok(after.listeners <= before.listeners, `${label}: listeners ${before.listeners} -> ${after.listeners}`);
        assert.ok(after.documents <= before.documents, `${label}: documents ${before.documents} -> ${after.documents}`);
        // A leak of one table per redraw would add megabytes; this leaves room for the engine's own caches.
        assert.ok(after.heap - before.heap < 256 * 1024, `${label}: heap grew ${after.heap - before.heap} bytes`);
      });
    }
  } finally {
    await avatars.close();
  }
});
