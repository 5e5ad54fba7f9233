'use strict';
// The Settings page and the start-up work around it in a real browser: language and animations,
// channel and automatic updates with their timers and the update event, backups, About and debug
// information, the crash report dialog (sent to a loopback stats service) and the crash keys.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pageRunner, toastTexts, fail, DEFAULT_STATUS } = require('./harness');

const RETURNING = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'settings' };
const INDEX = fs.readFileSync(path.resolve(__dirname, '..', '..', 'ui', 'index.html'), 'utf8');

const withPage = pageRunner({ storage: RETURNING });


function waitToasts(p, n) {
  return p.page.waitForFunction((k) => document.querySelectorAll('#toasts .toast').length === k, n);
}

// Waits until a command has been called n times (calls reach the test process asynchronously).
async function calledTimes(p, cmd, n) {
  let seen = 0;
  await p.waitForCall(cmd, () => { seen += 1; return seen >= n; });
}

async function clearToasts(p) { await p.page.evaluate(() => document.getElementById('toasts').replaceChildren()); }

test('start-up notices: all in one accent notification, in order, then a status refresh', async () => {
  const cases = [
    { notices: [{ kind: 'updated', target: 'lunar' }, { kind: 'rolledBack', target: 'forge' }],
      text: 'Norvane was updated in Lunar Client. The new version crashed at game start, so Forge is back on the previous one.' },
    { notices: [{ kind: 'rolledBack', target: 'lunar' }, { kind: 'updated', target: 'forge' }],
      text: 'The new version crashed at game start, so Lunar Client is back on the previous one. Norvane was updated in your Forge mods.' },
    { notices: [], text: null },
    { notices: fail('data folder is gone'), text: null },
  ];
  for (const c of cases) {
    await withPage({ answers: { startup: c.notices } }, async (p) => {
      await p.waitForCall('startup');
      await p.page.waitForFunction(() => document.getElementById('about-channel').textContent !== '-');
      if (c.text) {
        await waitToasts(p, 1);
        assert.deepEqual(await toastTexts(p.page), [{ text: c.text, kind: 'info' }]);
        // The refresh after the notices comes on top of the start's own.
        await calledTimes(p, 'status', 2);
        const order = p.calls.map((x) => x.cmd);
        assert.ok(order.lastIndexOf('status') > order.indexOf('startup'));
      } else {
        assert.deepEqual(await toastTexts(p.page), []);
      }
    });
  }
});

test('automatic checks: 20 s after start, then every 3 hours; install only with automatic updates on', async () => {
  for (const auto of [false, true]) {
    // The real install restarts the app and never answers.
    const answers = { get_auto_update: auto, check_update: { version: '1.4.0', notes: '' }, install_update: () => new Promise(() => {}) };
    await withPage({ clock: true, answers }, async (p) => {
      await p.page.clock.runFor(100);
      await p.waitForCall('get_auto_update');
      await p.page.clock.runFor(19000);
      assert.equal(p.callsOf('check_update').length, 0, `auto ${auto}: too early`);
      await p.page.clock.runFor(1000);
      await p.waitForCall('check_update');
      if (auto) {
        await p.waitForCall('install_update');
        assert.equal(await p.page.textContent('#update-status'), 'Installing Norvane 1.4.0. The app restarts in a moment.');
      } else {
        await p.page.waitForSelector('#settings-updates .install-update:not([hidden])');
        assert.equal(await p.page.textContent('#settings-updates .install-update'), 'Install 1.4.0');
        assert.equal(p.callsOf('install_update').length, 0);
      }
      await p.page.clock.runFor(10800000 - 1000);
      assert.equal(p.callsOf('check_update').length, 1, `auto ${auto}: before 3 h`);
      await p.page.clock.runFor(1000);
      await calledTimes(p, 'check_update', 2);
      await p.page.clock.runFor(10800000);
      await calledTimes(p, 'check_update', 3);
      assert.equal(p.callsOf('check_update').length, 3, `auto ${auto}: at 6 h`);
    });
  }
});

