'use strict';
// The Home page in a real browser: tiles and title from the status, the profile card with its
// tabs, tiers and rank colours, the account row, and the update row with Check and Install.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, toastTexts, ok, fail, DEFAULT_STATUS } = require('./harness');

// A returning player: no tutorial or what's-new dialog over the page.
const RETURNING = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' };

const HYPIXEL = { star: 512, fkdr: 2.5, wlr: 1.2, bblr: 0.4, wins: 3456, finalKills: 20345, winstreak: 7, gamesPlayed: 7890 };
const RANKED = { rank: 'Gold', elo: 1432, position: 87, wins: 30, losses: 20, mvps: 12, streak: 3 };

function profile(name, parts = {}) {
  return { name, hypixel: null, ranked: null, noAccount: false, head: null, ...parts };
}

const withPage = pageRunner({ storage: RETURNING });


// The stat tiles shown now: label -> { value, colour }.
function tiles(page) {
  return page.$$eval('#profile-stats .stat', (list) => Object.fromEntries(list.map((t) => {
    const v = t.querySelector('.stat-value');
    return [t.querySelector('.stat-label').textContent, { value: v.textContent, colour: getComputedStyle(v).color, big: t.classList.contains('big') }];
  })));
}

async function show(p, name) {
  await p.page.evaluate((n) => window.norvaneHome.showProfile(n), name);
}

const GREY = 'rgb(168, 168, 176)';
const WHITE = 'rgb(242, 242, 245)';
const GOLD = 'rgb(255, 207, 58)';
const RED = 'rgb(255, 107, 107)';
const PURPLE = 'rgb(199, 125, 255)';
const TEXT = 'rgb(228, 228, 231)';
const ACCENT = 'rgb(85, 255, 255)';

test('stat tiles: numbers, tiers and rank colours', async () => {
  const cases = [
    // [profile, tab, label, value, colour]
    [{ ranked: { ...RANKED, wins: 10, losses: 0 } }, 'ranked', 'WLR', '10', PURPLE],
    [{ ranked: { ...RANKED, wins: 10, losses: undefined } }, 'ranked', 'WLR', '10', PURPLE],
    [{ ranked: { ...RANKED, wins: 3, losses: 2 } }, 'ranked', 'WLR', '1.50', GOLD],
    [{ ranked: { ...RANKED, wins: 1, losses: 4 } }, 'ranked', 'WLR', '0.25', GREY],
    [{ ranked: { ...RANKED, wins: 1, losses: 1 } }, 'ranked', 'WLR', '1', GOLD],
    [{ ranked: { ...RANKED, rank: 'Diamond' } }, 'ranked', 'Rank', 'Diamond', 'rgb(85, 255, 255)'],
    [{ ranked: { ...RANKED, rank: 'OBSIDIAN' } }, 'ranked', 'Rank', 'OBSIDIAN', 'rgb(122, 92, 255)'],
    [{ ranked: { ...RANKED, rank: 'Bronze' } }, 'ranked', 'Rank', 'Bronze', TEXT],
    [{ ranked: { ...RANKED, rank: null } }, 'ranked', 'Rank', '-', TEXT],
    [{ ranked: { ...RANKED, position: 0 } }, 'ranked', 'Position', '-', TEXT],
    [{ ranked: { ...RANKED, position: undefined } }, 'ranked', 'Position', '-', TEXT],
    [{ ranked: { ...RANKED, position: 1234 } }, 'ranked', 'Position', '#1,234', TEXT],
    [{ ranked: RANKED }, 'ranked', 'ELO', '1,432', ACCENT],
    [{ hypixel: { ...HYPIXEL, fkdr: 4.99 } }, 'hypixel', 'FKDR', '4.99', GOLD],
    [{ hypixel: { ...HYPIXEL, fkdr: 5 } }, 'hypixel', 'FKDR', '5', RED],
    [{ hypixel: { ...HYPIXEL, fkdr: 0.99 } }, 'hypixel', 'FKDR', '0.99', GREY],
    [{ hypixel: { ...HYPIXEL, fkdr: 1 } }, 'hypixel', 'FKDR', '1', WHITE],
    [{ hypixel: { ...HYPIXEL, fkdr: 10 } }, 'hypixel', 'FKDR', '10', PURPLE],
    [{ hypixel: { ...HYPIXEL, fkdr: 'lots' } }, 'hypixel', 'FKDR', '-', TEXT],
    [{ hypixel: { ...HYPIXEL, bblr: 0.5 } }, 'hypixel', 'BBLR', '0.50', WHITE],
    [{ hypixel: { ...HYPIXEL, winstreak: null } }, 'hypixel', 'Winstreak', '?', TEXT],
    [{ hypixel: { ...HYPIXEL, winstreak: undefined } }, 'hypixel', 'Winstreak', '?', TEXT],
    [{ hypixel: { ...HYPIXEL, winstreak: 0 } }, 'hypixel', 'Winstreak', '0', TEXT],
    [{ hypixel: HYPIXEL }, 'hypixel', 'Star', '512✫', ACCENT],
    [{ hypixel: HYPIXEL }, 'hypixel', 'Final kills', '20,345', TEXT],
    [{ hypixel: { ...HYPIXEL, wins: 12.345 } }, 'hypixel', 'Wins', '12.35', TEXT],
  ];
  const byName = new Map(cases.map((c, i) => ['Case_' + i, c]));
  await withPage({
    answers: {
      my_profile: (args) => {
        const c = byName.get(args.name);
        // JSON drops undefined members, as the real bridge would.
        return profile(args.name, JSON.parse(JSON.stringify(c[0])));
      },
    },
  }, async (p) => {
    for (const [name, [, tab, label, value, colour]] of byName) {
      await show(p, name);
      await p.page.click(`[data-tab="${tab}"]`);
      const shown = await tiles(p.page);
      assert.ok(shown[label], `${name}: no ${label} tile in ${JSON.stringify(Object.keys(shown))}`);
      assert.equal(shown[label].value, value, `${name} ${label}`);
      assert.equal(shown[label].colour, colour, `${name} ${label} colour`);
    }
  });
});

