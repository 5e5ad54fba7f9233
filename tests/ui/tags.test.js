'use strict';
// The Cheater tags page in a real browser: the Urchin key card's states, editing, saving,
// removing, the Home tile that follows it, and the links.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, fail } = require('./harness');

const QUIET = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'tags' };

const withPage = pageRunner({ storage: QUIET });

function keys(status, masked = '\u2022\u2022\u2022\u2022ab12') {
  return [{ provider: 'urchin', masked: status === 'NONE' ? '' : masked, status }];
}

function card(page) {
  return page.evaluate(() => {
    const c = document.getElementById('urchin');
    const pill = c.querySelector('.pill');
    const tile = document.getElementById('tile-urchin');
    return {
      chip: [pill.dataset.state, pill.textContent],
      savedRow: !c.querySelector('[data-key-saved]').hidden,
      form: !c.querySelector('[data-key-form]').hidden,
      cancel: !c.querySelector('[data-key-cancel]').hidden,
      masked: c.querySelector('[data-key-masked]').textContent,
      savedText: c.querySelector('[data-key-saved]').hidden ? '' : c.querySelector('.key-saved-text').textContent,
      tile: tile ? [tile.querySelector('.pill').dataset.state, tile.querySelector('.pill').textContent, tile.querySelector('.tile-text').textContent] : null,
    };
  });
}

function toasts(page) {
  return page.$$eval('#toasts .toast', (t) => t.map((e) => [e.dataset.kind, e.querySelector('.toast-text').textContent]));
}

async function readyCard(p) {
  await p.waitForCall('get_keys');
  await p.page.waitForFunction(() => document.querySelector('#urchin .pill').dataset.state !== undefined);
  // Let the first answer land.
  await p.page.evaluate(() => window.norvaneTags.renderKeys());
}

test('each key status has its chip, and a saved key shows the saved row instead of the form', async () => {
  const cases = [
    ['NONE', ['off', 'No key'], false],
    ['UNCHECKED', ['ready', 'Saved, checked in your next game'], true],
    ['OK', ['on', 'Works'], true],
    ['REFUSED', ['warn', 'Refused by Urchin'], true],
    // A status the page does not list reads as no key, with the form.
    ['LATER', ['off', 'No key'], false],
    ['', ['off', 'No key'], false],
  ];
  for (const [status, chip, saved] of cases) {
    await withPage({ answers: { get_keys: keys(status) } }, async (p) => {
      await readyCard(p);
      const got = await card(p.page);
      assert.deepEqual(got.chip, chip, status);
      assert.equal(got.savedRow, saved, status);
      assert.equal(got.form, !saved, status);
      assert.equal(got.cancel, saved, status);
      if (saved) assert.equal(got.savedText, 'Key saved: \u2022\u2022\u2022\u2022ab12');
      // The Home tile always follows the card.
      assert.deepEqual(got.tile, [chip[0], chip[1], saved ? 'Urchin tags show in your tab.' : 'Add your free Urchin key.'], status);
    });
  }
});

test('Change brings the form back with Cancel and the focus in the field; Cancel empties it and goes back', async () => {
  await withPage({ answers: { get_keys: keys('OK') } }, async (p) => {
    await readyCard(p);
    await p.page.click('[data-key-change]');
    let got = await card(p.page);
    assert.deepEqual([got.savedRow, got.form, got.cancel], [false, true, true]);
    assert.equal(await p.page.evaluate(() => document.activeElement.name), 'key');
    // A redraw while editing (the window gains focus) keeps the form.
    await p.page.fill('input[name="key"]', 'half-typed');
    await p.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await p.waitForCall('get_keys', () => p.callsOf('get_keys').length >= 2);
    await p.page.evaluate(() => window.norvaneTags.renderKeys());
    got = await card(p.page);
    assert.deepEqual([got.savedRow, got.form], [false, true]);
    assert.equal(await p.page.inputValue('input[name="key"]'), 'half-typed');
    await p.page.click('[data-key-cancel]');
    got = await card(p.page);
    assert.deepEqual([got.savedRow, got.form], [true, false]);
    assert.equal(await p.page.inputValue('input[name="key"]'), '');
  });
});

test('the key field is a password field without spell check, at most 128 characters and required', async () => {
  await withPage({}, async (p) => {
    const attrs = await p.page.$eval('#urchin input[name="key"]', (i) => [i.type, i.spellcheck, i.maxLength, i.required]);
    assert.deepEqual(attrs, ['password', false, 128, true]);
    // An empty field is refused by the field itself: nothing is invoked, no notification.
    await p.page.click('#urchin [type="submit"]');
    assert.equal(p.callsOf('set_key').length, 0);
    assert.deepEqual(await toasts(p.page), []);
  });
});

test('a key of spaces shows "Paste your key in the field first." and invokes nothing', async () => {
  await withPage({}, async (p) => {
    await readyCard(p);
    await p.page.fill('input[name="key"]', '   ');
    await p.page.click('#urchin [type="submit"]');
    await p.page.waitForSelector('#toasts .toast');
    assert.deepEqual(await toasts(p.page), [['error', 'Paste your key in the field first.']]);
    assert.equal(p.callsOf('set_key').length, 0);
  });
});