test('the update-requested event checks at once and installs with automatic updates on', async () => {
  for (const auto of [true, false]) {
    await withPage({ answers: { get_auto_update: auto, check_update: { version: '1.4.0' } } }, async (p) => {
      await p.waitForCall('get_auto_update');
      await p.page.waitForFunction((on) => document.getElementById('auto-update').checked === on, auto);
      const heard = await p.emit('update-requested', null);
      assert.ok(heard >= 1);
      await p.waitForCall('check_update');
      if (auto) await p.waitForCall('install_update');
      else {
        await p.page.waitForSelector('#settings-updates .install-update:not([hidden])');
        assert.equal(p.callsOf('install_update').length, 0);
      }
    });
  }
});

test('channel and automatic updates: loaded, saved, failures silent, line follows language', async () => {
  await withPage({ answers: { get_channel: 'beta', get_auto_update: true, set_channel: fail('unknown channel'), set_auto_update: fail('disk full') } }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('about-channel').textContent === 'Beta (may have bugs)');
    assert.equal(await p.page.inputValue('#channel'), 'beta');
    assert.equal(await p.page.isChecked('#auto-update'), true);
    assert.equal(await p.page.textContent('#auto-update-text'), 'Norvane updates itself.');

    await p.page.selectOption('#channel', 'stable');
    assert.deepEqual((await p.waitForCall('set_channel')).args, { channel: 'stable' });
    // About keeps the channel read at start.
    assert.equal(await p.page.textContent('#about-channel'), 'Beta (may have bugs)');

    await p.page.click('#auto-update');
    assert.deepEqual((await p.waitForCall('set_auto_update')).args, { on: false });
    assert.equal(await p.page.textContent('#auto-update-text'), 'You choose when to install updates.');
    assert.equal(await p.page.textContent('#update-status'), 'You choose when to install updates.');
    assert.equal(await p.page.isChecked('#auto-update'), false);
    assert.equal(await p.page.inputValue('#channel'), 'stable');
    assert.deepEqual(await toastTexts(p.page), []);

    await p.page.selectOption('#language', 'de');
    const manualDe = await p.page.evaluate(() => window.i18n.t('manualUpdate'));
    assert.notEqual(manualDe, 'You choose when to install updates.');
    assert.equal(await p.page.textContent('#auto-update-text'), manualDe);
    assert.equal(await p.page.textContent('#update-status'), manualDe);
    // The About channel name, read once at start, follows the language like every other text.
    const betaDe = await p.page.evaluate(() => window.i18n.t('beta'));
    assert.notEqual(betaDe, 'Beta (may have bugs)');
    assert.equal(await p.page.textContent('#about-channel'), betaDe);
    assert.ok((await p.page.evaluate(() => window.norvaneSettings.debugText())).split('\n').includes('Channel: ' + betaDe));
    assert.equal(p.callsOf('get_channel').length, 1, 'not read again');
    // The next start writes it again, in the language chosen now.
    await p.page.reload();
    await p.page.waitForFunction((t) => document.getElementById('about-channel').textContent === t, betaDe);
  });
  await withPage({ answers: { get_channel: fail('x'), get_auto_update: fail('y') } }, async (p) => {
    await p.waitForCall('get_auto_update');
    await p.page.waitForFunction(() => document.getElementById('update-status').textContent !== '');
    assert.equal(await p.page.textContent('#about-channel'), '-');
    assert.equal(await p.page.inputValue('#channel'), 'stable');
    assert.equal(await p.page.isChecked('#auto-update'), true);
  });
});

test('language menu and animations switch', async () => {
  await withPage({}, async (p) => {
    const options = await p.page.$$eval('#language option', (o) => o.map((e) => [e.value, e.textContent]));
    assert.deepEqual(options, [['en', 'English'], ['fr', 'Français'], ['es', 'Español'], ['de', 'Deutsch'],
      ['pt', 'Português'], ['ko', '한국어'], ['ja', '日本語'], ['zh', '中文']]);
    assert.equal(await p.page.getAttribute('#language', 'aria-label'), 'Language');
    await p.page.selectOption('#language', 'ja');
    assert.equal(await p.page.getAttribute('html', 'lang'), 'ja');
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.lang')), 'ja');
    assert.equal(await p.page.textContent('[data-nav="settings"] .label'), '設定');
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    assert.equal(await p.page.inputValue('#language'), 'fr');

    // The harness starts with animations off.
    assert.equal(await p.page.isChecked('#motion'), false);
    await p.page.click('#motion');
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.reduceMotion')), '0');
    await p.page.click('#motion');
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.reduceMotion')), '1');
  });
});