test('tiles of each tab come in order in a four-column grid; big tiles span two', async () => {
  await withPage({ answers: { my_profile: profile('Steve', { hypixel: HYPIXEL, ranked: RANKED }) } }, async (p) => {
    await show(p, 'Steve');
    const order = () => p.page.$$eval('#profile-stats .stat', (l) => l.map((t) => t.querySelector('.stat-label').textContent + (t.classList.contains('big') ? '*' : '')));
    assert.deepEqual(await order(), ['Star*', 'FKDR*', 'WLR', 'BBLR', 'Wins', 'Final kills', 'Winstreak', 'Games']);
    await p.page.click('[data-tab="ranked"]');
    assert.deepEqual(await order(), ['Rank*', 'ELO*', 'Position', 'WLR', 'Ranked wins', 'Losses', 'MVPs', 'Winstreak']);
    const grid = await p.page.$eval('#profile-stats', (g) => getComputedStyle(g).gridTemplateColumns.split(' ').length);
    assert.equal(grid, 4);
    const selected = await p.page.$$eval('[data-tab]', (b) => b.map((e) => e.getAttribute('aria-selected')));
    assert.deepEqual(selected, ['false', 'true']);
  });
});

test('finding the player at start: stored name, then the mod\'s name, else the name form', async () => {
  const cases = [
    { name: 'stored name wins over my_name', storage: { 'norvane.profileName': 'Stored_1' }, myName: 'FromMod', looked: 'Stored_1', form: false, askedName: false },
    { name: 'my_name when nothing is stored', storage: {}, myName: 'FromMod', looked: 'FromMod', form: false, askedName: true },
    { name: 'my_name giving nothing opens the form', storage: {}, myName: null, looked: null, form: true, askedName: true },
    { name: 'my_name failing opens the form', storage: {}, myName: fail('broken'), looked: null, form: true, askedName: true },
    { name: 'a stored name broken by hand counts as none', storage: { 'norvane.profileName': 'a b' }, myName: 'FromMod', looked: 'FromMod', form: false, askedName: true },
  ];
  for (const c of cases) {
    await withPage({ storage: c.storage, answers: { my_name: c.myName, my_profile: (a) => profile(a.name, { hypixel: HYPIXEL }) } }, async (p) => {
      if (c.looked) {
        await p.waitForCall('my_profile');
        await p.page.waitForFunction((n) => document.getElementById('profile-name').textContent === n, c.looked);
        assert.deepEqual(p.callsOf('my_profile').map((x) => x.args.name), [c.looked], c.name);
      } else {
        await p.page.waitForSelector('#profile-form:not([hidden])');
        assert.equal(await p.page.evaluate(() => document.activeElement.id), 'profile-field', c.name);
        assert.equal(p.callsOf('my_profile').length, 0, c.name);
        assert.equal(await p.page.textContent('#profile-name'), 'Your profile');
        assert.equal(await p.page.textContent('#profile-note'), 'Type your name once: your Hypixel and Ranked Bed Wars stats show here.');
      }
      assert.equal(p.callsOf('my_name').length > 0, c.askedName, c.name);
      assert.equal(await p.page.isHidden('#profile-form'), !c.form, c.name);
    });
  }
});

