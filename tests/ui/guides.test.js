'use strict';
// The guides in a real browser: the cheat guide on the Cheater tags page, the first-start
// tutorial with its drawings, and what's new once after each update.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner } = require('./harness');

const LANGS = ['en', 'fr', 'es', 'de', 'pt', 'ko', 'ja', 'zh'];

const CHEATS = [
  ['killaura', 'KillAura', 'blatant', false], ['omnisprint', 'OmniSprint', 'blatant', false],
  ['speed', 'Speed', 'blatant', false], ['fly', 'Fly', 'blatant', false], ['glide', 'Glide', 'blatant', false],
  ['airjump', 'AirJump', 'blatant', false], ['longjump', 'LongJump', 'blatant', false],
  ['highjump', 'HighJump', 'blatant', false], ['step', 'Step', 'blatant', false], ['spider', 'Spider', 'blatant', false],
  ['fastladder', 'FastLadder', 'blatant', false], ['jesus', 'Jesus', 'blatant', false], ['noweb', 'NoWeb', 'blatant', false],
  ['phase', 'Phase', 'blatant', false], ['scaffold', 'Scaffold', 'blatant', true], ['tower', 'Tower', 'blatant', true],
  ['autoblock', 'AutoBlock', 'blatant', false], ['noslow', 'NoSlow', 'blatant', true], ['bednuker', 'Bed Nuker', 'blatant', false],
  ['nuker', 'Nuker', 'blatant', false], ['fastplace', 'FastPlace', 'blatant', false], ['speedmine', 'SpeedMine', 'blatant', false],
  ['nofall', 'NoFall', 'blatant', false], ['antivoid', 'Anti-Void', 'blatant', false], ['blink', 'Blink', 'closet', false],
  ['timer', 'Timer', 'blatant', false], ['cheststealer', 'ChestStealer', 'blatant', false],
  ['invmanager', 'Inventory Manager', 'blatant', false], ['autoclutch', 'AutoClutch', 'blatant', false],
  ['antifireball', 'Anti-Fireball', 'blatant', false], ['reach', 'Reach', 'closet', false], ['velocity', 'Anti-KB', 'closet', false],
  ['autoclicker', 'AutoClicker', 'closet', false], ['aimassist', 'Aim Assist', 'closet', false],
  ['triggerbot', 'TriggerBot', 'closet', false], ['hitboxes', 'Hitboxes', 'closet', false], ['criticals', 'Criticals', 'closet', false],
  ['backtrack', 'BackTrack', 'closet', false], ['lagrange', 'LagRange', 'closet', false], ['eagle', 'Eagle', 'closet', true],
  ['esp', 'ESP', 'closet', false], ['tracers', 'Tracers', 'closet', false], ['xray', 'X-Ray', 'closet', false],
  ['freecam', 'Freecam', 'closet', false],
];

const ENGLISH_SENTENCES = {
  killaura: ["hits the players around it by itself, even ones it isn't looking at.", 'hits while looking away, perfect hits on several players, spinning around.'],
  scaffold: ['places blocks under itself while running, faster than hands can bridge.', 'bridges at full speed looking forward or barely down, never misses a block.'],
  tower: ['builds straight up faster than jumping allows.', 'a pillar that grows much faster than one block per jump.'],
  noslow: ['runs at full speed while eating, drinking, blocking or drawing a bow.', 'keeps sprinting while eating a golden apple or blocking with a sword.'],
  reach: ['hits from further than an arm reaches (more than 3 blocks).', "always lands the first hit, from a gap you couldn't hit across."],
  eagle: ['taps sneak for one tick at every block edge (legit scaffold).', 'fast sneak-bridging where every sneak tap is perfect.'],
};

const WHATS_NEW_EN = [
  'Test my setup: one click checks what Norvane needs on your PC (Setup page).',
  'Your profile at a glance on the Home page: type your name once.',
  'Back up and restore your settings (Settings page).',
  'In game: your real ping, live, in the session panel or its own panel.',
  'In game: generator timers only at your generator, with how many are waiting (x4).',
  'One Norvane window at a time.',
];

const withPage = pageRunner();

const isShown = (page, id) => page.evaluate((i) => !document.getElementById(i).hidden, id);
const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