test('backups: five newest lines, restore, back up now, open the folder', async () => {
  const list = Array.from({ length: 7 }, (_, i) => ({ name: `norvane-settings-${1700000000 - i * 3600}.json`, at: 1700000000 - i * 3600 }));
  let listed = list;
  await withPage({
    answers: {
      backup_list: () => listed,
      backup_restore: (a) => (a.name === list[3].name ? fail('that backup is broken') : 3),
      backup_open_folder: fail('no backup folder'),
    },
  }, async (p) => {
    await p.page.waitForFunction(() => document.querySelectorAll('#backup-list li').length > 0);
    const when = await p.page.$$eval('#backup-list li .backup-when', (l) => l.map((e) => e.textContent));
    const expected = await p.page.evaluate((ats) => ats.map((a) => new Date(a * 1000).toLocaleString()), list.slice(0, 5).map((b) => b.at));
    assert.deepEqual(when, expected);

    await p.page.click('#backup-list li:nth-child(2) button');
    assert.deepEqual((await p.waitForCall('backup_restore')).args, { name: list[1].name });
    await waitToasts(p, 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Settings restored. Start the game to use them.', kind: 'ok' }]);
    const lists = p.callsOf('backup_list').length;

    await clearToasts(p);
    await p.page.click('#backup-list li:nth-child(4) button');
    await waitToasts(p, 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Error: that backup is broken', kind: '' }]);
    assert.equal(p.callsOf('backup_list').length, lists);

    await clearToasts(p);
    listed = [{ name: 'norvane-settings-1800000000.json', at: 1800000000 }, ...list];
    await p.page.click('#backup-now');
    await p.waitForCall('backup_create');
    await waitToasts(p, 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Settings backed up.', kind: 'ok' }]);
    await p.page.waitForFunction((t) => document.querySelector('#backup-list .backup-when').textContent === t,
      await p.page.evaluate(() => new Date(1800000000 * 1000).toLocaleString()));
    assert.equal(await p.page.$$eval('#backup-list li', (l) => l.length), 5);

    await clearToasts(p);
    await p.page.click('#backup-folder');
    await waitToasts(p, 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Error: no backup folder', kind: '' }]);
  });
  // The largest time a backup name can carry is past any date: the line shows "-", not "Invalid Date".
  await withPage({ answers: { backup_list: [{ name: 'norvane-settings-18446744073709551615.json', at: 2 ** 64 /* the largest u64 as JSON.parse reads it */ }, list[0]] } }, async (p) => {
    await p.page.waitForFunction(() => document.querySelectorAll('#backup-list li').length === 2);
    const when = await p.page.$$eval('#backup-list li .backup-when', (l) => l.map((e) => e.textContent));
    assert.deepEqual(when, ['-', await p.page.evaluate((a) => new Date(a * 1000).toLocaleString(), list[0].at)]);
  });
  await withPage({ answers: { backup_create: fail('cannot write the backup: disk full') } }, async (p) => {
    await p.page.click('#backup-now');
    await waitToasts(p, 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Error: cannot write the backup: disk full', kind: '' }]);
  });
});

test('About: versions, links, what\'s new, and the seven lines of debug information', async () => {
  await withPage({
    storage: { 'norvane.whatsNewSeen': '1.3.0' },
    answers: {
      'app.version': '1.3.0-beta.2',
      get_channel: 'beta',
      status: { ...DEFAULT_STATUS, lunarInstalled: true, lunarEnabled: true, lunarRunning: true, forgeInstalled: true },
    },
  }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('about-channel').textContent !== '-');
    await p.page.waitForFunction(() => document.querySelector('#lunar .pill').dataset.state !== 'unknown');
    assert.equal(await p.page.textContent('#about-version'), 'v1.3.0-beta.2');
    assert.equal(await p.page.textContent('#about-mod'), 'v1.3.0-beta.2');

    for (const [selector, id] of [['[data-link="discord-bugs"]', 'discord-bugs'], ['[data-link="discord-suggestions"]', 'discord-suggestions'], ['#settings-general ~ #about [data-link="website"]', 'website']]) {
      await p.page.click(selector);
      await p.waitForCall('open_link', (a) => a.id === id);
    }

    await p.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: p.origin });
    await p.page.click('#debug-copy');
    await waitToasts(p, 1);
    assert.deepEqual(await toastTexts(p.page), [{ text: 'Debug info copied. Paste it when you ask for help.', kind: 'ok' }]);
    const text = await p.page.evaluate(() => navigator.clipboard.readText());
    const ua = await p.page.evaluate(() => /\(([^)]*)\)/.exec(navigator.userAgent)[1]);
    assert.deepEqual(text.split('\n'), [
      'Norvane 1.3.0-beta.2',
      'Channel: Beta (may have bugs)',
      'System: ' + ua,
      'Lunar: warn',
      'OneClient: off',
      'Forge: ready',
      'Language: en',
    ]);

    const opened = await p.page.evaluate(() => {
      const seen = [];
      window.openWhatsNew = (v) => seen.push(v);
      document.getElementById('whatsnew-open').click();
      return seen;
    });
    assert.deepEqual(opened, ['1.3.0-beta.2']);
  });
});