test('names that break the rule are refused without a lookup', async () => {
  await withPage({ answers: { my_profile: (a) => profile(a.name, { hypixel: HYPIXEL }) } }, async (p) => {
    await p.page.waitForSelector('#profile-form:not([hidden])');
    for (const bad of ['ab', 'a-b_c', 'x'.repeat(17), 'Ünter', 'two words']) {
      await p.page.evaluate(() => document.getElementById('toasts').replaceChildren());
      await show(p, bad);
      assert.deepEqual(await toastTexts(p.page), [{ text: 'That is not a Minecraft name.', kind: '' }], bad);
    }
    assert.equal(p.callsOf('my_profile').length, 0);
    assert.equal(await p.page.textContent('#profile-note'), 'Type your name once: your Hypixel and Ranked Bed Wars stats show here.');

    // The form trims the typed name; 16 characters is still a name.
    for (const [typed, sent] of [['  Steve_12 ', 'Steve_12'], ['Abcdefghij_12345', 'Abcdefghij_12345']]) {
      if (await p.page.isHidden('#profile-form')) await p.page.click('#profile-edit');
      await p.page.fill('#profile-field', typed);
      await p.page.click('#profile-show');
      await p.waitForCall('my_profile', (a) => a.name === sent);
      await p.page.waitForFunction((n) => document.getElementById('profile-name').textContent === n, sent);
    }
    assert.deepEqual(p.callsOf('my_profile').map((c) => c.args.name), ['Steve_12', 'Abcdefghij_12345']);
    assert.equal(await p.page.getAttribute('#profile-field', 'maxlength'), '16');
  });
});

test('a shown profile fills heading, note, face and account row, and survives a language change', async () => {
  const head = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
  await withPage({
    storage: { 'norvane.profileName': 'steve' },
    answers: { my_profile: (a) => profile(a.name === 'steve' ? 'Steve' : a.name, { hypixel: HYPIXEL, head }) },
  }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('profile-name').textContent === 'Steve');
    assert.equal(await p.page.textContent('#profile-note'), "Your stats, from Norvane's server.");
    assert.equal(await p.page.getAttribute('#profile-face', 'src'), head);
    assert.equal(await p.page.isVisible('#profile-face'), true);
    assert.equal(await p.page.textContent('#account-name'), 'Steve');
    assert.equal(await p.page.getAttribute('#account-face', 'src'), head);
    assert.equal(await p.page.isVisible('#account-face'), true);
    // The service's spelling is what the next start looks up.
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.profileName')), 'Steve');

    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    assert.equal(await p.page.textContent('#profile-name'), 'Steve');
    assert.equal(await p.page.textContent('#account-name'), 'Steve');
    const frHint = await p.page.evaluate(() => window.i18n.t('profileHint'));
    assert.equal(await p.page.textContent('#profile-note'), frHint);
    assert.equal(await p.page.textContent('#profile-edit'), await p.page.evaluate(() => window.i18n.t('profileChange')));

    // Change opens the form filled with the name and focused; a second click closes it.
    await p.page.click('#profile-edit');
    assert.equal(await p.page.inputValue('#profile-field'), 'Steve');
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'profile-field');
    await p.page.click('#profile-edit');
    assert.equal(await p.page.isHidden('#profile-form'), true);
  });
});

