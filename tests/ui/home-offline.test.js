'use strict';
// Home when the services do not answer: "no stats" and "no answer" read differently, the last
// stats received show with their age and a retry, and a name that could not be looked up does
// not become the player's account.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner } = require('./harness');

const RETURNING = { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' };
const withPage = pageRunner({ storage: RETURNING });

const HYPIXEL = { star: 512, fkdr: 2.5, wlr: 1.2, bblr: 0.4, wins: 3456, finalKills: 20345, winstreak: 7, gamesPlayed: 7890 };
const RANKED = { rank: 'Gold', elo: 1432, position: 87, wins: 30, losses: 20, mvps: 12, streak: 3 };
const OFFLINE = ['name', 'hypixel', 'ranked'];

function record(name, parts = {}) {
  return { name, hypixel: null, ranked: null, noAccount: false, head: null, unanswered: [], ...parts };
}

function card(page) {
  return page.evaluate(() => ({
    heading: document.getElementById('profile-name').textContent,
    note: document.getElementById('profile-note').textContent,
    grid: Array.from(document.querySelectorAll('#profile-stats > *')).map((e) => e.textContent),
    account: document.getElementById('account-name').textContent,
    stored: localStorage.getItem('norvane.profileName'),
    retry: !!document.getElementById('profile-retry') && !document.getElementById('profile-retry').hidden,
  }));
}

async function noteIs(p, text) {
  await p.page.waitForFunction((t) => document.getElementById('profile-note').textContent === t, text);
}

test('offline at start: the last stats received show with their age and a retry, never "no stats"', async () => {
  let online = false;
  const last = JSON.stringify({ name: 'Steve', at: Date.now() - 2 * 3600 * 1000, hypixel: HYPIXEL, ranked: null, head: null });
  await withPage({
    storage: { 'norvane.profileName': 'Steve', 'norvane.profileLast': last },
    answers: { my_profile: (a) => (online ? record(a.name, { hypixel: { ...HYPIXEL, star: 600 } }) : record(a.name, { unanswered: OFFLINE })) },
  }, async (p) => {
    await noteIs(p, 'The servers did not answer: showing the stats received 2 h ago.');
    const c = await card(p.page);
    assert.equal(c.heading, 'Steve');
    assert.ok(c.grid.some((t) => t.includes('512✫')), 'the last Hypixel stats show');
    assert.ok(!c.grid.join(' ').includes('has no Hypixel Bed Wars stats'));
    assert.equal(c.retry, true);

    // The Ranked part was never received: not known, rather than "no profile".
    await p.page.click('[data-tab="ranked"]');
    assert.deepEqual((await card(p.page)).grid, ["Steve's stats could not be loaded: the servers did not answer."]);

    online = true;
    await p.page.click('#profile-retry');
    await noteIs(p, "Your stats, from Norvane's server.");
    await p.page.click('[data-tab="hypixel"]');
    const back = await card(p.page);
    assert.ok(back.grid.some((t) => t.includes('600✫')));
    assert.equal(back.retry, false);
    assert.equal(p.callsOf('my_profile').length, 2);
    // What came back is the new "last received".
    const kept = JSON.parse(await p.page.evaluate(() => localStorage.getItem('norvane.profileLast')));
    assert.equal(kept.name, 'Steve');
    assert.equal(kept.hypixel.star, 600);
  });
});

test('a name typed while offline is not adopted: the player\'s account and stats stay', async () => {
  let online = true;
  await withPage({
    storage: { 'norvane.profileName': 'Steve' },
    answers: { my_profile: (a) => (online ? record(a.name, { hypixel: HYPIXEL, ranked: RANKED }) : record(a.name, { unanswered: OFFLINE })) },
  }, async (p) => {
    await noteIs(p, "Your stats, from Norvane's server.");
    online = false;
    await p.page.click('#profile-edit');
    await p.page.fill('#profile-field', 'Alex');
    await p.page.press('#profile-field', 'Enter');
    await noteIs(p, 'Could not look up Alex: the servers did not answer. Check your internet and try again.');
    const c = await card(p.page);
    assert.equal(c.heading, 'Steve');
    assert.equal(c.account, 'Steve');
    assert.equal(c.stored, 'Steve');
    assert.ok(c.grid.some((t) => t.includes('512✫')), "Steve's stats stay");
    assert.equal(c.retry, true);
    // The retry asks for the name that failed, and adopts it once it can be looked up.
    online = true;
    await p.page.click('#profile-retry');
    await p.page.waitForFunction(() => document.getElementById('profile-name').textContent === 'Alex');
    assert.deepEqual(p.callsOf('my_profile').map((c2) => c2.args.name), ['Steve', 'Alex', 'Alex']);
    assert.equal((await card(p.page)).stored, 'Alex');
  });
});

test('answered parts and unanswered parts read differently', async () => {
  const cases = [
    { name: 'no stats at all, answered', answer: record('Steve'), hypixel: 'Steve has no Hypixel Bed Wars stats.', ranked: 'Steve has no Ranked Bed Wars profile.', note: "Your stats, from Norvane's server." },
    { name: 'stats service down, nothing kept', answer: record('Steve', { unanswered: ['hypixel', 'ranked'] }),
      hypixel: "Steve's stats could not be loaded: the servers did not answer.", ranked: "Steve's stats could not be loaded: the servers did not answer.",
      note: 'Stats are unavailable right now. Try again in a minute.' },
    { name: 'only Ranked unanswered', answer: record('Steve', { hypixel: HYPIXEL, unanswered: ['ranked'] }),
      hypixel: null, ranked: "Steve's stats could not be loaded: the servers did not answer.", note: 'Stats are unavailable right now. Try again in a minute.' },
    { name: 'an older app answer without the member', answer: { name: 'Steve', hypixel: null, ranked: null, noAccount: false, head: null },
      hypixel: 'Steve has no Hypixel Bed Wars stats.', ranked: 'Steve has no Ranked Bed Wars profile.', note: "Your stats, from Norvane's server." },
  ];
  for (const c of cases) {
    await withPage({ storage: { 'norvane.profileName': 'Steve' }, answers: { my_profile: c.answer } }, async (p) => {
      await p.page.waitForFunction(() => document.getElementById('profile-name').textContent === 'Steve');
      await noteIs(p, c.note);
      await p.page.click('[data-tab="hypixel"]');
      const h = (await card(p.page)).grid;
      if (c.hypixel === null) assert.ok(h.length > 1, c.name);
      else assert.deepEqual(h, [c.hypixel], c.name);
      await p.page.click('[data-tab="ranked"]');
      assert.deepEqual((await card(p.page)).grid, [c.ranked], c.name);
      // The player is still the account: the lookup itself was answered or made before.
      assert.equal((await card(p.page)).account, 'Steve', c.name);
    });
  }
});