async function tutorialState(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const dots = Array.from($('tutorial-dots').children);
    const svg = $('tutorial-art').querySelector('svg');
    return {
      count: $('tutorial-count').textContent,
      title: $('tutorial-title').textContent,
      go: $('tutorial-go').hidden ? null : $('tutorial-go').textContent,
      back: $('tutorial-back').hidden ? null : $('tutorial-back').textContent,
      skip: $('tutorial-skip').hidden ? null : $('tutorial-skip').textContent,
      next: $('tutorial-next').textContent,
      dots: dots.length,
      current: dots.findIndex((d) => d.classList.contains('current')),
      art: svg ? svg.dataset.step + ':' + svg.getAttribute('viewBox') : null,
    };
  });
}

// ---------- cheat guide ----------

test('cheat guide data: 44 cheats in order, two sentences in every language, the given English texts', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1' } }, async (p) => {
    const data = await p.page.evaluate(() => ({ guide: window.CHEAT_GUIDE, ui: window.CHEAT_UI }));
    assert.deepEqual(data.guide.map((c) => [c.id, c.title, c.kind, c.flagged]), CHEATS);
    assert.equal(data.guide.filter((c) => c.kind === 'blatant').length, 29);
    assert.equal(data.guide.filter((c) => c.kind === 'closet').length, 15);
    for (const cheat of data.guide) {
      assert.match(cheat.id, /^[a-z]+$/);
      assert.deepEqual(Object.keys(cheat.text).sort(), LANGS.slice().sort(), cheat.id);
      for (const code of LANGS) {
        const pair = cheat.text[code];
        assert.equal(pair.length, 2, `${cheat.id} ${code}`);
        for (const s of pair) {
          assert.ok(s.trim().length > 5, `${cheat.id} ${code}`);
          assert.equal(s[0], s[0].toLowerCase(), `${cheat.id} ${code} starts in lower case: ${s}`);
        }
      }
      // A translation that is the English text left in place is a missing translation.
      for (const code of ['fr', 'es', 'de', 'pt', 'ko', 'ja', 'zh']) {
        assert.notDeepEqual(cheat.text[code], cheat.text.en, `${cheat.id} ${code}`);
      }
    }
    for (const [id, sentences] of Object.entries(ENGLISH_SENTENCES)) {
      assert.deepEqual(data.guide.find((c) => c.id === id).text.en, sentences, id);
    }
    assert.deepEqual(data.ui.en, {
      title: 'Cheats explained', spot: 'How to spot it:', flagged: 'Norvane flags this one by itself.',
      blatant: 'Blatant', closet: 'Closet', blatantNote: 'impossible on a normal client, easy to see',
      closetNote: 'made to look legit, check a replay before reporting',
    });
    assert.deepEqual(Object.keys(data.ui).sort(), LANGS.slice().sort());
    for (const code of LANGS) {
      assert.deepEqual(Object.keys(data.ui[code]).sort(), Object.keys(data.ui.en).sort(), code);
    }
  });
});