test('notes for no account, a failed lookup and a missing part; the last profile stays', async () => {
  await withPage({
    storage: { 'norvane.profileName': 'Alex' },
    answers: {
      my_profile: (a) => {
        if (a.name === 'Ghost') return profile('Ghost', { noAccount: true, ranked: null });
        if (a.name === 'Broken') return fail('not a Minecraft name');
        return profile(a.name, { hypixel: HYPIXEL });
      },
    },
  }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('profile-name').textContent === 'Alex');
    await show(p, 'Broken');
    assert.equal(await p.page.textContent('#profile-note'), 'Stats are unavailable right now. Try again in a minute.');
    assert.equal(await p.page.textContent('#profile-name'), 'Alex');
    assert.equal((await tiles(p.page)).FKDR.value, '2.50');

    await p.page.click('[data-tab="ranked"]');
    assert.deepEqual(await p.page.$$eval('#profile-stats > *', (l) => l.map((e) => e.textContent)), ['Alex has no Ranked Bed Wars profile.']);

    await show(p, 'Ghost');
    assert.equal(await p.page.textContent('#profile-note'), 'No Minecraft account is named Ghost.');
    await p.page.click('[data-tab="hypixel"]');
    assert.deepEqual(await p.page.$$eval('#profile-stats > *', (l) => l.map((e) => e.textContent)), ['Ghost has no Hypixel Bed Wars stats.']);
    assert.equal(await p.page.isHidden('#profile-face'), true);
    assert.equal(await p.page.isHidden('#account-face'), true);
  });
});

test('a Ranked-only profile opens on Ranked; with both, the tab last chosen stays', async () => {
  await withPage({
    answers: {
      my_profile: (a) => profile(a.name, a.name === 'OnlyRanked' ? { ranked: RANKED } : { hypixel: HYPIXEL, ranked: RANKED }),
    },
  }, async (p) => {
    const chosen = () => p.page.$eval('[data-tab][aria-selected="true"]', (b) => b.dataset.tab);
    await show(p, 'Both_1');
    assert.equal(await chosen(), 'hypixel');
    await show(p, 'OnlyRanked');
    assert.equal(await chosen(), 'ranked');
    assert.equal((await tiles(p.page)).Rank.value, 'Gold');
    await show(p, 'Both_2');
    assert.equal(await chosen(), 'ranked');
    await p.page.click('[data-tab="hypixel"]');
    await show(p, 'Both_3');
    assert.equal(await chosen(), 'hypixel');
  });
});

test('player texts from the service go in as text, never markup', async () => {
  const evil = '<img src=x onerror="window.__owned=1">';
  await withPage({
    answers: { my_profile: profile('Mallory', { ranked: { ...RANKED, rank: evil } }) },
  }, async (p) => {
    await show(p, 'Mallory');
    assert.equal((await tiles(p.page)).Rank.value, evil);
    assert.equal(await p.page.$$eval('#profile img', (i) => i.length), 1);
    assert.equal(await p.page.evaluate(() => window.__owned), undefined);
  });
});