test('saving sends the key as typed, empties the field, says "Key saved." and draws the keys again', async () => {
  let stored = 'NONE';
  const answers = {
    get_keys: () => keys(stored),
    set_key: () => { stored = 'UNCHECKED'; return null; },
  };
  await withPage({ answers }, async (p) => {
    await readyCard(p);
    const reads = p.callsOf('get_keys').length;
    await p.page.fill('input[name="key"]', '  my-Key_1234  ');
    await p.page.press('input[name="key"]', 'Enter');
    await p.page.waitForSelector('#toasts .toast');
    assert.deepEqual(p.callsOf('set_key').map((c) => c.args), [{ provider: 'urchin', key: '  my-Key_1234  ' }]);
    assert.deepEqual(await toasts(p.page), [['ok', 'Key saved.']]);
    await p.waitForCall('get_keys', () => p.callsOf('get_keys').length > reads);
    await p.page.waitForFunction(() => document.querySelector('#urchin .pill').dataset.state === 'ready');
    const got = await card(p.page);
    assert.deepEqual([got.savedRow, got.form, got.cancel], [true, false, true]);
    assert.equal(await p.page.inputValue('input[name="key"]'), '');
  });
});

test('any failure to save reads "That does not look like a key" and keeps what was typed', async () => {
  for (const sentence of ['invalid key', 'empty', 'cannot find your local app data folder on this system']) {
    await withPage({ answers: { set_key: fail(sentence) } }, async (p) => {
      await readyCard(p);
      const reads = p.callsOf('get_keys').length;
      await p.page.fill('input[name="key"]', 'bad.key');
      await p.page.click('#urchin [type="submit"]');
      await p.page.waitForSelector('#toasts .toast');
      assert.deepEqual(await toasts(p.page), [['error', 'That does not look like a key (letters, digits, - and _ only).']], sentence);
      assert.equal(await p.page.inputValue('input[name="key"]'), 'bad.key');
      await p.waitForCall('get_keys', () => p.callsOf('get_keys').length > reads);
    });
  }
});

test('Remove removes the key, says "Key removed." even when removing failed, and draws the keys again', async () => {
  for (const answer of [null, fail('cannot remove')]) {
    let stored = 'OK';
    const answers = {
      get_keys: () => keys(stored),
      remove_key: () => { if (answer === null) stored = 'NONE'; return answer; },
    };
    await withPage({ answers }, async (p) => {
      await readyCard(p);
      await p.page.click('[data-key-remove]');
      await p.page.waitForSelector('#toasts .toast');
      assert.deepEqual(p.callsOf('remove_key').map((c) => c.args), [{ provider: 'urchin' }]);
      assert.deepEqual(await toasts(p.page), [['ok', 'Key removed.']]);
      const want = answer === null ? 'off' : 'on';
      await p.page.waitForFunction((s) => document.querySelector('#urchin .pill').dataset.state === s, want);
      const got = await card(p.page);
      assert.deepEqual([got.savedRow, got.form], answer === null ? [false, true] : [true, false]);
    });
  }
});

test('the keys are read at start and whenever the window gains focus; a failed read changes nothing', async () => {
  let n = 0;
  const answers = { get_keys: () => (n++ === 0 ? keys('OK') : fail('cannot find your local app data folder on this system')) };
  await withPage({ answers }, async (p) => {
    await p.waitForCall('get_keys');
    await p.page.waitForFunction(() => document.querySelector('#urchin .pill').dataset.state === 'on');
    await p.page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await p.waitForCall('get_keys', () => p.callsOf('get_keys').length >= 2);
    await p.page.evaluate(() => window.norvaneTags.renderKeys());
    const got = await card(p.page);
    assert.deepEqual(got.chip, ['on', 'Works']);
    assert.equal(got.savedRow, true);
    // Failed reads show no notification: the card keeps its state quietly.
    assert.deepEqual(await toasts(p.page), []);
  });
});

test('the Discord links open through the app, and the cheat guide sits at the foot of the page', async () => {
  await withPage({}, async (p) => {
    await p.page.click('[data-link="urchin-discord"]');
    await p.waitForCall('open_link', (a) => a.id === 'urchin-discord');
    await p.page.click('[data-link="discord-reports"]');
    await p.waitForCall('open_link', (a) => a.id === 'discord-reports');
    const last = await p.page.$eval('section[data-view="tags"]', (s) => s.lastElementChild.id);
    assert.equal(last, 'cheat-guide');
  });
});

test('the card follows the language', async () => {
  await withPage({ answers: { get_keys: keys('REFUSED') } }, async (p) => {
    await readyCard(p);
    await p.page.evaluate(() => window.norvane.setLanguage('es'));
    const chip = await p.page.textContent('#urchin .pill');
    const es = await p.page.evaluate(() => window.i18n.t('keyRefused'));
    assert.equal(chip, es);
    assert.notEqual(es, 'Refused by Urchin');
  });
});
