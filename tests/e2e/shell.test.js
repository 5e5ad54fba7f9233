'use strict';
// The real app under Xvfb with a window manager: start, first show, second starts, closing,
// crashing, and the page bridge. Run through tests/e2e/run.sh.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {
  appBinary, testBinary, fixtures, userFolders, start, findAppWindow, windowInfo, screenSize,
  waitFor, sleep, x, shownMain,
} = require('./lib/app');
const { drivenApp } = require('./lib/driven');

function mainInfo(home) {
  const id = findAppWindow('Norvane', home);
  return id ? windowInfo(id) : null;
}

function isMinimised(info) {
  return !!info && (info.hidden || info.iconic || !info.viewable);
}

// Minimises a window; the window manager may drop a request for a window it has only just
// taken on, so the request is repeated until it holds.
async function minimise(id) {
  await waitFor(() => {
    if (isMinimised(windowInfo(id))) return true;
    x('xdotool', ['windowminimize', id]);
    return false;
  }, { what: 'the window to minimise', every: 500 });
}

test('a page that never asks to be shown is shown by the app: centred, 820 x 720, no frame', async () => {
  const user = userFolders();
  const app = start(testBinary, [], { ...user.env, NORVANE_E2E_PAGES: path.join(fixtures, 'probe') });
  try {
    const { info } = await shownMain(user.home);
    assert.equal(info.width, 820);
    assert.equal(info.height, 720);
    assert.ok(info.frameless, 'the window asks for no system frame');
    const screen = screenSize();
    assert.ok(Math.abs(info.x - (screen.width - 820) / 2) <= 1, `x ${info.x} is centred`);
    assert.ok(Math.abs(info.y - (screen.height - 720) / 2) <= 1, `y ${info.y} is centred`);
    // The overlay window exists from the start and stays hidden.
    const overlay = findAppWindow('Norvane overlay', user.home);
    assert.ok(overlay, 'the overlay window exists');
    assert.equal(windowInfo(overlay).viewable, false);
  } finally {
    app.stop();
  }
});

test('a start loads no network library: libcurl comes with the first request', async () => {
  const user = userFolders();
  // The probe page calls no command, so nothing has asked the network.
  const app = start(testBinary, [], { ...user.env, NORVANE_E2E_PAGES: path.join(fixtures, 'probe') });
  try {
    await shownMain(user.home);
    await sleep(1000);
    const maps = fs.readFileSync(`/proc/${app.proc.pid}/maps`, 'utf8');
    assert.match(maps, /libwebkit2gtk/, 'the maps are the app\'s own');
    assert.doesNotMatch(maps, /libcurl|libgnutls|libssl/);
  } finally {
    app.stop();
  }
});

test('the real main page shows itself, and a second start brings it back un-minimised and focused', async () => {
  const user = userFolders();
  const first = start(appBinary, [], user.env);
  try {
    const { id } = await shownMain(user.home);
    await minimise(id);
    // Another window takes the focus meanwhile, so the focus has to come back for real.
    const second = start(appBinary, [], user.env);
    assert.equal(await second.exited, 0);
    const back = await waitFor(() => {
      const i = mainInfo(user.home);
      return i && i.viewable && !i.hidden && !i.iconic && i.focused ? i : null;
    }, { what: 'the main window to come back focused' });
    assert.equal(back.width, 820);
    assert.equal(first.proc.exitCode, null, 'the first instance still runs');
  } finally {
    first.stop();
  }
});

test('closing the main window through the window manager ends the app with status 0', async () => {
  const user = userFolders();
  const app = start(appBinary, [], user.env);
  try {
    const { id } = await shownMain(user.home);
    // The overlay window is still there, hidden, when the main window goes.
    assert.ok(findAppWindow('Norvane overlay', user.home));
    x('wmctrl', ['-i', '-c', id]);
    assert.equal(await app.exited, 0);
  } finally {
    app.stop();
  }
});

test('after the running instance was killed, the next start runs as the instance', async () => {
  const user = userFolders();
  const app = start(appBinary, [], user.env);
  try {
    await shownMain(user.home);
  } finally {
    app.stop();
    await app.exited;
  }
  // Its socket file is left behind; the next start must not hand over to it.
  const again = start(appBinary, [], user.env);
  try {
    await shownMain(user.home);
    assert.equal(again.proc.exitCode, null, 'the new start runs as the instance');
  } finally {
    again.stop();
  }
});

test('a second start that cannot reach the running instance ends with status 0 and opens nothing', async () => {
  const user = userFolders();
  // Something holds the instance lock but never answers.
  const folder = path.join(user.env.XDG_RUNTIME_DIR, 'app.norvane.desktop');
  fs.mkdirSync(folder, { mode: 0o700 });
  const holder = start('flock', [path.join(folder, 'instance.lock'), 'sleep', '120'], user.env);
  try {
    await waitFor(() => fs.existsSync(path.join(folder, 'instance.lock')), { what: 'the lock' });
    await sleep(200);
    const second = start(appBinary, [], user.env);
    assert.equal(await second.exited, 0);
    assert.equal(findAppWindow('Norvane', user.home), null);
  } finally {
    holder.stop();
  }
});

