'use strict';
// Browser test harness for the built-in pages: Debian's Chromium driven by playwright-core,
// the real ui/ files from a loopback server with the app's content policy, and a scripted
// window.bridge that records every call and answers from a per-test table.
//
//   const { openPage, ok, fail } = require('./harness');
//   const p = await openPage({ answers: { status: {...}, my_profile: fail('not a Minecraft name') } });
//   await p.page.click('[data-nav="play"]');
//   p.calls            -> [{ cmd, args }] in call order (commands, 'window.*', 'app.version', 'bridge.listen')
//   p.callsOf('status')-> the calls of one name
//   await p.waitForCall('open_link', (args) => args.id === 'discord')
//   await p.emit('overlay-rows', snapshot)   -> number of page listeners that got it
//   await p.close()
//
// Answers: a plain value resolves with it; ok(value, { delay }) the same with a delay in ms;
// fail(sentence, { delay }) rejects with the sentence; a function (args, callIndex) may return
// any of these, or a Promise of one (tests can hold it to control the order of answers).
// The command names are the app's own (build/commands.json, written from the command table by the
// build; NORVANE_BUILD names another build folder). Commands without an answer get DEFAULT_ANSWERS,
// or null; names the app does not have are rejected with "command NAME not found", like the real
// bridge, and answers given for them are a mistake in the test.

const { after } = require('node:test');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { startServer } = require('./server');
const { PAGE_SCRIPTS } = require('./page-scripts');
const { installFakeBridge } = require('./fake-bridge');

const CHROMIUM = '/usr/bin/chromium';
const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
const SHOTS_DIR = path.resolve(__dirname, '..', '..', 'build-ui-shots');

const ANSWER = Symbol('answer');
function ok(value, opts = {}) { return { [ANSWER]: true, ok: true, value, delay: opts.delay || 0 }; }
function fail(error, opts = {}) { return { [ANSWER]: true, ok: false, error, delay: opts.delay || 0 }; }

const COMMANDS_FILE = path.resolve(__dirname, '..', '..', process.env.NORVANE_BUILD || 'build', 'commands.json');

function readCommands() {
  let list;
  try {
    list = JSON.parse(fs.readFileSync(COMMANDS_FILE, 'utf8'));
  } catch (e) {
    throw new Error(`cannot read the app's command list ${COMMANDS_FILE} (${e.message}): build first (scripts/build.sh)`);
  }
  if (!Array.isArray(list) || !list.every((c) => c && typeof c.name === 'string')) {
    throw new Error(`${COMMANDS_FILE} is not a command list: build again (scripts/build.sh)`);
  }
  return new Set(list.map((c) => c.name));
}
const COMMANDS = readCommands();

// What the bridge answers itself, besides the commands of the table.
const BRIDGE_ANSWERS = Object.freeze({
  'app.version': '1.0.0',
  'window.show': null,
  'window.minimize': null,
  'window.toggleMaximize': null,
  'window.close': null,
  'window.startDragging': null,
  'window.setIcon': null,
  'bridge.listen': null,
});

function known(name) {
  return COMMANDS.has(name) || Object.prototype.hasOwnProperty.call(BRIDGE_ANSWERS, name);
}

function checkKnown(answers, where) {
  const unknown = Object.keys(answers).filter((name) => !known(name));
  if (unknown.length) throw new Error(`${where} answer names the app does not have: ${unknown.join(', ')}`);
}

// A fresh computer: nothing installed, no keys, no crash, no update.
const DEFAULT_STATUS = Object.freeze({
  lunarInstalled: false, lunarEnabled: false, lunarRunning: false, forgeInstalled: false,
  gameDirs: [], badlionInstalled: false, oneclientInstalled: false, oneclientHas189: false,
  oneclientEnabled: false, oneclientRunning: false,
});
const DEFAULT_ANSWERS = Object.freeze({
  status: DEFAULT_STATUS,
  client_running: false,
  startup: [],
  agent_install: '-javaagent:norvane-agent.jar',
  forge_install: fail('cannot find the mods folder on this system'),
  lunar_enable: fail('cannot find Lunar Client on this system'),
  lunar_disable: 'Norvane removed from Lunar.',
  oneclient_enable: fail('cannot find OneClient on this system'),
  oneclient_disable: 'Norvane removed from OneClient.',
  backup_create: 'settings-backup-1700000000.zip',
  backup_list: [],
  backup_restore: 0,
  backup_open_folder: fail('no backup folder'),
  setup_check: [],
  my_profile: fail('not a Minecraft name'),
  get_keys: [{ provider: 'urchin', masked: '', status: 'NONE' }],
  get_accent: { accent: 'AQUA', custom: '#55FFFF' },
  overlay_get: false,
  get_channel: 'stable',
  get_auto_update: true,
});
checkKnown(DEFAULT_ANSWERS, 'DEFAULT_ANSWERS:');