test('cheat guide on the Cheater tags page: groups, lines, flags, opening and the colours', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1' } }, async (p) => {
    await p.page.click('[data-nav="tags"]');
    const drawn = await p.page.evaluate(() => {
      const host = document.getElementById('cheat-guide');
      const section = host.closest('section[data-view]');
      const kinds = Array.from(host.querySelectorAll('.cheat-kind')).map((k) => ({
        text: k.textContent,
        colour: getComputedStyle(k.querySelector('b')).color,
        weight: getComputedStyle(k.querySelector('b')).fontWeight,
      }));
      const groups = Array.from(host.querySelectorAll('.cheat-group')).map((g) =>
        Array.from(g.querySelectorAll('details.cheat')).map((d) => d.dataset.cheat));
      const flags = Array.from(host.querySelectorAll('.cheat-flag')).map((f) => [f.closest('details').dataset.cheat, f.textContent, f.title]);
      const summary = host.querySelector('details[data-cheat="reach"] summary');
      const cs = getComputedStyle(summary);
      return {
        onTagsPage: section && section.dataset.view,
        isLast: section.lastElementChild === host,
        title: host.querySelector('h2').textContent,
        kinds, groups, flags,
        reach: summary.textContent,
        marker: [cs.display, cs.listStyleType, cs.paddingTop, cs.paddingLeft, cs.borderTopLeftRadius],
        titleWidth: getComputedStyle(summary.querySelector('.cheat-title')).width,
        // The hint under an opened cheat lines up with the sentences above it.
        lineUp: [summary.querySelector('.cheat-what'), host.querySelector('details[data-cheat="reach"] .cheat-spot')]
          .map((e) => Math.round(e.getBoundingClientRect().left + parseFloat(getComputedStyle(e).paddingLeft))),
      };
    });
    assert.equal(drawn.onTagsPage, 'tags');
    assert.equal(drawn.isLast, true);
    assert.equal(drawn.title, 'Cheats explained');
    assert.deepEqual(drawn.kinds, [
      { text: 'Blatant impossible on a normal client, easy to see', colour: 'rgb(255, 85, 85)', weight: '700' },
      { text: 'Closet made to look legit, check a replay before reporting', colour: 'rgb(255, 170, 0)', weight: '700' },
    ]);
    assert.deepEqual(drawn.groups, [
      CHEATS.filter((c) => c[2] === 'blatant').map((c) => c[0]),
      CHEATS.filter((c) => c[2] === 'closet').map((c) => c[0]),
    ]);
    assert.deepEqual(drawn.flags, ['scaffold', 'tower', 'noslow', 'eagle'].map((id) => [id, '✓', 'Norvane flags this one by itself.']));
    assert.equal(drawn.reach, 'Reach' + ENGLISH_SENTENCES.reach[0]);
    assert.deepEqual(drawn.marker, ['flex', 'none', '7px', '10px', '6px']);
    assert.equal(drawn.titleWidth, '140px');
    assert.equal(drawn.lineUp[0], drawn.lineUp[1], String(drawn.lineUp));
    assert.ok(drawn.lineUp[0] > 300, String(drawn.lineUp));

    const spot = p.page.locator('details[data-cheat="reach"] .cheat-spot');
    assert.equal(await spot.isVisible(), false);
    await p.page.click('details[data-cheat="reach"] summary');
    assert.equal(await spot.textContent(), 'How to spot it: ' + ENGLISH_SENTENCES.reach[1]);
    assert.equal(await spot.isVisible(), true);
    assert.equal(await p.page.$eval('details[data-cheat="reach"] summary', (s) => getComputedStyle(s).backgroundColor), 'rgb(30, 30, 35)');
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('a language change redraws the cheat guide and keeps opened cheats open', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1' } }, async (p) => {
    await p.page.click('[data-nav="tags"]');
    await p.page.click('details[data-cheat="eagle"] summary');
    await p.page.evaluate(() => window.norvane.setLanguage('ko'));
    const ko = await p.page.evaluate(() => {
      const host = document.getElementById('cheat-guide');
      const eagle = host.querySelector('details[data-cheat="eagle"]');
      return {
        title: host.querySelector('h2').textContent,
        kinds: Array.from(host.querySelectorAll('.cheat-kind b')).map((b) => b.textContent),
        open: Array.from(host.querySelectorAll('details[open]')).map((d) => d.dataset.cheat),
        eagleTitle: eagle.querySelector('.cheat-title').textContent,
        eagleWhat: eagle.querySelector('.cheat-what').textContent,
        spot: eagle.querySelector('.cheat-spot').textContent,
        flag: eagle.querySelector('.cheat-flag').title,
        expected: window.CHEAT_GUIDE.find((c) => c.id === 'eagle').text.ko,
        count: host.querySelectorAll('details.cheat').length,
      };
    });
    assert.equal(ko.title, '핵 설명');
    assert.deepEqual(ko.kinds, ['노골적', '은밀']);
    assert.deepEqual(ko.open, ['eagle']);
    assert.equal(ko.eagleTitle, 'Eagle');
    assert.equal(ko.eagleWhat, ko.expected[0]);
    assert.equal(ko.spot, '알아보는 법: ' + ko.expected[1]);
    assert.equal(ko.flag, 'Norvane이 직접 표시합니다.');
    assert.equal(ko.count, 44);
  });
});

// ---------- tutorial ----------