test.describe('driven through WebKitWebDriver', () => {
  test('"--update" from a second start reaches the page and changes no window; variants are ignored', async () => {
    const app = await drivenApp({ pages: 'probe' });
    try {
      const { id } = await shownMain(app.user.home);
      const before = windowInfo(id);
      const update = start(testBinary, ['--update'], app.env);
      assert.equal(await update.exited, 0);
      const events = await waitFor(async () => {
        const e = await app.execute('return window.probe.events');
        return e.length ? e : null;
      }, { what: 'update-requested in the page' });
      assert.deepEqual(events, [{ name: 'update-requested', payload: null }]);
      const after = windowInfo(id);
      assert.deepEqual({ ...after, focused: before.focused }, before);

      // Neither variant is the update argument: each is a plain second start.
      for (const variant of ['--Update', '--update=1']) {
        await minimise(id);
        const other = start(testBinary, ['x', variant], app.env);
        assert.equal(await other.exited, 0);
        await waitFor(() => { const i = windowInfo(id); return i && i.viewable && !i.hidden; },
          { what: `the window to come back after ${variant}` });
      }
      await sleep(300);
      assert.equal((await app.execute('return window.probe.events')).length, 1);
    } finally {
      await app.stop();
    }
  });

  test('a show request from the page leaves a minimised window minimised', async () => {
    const app = await drivenApp({ pages: 'probe' });
    try {
      // The probe page never asks to be shown: the app's own fallback showed the window.
      const { id } = await shownMain(app.user.home);
      await minimise(id);
      // As the real page's first-show request does when it comes after the fallback.
      const answer = await app.session.executeAsync(
        'const done = arguments[0]; window.bridge.window.show().then(() => done("shown"), (e) => done("failed: " + e));');
      assert.equal(answer, 'shown');
      await sleep(500);
      assert.ok(isMinimised(windowInfo(id)), 'the window stays minimised');
    } finally {
      await app.stop();
    }
  });

  test('commands from the page: results, and rejections that name the argument and the command', async () => {
    const app = await drivenApp({ pages: 'probe' });
    try {
      assert.deepEqual(await app.invoke('get_channel', {}), { ok: true, value: 'stable' });
      const missing = await app.invoke('open_link', {});
      assert.equal(missing.ok, false);
      assert.match(missing.error, /\bid\b/);
      assert.match(missing.error, /open_link/);
      const mistyped = await app.invoke('open_link', { id: 5 });
      assert.equal(mistyped.ok, false);
      assert.match(mistyped.error, /\bid\b/);
      assert.match(mistyped.error, /open_link/);
      const unknown = await app.invoke('Status', {});
      assert.equal(unknown.ok, false);
      assert.match(unknown.error, /Status/);
      assert.match(unknown.error, /not found/);
      assert.equal((await app.invoke('open_link', { id: 'no-such-link' })).error, 'unknown link');
      // The window operations and the version answer too.
      assert.equal(await app.executeAsyncVersion(), '1.0.0');
    } finally {
      await app.stop();
    }
  });

  test('crash_test from the page ends the app with 101 and a report naming the thread "main"', async () => {
    const app = await drivenApp({ pages: 'probe' });
    try {
      // The app is gone before it can answer, so the driver may report an error here.
      await app.execute("setTimeout(() => window.bridge.invoke('crash_test'), 0); return true").catch(() => {});
      assert.equal(await app.exitStatus(), 101);
      const report = fs.readFileSync(path.join(app.user.data, 'crash', 'last.txt'), 'utf8');
      assert.match(report, /^Thread: main$/m);
      assert.match(report, /^Norvane app 1\.0\.0$/m);
    } finally {
      await app.stop();
    }
  });

  test('the overlay page loads when first needed: after the main window showed, with the latest overlay-rows and the main page\'s storage', async () => {
    const app = await drivenApp({ pages: 'late-overlay' });
    try {
      // The main page showed itself with the overlay's page not loaded.
      await shownMain(app.user.home);
      const stored = (key) => app.execute('return window.localStorage.getItem(arguments[0])', [key]);
      assert.equal(await stored('norvane.e2e.main'), 'from main');
      await sleep(500);
      assert.equal(await stored('norvane.e2e.overlaySaw'), null, 'the overlay page is not loaded yet');

      // Two snapshots before the overlay's page has loaded: it hears the latest one, once.
      assert.deepEqual(await app.invoke('e2e_publish_overlay', { snapshots: 'Alpha,Bravo|Charlie' }),
        { ok: true, value: null });
      const heard = async (count) => waitFor(async () => {
        const list = JSON.parse((await stored('norvane.e2e.overlayHeard')) || '[]');
        return list.length >= count ? list : null;
      }, { what: `${count} overlay-rows in the overlay page` });
      assert.deepEqual(await heard(1), [['Charlie']]);
      // Both windows' pages share one page storage.
      assert.equal(await stored('norvane.e2e.overlaySaw'), 'from main');

      // Once loaded, it hears every snapshot as it comes.
      await app.invoke('e2e_publish_overlay', { snapshots: 'Delta' });
      assert.deepEqual(await heard(2), [['Charlie'], ['Delta']]);
      await sleep(300);
      assert.equal(JSON.parse(await stored('norvane.e2e.overlayHeard')).length, 2);
      // The overlay window stays hidden throughout.
      assert.equal(windowInfo(findAppWindow('Norvane overlay', app.user.home)).viewable, false);
    } finally {
      await app.stop();
    }
  });

  test('the close button of the real main page ends the app with status 0', async () => {
    const app = await drivenApp({});
    try {
      await shownMain(app.user.home);
      // The opening animation covers the page until it lands.
      await waitFor(() => app.execute("return !document.querySelector('.splash')"),
        { what: 'the opening animation to end' });
      // The window may be gone before the driver hears back from the click.
      await app.click('[data-window="close"]').catch(() => {});
      assert.equal(await app.exitStatus(), 0);
    } finally {
      await app.stop();
    }
  });
});