test('debug information before any status says "?" for each client', async () => {
  await withPage({ answers: { status: fail('not yet') } }, async (p) => {
    const text = await p.page.evaluate(() => window.norvaneSettings.debugText());
    assert.deepEqual(text.split('\n').slice(3, 6), ['Lunar: ?', 'OneClient: ?', 'Forge: ?']);
  });
});

// A loopback stand-in for the stats service: answers the crash path with the given status and
// the browser's preflight for it; a status of null leaves the report unanswered.
async function statsService(statusCode) {
  const seen = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      seen.push({ method: req.method, url: req.url, headers: req.headers, body });
      res.setHeader('Access-Control-Allow-Origin', '*');
      res.setHeader('Access-Control-Allow-Methods', 'POST');
      res.setHeader('Access-Control-Allow-Headers', 'content-type, x-norvane-client');
      if (req.method === 'OPTIONS') { res.writeHead(204); res.end(); return; }
      const code = req.url === '/v1/crash' ? statusCode() : 404;
      if (code === null) return;
      res.writeHead(code);
      res.end();
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, seen, close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }) };
}

function pageWithStats(origin) {
  const html = INDEX.replace(/(<meta name="norvane-stats" content=")[^"]*(")/, `$1${origin}$2`);
  assert.notEqual(html, INDEX, 'index.html names the stats service in a meta element');
  return { '/index.html': html };
}

const REPORT = 'Norvane app 1.0.0\nSystem: windows x86_64\nThread: main\nWhere: app/x.cpp:12\nError: <b>crash</b> test\n';

test('crash report: shown as text with the focus on Send; Send posts it and clears it', async () => {
  let code = 200;
  const stats = await statsService(() => code);
  try {
    await withPage({ storage: { 'norvane.whatsNewSeen': '1.2.3' }, statsOrigin: stats.origin, files: pageWithStats(stats.origin), answers: { last_crash: REPORT, 'app.version': '1.2.3' } }, async (p) => {
      await p.page.waitForSelector('#crash:not([hidden])');
      assert.equal(await p.page.textContent('#crash-report'), REPORT);
      assert.equal(await p.page.$$eval('#crash-report *', (e) => e.length), 0);
      assert.equal(await p.page.evaluate(() => document.activeElement.id), 'crash-send');
      assert.equal(await p.page.getAttribute('#crash .crash-card', 'role'), 'alertdialog');

      await p.page.click('#crash-send');
      await p.waitForCall('clear_crash');
      await p.page.waitForSelector('#crash', { state: 'hidden' });
      const posts = stats.seen.filter((r) => r.method === 'POST');
      assert.equal(posts.length, 1);
      assert.equal(posts[0].url, '/v1/crash');
      assert.equal(posts[0].headers['content-type'], 'application/json');
      assert.equal(posts[0].headers['x-norvane-client'], 'app/1.2.3');
      assert.deepEqual(JSON.parse(posts[0].body), { version: '1.2.3', report: REPORT });
      assert.deepEqual(await toastTexts(p.page), [{ text: 'Report sent. Thank you!', kind: 'ok' }]);
      assert.equal(await p.page.isEnabled('#crash-send'), true);
      assert.deepEqual(p.errors.map(String), []);
    });
  } finally {
    await stats.close();
  }
});

test('crash report: a failed send keeps it for the next start; Don\'t send clears it', async () => {
  const stats = await statsService(() => 503);
  try {
    await withPage({ statsOrigin: stats.origin, files: pageWithStats(stats.origin), answers: { last_crash: REPORT } }, async (p) => {
      await p.page.waitForSelector('#crash:not([hidden])');
      await p.page.click('#crash-send');
      await waitToasts(p, 1);
      assert.deepEqual(await toastTexts(p.page), [{ text: 'The report could not be sent. Norvane will ask again next time.', kind: 'error' }]);
      assert.equal(await p.page.isHidden('#crash'), true);
      assert.equal(p.callsOf('clear_crash').length, 0);
      assert.equal(stats.seen.filter((r) => r.method === 'POST').length, 1);

      // The next start offers the same report again.
      await p.page.reload();
      await p.page.waitForSelector('#crash:not([hidden])');
      assert.equal(await p.page.textContent('#crash-report'), REPORT);
      await p.page.click('#crash-skip');
      await p.waitForCall('clear_crash');
      assert.equal(await p.page.isHidden('#crash'), true);
      assert.equal(stats.seen.filter((r) => r.method === 'POST').length, 1);
    });
  } finally {
    await stats.close();
  }
  // A service that cannot be reached fails the same way.
  await withPage({ files: pageWithStats('http://127.0.0.1:9'), statsOrigin: 'http://127.0.0.1:9', answers: { last_crash: REPORT } }, async (p) => {
    await p.page.waitForSelector('#crash:not([hidden])');
    await p.page.click('#crash-send');
    await waitToasts(p, 1);
    assert.equal((await toastTexts(p.page))[0].kind, 'error');
    assert.equal(p.callsOf('clear_crash').length, 0);
  });
});

test('crash report: a service that never answers fails the send after 8 s and keeps the report', async () => {
  const stats = await statsService(() => null);
  try {
    await withPage({ clock: true, statsOrigin: stats.origin, files: pageWithStats(stats.origin), answers: { last_crash: REPORT } }, async (p) => {
      await p.page.waitForSelector('#crash:not([hidden])');
      await p.page.click('#crash-send');
      while (!stats.seen.some((r) => r.method === 'POST')) await new Promise((r) => setTimeout(r, 20));
      await p.page.clock.runFor(7999);
      assert.equal(await p.page.isDisabled('#crash-send'), true);
      assert.equal(await p.page.isVisible('#crash'), true);
      await p.page.clock.runFor(1);
      await waitToasts(p, 1);
      assert.deepEqual(await toastTexts(p.page), [{ text: 'The report could not be sent. Norvane will ask again next time.', kind: 'error' }]);
      assert.equal(await p.page.isHidden('#crash'), true);
      assert.equal(await p.page.isEnabled('#crash-send'), true);
      assert.equal(p.callsOf('clear_crash').length, 0);
    });
  } finally {
    await stats.close();
  }
});

// A crash report and what's new at the same start, in either order: one dialog at a time, the
// later one waits unseen until the first closes, and the focus stays in the dialog shown.
test('a crash report and what\'s new at one start: one dialog at a time, the focus on the shown one', async () => {
  const shown = (page) => page.$$eval('#crash, #whatsnew', (d) => d.filter((e) => !e.hidden).map((e) => e.id));
  const focused = (page) => page.evaluate(() => document.activeElement.id);
  const cases = [
    { label: 'crash first', crashLate: false, first: ['crash', 'crash-send'], second: ['whatsnew', 'whatsnew-ok'] },
    { label: 'crash after what\'s new', crashLate: true, first: ['whatsnew', 'whatsnew-ok'], second: ['crash', 'crash-send'] },
  ];
  const stats = await statsService(() => 200);
  try {
    for (const c of cases) {
      let release;
      const held = new Promise((r) => { release = r; });
      const answers = { 'app.version': '1.1.3', last_crash: () => (c.crashLate ? held.then(() => REPORT) : REPORT) };
      const options = { clock: true, storage: { 'norvane.whatsNewSeen': '1.0.0' }, statsOrigin: stats.origin, files: pageWithStats(stats.origin), answers };
      await withPage(options, async (p) => {
        await p.waitForCall('last_crash');
        if (!c.crashLate) await p.page.waitForSelector('#crash:not([hidden])');
        await p.page.clock.runFor(3000);
        if (c.crashLate) {
          await p.page.waitForSelector('#whatsnew:not([hidden])');
          release();
          await p.page.waitForFunction(() => document.getElementById('crash-report').textContent !== '');
        }
        assert.deepEqual(await shown(p.page), [c.first[0]], c.label);
        assert.equal(await focused(p.page), c.first[1], c.label);
        // Enter acts on the dialog the player sees; the waiting one then opens with the focus.
        await p.page.keyboard.press('Enter');
        await p.page.waitForSelector(`#${c.second[0]}:not([hidden])`);
        assert.deepEqual(await shown(p.page), [c.second[0]], c.label);
        assert.equal(await focused(p.page), c.second[1], c.label);
        await p.page.keyboard.press('Enter');
        await p.page.waitForFunction(() => document.querySelectorAll('#crash:not([hidden]), #whatsnew:not([hidden])').length === 0);
        await p.waitForCall('clear_crash');
      });
    }
    assert.equal(stats.seen.filter((r) => r.method === 'POST').length, cases.length);
  } finally {
    await stats.close();
  }
});

test('no report, an empty one or a failing last_crash opens nothing', async () => {
  for (const answer of [null, '  \n ', fail('x')]) {
    await withPage({ answers: { last_crash: answer } }, async (p) => {
      await p.waitForCall('last_crash');
      await p.page.waitForFunction(() => document.getElementById('about-channel').textContent !== '-');
      assert.equal(await p.page.isHidden('#crash'), true);
    });
  }
});

test('Ctrl+Alt+Shift+C asks for the crash test; other combinations do not', async () => {
  await withPage({ answers: { crash_test: fail('ignored') } }, async (p) => {
    for (const keys of ['Control+Shift+C', 'Control+Alt+C', 'Alt+Shift+C', 'Control+Alt+Shift+V']) await p.page.keyboard.press(keys);
    await p.page.keyboard.press('Control+Alt+Shift+C');
    await p.waitForCall('crash_test');
    assert.equal(p.callsOf('crash_test').length, 1);
    assert.deepEqual(await toastTexts(p.page), []);
  });
});

test('Check for updates answers beside the button: looking, up to date, a version to install, no server', async () => {
  let release;
  let answer = null;
  await withPage({ answers: { check_update: () => answer, get_auto_update: false } }, async (p) => {
    const said = () => p.page.evaluate(() => {
      const a = document.getElementById('update-answer');
      const button = document.querySelector('#settings-updates .check-update');
      return { text: a.textContent, kind: a.dataset.kind, shown: a.getClientRects().length > 0, row: a.parentElement === button.parentElement };
    });
    assert.deepEqual(await said(), { text: '', kind: '', shown: false, row: true });
    const cases = [
      { name: 'up to date', answer: null, want: { text: 'You have the latest version (v1.0.0).', kind: 'ok' } },
      { name: 'a newer version', answer: { version: '1.2.0' }, want: { text: 'Version 1.2.0 is ready to install.', kind: 'info' } },
      { name: 'no server', answer: fail('could not reach the update server'), want: { text: 'Could not reach the update server. Norvane tries again later.', kind: 'warn' } },
    ];
    for (const c of cases) {
      answer = new Promise((r) => { release = r; });
      await p.page.click('#settings-updates .check-update');
      await p.page.waitForFunction(() => document.getElementById('update-answer').textContent === 'Looking for a new version...');
      release(c.answer);
      await p.page.waitForFunction((t) => document.getElementById('update-answer').textContent === t, c.want.text);
      assert.deepEqual(await said(), { ...c.want, shown: true, row: true }, c.name);
    }
    // The answer follows the language.
    await p.page.evaluate(() => window.norvane.setLanguage('de'));
    assert.equal((await said()).text, await p.page.evaluate(() => window.i18n.t('offline')));
  });
});