test('the tutorial opens 0.4 s after the splash on the very first start, and not on the second', async () => {
  await withPage({ clock: true, answers: { 'app.version': '1.1.3' } }, async (p) => {
    // Animations are off here, so there is no splash: 300 ms, one look, then 400 ms.
    await p.page.clock.runFor(650);
    assert.equal(await isShown(p.page, 'tutorial'), false);
    await p.page.clock.runFor(100);
    assert.equal(await isShown(p.page, 'tutorial'), true);
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'tutorial-next');
    assert.equal((await tutorialState(p.page)).count, '1 / 5');
    // The pages stay usable behind the docked card.
    await p.page.click('[data-nav="look"]');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'look');
    await p.page.clock.runFor(2000);
    assert.equal(await isShown(p.page, 'whatsnew'), false);
    assert.equal(await stored(p.page, 'norvane.whatsNewSeen'), '1.1.3');
    assert.equal(await stored(p.page, 'norvane.tutorialDone'), null);

    // Second start: never finished, but the app has run before.
    await p.page.reload();
    await p.page.clock.runFor(5000);
    assert.equal(await isShown(p.page, 'tutorial'), false);
    assert.equal(await isShown(p.page, 'whatsnew'), false);
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('the tutorial stays closed when it was done or the app ran before', async () => {
  const cases = [
    { label: 'done', storage: { 'norvane.tutorialDone': '1' } },
    { label: 'used before', storage: { 'norvane.whatsNewSeen': '1.0.0' } },
  ];
  for (const c of cases) {
    await withPage({ clock: true, storage: c.storage, answers: { 'app.version': '1.0.0' } }, async (p) => {
      await p.page.clock.runFor(4000);
      assert.equal(await isShown(p.page, 'tutorial'), false, c.label);
    });
  }
});

test('with the opening animation the tutorial waits until the splash is gone', async () => {
  await withPage({ motion: true, clock: true, waitUntil: 'domcontentloaded' }, async (p) => {
    await p.page.waitForFunction(() => !!document.querySelector('.splash') && !!window.norvaneIntro);
    // The tutorial's script comes once the window is on screen: two frames' time.
    await p.page.clock.runFor(100);
    await p.page.evaluate(() => window.norvane.loaded);
    await p.page.clock.runFor(900);
    assert.equal(await isShown(p.page, 'tutorial'), false);
    await p.page.evaluate(() => window.norvaneIntro.skip());
    // The next look (within 200 ms) sees it gone; the card comes 400 ms after that.
    await p.page.clock.runFor(390);
    assert.equal(await isShown(p.page, 'tutorial'), false);
    await p.page.clock.runFor(250);
    assert.equal(await isShown(p.page, 'tutorial'), true);
  });
});

test('tutorial steps: texts, buttons, dots and drawings; Back, Next, Skip and the page buttons', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1' } }, async (p) => {
    assert.equal(await p.page.textContent('#tutorial-open'), 'Show the tutorial');
    await p.page.click('[data-nav="settings"]');
    await p.page.click('#tutorial-open');
    assert.equal(await isShown(p.page, 'tutorial'), true);
    const expected = [
      { count: '1 / 5', title: 'Welcome to Norvane', go: null, back: null, skip: 'Skip', next: 'Next' },
      { count: '2 / 5', title: '1. Add Norvane to your client', go: 'Open Setup', back: 'Back', skip: 'Skip', next: 'Next' },
      { count: '3 / 5', title: '2. Start the game', go: null, back: 'Back', skip: 'Skip', next: 'Next' },
      { count: '4 / 5', title: '3. Cheater tags (optional)', go: 'Open Cheater tags', back: 'Back', skip: 'Skip', next: 'Next' },
      { count: '5 / 5', title: '4. Stuck?', go: 'Test my setup', back: 'Back', skip: null, next: "Let's play" },
    ];
    for (let i = 0; i < expected.length; i++) {
      const s = await tutorialState(p.page);
      assert.deepEqual(s, { ...expected[i], dots: 5, current: i, art: `${i + 1}:0 0 360 150` }, `step ${i + 1}`);
      if (i < expected.length - 1) await p.page.click('#tutorial-next');
    }
    assert.equal(await p.page.$eval('#tutorial-dots .current', (d) => getComputedStyle(d).width), '20px');
    assert.match(await p.page.textContent('#tutorial-text'), /^Use Test my setup on the Setup page/);

    // Back, then the page buttons: they show their page and leave the card open.
    await p.page.click('#tutorial-back');
    assert.equal((await tutorialState(p.page)).count, '4 / 5');
    await p.page.click('#tutorial-go');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'tags');
    assert.equal(await isShown(p.page, 'tutorial'), true);
    for (let i = 0; i < 5; i++) await p.page.evaluate(() => document.getElementById('tutorial-back').click());
    assert.equal((await tutorialState(p.page)).count, '1 / 5');
    await p.page.click('#tutorial-next');
    await p.page.click('#tutorial-go');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'play');
    assert.equal(p.callsOf('setup_check').length, 0);

    // Skip closes and remembers; opening again starts at step 1.
    await p.page.click('#tutorial-skip');
    assert.equal(await isShown(p.page, 'tutorial'), false);
    assert.equal(await stored(p.page, 'norvane.tutorialDone'), '1');
    await p.page.evaluate(() => window.norvaneTutorial.open());
    assert.equal((await tutorialState(p.page)).count, '1 / 5');
    assert.deepEqual(p.errors.map(String), []);
  });
});