test('tiles and title follow the status; OneClient has no tile', async () => {
  const withMod = [{ path: '/g/a', hasNorvane: true, otherMods: 0 }];
  const cases = [
    { name: 'nothing', s: {}, lunar: ['off', 'Not found', 'Not on this PC.'], forge: ['off', 'Forge not found', 'Not on this PC.'], title: "Let's set Norvane up" },
    { name: 'lunar ready', s: { lunarInstalled: true }, lunar: ['ready', 'Ready', 'Click to set it up.'], title: "Let's set Norvane up" },
    { name: 'lunar on and open', s: { lunarInstalled: true, lunarEnabled: true, lunarRunning: true }, lunar: ['warn', 'Lunar is open', 'Norvane loads with 1.8.9.'], title: 'Ready to play' },
    { name: 'forge without folders', s: { forgeInstalled: true }, forge: ['ready', 'Ready', 'Click to set it up.'], title: "Let's set Norvane up" },
    { name: 'forge with the mod', s: { forgeInstalled: true, gameDirs: withMod }, forge: ['on', 'Installed', 'The mod is in your mods folder.'], title: 'Ready to play' },
    { name: 'oneclient on', s: { oneclientInstalled: true, oneclientHas189: true, oneclientEnabled: true }, title: 'Ready to play' },
  ];
  const read = (p, id) => p.page.$eval('#' + id, (t) => [t.querySelector('.pill').dataset.state, t.querySelector('.pill').textContent, t.querySelector('.tile-text').textContent]);
  for (const c of cases) {
    await withPage({ answers: { status: { ...DEFAULT_STATUS, ...c.s } } }, async (p) => {
      await p.waitForCall('status');
      await p.page.waitForFunction(() => document.querySelector('#tile-lunar .pill').dataset.state !== 'unknown');
      if (c.lunar) assert.deepEqual(await read(p, 'tile-lunar'), c.lunar, c.name);
      if (c.forge) assert.deepEqual(await read(p, 'tile-forge'), c.forge, c.name);
      assert.equal(await p.page.textContent('#home-title'), c.title, c.name);
      assert.equal(await p.page.$$eval('.tiles > *', (t) => t.length), 3);
    });
  }
  await withPage({ answers: { status: { ...DEFAULT_STATUS, lunarInstalled: true, lunarEnabled: true } } }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('home-title').textContent === 'Ready to play');
    await p.page.evaluate(() => window.norvane.setLanguage('de'));
    assert.equal(await p.page.textContent('#home-title'), await p.page.evaluate(() => window.i18n.t('homeReady')));
    await p.page.click('#tile-forge');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'play');
    await p.page.click('[data-nav="home"]');
    await p.page.click('#tile-urchin');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'tags');
  });
});

const chip = (p) => p.page.$eval('#update-pill', (c) => [c.dataset.state, c.textContent]);
const line = (p) => p.page.textContent('#update-status');

test('update row: Check finds a version that waits for Install; Install installs it', async () => {
  // The real install restarts the app and never answers.
  const answers = { check_update: { version: '1.2.0', notes: 'x' }, install_update: () => new Promise(() => {}) };
  await withPage({ answers }, async (p) => {
    assert.equal(await line(p), 'Updates install by themselves. Nothing to download.');
    assert.equal(await p.page.textContent('#updates-version'), 'v1.0.0');
    await p.page.click('#updates-row .check-update');
    await p.page.waitForSelector('#updates-row .install-update:not([hidden])');
    assert.equal(await line(p), 'Version 1.2.0 is ready to install.');
    assert.deepEqual(await chip(p), ['ready', 'Updating']);
    assert.equal(await p.page.textContent('#updates-row .install-update'), 'Install 1.2.0');
    assert.equal(await p.page.isHidden('#updates-row .check-update'), true);
    // The Settings page shows the same Install button next to its Check button.
    assert.equal(await p.page.$eval('#settings-updates .install-update', (b) => b.textContent), 'Install 1.2.0');
    assert.equal(p.callsOf('install_update').length, 0);

    await p.page.click('#updates-row .install-update');
    await p.waitForCall('install_update');
    assert.equal(await line(p), 'Installing Norvane 1.2.0. The app restarts in a moment.');
    const toasts = await toastTexts(p.page);
    assert.deepEqual(toasts.at(-1), { text: 'Installing Norvane 1.2.0. The app restarts in a moment.', kind: 'info' });
    assert.deepEqual(await p.page.$$eval('.install-update', (b) => b.map((e) => e.hidden)), [true, true]);
  });
});

test('an install that answers without restarting checks again instead of staying on Installing', async () => {
  let checks = 0;
  const answers = { check_update: () => (++checks === 1 ? { version: '1.2.0' } : null), install_update: null };
  await withPage({ answers }, async (p) => {
    await p.page.click('#updates-row .check-update');
    await p.page.click('#updates-row .install-update');
    await p.waitForCall('install_update');
    await p.page.waitForFunction(() => document.getElementById('update-pill').dataset.state === 'on');
    assert.equal(checks, 2);
    assert.equal(await line(p), 'You have the latest version (v1.0.0).');
    assert.equal(await p.page.isEnabled('#updates-row .check-update'), true);
  });
});

