'use strict';
// The main window frame in a real browser: page switching, storage, notifications, links,
// window buttons and the status refresh cycle.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, ok, fail, DEFAULT_STATUS } = require('./harness');
const { PAGE_SCRIPTS } = require('./page-scripts');

const VIEWS = ['home', 'play', 'tags', 'live', 'games', 'commands', 'look', 'settings'];

async function shownViews(page) {
  return page.$$eval('#pages > section[data-view]', (s) => s.filter((e) => !e.hidden).map((e) => e.dataset.view));
}

async function currentNav(page) {
  return page.$$eval('[data-nav][aria-current="page"]', (b) => b.map((e) => e.dataset.nav));
}

async function toastTexts(page) {
  return page.$$eval('#toasts .toast .toast-text', (t) => t.map((e) => e.textContent));
}

// A returning player: the first-start guides stay closed and out of the way.
const withPage = pageRunner({ returning: true });

test('document holds the frame in order, opens on Home and loads without errors', async () => {
  await withPage({}, async (p) => {
    // The document as served (the opening animation removes the splash once it has run).
    const order = await p.page.evaluate(async () => {
      const html = await (await fetch('/index.html')).text();
      const doc = new DOMParser().parseFromString(html, 'text/html');
      return Array.from(doc.body.children).map((e) => e.id || e.className || e.tagName);
    });
    const firstScript = order.findIndex((x) => x === 'SCRIPT');
    assert.deepEqual(order.slice(0, firstScript), ['splash', 'layout', 'whatsnew', 'closeask', 'tutorial', 'crash', 'toasts']);
    // The frame and the opening animation first of all, in the head; the rest of what the first
    // view needs at the end of the body; the others appended once the window is on screen.
    const head = await p.page.$$eval('head > script', (s) => s.map((e) => e.getAttribute('src')));
    assert.deepEqual(head, ['system.js', 'main.js', 'intro.js']);
    assert.deepEqual(PAGE_SCRIPTS.head, head);
    // Once loaded, the later ones follow the first view's in the body, in the listed order.
    await p.page.evaluate(() => window.norvane.loaded);
    const scripts = await p.page.$$eval('body > script', (s) => s.map((e) => e.getAttribute('src')));
    assert.deepEqual(scripts, [...PAGE_SCRIPTS.firstView, ...PAGE_SCRIPTS.later]);
    assert.deepEqual(PAGE_SCRIPTS.firstView.slice(0, 3), ['logo-data.js', 'i18n.js', 'accent.js']);

    assert.deepEqual(await p.page.$$eval('[data-nav]', (b) => b.map((e) => e.dataset.nav)), VIEWS);
    const views = await p.page.$$eval('#pages > section[data-view]', (s) => s.map((e) => e.dataset.view));
    assert.deepEqual(views.slice().sort(), VIEWS.slice().sort());
    assert.deepEqual(await shownViews(p.page), ['home']);
    assert.deepEqual(await currentNav(p.page), ['home']);
    assert.equal(await p.page.title(), 'Norvane');
    const dialogsHidden = await p.page.$$eval('#whatsnew, #closeask, #tutorial, #crash', (d) => d.map((e) => e.hidden));
    assert.deepEqual(dialogsHidden, [true, true, true, true]);
    assert.equal(await p.page.getAttribute('#toasts', 'aria-live'), 'polite');
    assert.equal(await p.page.textContent('#version'), 'v1.0.0');
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('at load every status chip reads Checking, until its page draws it', async () => {
  // The key card's chip stays so when the keys cannot be read.
  await withPage({ answers: { get_keys: fail('cannot read the keys') } }, async (p) => {
    const served = await p.page.evaluate(async () => {
      const html = await (await fetch('/index.html')).text();
      const doc = new DOMParser().parseFromString(html, 'text/html');
      return Array.from(doc.querySelectorAll('.pill'), (c) => [c.closest('[id]').id, c.dataset.state, c.dataset.i18n, c.textContent]);
    });
    assert.ok(served.length >= 8);
    for (const [card, ...chip] of served) assert.deepEqual(chip, ['unknown', 'checking', 'Checking'], card);
    await p.waitForCall('get_keys');
    await p.page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
    assert.deepEqual(await p.page.$eval('#urchin .pill', (c) => [c.dataset.state, c.textContent]), ['unknown', 'Checking']);
  });
});

test('sidebar switches pages, marks the current one and remembers it across a restart', async () => {
  await withPage({}, async (p) => {
    await p.page.click('[data-nav="look"]');
    assert.deepEqual(await shownViews(p.page), ['look']);
    assert.deepEqual(await currentNav(p.page), ['look']);
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.view')), 'look');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'look');
    await p.page.reload();
    assert.deepEqual(await shownViews(p.page), ['look']);
    assert.deepEqual(await currentNav(p.page), ['look']);
  });
});

test('data-go elements switch pages too', async () => {
  await withPage({}, async (p) => {
    await p.page.click('[data-nav="settings"]');
    await p.page.click('#account');
    assert.deepEqual(await shownViews(p.page), ['home']);
  });
});

test('a stored page name no page has, or none, leaves Home shown', async () => {
  for (const stored of ['nowhere', 'about', '', 'HOME']) {
    await withPage({ storage: { 'norvane.view': stored } }, async (p) => {
      assert.deepEqual(await shownViews(p.page), ['home'], `stored ${JSON.stringify(stored)}`);
      assert.deepEqual(await currentNav(p.page), ['home']);
    });
  }
});

test('clicking the button of the page already shown does nothing: no motion, no scroll to top', async () => {
  await withPage({ motion: true, frameOnly: true }, async (p) => {
    await p.settled();
    await p.page.click('[data-nav="games"]');
    await p.page.evaluate(() => {
      const filler = document.createElement('div');
      filler.style.height = '3000px';
      document.querySelector('[data-view="games"]').append(filler);
      document.getElementById('pages').scrollTop = 700;
      document.getAnimations().forEach((a) => { if (a.effect.getComputedTiming().endTime !== Infinity) a.finish(); });
    });
    // Clicked and looked at in one task, so a slow machine cannot let a slide end unseen.
    const clickAndLook = (name) => p.page.evaluate((view) => {
      document.querySelector(`[data-nav="${view}"]`).click();
      return {
        scroll: document.getElementById('pages').scrollTop,
        running: document.querySelector(`[data-view="${view}"]`).getAnimations().length,
      };
    }, name);
    const after = await clickAndLook('games');
    assert.equal(after.scroll, 700);
    assert.equal(after.running, 0);

    // Another page does move and scroll to the top.
    const moved = await clickAndLook('tags');
    assert.equal(moved.scroll, 0);
    assert.equal(moved.running, 1);
  });
});

test('page hooks hear when their page is shown and left', async () => {
  await withPage({ storage: { 'norvane.view': 'live' } }, async (p) => {
    const log = await p.page.evaluate(async () => {
      const seen = [];
      window.norvane.onShow('live', (on) => seen.push('live:' + on));
      window.norvane.onShow('games', (on) => seen.push('games:' + on));
      window.norvane.showView('games');
      window.norvane.showView('games');
      window.norvane.showView('home', false);
      return seen;
    });
    assert.deepEqual(log, ['live:false', 'games:true', 'games:false']);
  });
});

test('notifications: kinds, empty text, at most four and the error prefix', async () => {
  await withPage({}, async (p) => {
    await p.page.evaluate(() => {
      window.norvane.toast('');
      window.norvane.toast('one', 'ok');
      window.norvane.toast('two');
      window.norvane.toast('three', 'info');
      window.norvane.error('cannot find Lunar Client on this system');
    });
    assert.deepEqual(await toastTexts(p.page), ['one', 'two', 'three', 'Error: cannot find Lunar Client on this system']);
    const kinds = await p.page.$$eval('#toasts .toast', (t) => t.map((e) => [e.dataset.kind, getComputedStyle(e).color]));
    assert.deepEqual(kinds, [
      ['ok', 'rgb(74, 222, 128)'],
      ['', 'rgb(138, 138, 147)'],
      ['info', 'rgb(85, 255, 255)'],
      ['error', 'rgb(248, 113, 113)'],
    ]);
    await p.page.evaluate(() => window.norvane.toast('five'));
    assert.deepEqual(await toastTexts(p.page), ['two', 'three', 'Error: cannot find Lunar Client on this system', 'five']);
    assert.equal(await p.page.getAttribute('#toasts .toast:last-child .toast-close', 'aria-label'), 'Close');
    await p.page.click('#toasts .toast:first-child .toast-close');
    await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 3);
    assert.deepEqual(await toastTexts(p.page), ['three', 'Error: cannot find Lunar Client on this system', 'five']);
  });
});

test('a notification closes after 5 s, but not while hovered, then 5 s after the pointer leaves', async () => {
  await withPage({ clock: true, frameOnly: true }, async (p) => {
    await p.page.evaluate(() => { window.norvane.toast('stays while hovered'); window.norvane.toast('goes by itself'); });
    // The entry animation runs on real time; hovering mid-slide can miss the box.
    await p.page.waitForFunction(() => document.getAnimations().length === 0);
    await p.page.hover('#toasts .toast:first-child');
    await p.page.waitForFunction(() => document.querySelector('#toasts .toast:first-child').matches(':hover'));
    await p.page.clock.runFor(5200);
    assert.deepEqual(await toastTexts(p.page), ['stays while hovered']);
    await p.page.clock.runFor(20000);
    assert.deepEqual(await toastTexts(p.page), ['stays while hovered']);
    await p.page.mouse.move(10, 10);
    await p.page.clock.runFor(4800);
    assert.deepEqual(await toastTexts(p.page), ['stays while hovered']);
    await p.page.clock.runFor(400);
    assert.deepEqual(await toastTexts(p.page), []);
  });
});

test('notification text is shown as text, never as markup', async () => {
  await withPage({}, async (p) => {
    const hostile = '<img src=x onerror="window.__pwned=1">';
    await p.page.evaluate((t) => window.norvane.error(t), hostile);
    assert.deepEqual(await toastTexts(p.page), ['Error: ' + hostile]);
    assert.equal(await p.page.$$eval('#toasts img', (i) => i.length), 0);
    assert.equal(await p.page.evaluate(() => window.__pwned), undefined);
  });
});

test('Discord button: the invitation first, the server link every later time, also after a restart', async () => {
  await withPage({}, async (p) => {
    await p.page.click('#discord');
    await p.page.click('#discord');
    await p.page.reload();
    await p.page.click('#discord');
    await p.waitForCall('open_link', (a) => a.id === 'discord-server' && p.callsOf('open_link').length >= 3);
    assert.deepEqual(p.callsOf('open_link').map((c) => c.args), [{ id: 'discord' }, { id: 'discord-server' }, { id: 'discord-server' }]);
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.discordJoined')), '1');
  });
});

test('link buttons and the account page follow the language; failures are ignored', async () => {
  const cases = [
    { lang: 'en', id: 'account-en' },
    { lang: 'ja', id: 'account-ja' },
    { lang: 'pt', id: 'account-pt' },
  ];
  for (const c of cases) {
    await withPage({ storage: { 'norvane.lang': c.lang }, answers: { open_link: fail('unknown link') } }, async (p) => {
      await p.page.click('#account-web');
      const call = await p.waitForCall('open_link');
      assert.deepEqual(call.args, { id: c.id });
      const label = await p.page.getAttribute('#account-web', 'aria-label');
      assert.equal(await p.page.getAttribute('#account-web', 'title'), label);
      assert.equal(label, await p.page.evaluate(() => window.i18n.t('accountWeb')));
      assert.notEqual(label, 'accountWeb');
      assert.deepEqual(await toastTexts(p.page), [], 'open_link failures show nothing');
    });
  }
  await withPage({}, async (p) => {
    await p.page.evaluate(() => {
      const b = document.createElement('button');
      b.id = 'probe';
      b.dataset.link = 'website';
      b.textContent = 'site';
      document.querySelector('[data-view="home"]').append(b);
    });
    await p.page.click('#probe');
    assert.deepEqual((await p.waitForCall('open_link')).args, { id: 'website' });
  });
});

test('window buttons and drag regions call the window shell', async () => {
  await withPage({}, async (p) => {
    for (const b of ['minimize', 'maximize', 'close']) await p.page.click(`[data-window="${b}"]`);
    await p.page.mouse.move(400, 18);
    await p.page.mouse.down();
    await p.page.mouse.up();
    await p.page.dblclick('.brand .version');
    await p.waitForCall('window.toggleMaximize', () => p.callsOf('window.toggleMaximize').length >= 2);
    const ops = p.calls.filter((c) => c.cmd.startsWith('window.') && c.cmd !== 'window.show' && c.cmd !== 'window.setIcon').map((c) => c.cmd);
    assert.deepEqual(ops, ['window.minimize', 'window.toggleMaximize', 'window.close', 'window.startDragging', 'window.startDragging', 'window.toggleMaximize']);
    const labels = await p.page.$$eval('[data-window]', (b) => b.map((e) => e.getAttribute('aria-label')));
    assert.deepEqual(labels, ['Minimize', 'Maximize', 'Close']);
  });
});

test('status: asked at start and on focus; a failure notifies and keeps the last status', async () => {
  const lunar = { ...DEFAULT_STATUS, lunarInstalled: true };
  const answers = [ok(lunar), fail('cannot read the process list')];
  // The frame alone: page scripts ask for the status at start too.
  await withPage({ frameOnly: true, answers: { status: (args, n) => answers[Math.min(n, answers.length - 1)] } }, async (p) => {
    await p.page.waitForFunction(() => window.norvane.status !== null);
    assert.equal(p.callsOf('status').length, 1);
    assert.deepEqual(p.callsOf('status')[0].args, {});
    const seen = await p.page.evaluate(async () => {
      const got = [];
      window.norvane.onStatus((s) => got.push(s && s.lunarInstalled));
      window.norvane.render();
      window.dispatchEvent(new Event('focus'));
      await new Promise((r) => setTimeout(r, 50));
      return got;
    });
    await p.page.waitForFunction(() => document.querySelectorAll('#toasts .toast').length === 1);
    assert.equal(p.callsOf('status').length, 2);
    assert.deepEqual(seen, [true]);
    assert.deepEqual(await toastTexts(p.page), ['Error: cannot read the process list']);
    assert.equal(await p.page.evaluate(() => window.norvane.status.lunarInstalled), true);
  });
});

test('two status answers in flight: the later answer wins', async () => {
  let release;
  const held = new Promise((r) => { release = r; });
  const first = { ...DEFAULT_STATUS, forgeInstalled: true };
  const second = { ...DEFAULT_STATUS, forgeInstalled: false, lunarInstalled: true };
  await withPage({ answers: { status: (args, n) => (n === 0 ? held.then(() => ok(first)) : ok(second)) } }, async (p) => {
    await p.page.evaluate(() => window.norvane.refresh());
    assert.equal(await p.page.evaluate(() => window.norvane.status.lunarInstalled), true);
    release();
    await p.page.waitForFunction(() => window.norvane.status.forgeInstalled === true);
  });
});

test('status chips take a state and a translated text, and follow the language', async () => {
  await withPage({}, async (p) => {
    await p.page.evaluate(() => {
      const card = document.createElement('div');
      card.className = 'client';
      card.id = 'probe-card';
      const chip = document.createElement('span');
      chip.className = 'pill';
      chip.dataset.state = 'unknown';
      chip.dataset.i18n = 'checking';
      card.append(chip);
      document.querySelector('[data-view="home"]').append(card);
      window.norvane.pill('probe-card', 'on', 'enabled');
    });
    const chip = await p.page.$eval('#probe-card .pill', (e) => [e.dataset.state, e.textContent, getComputedStyle(e).color]);
    assert.deepEqual(chip, ['on', await p.page.evaluate(() => window.i18n.t('enabled')), 'rgb(74, 222, 128)']);
    await p.page.evaluate(() => window.norvane.setLanguage('fr'));
    assert.equal(await p.page.textContent('#probe-card .pill'), await p.page.evaluate(() => window.i18n.t('enabled')));
    assert.equal(await p.page.evaluate(() => document.documentElement.lang), 'fr');
  });
});

test('language change redraws from the last status, runs the page hooks and relabels the sidebar', async () => {
  await withPage({ frameOnly: true }, async (p) => {
    await p.page.waitForFunction(() => window.norvane.status !== null);
    const asked = p.callsOf('status').length;
    const heard = await p.page.evaluate(() => {
      const got = [];
      window.norvane.onStatus((s) => got.push('status:' + window.i18n.lang + ':' + (s && s.lunarInstalled)));
      window.norvane.onLanguage((code) => got.push(code));
      window.norvane.setLanguage('ja');
      return got;
    });
    assert.deepEqual(heard, ['status:ja:false', 'ja']);
    assert.equal(p.callsOf('status').length, asked);
    assert.equal(await p.page.textContent('[data-nav="home"] .label'), 'ホーム');
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.lang')), 'ja');
  });
});

test('without page storage the frame still works and remembers nothing', async () => {
  await withPage({ storageBroken: true }, async (p) => {
    await p.page.click('[data-nav="commands"]');
    assert.deepEqual(await shownViews(p.page), ['commands']);
    await p.page.click('#discord');
    await p.page.click('#discord');
    await p.waitForCall('open_link', () => p.callsOf('open_link').length >= 2);
    assert.deepEqual(p.callsOf('open_link').map((c) => c.args.id), ['discord', 'discord']);
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('copyText puts the text on the clipboard', async () => {
  await withPage({}, async (p) => {
    await p.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: p.origin });
    const done = await p.page.evaluate(() => window.norvane.copyText('/norvane sc '));
    assert.equal(done, true);
    assert.equal(await p.page.evaluate(() => navigator.clipboard.readText()), '/norvane sc ');
  });
});

test('dialog helper shows and hides by the hidden flag; Escape and backdrop clicks do not close', async () => {
  await withPage({}, async (p) => {
    await p.page.evaluate(() => window.norvane.openDialog('closeask', 'closeask-yes'));
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'closeask-yes');
    await p.page.keyboard.press('Escape');
    await p.page.mouse.click(5, 5);
    assert.equal(await p.page.evaluate(() => document.getElementById('closeask').hidden), false);
    const z = await p.page.$eval('#closeask', (e) => getComputedStyle(e).zIndex);
    assert.equal(z, '20');
    await p.page.evaluate(() => window.norvane.closeDialog('closeask'));
    assert.equal(await p.page.evaluate(() => document.getElementById('closeask').hidden), true);
  });
});

const VERSION_IDS = ['version', 'updates-version', 'about-version', 'about-mod'];
const versionTexts = (p) => p.page.evaluate((ids) => ids.map((id) => document.getElementById(id).textContent), VERSION_IDS);

test('every version text comes from the shell: nothing before it answers or when it cannot', async () => {
  let answer;
  const held = new Promise((resolve) => { answer = resolve; });
  await withPage({ answers: { 'app.version': () => held } }, async (p) => {
    await p.waitForCall('app.version');
    assert.deepEqual(await versionTexts(p), ['', '', '', '']);
    assert.equal(await p.page.evaluate(() => window.norvane.version), '');
    answer('1.1.3-beta.2');
    assert.equal(await p.page.evaluate(() => window.norvane.versionReady), '1.1.3-beta.2');
    await p.page.waitForFunction(() => document.getElementById('about-mod').textContent !== '');
    assert.deepEqual(await versionTexts(p), Array(4).fill('v1.1.3-beta.2'));
  });
  await withPage({ answers: { 'app.version': fail('no version') } }, async (p) => {
    assert.equal(await p.page.evaluate(() => window.norvane.versionReady), '');
    assert.deepEqual(await versionTexts(p), ['', '', '', '']);
  });
});

test('the pixel font and its licence are served and load under the content policy', async () => {
  await withPage({}, async (p) => {
    const got = await p.page.evaluate(async () => {
      const regular = await document.fonts.load('16px Monocraft');
      const bold = await document.fonts.load('bold 16px Monocraft');
      const licence = await (await fetch('/fonts/Monocraft-OFL.txt')).text();
      return { regular: regular.length, bold: bold.length, licence: /SIL Open Font License/.test(licence) };
    });
    assert.deepEqual(got, { regular: 1, bold: 1, licence: true });
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('each system gets a font stack of faces it has: Windows names its own, elsewhere the generic ones', async () => {
  const systems = [
    { agent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15', font: 'system-ui, sans-serif', mono: 'monospace' },
    { agent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0',
      font: '"Segoe UI Variable Text", "Segoe UI", system-ui, sans-serif', mono: 'ui-monospace, "Cascadia Mono", Consolas, monospace' },
  ];
  for (const s of systems) {
    const init = `Object.defineProperty(Navigator.prototype, 'userAgent', { get: () => ${JSON.stringify(s.agent)} });`;
    for (const path of ['/index.html', '/overlay.html']) {
      await withPage({ init, path }, async (p) => {
        const got = await p.page.evaluate(() => {
          const root = getComputedStyle(document.documentElement);
          return {
            font: root.getPropertyValue('--font').trim(),
            mono: root.getPropertyValue('--mono').trim(),
            body: getComputedStyle(document.body).fontFamily,
          };
        });
        if (path === '/index.html') {
          assert.equal(got.font, s.font, s.agent);
          assert.equal(got.mono, s.mono, s.agent);
          assert.equal(got.body, s.font, s.agent);
        } else {
          assert.equal(got.body, s.font.startsWith('"') ? '"Segoe UI", system-ui, sans-serif' : s.font, s.agent);
        }
      });
    }
  }
});