test('on the last step "Test my setup" opens Setup and starts the test; Let\'s play closes', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1' } }, async (p) => {
    await p.page.evaluate(() => window.norvaneTutorial.open());
    for (let i = 0; i < 4; i++) await p.page.click('#tutorial-next');
    await p.page.click('#tutorial-go');
    await p.waitForCall('setup_check');
    assert.equal(await p.page.evaluate(() => window.norvane.view), 'play');
    assert.equal(p.callsOf('setup_check').length, 1);
    assert.equal(await isShown(p.page, 'tutorial'), true);
    await p.page.click('#tutorial-next');
    assert.equal(await isShown(p.page, 'tutorial'), false);
    assert.equal(await stored(p.page, 'norvane.tutorialDone'), '1');
  });
});

test('tutorial drawings move only when neither the system nor the app asks for less motion', async () => {
  const cases = [
    { label: 'motion on', options: { motion: true }, moving: true },
    { label: 'system reduced motion', options: { motion: true, reducedMotion: true }, moving: false },
    { label: 'app animations off', options: { storage: { 'norvane.reduceMotion': '1' } }, moving: false },
  ];
  for (const c of cases) {
    await withPage({ ...c.options, storage: { ...(c.options.storage || {}), 'norvane.tutorialDone': '1' } }, async (p) => {
      await p.settled();
      await p.page.evaluate(() => window.norvaneTutorial.open());
      await p.page.click('#tutorial-next');
      await p.page.click('#tutorial-next');
      const names = await p.page.evaluate(() => {
        const art = document.getElementById('tutorial-art');
        return Array.from(new Set(document.getAnimations()
          .filter((a) => a.effect && a.effect.target && art.contains(a.effect.target))
          .map((a) => a.animationName))).sort();
      });
      // The entrance (tut-in) may be over by now; the blinking caret and the key press repeat.
      if (c.moving) assert.deepEqual(names.filter((n) => n !== 'tut-in'), ['tut-blink', 'tut-press'], c.label);
      else assert.deepEqual(names, [], c.label);
    });
  }
});

test('every drawing is a 360 x 150 picture in the theme colours, without style attributes', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1' } }, async (p) => {
    await p.page.evaluate(() => window.norvaneTutorial.open());
    for (let i = 0; i < 5; i++) {
      const art = await p.page.evaluate(() => {
        const svg = document.querySelector('#tutorial-art svg');
        const all = Array.from(svg.querySelectorAll('*'));
        return {
          box: svg.getAttribute('viewBox'),
          count: document.querySelectorAll('#tutorial-art svg').length,
          accent: all.filter((e) => e.style.fill === 'var(--accent)' || e.style.stroke === 'var(--accent)').length,
          pulsing: all.filter((e) => /tut-(pulse|blink|press)/.test(e.getAttribute('class') || '')).length,
          words: svg.textContent,
        };
      });
      assert.equal(art.box, '0 0 360 150', `step ${i + 1}`);
      assert.equal(art.count, 1);
      assert.ok(art.accent > 0, `step ${i + 1} uses the accent`);
      assert.ok(art.pulsing > 0, `step ${i + 1} has a moving part`);
      if (i === 1) assert.match(art.words, /JVM arguments.*-javaagent/);
      if (i === 2) assert.match(art.words, /\/norvane.*Ctrl ▸.*right side/);
      if (i === 3) assert.match(art.words, /BLATANT.*Urchin key.*your PC only/);
      if (i < 4) await p.page.click('#tutorial-next');
    }
    // The content policy refuses style attributes: any refusal would be a console error.
    assert.deepEqual(p.errors.map(String), []);
  });
});

// ---------- what's new ----------

