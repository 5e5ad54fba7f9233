'use strict';
// Accessibility of every page with axe-core (its full default rule set): each main window page
// with its cards in their states, the dialogs and notifications, and the overlay, in English and
// in French. Any violation fails with the rule, the elements and axe's own explanation.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { openPage, pageRunner, DEFAULT_STATUS } = require('./harness');
const { makeLobby, makeGames } = require('./tab-fixtures');

const AXE = fs.readFileSync(path.resolve(__dirname, '..', '..', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
const LANGS = ['en', 'fr'];
const QUIET = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' };

const withPage = pageRunner({ storage: QUIET });

// The game's sixteen text colours. Tabs and stat tables show names, ranks and tags in the
// colours the game gives them (dark red, dark blue, dark grey...), exactly as in game; that text
// alone is left out of the contrast rule. Every other rule, and contrast everywhere else, applies.
const GAME_COLOURS = ['000000', '0000AA', '00AA00', '00AAAA', 'AA0000', 'AA00AA', 'FFAA00', 'AAAAAA',
  '555555', '5555FF', '55FF55', '55FFFF', 'FF5555', 'FF55FF', 'FFFF55', 'FFFFFF'];
const GAME_TEXT_REGIONS = ['#live-mc', '#live-plain', '.game-body', '#rows'];
const GAME_TEXT = GAME_TEXT_REGIONS.flatMap((region) => GAME_COLOURS.map((hex) => {
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return [`${region} [style*="color: rgb(${r}, ${g}, ${b})"]`];
}));

// Runs axe over the whole document; the content policy does not apply to the test's own script.
async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(AXE);
  return page.evaluate(async (gameText) => {
    const all = await window.axe.run(document, { resultTypes: ['violations'], rules: { 'color-contrast': { enabled: false } } });
    const contrast = await window.axe.run({ include: [['html']], exclude: gameText }, { resultTypes: ['violations'], runOnly: ['color-contrast'] });
    return all.violations.concat(contrast.violations).map((v) => ({
      rule: v.id,
      nodes: v.nodes.map((n) => `${n.target.join(' ')}: ${n.failureSummary.replace(/\s+/g, ' ')}`),
    }));
  }, GAME_TEXT);
}

async function assertClean(page, label) {
  const found = await violations(page);
  assert.deepEqual(found, [], `${label}: ${JSON.stringify(found, null, 1)}`);
}

// A computer with a bit of everything: Lunar open and set up, OneClient and Forge missing, no key.
const MIXED = { ...DEFAULT_STATUS, lunarInstalled: true, lunarEnabled: true, lunarRunning: true, gameDirs: [{ path: '/home/p/.minecraft', hasNorvane: false, otherMods: 2 }] };
const PROFILE = {
  name: 'Steve', noAccount: false, head: null,
  hypixel: { star: 512, fkdr: 2.5, wlr: 1.2, bblr: 0.4, wins: 3456, finalKills: 20345, winstreak: 7, gamesPlayed: 7890 },
  ranked: { rank: 'Gold', elo: 1432, position: 87, wins: 30, losses: 20, mvps: 12, streak: 3 },
};
const CHECKS = [
  { id: 'lunarInstalled', ok: true, version: null, minutesAgo: null, fixable: false },
  { id: 'lunarRan', ok: false, version: '1.0.0', minutesAgo: 5, fixable: true },
  { id: 'server', ok: false, version: null, minutesAgo: null, fixable: false },
];

// The styled tab with a cell too long for the window: its stage scrolls.
function wideLobby() {
  const lobby = makeLobby(8);
  lobby.table.rows[1].cells[5] = '\u00a7d' + 'LongTag_'.repeat(30);
  return lobby;
}

test('every main window page and its cards pass axe, in English and French', async () => {
  for (const lang of LANGS) {
    await withPage({ storage: { 'norvane.lang': lang, 'norvane.profileName': 'Steve' }, answers: {
      status: MIXED,
      my_name: 'Steve',
      my_profile: PROFILE,
      setup_check: CHECKS,
      live_lobby: () => JSON.stringify({ ...wideLobby(), at: Date.now() }),
      local_games: JSON.stringify(makeGames(4)),
      backup_list: [{ name: 'settings-backup-1700000000.zip', at: 1700000000 }],
    } }, async (p) => {
      await p.waitForCall('status');
      for (const view of await p.page.evaluate(() => window.norvane.views)) {
        await p.page.evaluate((v) => window.norvane.showView(v, false), view);
        if (view === 'home') await p.page.evaluate(() => window.norvaneHome.showProfile('Steve'));
        if (view === 'play') {
          await p.page.click('#check-run');
          await p.page.waitForSelector('#check-list:not([hidden])');
        }
        if (view === 'live') {
          await p.page.evaluate(() => window.norvaneLive.refreshLive());
          // The wide tab scrolls, so the rule on scrolling boxes has something to check.
          await p.page.waitForFunction(() => {
            const s = document.querySelector('#live-mc .mc-stage');
            return !!s && s.scrollWidth > s.clientWidth;
          });
        }
        if (view === 'games') {
          await p.page.evaluate(() => window.norvaneGames.refreshGames(true));
          await p.page.click('#games-list details.game summary');
        }
        await assertClean(p.page, `${lang} ${view}`);
      }
    });
  }
});

test('the Live lobby\'s plain tables pass axe', async () => {
  const plainTab = makeLobby(6);
  delete plainTab.table.style;
  const own = makeLobby(6, { styled: false, ranked: true });
  for (const lang of LANGS) {
    for (const [name, lobby] of [['tab as a table', plainTab], ['own table', own]]) {
      await withPage({ storage: { 'norvane.lang': lang }, answers: { live_lobby: () => JSON.stringify({ ...lobby, at: Date.now() }) } }, async (p) => {
        await p.page.evaluate(() => window.norvane.showView('live', false));
        await p.page.evaluate(() => window.norvaneLive.refreshLive());
        await p.page.waitForSelector('#live-plain:not([hidden])');
        await assertClean(p.page, `${lang} ${name}`);
      });
    }
  }
});

test('the dialogs and notifications pass axe', async () => {
  const cases = [
    { name: 'crash report', answers: { last_crash: 'Norvane app 1.0.0\nError: test\n' }, open: (p) => p.page.waitForSelector('#crash:not([hidden])') },
    { name: 'what\'s new', open: (p) => p.page.evaluate(() => window.openWhatsNew('1.1.3')) },
    { name: 'tutorial', open: (p) => p.page.evaluate(() => window.norvaneTutorial.open()) },
    { name: 'close question', answers: { status: MIXED, client_running: true }, open: async (p) => {
      await p.page.evaluate(() => window.norvane.showView('play', false));
      await p.page.click('#lunar-action');
      await p.page.waitForSelector('#closeask:not([hidden])');
    } },
    { name: 'notifications', open: (p) => p.page.evaluate(() => {
      window.norvane.toast('Saved.', 'ok');
      window.norvane.error('cannot find Lunar Client on this system');
      window.norvane.toast('Norvane was updated in Lunar Client.', 'info');
    }) },
  ];
  for (const lang of LANGS) {
    for (const c of cases) {
      await withPage({ storage: { 'norvane.lang': lang }, answers: c.answers || {} }, async (p) => {
        await p.waitForCall('status');
        await c.open(p);
        await assertClean(p.page, `${lang} ${c.name}`);
      });
    }
  }
});

function row(over = {}) {
  return { name: 'Steve', status: 'ok', star: 12, fkdr: 0.5, wlr: 0.2, winstreak: 1, finals: 10, wins: 3, rank: null, cheater: null, me: false, ...over };
}

test('the overlay passes axe with every kind of row, its note, and without a snapshot', async () => {
  const rows = [
    row({ me: true, star: 1234, fkdr: 12.3, wlr: 7, winstreak: 60, rank: '\u00a7b[MVP\u00a7c+\u00a7b]' }),
    row({ name: 'Alex', star: 50, winstreak: null }),
    row({ name: 'Loading', status: 'loading' }),
    row({ name: 'Broken', status: 'error' }),
    row({ name: 'Nicked', status: 'nick', cheater: 'blatant' }),
  ];
  const cases = [
    { name: 'rows', snapshot: { rows, hiddenNames: false, logFound: true } },
    { name: 'rows with a note', snapshot: { rows, hiddenNames: true, logFound: true } },
    { name: 'no snapshot', snapshot: null },
  ];
  for (const lang of LANGS) {
    for (const c of cases) {
      const p = await openPage({ path: '/overlay.html', storage: { 'norvane.lang': lang }, answers: { overlay_snapshot: c.snapshot } });
      try {
        await p.page.waitForFunction(() => !document.getElementById('panel').hidden);
        await assertClean(p.page, `${lang} overlay ${c.name}`);
      } finally {
        await p.close();
      }
    }
  }
});