test('update row: up to date, offline after a failed check or install, manual line', async () => {
  await withPage({ answers: { check_update: null } }, async (p) => {
    await p.page.click('#updates-row .check-update');
    await p.page.waitForFunction(() => document.getElementById('update-pill').dataset.state === 'on');
    assert.deepEqual(await chip(p), ['on', 'Up to date']);
    assert.equal(await line(p), 'You have the latest version (v1.0.0).');
  });
  await withPage({ answers: { check_update: fail('no network') } }, async (p) => {
    await p.page.click('#updates-row .check-update');
    await p.page.waitForFunction(() => document.getElementById('update-pill').dataset.state === 'warn');
    assert.deepEqual(await chip(p), ['warn', 'Offline']);
    assert.equal(await line(p), 'Could not reach the update server. Norvane tries again later.');
    assert.equal(await p.page.isEnabled('#updates-row .check-update'), true);
  });
  await withPage({ answers: { check_update: { version: '2.0.0' }, install_update: fail('bad signature') } }, async (p) => {
    await p.page.click('#updates-row .check-update');
    await p.page.click('#updates-row .install-update');
    await p.page.waitForFunction(() => document.getElementById('update-pill').dataset.state === 'warn');
    assert.equal(await line(p), 'Could not reach the update server. Norvane tries again later.');
  });
  await withPage({ answers: { get_auto_update: false } }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('update-status').textContent === 'You choose when to install updates.');
    assert.deepEqual(await chip(p), ['unknown', 'Checking']);
  });
});

test('while a check runs every Check button is disabled and the pressed one spins', async () => {
  let release;
  const held = new Promise((r) => { release = r; });
  await withPage({ answers: { check_update: () => held } }, async (p) => {
    await p.page.click('#updates-row .check-update');
    await p.waitForCall('check_update');
    assert.equal(await line(p), 'Looking for a new version...');
    assert.deepEqual(await p.page.$$eval('.check-update', (b) => b.map((e) => [e.disabled, e.classList.contains('spinning')])), [[true, true], [true, false]]);
    release(ok(null));
    await p.page.waitForFunction(() => !document.querySelector('.check-update').disabled);
    assert.deepEqual(await p.page.$$eval('.check-update', (b) => b.map((e) => [e.disabled, e.classList.contains('spinning')])), [[false, false], [false, false]]);
  });
});

test('in the narrowest window big numbers shrink to fit instead of being cut; wide again, they grow back', async () => {
  // Long enough to be cut even where the sidebar has narrowed to its icons.
  const big = { ...HYPIXEL, wins: 1234567890, finalKills: 2345678901, gamesPlayed: 98765, winstreak: 1234 };
  await withPage({ viewport: { width: 640, height: 600 }, answers: { my_profile: profile('Steve', { hypixel: big }) } }, async (p) => {
    await show(p, 'Steve');
    const values = () => p.page.$$eval('#profile-stats .stat-value', (l) => l.map((v) => ({
      text: v.textContent, cut: v.scrollWidth > v.clientWidth, size: getComputedStyle(v).fontSize,
    })));
    const narrow = await values();
    assert.deepEqual(narrow.filter((v) => v.cut).map((v) => v.text), []);
    const wins = narrow.find((v) => v.text === '1,234,567,890');
    assert.ok(parseFloat(wins.size) < 16, wins.size);
    // Short values keep their full size.
    assert.equal(narrow.find((v) => v.text === '1.20').size, '16px');

    await p.page.setViewportSize({ width: 1000, height: 720 });
    await p.page.waitForFunction(() => Array.from(document.querySelectorAll('#profile-stats .stat:not(.big) .stat-value'))
      .every((v) => getComputedStyle(v).fontSize === '16px'));
    assert.deepEqual((await values()).filter((v) => v.cut).map((v) => v.text), []);
  });
});