test('what\'s new opens once after an update, 2.5 s after start', async () => {
  const cases = [
    { label: 'first start', seen: null, version: '1.1.3', title: null, after: '1.1.3' },
    { label: 'update 1.0.0 -> 1.1.3', seen: '1.0.0', version: '1.1.3', title: "What's new in 1.1.3", after: '1.1.3' },
    { label: 'same version, beta suffix', seen: '1.1.3', version: '1.1.3-beta.2', title: null, after: '1.1.3' },
    { label: 'update to a beta', seen: '1.0.0', version: '1.1.3-beta.2', title: "What's new in 1.1.3", after: '1.1.3' },
    { label: 'version without an entry', seen: '1.1.3', version: '1.2.0', title: "What's new in 1.1.3", after: '1.2.0' },
  ];
  for (const c of cases) {
    const storage = { 'norvane.tutorialDone': '1' };
    if (c.seen) storage['norvane.whatsNewSeen'] = c.seen;
    await withPage({ clock: true, storage, answers: { 'app.version': c.version } }, async (p) => {
      await p.page.clock.runFor(2400);
      assert.equal(await isShown(p.page, 'whatsnew'), false, c.label);
      assert.equal(await stored(p.page, 'norvane.whatsNewSeen'), c.seen, c.label);
      await p.page.clock.runFor(200);
      assert.equal(await isShown(p.page, 'whatsnew'), c.title !== null, c.label);
      assert.equal(await stored(p.page, 'norvane.whatsNewSeen'), c.after, c.label);
      if (c.title) {
        assert.equal(await p.page.textContent('#whatsnew-title'), c.title, c.label);
        assert.deepEqual(await p.page.$$eval('#whatsnew-list li', (l) => l.map((e) => e.textContent)), WHATS_NEW_EN, c.label);
        assert.equal(await p.page.evaluate(() => document.activeElement.id), 'whatsnew-ok', c.label);
      }
    });
  }
});

test('"What\'s new in 1.1.3" after an update closes with Got it and does not come back', async () => {
  await withPage({ clock: true, storage: { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0' }, answers: { 'app.version': '1.1.3' } }, async (p) => {
    await p.page.clock.runFor(2600);
    assert.equal(await p.page.textContent('#whatsnew-title'), "What's new in 1.1.3");
    assert.equal(await p.page.textContent('#whatsnew-ok'), 'Got it');
    const look = await p.page.$eval('#whatsnew-list', (l) => {
      const cs = getComputedStyle(l);
      return [cs.color, cs.fontSize, cs.rowGap];
    });
    assert.deepEqual(look, ['rgb(138, 138, 147)', '13px', '6px']);
    await p.page.click('#whatsnew-ok');
    assert.equal(await isShown(p.page, 'whatsnew'), false);
    await p.page.reload();
    await p.page.clock.runFor(5000);
    assert.equal(await isShown(p.page, 'whatsnew'), false);
    assert.equal(await stored(p.page, 'norvane.whatsNewSeen'), '1.1.3');
  });
});

test('the Settings button opens what\'s new for the app version; an empty list opens nothing', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.1.3' }, answers: { 'app.version': '1.1.3-beta.1' } }, async (p) => {
    await p.page.evaluate(() => window.norvane.versionReady);
    await p.page.click('[data-nav="settings"]');
    await p.page.click('#whatsnew-open');
    assert.equal(await isShown(p.page, 'whatsnew'), true);
    assert.equal(await p.page.textContent('#whatsnew-title'), "What's new in 1.1.3");
    await p.page.click('#whatsnew-ok');
    assert.equal(await isShown(p.page, 'whatsnew'), false);
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'whatsnew-open');
    const emptied = await p.page.evaluate(() => {
      window.WHATS_NEW = [];
      return [window.whatsNewFor('1.1.3'), window.openWhatsNew('1.1.3'), document.getElementById('whatsnew').hidden];
    });
    assert.deepEqual(emptied, [null, false, true]);
  });
});

// ---------- languages ----------