const RETURNING_PLAYER = Object.freeze({ 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' });

// The pages' own scripts and styles, as index.html lists them; frameOnly serves none of them (the
// frame alone).
const PAGE_FILES = PAGE_SCRIPTS.pageFiles.map((f) => `/${f}`);

let browserPromise = null;
function browser() {
  if (!browserPromise) {
    browserPromise = chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
  }
  return browserPromise;
}

const open = new Set();

async function shutdown() {
  for (const p of Array.from(open)) await p.close().catch(() => {});
  if (browserPromise) {
    const b = await browserPromise.catch(() => null);
    browserPromise = null;
    if (b) await b.close().catch(() => {});
  }
}
// Every test file that loads the harness closes the browser when its tests are done.
after(shutdown);

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

function normalise(answer) {
  if (answer && answer[ANSWER]) return answer;
  return ok(answer);
}

// Options:
//   path          page to open ('/index.html' by default; '/overlay.html' for the overlay)
//   answers       { command: answer } merged over DEFAULT_ANSWERS
//   storage       { key: value } page storage before the first load (kept across reloads)
//   returning     true: a returning player (tutorial done, what's new seen), under `storage`
//   frameOnly     true: the pages' own scripts and styles answer 404 (the frame alone)
//   storageBroken true: every page storage access throws
//   locale        browser language, e.g. 'pt-BR' (default 'en-US')
//   reducedMotion true: the system asks for reduced motion (only the tutorial pictures follow it)
//   motion        false: sets norvane.reduceMotion "1" so there is no opening animation (default);
//                 true: leaves the stored choice alone and the intro plays
//   viewport      { width, height } (default the main window's 820 x 720)
//   files         { '/path': text or null } served instead of the real file (null = 404)
//   avatarOrigin, statsOrigin   loopback origins allowed by the content policy
//   clock         true: fake timers, paused; drive them with p.page.clock.runFor(ms)
//   init          a script (text or function) run in the page before its own scripts
//   waitUntil     'load' (default) or 'domcontentloaded' or 'commit'
async function openPage(options = {}) {
  checkKnown(options.answers || {}, 'the test\'s');
  const files = {};
  if (options.frameOnly) for (const f of PAGE_FILES) files[f] = null;
  Object.assign(files, options.files || {});
  const server = await startServer({
    files,
    avatarOrigin: options.avatarOrigin,
    statsOrigin: options.statsOrigin,
  });
  const b = await browser();
  const context = await b.newContext({
    locale: options.locale || 'en-US',
    reducedMotion: options.reducedMotion ? 'reduce' : 'no-preference',
    viewport: options.viewport || { width: 820, height: 720 },
    colorScheme: 'dark',
  });
  const answers = { ...BRIDGE_ANSWERS, ...DEFAULT_ANSWERS, ...(options.answers || {}) };
  const calls = [];
  const waiters = [];
  const errors = [];
  const counts = new Map();

  const binding = '__fakeBridgeCall';
  await context.exposeBinding(binding, async (_source, name, args) => {
    const call = { cmd: name, args };
    calls.push(call);
    for (const w of waiters.slice()) {
      if (w.cmd === name && w.test(args)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(call); }
    }
    const n = counts.get(name) || 0;
    counts.set(name, n + 1);
    if (!known(name)) return { ok: false, error: `command ${name} not found` };
    let answer = Object.prototype.hasOwnProperty.call(answers, name) ? answers[name] : null;
    if (typeof answer === 'function') answer = await answer(args, n);
    answer = normalise(answer);
    if (answer.delay) await sleep(answer.delay);
    return answer.ok ? { ok: true, value: answer.value === undefined ? null : answer.value } : { ok: false, error: answer.error };
  });
  await context.addInitScript(`(${installFakeBridge.toString()})(${JSON.stringify(binding)});`);

  const storage = { ...(options.returning ? RETURNING_PLAYER : {}), ...(options.storage || {}) };
  if (options.motion !== true && !Object.prototype.hasOwnProperty.call(storage, 'norvane.reduceMotion')) {
    storage['norvane.reduceMotion'] = '1';
  }
  // Seeds storage once per tab, so a reload behaves like the next start.
  await context.addInitScript(({ seed, broken }) => {
    if (broken) {
      const thrower = () => { throw new DOMException('storage is off', 'SecurityError'); };
      Object.defineProperty(window, 'localStorage', { get: thrower, configurable: true });
      return;
    }
    try {
      if (window.top === window && !window.sessionStorage.getItem('__seeded')) {
        window.sessionStorage.setItem('__seeded', '1');
        for (const [k, v] of Object.entries(seed)) window.localStorage.setItem(k, v);
      }
    } catch (e) { /* about:blank has no storage */ }
  }, { seed: storage, broken: !!options.storageBroken });

  // Fake timers (page.clock) so countdowns can be run forward without waiting.
  // Time stands still until the test runs it forward.
  if (options.clock) {
    const start = Date.now();
    await context.clock.install({ time: start });
    await context.clock.pauseAt(start + 1000);
  }
  if (options.init) await context.addInitScript(options.init);
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e));
  // Uncaught errors and console errors (content policy refusals included); a page file that
  // does not exist yet is not one.
  page.on('console', (m) => {
    if (m.type() === 'error' && !/Failed to load resource.*404/.test(m.text())) errors.push(new Error(m.text()));
  });

  const url = server.origin + (options.path || '/index.html');
  await page.goto(url, { waitUntil: options.waitUntil || 'load' });
  // The main page loads its later scripts once its window is on screen: a loaded page has them all.
  if (!options.waitUntil || options.waitUntil === 'load') {
    // Two frames after the show request's answer; paused time draws none until it runs.
    if (options.clock) {
      await page.evaluate(() => (window.norvane ? window.norvane.showWindow() : null));
      await context.clock.runFor(100);
    }
    await page.evaluate(() => (window.norvane ? window.norvane.loaded : null));
  }

  let closed = false;
  const handle = {
    page,
    context,
    origin: server.origin,
    requests: server.requests,
    calls,
    errors,
    callsOf(cmd) { return calls.filter((c) => c.cmd === cmd); },
    waitForCall(cmd, test = () => true) {
      const hit = calls.find((c) => c.cmd === cmd && test(c.args));
      if (hit) return Promise.resolve(hit);
      return new Promise((resolve) => waiters.push({ cmd, test, resolve }));
    },
    emit(event, payload) {
      return page.evaluate(([e, p]) => window.__fakeBridgeEmit(e, p), [event, payload === undefined ? null : payload]);
    },
    setAnswer(cmd, answer) { answers[cmd] = answer; },
    // The page with its splash gone: the opening animation has ended one way or another.
    settled() { return page.waitForFunction(() => !document.querySelector('.splash')); },
    async screenshot(name) {
      fs.mkdirSync(SHOTS_DIR, { recursive: true });
      const file = path.join(SHOTS_DIR, name);
      await page.screenshot({ path: file });
      return file;
    },
    async close() {
      if (closed) return;
      closed = true;
      open.delete(handle);
      await context.close().catch(() => {});
      await server.close();
    },
  };
  open.add(handle);
  return handle;
}

// A withPage(options, fn) for a test file: opens a page with the file's defaults under the
// test's own options (storage merges), runs fn and always closes the page.
function pageRunner(defaults = {}) {
  return async function withPage(options, fn) {
    const storage = { ...(defaults.storage || {}), ...(options.storage || {}) };
    const p = await openPage({ ...defaults, ...options, storage });
    try {
      await fn(p);
    } finally {
      await p.close();
    }
  };
}

// The notifications on screen, oldest first.
function toastTexts(page) {
  return page.$$eval('#toasts .toast', (t) => t.map((e) => ({ text: e.querySelector('.toast-text').textContent, kind: e.dataset.kind })));
}

module.exports = { openPage, pageRunner, toastTexts, ok, fail, shutdown, DEFAULT_ANSWERS, DEFAULT_STATUS, RETURNING_PLAYER, PAGE_FILES, SHOTS_DIR, sleep };
