'use strict';
// The real app started with "--update" while no instance runs: it works without showing a
// window, keeps retrying the copy upkeep while the agent cannot be replaced, then ends.
// Run through tests/e2e/run.sh.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {
  build, testBinary, userFolders, start, findAppWindow, windowInfo, waitFor,
  resourcesBesideTestApp,
} = require('./lib/app');

function mtimeOf(file) {
  try { return fs.statSync(file).mtimeMs; } catch (e) { return null; }
}

test('"--update" with no instance: no window shows, the upkeep is retried with the lock refreshed, then the app ends with 0', async () => {
  resourcesBesideTestApp();
  const user = userFolders();
  const data = user.data;
  const lock = path.join(data, 'update.lock');
  fs.mkdirSync(data, { recursive: true });
  fs.writeFileSync(path.join(data, 'norvane-agent.jar'), 'an older agent');
  // A file where the folder for the replaced copy goes: the replacement fails, as it does
  // while a game holds the jar open.
  const blocker = path.join(data, 'previous');
  fs.writeFileSync(blocker, 'in the way');

  // The real main page asks to be shown after its first paint; in update mode that must
  // not show the window either.
  const app = start(testBinary, ['--update'], user.env);
  let windowSeen = false;
  let shown = false;
  const watch = setInterval(() => {
    const id = findAppWindow('Norvane', user.home);
    if (!id) return;
    windowSeen = true;
    const info = windowInfo(id);
    if (info && info.viewable) shown = true;
  }, 200);
  try {
    // The run holds the lock with its own process id while the upkeep stays busy.
    await waitFor(() => { try { return fs.readFileSync(lock, 'utf8') === String(app.proc.pid); } catch (e) { return false; } },
      { what: 'the lock to hold the run\'s id' });
    const first = mtimeOf(lock);
    await waitFor(() => { const m = mtimeOf(lock); return m !== null && m > first; },
      { what: 'the lock to be refreshed by a retry' });
    assert.equal(app.proc.exitCode, null, 'the run keeps going while the agent cannot be replaced');

    // The game lets go: the next retry replaces the agent, removes the lock and ends the app.
    fs.rmSync(blocker);
    assert.equal(await app.exited, 0);
    assert.equal(fs.existsSync(lock), false);
    assert.deepEqual(fs.readFileSync(path.join(data, 'norvane-agent.jar')),
      fs.readFileSync(path.join(build, 'resources', 'norvane-agent.jar')));
    assert.equal(fs.readFileSync(path.join(data, 'previous', 'norvane-agent.jar'), 'utf8'), 'an older agent');
    assert.ok(windowSeen, 'the main window exists, hidden');
    assert.equal(shown, false, 'nothing showed the main window in update mode');
  } finally {
    clearInterval(watch);
    app.stop();
    fs.rmSync(user.home, { recursive: true, force: true });
  }
});