test('in Korean the guides are Korean but the what\'s-new lines stay English; French has its own lines', async () => {
  const cases = [
    { lang: 'ko', title: '1.1.3의 새로운 기능', first: WHATS_NEW_EN[0], step: 'Norvane에 오신 것을 환영합니다', next: '다음', again: '튜토리얼 보기' },
    { lang: 'fr', title: 'Nouveautés de la 1.1.3', first: 'Tester mon installation : un clic vérifie ce dont Norvane a besoin sur votre PC (page Installation).', step: 'Bienvenue dans Norvane', next: 'Suivant', again: 'Revoir le tutoriel' },
  ];
  for (const c of cases) {
    await withPage({ storage: { 'norvane.lang': c.lang, 'norvane.tutorialDone': '1' } }, async (p) => {
      await p.page.evaluate(() => window.openWhatsNew('1.1.3'));
      assert.equal(await p.page.textContent('#whatsnew-title'), c.title, c.lang);
      const lines = await p.page.$$eval('#whatsnew-list li', (l) => l.map((e) => e.textContent));
      assert.equal(lines.length, 6, c.lang);
      assert.equal(lines[0], c.first, c.lang);
      await p.page.click('#whatsnew-ok');
      await p.page.evaluate(() => window.norvaneTutorial.open());
      const s = await tutorialState(p.page);
      assert.equal(s.title, c.step, c.lang);
      assert.equal(s.next, c.next, c.lang);
      assert.equal(await p.page.textContent('#tutorial-open'), c.again, c.lang);
    });
  }
});

test('switching the language redraws the open tutorial, the open what\'s new and the Settings label', async () => {
  await withPage({ storage: { 'norvane.tutorialDone': '1' } }, async (p) => {
    await p.page.evaluate(() => { window.norvaneTutorial.open(); window.openWhatsNew('1.1.3'); });
    // The what's-new dialog is above the docked tutorial card.
    const onTop = await p.page.$eval('#whatsnew-ok', (b) => {
      const r = b.getBoundingClientRect();
      return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === b;
    });
    assert.equal(onTop, true);
    await p.page.evaluate(() => { for (let i = 0; i < 2; i++) document.getElementById('tutorial-next').click(); });
    const artBefore = await p.page.$eval('#tutorial-art svg', (s) => { s.dataset.mark = 'kept'; return s.dataset.step; });
    const texts = await p.page.evaluate(() => window.norvaneTutorial.texts);
    for (const code of LANGS) {
      await p.page.evaluate((c) => window.norvane.setLanguage(c), code);
      const s = await tutorialState(p.page);
      const t = texts[code];
      assert.equal(s.count, '3 / 5', code);
      assert.equal(s.title, t.steps[2][0], code);
      assert.equal(await p.page.textContent('#tutorial-text'), t.steps[2][1], code);
      assert.deepEqual([s.back, s.skip, s.next], [t.back, t.skip, t.next], code);
      assert.equal(await p.page.textContent('#tutorial-open'), t.again, code);
      const title = await p.page.textContent('#whatsnew-title');
      assert.equal(title, await p.page.evaluate(() => window.i18n.t('whatsNewTitle', { v: '1.1.3' })), code);
      assert.equal(await p.page.textContent('#whatsnew-ok'), await p.page.evaluate(() => window.i18n.t('whatsNewOk')), code);
      const lines = await p.page.$$eval('#whatsnew-list li', (l) => l.map((e) => e.textContent));
      assert.deepEqual(lines[5], code === 'fr' ? 'Une seule fenêtre Norvane à la fois.' : WHATS_NEW_EN[5], code);
    }
    // The drawing does not restart on a language change.
    assert.equal(await p.page.$eval('#tutorial-art svg', (s) => s.dataset.mark + s.dataset.step), 'kept' + artBefore);
    // Every language has its own five steps, and only steps 2, 4 and 5 carry a button.
    for (const code of LANGS) {
      const t = texts[code];
      assert.equal(t.steps.length, 5, code);
      assert.deepEqual(t.steps.map((s) => s[3]), [null, 'play', null, 'tags', 'play'], code);
      assert.ok(t.steps.every((s) => s[0] && s[1]), code);
      if (code !== 'en') assert.notEqual(t.steps[1][1], texts.en.steps[1][1], code);
    }
  });
});

test('with page storage unavailable the tutorial opens, closes and nothing breaks', async () => {
  await withPage({ storageBroken: true }, async (p) => {
    await p.page.waitForFunction(() => !document.getElementById('tutorial').hidden);
    await p.page.click('#tutorial-skip');
    assert.equal(await isShown(p.page, 'tutorial'), false);
    await p.page.evaluate(() => window.openWhatsNew('1.1.3'));
    assert.equal(await isShown(p.page, 'whatsnew'), true);
    assert.deepEqual(p.errors.map(String), []);
  });
});
