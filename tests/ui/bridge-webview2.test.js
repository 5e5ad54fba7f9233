'use strict';
// The shell's bridge script on its WebView2 channel, in real Chromium: chrome.webview is
// played by the test (WebView2's page side: postMessage out, "message" events in). Calls go
// out as "<id>:<message>"; answers come back as {id, answer} objects in any order.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const BRIDGE = fs.readFileSync(path.resolve(__dirname, '..', '..', 'app', 'shell', 'bridge.js'), 'utf8');

// WebView2's page side: what the page posted, and a way to deliver the app's answers.
const FAKE_WEBVIEW = `(() => {
  const target = new EventTarget();
  window.__posted = [];
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage: (m) => window.__posted.push(m),
    addEventListener: (type, fn) => target.addEventListener(type, fn),
    removeEventListener: (type, fn) => target.removeEventListener(type, fn),
  };
  window.__answer = (data) => target.dispatchEvent(new MessageEvent('message', { data }));
})();`;

let browser;
let page;
before(async () => {
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
});
after(async () => { if (browser) await browser.close(); });

async function freshPage() {
  if (page) await page.close();
  page = await browser.newPage();
  await page.addInitScript(FAKE_WEBVIEW);
  await page.addInitScript(BRIDGE.replace('__WINDOW_LABEL__', 'overlay'));
  await page.goto('data:text/html,<p>page</p>');
  return page;
}

test('calls go out with ids and settle from answers that come back in any order', { timeout: 10000 }, async () => {
  const p = await freshPage();
  const result = await p.evaluate(async () => {
    const first = window.bridge.invoke('status');
    const second = window.bridge.invoke('set_accent', { accent: 'red' });
    const posted = window.__posted.slice();
    // The later call is answered first; an answer for no call and a stray message change nothing.
    window.__answer({ id: 2, answer: { ok: false, error: 'unknown colour' } });
    window.__answer({ id: 99, answer: { ok: true, value: 'stray' } });
    window.__answer('not an answer');
    window.__answer({ id: 1, answer: { ok: true, value: { lunar: true } } });
    const outcomes = await Promise.allSettled([first, second]);
    return { posted, outcomes };
  });
  assert.deepEqual(result.posted, [
    '1:{"kind":"invoke","command":"status","args":{}}',
    '2:{"kind":"invoke","command":"set_accent","args":{"accent":"red"}}',
  ]);
  assert.deepEqual(result.outcomes, [
    { status: 'fulfilled', value: { lunar: true } },
    { status: 'rejected', reason: 'unknown colour' },
  ]);
});

test('each id settles once: a repeated answer does not reach a later call', { timeout: 10000 }, async () => {
  const p = await freshPage();
  const result = await p.evaluate(async () => {
    const first = window.bridge.app.version();
    window.__answer({ id: 1, answer: { ok: true, value: '1.0.0' } });
    const version = await first;
    const second = window.bridge.window.show();
    window.__answer({ id: 1, answer: { ok: true, value: 'again' } });
    let settled = false;
    second.then(() => { settled = true; });
    await new Promise((r) => setTimeout(r, 50));
    const early = settled;
    window.__answer({ id: 2, answer: { ok: true, value: null } });
    return { version, early, show: await second, posted: window.__posted };
  });
  assert.equal(result.version, '1.0.0');
  assert.equal(result.early, false);
  assert.equal(result.show, null);
  assert.deepEqual(result.posted, ['1:{"kind":"version"}', '2:{"kind":"window","op":"show"}']);
});

test('events reach listeners through the same global on WebView2', { timeout: 10000 }, async () => {
  const p = await freshPage();
  const got = await p.evaluate(() => {
    const seen = [];
    const stop = window.bridge.listen('overlay-rows', (payload) => seen.push(payload));
    window.__norvaneEmit('overlay-rows', { rows: [] });
    stop();
    window.__norvaneEmit('overlay-rows', null);
    return seen;
  });
  assert.deepEqual(got, [{ rows: [] }]);
});
