'use strict';
// The Badlion overlay over a stand-in game: a sandbox game log being appended, a window titled
// like the game in front, Tab held with xdotool. Each test runs its own X server, with and
// without a window manager. Run through tests/e2e/run.sh.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { appBinary, testBinary, userFolders, start, sleep, waitFor, asJava } = require('./lib/app');

const shots = path.join(require('./lib/app').build, 'tests', 'e2e', 'screenshots');

// An X server of the test's own: Xvfb, optionally openbox and a compositor. A helper that does
// not take the screen is started again; whatever was started is stopped when it cannot be had,
// so a failed start never leaves a server that keeps the test run alive.
async function display({ wm, compositor = false }) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], detached: true });
  const helpers = [];
  const stop = () => {
    for (const p of [...helpers, server]) {
      try { process.kill(-p.pid, 'SIGKILL'); } catch (e) { /* gone */ }
    }
    server.stdio[3].destroy();
  };
  let env;
  const run = (tool, args) => {
    try {
      return execFileSync(tool, args, { env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    } catch (e) {
      return null;
    }
  };
  // Starts a helper until `ready` holds, three tries of 20 s at most.
  const helper = async (tool, ready, what) => {
    for (let attempt = 1; ; attempt++) {
      const p = spawn(tool, [], { env, stdio: 'ignore', detached: true });
      helpers.push(p);
      try {
        return await waitFor(ready, { what, timeout: 20000 });
      } catch (e) {
        try { process.kill(-p.pid, 'SIGKILL'); } catch (gone) { /* gone */ }
        if (attempt === 3) throw e;
      }
    }
  };
  try {
    let number = '';
    server.stdio[3].on('data', (c) => { number += c; });
    await waitFor(() => number.includes('\n'), { what: 'Xvfb to start' });
    env = { ...process.env, DISPLAY: `:${number.trim()}` };
    if (wm) {
      await helper('openbox', () => /_NET_SUPPORTING_WM_CHECK\(WINDOW\)/.test(run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']) || ''),
        'openbox to manage the screen');
    }
    if (compositor) {
      await helper('xcompmgr', () => /_NET_WM_CM_S0/.test(run('xprop', ['-root']) || '') ||
        (run('xdpyinfo', ['-ext', 'Composite']) || '').includes('Composite'), 'the compositor');
    }
  } catch (e) {
    stop();
    throw e;
  }
  return { env, run, stop };
}

// What the X server says about a window.
function info(x, id) {
  const out = x.run('xwininfo', ['-id', id]) || '';
  const num = (label) => Number((out.match(new RegExp(`${label}:\\s+(-?\\d+)`)) || [])[1]);
  return {
    x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'),
    width: num('Width'), height: num('Height'),
    viewable: /Map State: IsViewable/.test(out),
  };
}

function windowNamed(x, title) {
  const found = x.run('xdotool', ['search', '--name', `^${title}$`]);
  const ids = (found || '').split('\n').filter(Boolean);
  return ids.length ? ids[ids.length - 1] : null;
}

function focused(x) {
  const active = (x.run('xdotool', ['getactivewindow']) || '').trim();
  return active || (x.run('xdotool', ['getwindowfocus']) || '').trim();
}

// The stand-in game: xev's own window, titled like the game, printing the clicks it gets; run
// as java unless `java` is false (a window titled like the game in another program).
async function startGame(x, { java = true } = {}) {
  const game = spawn(java ? asJava('xev') : 'xev', ['-name', 'Minecraft 1.8.9', '-geometry', '1000x700+140+100', '-bw', '0', '-event', 'button'],
    { env: x.env, stdio: ['ignore', 'pipe', 'ignore'], detached: true });
  let out = '';
  game.stdout.on('data', (c) => { out += c; });
  const id = await waitFor(() => windowNamed(x, 'Minecraft 1.8.9'), { what: 'the game window' });
  await waitFor(() => info(x, id).viewable, { what: 'the game window to map' });
  x.run('xdotool', ['windowactivate', '--sync', id]);
  x.run('xdotool', ['windowfocus', '--sync', id]);
  await waitFor(() => focused(x) === id, { what: 'the game to take the focus' });
  return { id, clicks: () => (out.match(/ButtonPress/g) || []).length, stop: () => { try { process.kill(-game.pid, 'SIGKILL'); } catch (e) { /* gone */ } } };
}

// A fake profile lookup and stats service: names starting "Nick" have no account, names
// starting "Err" get an error entry, names starting "Slow" are looked up never.
async function fakeServices() {
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => {
      if (req.url === '/profiles/minecraft') {
        const names = JSON.parse(body);
        if (names.some((n) => n.startsWith('Slow'))) return; // held until the test ends
        const found = names.filter((n) => !n.startsWith('Nick')).map((n) => ({ id: `u${n.toLowerCase()}`, name: n }));
        res.end(JSON.stringify(found));
      } else if (req.url === '/v1/players') {
        const players = {};
        for (const id of JSON.parse(body).uuids) {
          const n = id.length * 37 % 1100;
          players[id] = id.startsWith('uerr') ? { status: 'error' } : {
            status: 'ok',
            stats: { star: n, fkdr: (n % 13) / 2, wlr: (n % 7) / 3, winstreak: n % 3 ? n % 60 : null, finalKills: n * 21, wins: n * 3, rank: ['MVP+', 'VIP', null, 'MVP++'][n % 4], cheater: n % 5 === 0 ? 'blatant' : null },
          };
        }
        res.end(JSON.stringify({ players }));
      } else {
        res.statusCode = 404;
        res.end();
      }
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { origin: `http://127.0.0.1:${server.address().port}`, stop: () => { server.closeAllConnections(); server.close(); } };
}

function chat(text) {
  return `[20:00:00] [Client thread/INFO]: [CHAT] ${text}\r\n`;
}

// The app with the overlay switched on and a Badlion game log in its sandbox.
function overlayUser() {
  const user = userFolders();
  const log = path.join(user.env.APPDATA, '.minecraft', 'logs', 'blclient', 'minecraft', 'latest.log');
  fs.mkdirSync(path.dirname(log), { recursive: true });
  fs.writeFileSync(log, '[19:59:00] [Client thread/INFO]: Setting user: Steve_Mc\r\n[19:59:01] [Client thread/INFO]: [CHAT] Old_Game has joined (1/8)!\r\n');
  fs.mkdirSync(user.data, { recursive: true });
  fs.writeFileSync(path.join(user.data, 'app.json'), JSON.stringify({ overlay: true }));
  return { ...user, log, append: (text) => fs.appendFileSync(log, text) };
}

for (const wm of [true, false]) {
  test(`Tab held over the game shows the overlay above it without focus or clicks (${wm ? 'openbox' : 'no window manager'})`, async () => {
    const x = await display({ wm });
    const user = overlayUser();
    const app = start(appBinary, [], { ...user.env, DISPLAY: x.env.DISPLAY });
    let game;
    try {
      const overlay = await waitFor(() => windowNamed(x, 'Norvane overlay'), { what: 'the overlay window' });
      // The player starts the game after Norvane: its main window, shown first, must not be in front.
      await waitFor(() => { const main = windowNamed(x, 'Norvane'); return main && info(x, main).viewable; },
        { what: 'the main window to show' });
      if (wm) {
        // The same title on a window of another program (a browser tab, a folder) is not the game.
        const other = await startGame(x, { java: false });
        x.run('xdotool', ['keydown', 'Tab']);
        await sleep(1500);
        assert.equal(info(x, overlay).viewable, false, 'no overlay over a program that is not java');
        x.run('xdotool', ['keyup', 'Tab']);
        other.stop();
      }
      game = await startGame(x);
      user.append(chat('Sending you to mini104D!') + chat('Steve_Mc has joined (1/8)!') + chat('Alex_99 has joined (2/8)!'));
      assert.equal(info(x, overlay).viewable, false, 'hidden until Tab');

      x.run('xdotool', ['keydown', 'Tab']);
      const shown = await waitFor(() => { const i = info(x, overlay); return i.viewable ? i : null; }, { what: 'the overlay to show' });
      const g = info(x, game.id);
      assert.ok(shown.x >= g.x && shown.x + shown.width <= g.x + g.width, 'within the game horizontally');
      assert.ok(Math.abs((shown.x + shown.width / 2) - (g.x + g.width / 2)) <= 1, 'centred over the game');
      assert.ok(shown.y >= g.y && shown.y < g.y + 40, 'at the top of the game');
      assert.equal(focused(x), game.id, 'the game keeps the focus');
      // A click on the overlay lands in the game.
      const before = game.clicks();
      x.run('xdotool', ['mousemove', String(shown.x + Math.floor(shown.width / 2)), String(shown.y + 20), 'click', '1']);
      await waitFor(() => game.clicks() > before, { what: 'the click to reach the game' });
      assert.equal(info(x, overlay).viewable, true, 'still shown while Tab is held');

      x.run('xdotool', ['keyup', 'Tab']);
      await waitFor(() => !info(x, overlay).viewable, { what: 'the overlay to hide' });
      assert.equal(focused(x), game.id, 'the game still has the focus');
      // Alt+Tab over the game switches windows: the overlay does not flash.
      x.run('xdotool', ['keydown', 'Alt_L', 'keydown', 'Tab']);
      await sleep(1000);
      assert.equal(info(x, overlay).viewable, false, 'no overlay while Alt is held');
      x.run('xdotool', ['keyup', 'Tab', 'keyup', 'Alt_L']);
    } finally {
      x.run('xdotool', ['keyup', 'Tab']);
      if (game) game.stop();
      app.stop();
      x.stop();
    }
  });
}

test('screenshot: 16 rows of mixed statuses over a patterned game window', async () => {
  const x = await display({ wm: true, compositor: true });
  const services = await fakeServices();
  const user = overlayUser();
  const app = start(testBinary, [], { ...user.env, DISPLAY: x.env.DISPLAY, NORVANE_E2E_SERVICES: services.origin });
  const pattern = path.join(user.home, 'pattern.png');
  execFileSync('convert', ['-size', '1000x700', 'pattern:checkerboard', '-fill', '#3a7', '-colorize', '40', pattern]);
  let game;
  try {
    const overlay = await waitFor(() => windowNamed(x, 'Norvane overlay'), { what: 'the overlay window' });
    // The player starts the game after Norvane, whose main window takes the focus as it shows.
    await waitFor(() => { const main = windowNamed(x, 'Norvane'); return main && info(x, main).viewable; },
      { what: 'the main window to show' });
    game = spawn(asJava('display'), ['-title', 'Minecraft 1.8.9', '-geometry', '+140+100', pattern], { env: x.env, stdio: 'ignore', detached: true });
    const id = await waitFor(() => windowNamed(x, 'Minecraft 1.8.9'), { what: 'the game window' });
    await waitFor(() => info(x, id).viewable, { what: 'the game window to map' });
    x.run('xdotool', ['windowactivate', '--sync', id]);
    await waitFor(() => focused(x) === id, { what: 'the game to take the focus' });
    const settledNames = ['Steve_Mc', 'Technoblade', 'Dream_', 'Nick_Hidden', 'Err_Down', 'Notch', 'Jeb_', 'Dinnerbone', 'Grumm', 'Nick_Two'];
    const slowNames = ['Slow_One', 'Slow_Two', 'Slow_Three', 'Slow_Four', 'Slow_Five', 'Slow_Six'];
    // Rows come from "/who": other players' pregame joins carry made-up names.
    user.append(chat('Sending you to mini104D!') + chat(`ONLINE: ${settledNames.join(', ')}`));
    x.run('xdotool', ['keydown', 'Tab']);
    await waitFor(() => info(x, overlay).viewable, { what: 'the overlay to show' });
    // Settled rows first, then six whose lookup never answers: they stay "loading".
    user.append(chat(`ONLINE: ${[...settledNames, ...slowNames].join(', ')}`));
    await waitFor(() => info(x, overlay).height > 480, { what: 'the overlay to grow to 16 rows', timeout: 60000 });
    fs.mkdirSync(shots, { recursive: true });
    // The page draws on its own time: take pictures until two in a row are the same.
    const file = path.join(shots, 'overlay-16-rows.png');
    fs.rmSync(file, { force: true });
    let last = null;
    await waitFor(() => {
      const now = x.run('import', ['-window', 'root', file]) !== null && fs.existsSync(file) ? fs.readFileSync(file) : null;
      const same = now && last && now.equals(last);
      last = now;
      return same;
    }, { what: 'a steady screenshot', every: 500 });
    assert.ok(fs.statSync(file).size > 10000);
    // The overlay's own pixels, without the game behind.
    const alone = path.join(shots, 'overlay-alone.png');
    fs.rmSync(alone, { force: true });
    assert.notEqual(x.run('import', ['-window', overlay, alone]), null, 'the overlay window can be captured');
  } finally {
    x.run('xdotool', ['keyup', 'Tab']);
    if (game) { try { process.kill(-game.pid, 'SIGKILL'); } catch (e) { /* gone */ } }
    app.stop();
    services.stop();
    x.stop();
  }
});
