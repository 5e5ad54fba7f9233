'use strict';
// The real app under the test X server: "Enable in Lunar" on the Setup page edits a Lunar
// settings file in a temporary home, tells the player, and the card turns "Enabled".
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { userFolders, waitFor, resourcesBesideTestApp } = require('./lib/app');
const { drivenApp } = require('./lib/driven');

test('Enable in Lunar: notification, card Enabled, agent argument in the settings file', async () => {
  const folders = userFolders();
  const file = path.join(folders.home, '.lunarclient', 'settings', 'launcher.json');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify({ settings: { jvmArgs: '-Xmx3G -XX:+UseG1GC', theme: 'dark' } }, null, 2));

  resourcesBesideTestApp();
  const app = await drivenApp({ folders });
  try {
    const js = (body) => app.execute(body, []);
    await waitFor(() => js(`const c = document.querySelector('#lunar .pill');
      return !document.querySelector('.splash') && !!c && c.dataset.state === 'ready';`),
    { what: 'the Lunar card drawn from the status' });
    // A returning player: no tutorial or what's new over the page.
    await js(`localStorage.setItem('norvane.tutorialDone', '1');
      localStorage.setItem('norvane.reduceMotion', '1');
      localStorage.setItem('norvane.whatsNewSeen', window.norvane.version.split('-')[0]);
      window.beforeReload = true;
      setTimeout(() => location.reload(), 0);`); // after this script has answered, not during it
    // A script that meets the reload itself is refused: asked again.
    await waitFor(() => js(`const c = document.querySelector('#lunar .pill');
      return !window.beforeReload && !document.querySelector('.splash') && !!c && c.dataset.state === 'ready';`)
      .catch(() => false), { what: 'the page after the reload' });
    assert.deepEqual(await js(`return Array.from(document.querySelectorAll('.crash-backdrop')).filter((d) => !d.hidden).map((d) => d.id);`), []);

    await app.click('[data-nav="play"]');
    assert.equal(await js(`return document.getElementById('lunar-action').textContent;`), 'Enable in Lunar');
    await app.click('#lunar-action');

    await waitFor(() => js(`return Array.from(document.querySelectorAll('#toasts .toast-text')).map((t) => t.textContent)
      .includes('Norvane was added to Lunar. Start Lunar and play 1.8.9.');`), { what: 'the success notification' });
    await waitFor(() => js(`const c = document.querySelector('#lunar .pill');
      return c.dataset.state === 'on' && c.textContent === 'Enabled';`), { what: 'the card turning Enabled' });
    assert.equal(await js(`return document.getElementById('lunar-action').textContent;`), 'Remove from Lunar');

    const saved = JSON.parse(fs.readFileSync(file, 'utf8'));
    const args = saved.settings.jvmArgs.split(/\s+/);
    const agent = args.filter((a) => a.startsWith('-javaagent:'));
    assert.deepEqual(agent, ['-javaagent:' + path.join(folders.data, 'norvane-agent.jar')], saved.settings.jvmArgs);
    assert.ok(args.includes('-Xmx3G') && args.includes('-XX:+UseG1GC'), "the player's own arguments stay");
    assert.equal(saved.settings.theme, 'dark');
    assert.ok(fs.statSync(path.join(folders.data, 'norvane-agent.jar')).size > 0);
  } finally {
    await app.stop();
    fs.rmSync(folders.home, { recursive: true, force: true });
  }
});
