'use strict';
// Starting the real app under the X server of the test run, each in a fresh user folder, and
// reading its windows back through the X tools (xdotool, xprop, xwininfo).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');

const root = path.resolve(__dirname, '..', '..', '..');
const build = path.resolve(root, process.env.NORVANE_BUILD || 'build');
const appBinary = path.join(build, 'norvane');
const testBinary = path.join(build, 'tests', 'e2e', 'norvane-e2e');
const fixtures = path.join(__dirname, '..', 'fixtures');

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Polls until fn returns a truthy value; the machine may be slow, so limits are generous.
async function waitFor(fn, { timeout = 60000, every = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(every);
  }
}

// A fresh home with the app's folders; XDG_RUNTIME_DIR keeps each test's instance apart.
function userFolders() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'norvane-e2e-'));
  const run = path.join(home, 'run');
  fs.mkdirSync(run, { mode: 0o700 });
  fs.chmodSync(run, 0o700);
  const env = {
    ...process.env,
    HOME: home,
    USER: process.env.USER || 'player',
    LOCALAPPDATA: path.join(home, 'local'),
    APPDATA: path.join(home, 'roaming'),
    USERPROFILE: home,
    XDG_RUNTIME_DIR: run,
    XDG_DATA_HOME: path.join(home, 'local'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
  };
  // Software rendering: the test X server has no GPU.
  env.WEBKIT_DISABLE_DMABUF_RENDERER = '1';
  delete env.WEBKIT_INSPECTOR_SERVER;
  return { home, env, data: path.join(home, 'local', 'Norvane') };
}

// Starts a program in its own process group and keeps its output; `exited` resolves with the
// exit status, `stop()` ends it with everything it started (the web processes too).
function start(binary, args, env) {
  const proc = spawn(binary, args, { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  const out = { stdout: '', stderr: '' };
  proc.stdout.on('data', (c) => { out.stdout += c; });
  proc.stderr.on('data', (c) => { out.stderr += c; });
  // Helpers it leaves behind must not keep the test run alive through these pipes.
  proc.stdout.unref();
  proc.stderr.unref();
  const exited = new Promise((resolve) => proc.on('exit', (code, signal) => resolve(code === null ? 128 + (os.constants.signals[signal] || 0) : code)));
  const stop = () => {
    try { process.kill(-proc.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
  };
  return { proc, out, exited, stop };
}

function x(tool, args) {
  try {
    return execFileSync(tool, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (e) {
    return null;
  }
}

// The X window of a process with exactly this title, or null.
function findWindow(pid, title) {
  const found = x('xdotool', ['search', '--all', '--pid', String(pid), '--name', `^${title}$`]);
  if (!found) return null;
  const ids = found.split('\n').filter(Boolean);
  return ids.length ? ids[ids.length - 1] : null;
}

// The window with this title of the app running in these user folders (any process).
function findAppWindow(title, home) {
  const found = x('xdotool', ['search', '--all', '--name', `^${title}$`]);
  if (!found) return null;
  for (const id of found.split('\n').filter(Boolean)) {
    // The search ignores letter case; the program's own hidden leader window is "norvane".
    if ((x('xdotool', ['getwindowname', id]) || '').replace(/\n$/, '') !== title) continue;
    const pid = (x('xdotool', ['getwindowpid', id]) || '').trim();
    if (!pid) continue;
    let environ = '';
    try { environ = fs.readFileSync(`/proc/${pid}/environ`, 'utf8'); } catch (e) { continue; }
    if (environ.split('\0').includes(`HOME=${home}`)) return id;
  }
  return null;
}

// What the window manager and the X server say about a window.
function windowInfo(id) {
  const info = x('xwininfo', ['-id', id]);
  if (!info) return null;
  const num = (label) => Number((info.match(new RegExp(`${label}:\\s+(-?\\d+)`)) || [])[1]);
  const props = x('xprop', ['-id', id, '_NET_WM_STATE', '_MOTIF_WM_HINTS', 'WM_STATE']) || '';
  const motif = (props.match(/_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = ([0-9a-fx, ]+)/) || [])[1];
  const motifFields = motif ? motif.split(',').map((s) => Number(s.trim())) : null;
  const focused = (x('xdotool', ['getwindowfocus']) || '').trim();
  const active = (x('xdotool', ['getactivewindow']) || '').trim();
  return {
    x: num('Absolute upper-left X'),
    y: num('Absolute upper-left Y'),
    width: num('Width'),
    height: num('Height'),
    viewable: /Map State: IsViewable/.test(info),
    hidden: /_NET_WM_STATE_HIDDEN/.test(props),
    iconic: /window state: Iconic/.test(props),
    // Motif hints: flags, functions, decorations...; decorations 0 means no system frame.
    frameless: !!motifFields && (motifFields[0] & 2) !== 0 && motifFields[2] === 0,
    focused: focused === id || active === id,
  };
}

// The test build lives in tests/e2e/ of the build folder; like the shipped app it takes its
// own agent and mod jars from a resources folder beside it.
function resourcesBesideTestApp() {
  const beside = path.join(path.dirname(testBinary), 'resources');
  try {
    fs.symlinkSync(path.join(build, 'resources'), beside);
  } catch (e) {
    if (e.code !== 'EEXIST') throw e;
  }
}

function screenSize() {
  const out = x('xdpyinfo', []) || x('xwininfo', ['-root']) || '';
  const m = out.match(/dimensions:\s+(\d+)x(\d+)/) || out.match(/Width: (\d+)[\s\S]*Height: (\d+)/);
  return m ? { width: Number(m[1]), height: Number(m[2]) } : null;
}

// Waits until the app's main window in these user folders is mapped; answers its id and state.
async function shownMain(home) {
  return waitFor(() => {
    const id = findAppWindow('Norvane', home);
    const info = id && windowInfo(id);
    return info && info.viewable ? { id, info } : null;
  }, { what: 'the main window to show' });
}

// A copy of an X tool named java, as the game's JVM is: the overlay takes a window for the game
// only when its process's executable is named java or javaw.
function asJava(tool) {
  const real = fs.realpathSync(execFileSync('sh', ['-c', `command -v ${tool}`], { encoding: 'utf8' }).trim());
  const bin = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'norvane-jre-')), 'bin');
  fs.mkdirSync(bin);
  fs.copyFileSync(real, path.join(bin, 'java'));
  fs.chmodSync(path.join(bin, 'java'), 0o755);
  return path.join(bin, 'java');
}

module.exports = {
  asJava,
  root, build, appBinary, testBinary, fixtures,
  sleep, waitFor, userFolders, start, findWindow, findAppWindow, windowInfo, screenSize, x,
  resourcesBesideTestApp, shownMain,
};
