'use strict';
// The Live lobby on a second screen: the page takes the whole content area and the tab grows by
// whole factors, or by quarters where a whole one leaves most of the width empty, as large as
// fits; at the default size it stays as drawn, and at the minimum size it fits without a
// sideways scrollbar.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner } = require('./harness');
const { makeLobby } = require('./tab-fixtures');

const withPage = pageRunner({ storage: { 'norvane.tutorialDone': '1', 'norvane.whatsNewSeen': '1.0.0', 'norvane.view': 'live' } });

// What a person sees of the tab: its factor, its drawn and natural sizes, the room the page
// gives it, and whether anything scrolls sideways.
function tabState(page, box) {
  return page.evaluate((boxId) => {
    const b = document.getElementById(boxId);
    const part = b.querySelector(boxId === 'live-mc' ? '.mc-panel' : 'table');
    const scroller = b.querySelector('.mc-stage') || b;
    const livePage = document.querySelector('.page[data-view="live"]');
    const area = livePage.parentElement;
    const drawn = part.getBoundingClientRect();
    // The tab at its own size: a copy beside it, unscaled and at its narrowest.
    const copy = part.cloneNode(true);
    copy.style.zoom = '1';
    copy.style.width = 'max-content';
    copy.style.position = 'absolute';
    copy.style.visibility = 'hidden';
    part.parentElement.append(copy);
    const own = copy.getBoundingClientRect();
    copy.remove();
    const zoom = Number(getComputedStyle(part).zoom) || 1;
    return {
      factor: zoom,
      scaleAttr: b.dataset.scale,
      drawn: { width: drawn.width, height: drawn.height, bottom: drawn.bottom },
      natural: { width: own.width, height: own.height },
      areaBottom: area.getBoundingClientRect().bottom,
      pageWidth: livePage.getBoundingClientRect().width,
      areaWidth: area.clientWidth,
      scroller: { scroll: scroller.scrollWidth, client: scroller.clientWidth },
      pageSpill: livePage.scrollWidth - livePage.clientWidth,
      // Inside the stage (or the table's box), down to the window's bottom less the page's padding.
      room: (() => {
        const cs = getComputedStyle(scroller);
        const px = (v) => parseFloat(v) || 0;
        const inner = scroller.getBoundingClientRect();
        return {
          width: scroller.clientWidth - px(cs.paddingLeft) - px(cs.paddingRight),
          height: area.getBoundingClientRect().bottom - inner.top - px(cs.paddingTop) - px(cs.paddingBottom)
            - px(cs.borderTopWidth) - px(cs.borderBottomWidth) - px(getComputedStyle(livePage).paddingBottom),
        };
      })(),
    };
  }, box);
}

async function settled(p, box, factor) {
  await p.page.waitForFunction(([id, want]) => {
    const b = document.getElementById(id);
    return b && !b.hidden && (want === undefined ? b.dataset.scale !== undefined : b.dataset.scale === String(want));
  }, [box, factor]);
  // Fonts that come late refit the tab: what counts is the fit once they are in.
  await p.page.evaluate(() => document.fonts.ready);
  await p.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return tabState(p.page, box);
}

// The least factor each kind of tab reaches: the page's own table of 16 players is too tall to
// double on a 1080-line screen. Windows that are wide but not tall enough for a whole 2x (a
// maximised window on a 768-line laptop screen among them) still grow the tab.
const SIZES = [
  { name: 'maximised on a 1920 x 1080 screen', width: 1920, height: 1050, least: { 'live-mc': 2, 'live-plain': 1.5 } },
  { name: 'maximised on a 2560 x 1440 screen', width: 2560, height: 1410, least: { 'live-mc': 2, 'live-plain': 2 } },
  { name: '1280 x 960', width: 1280, height: 960, least: { 'live-mc': 1.75, 'live-plain': 1.25 } },
  { name: '1100 x 900', width: 1100, height: 900, least: { 'live-mc': 1.5, 'live-plain': 1 } },
  { name: 'maximised on a 1366 x 768 screen', width: 1366, height: 738, least: { 'live-mc': 1.25, 'live-plain': 1 } },
];

// Whole factors while they fill at least half the width; quarters below that.
function stepOf(s) {
  return Number.isInteger(s.factor) && s.natural.width * s.factor >= s.room.width / 2 ? 1 : 0.25;
}

test('on a big window the styled tab and the own table grow by the largest step that fits', async () => {
  for (const [box, styled] of [['live-mc', true], ['live-plain', false]]) {
    for (const size of SIZES) {
      const lobby = makeLobby(16, { styled });
      await withPage({ viewport: { width: size.width, height: size.height }, answers: {
        live_lobby: () => JSON.stringify({ ...lobby, at: Date.now() }),
      } }, async (p) => {
        await p.page.evaluate(() => window.norvaneLive.refreshLive());
        const s = await settled(p, box);
        const what = `${box} ${size.name}`;
        assert.ok(Number.isInteger(s.factor * 4) && s.factor >= size.least[box], `${what}: factor ${s.factor}`);
        assert.equal(s.scaleAttr, String(s.factor));
        // The page fills the content area instead of its usual 820 px column.
        assert.ok(s.pageWidth >= s.areaWidth - 1, `${what}: page ${s.pageWidth} of ${s.areaWidth}`);
        assert.ok(s.scroller.scroll <= s.scroller.client, `${what}: scrolls sideways`);
        assert.ok(s.drawn.bottom <= s.areaBottom + 1, `${what}: runs below the window`);
        assert.ok(s.natural.width * s.factor <= s.room.width + 1 && s.drawn.height <= s.room.height + 1, `${what}: larger than its room`);
        // One step more would not fit in the room the window leaves below the tab's top.
        const next = s.factor + stepOf(s);
        const fitsNext = s.natural.width * next <= s.room.width && s.natural.height * next <= s.room.height;
        assert.equal(fitsNext, false, `${what}: factor ${next} would still fit`);
      });
    }
  }
});

test('at the default size the tab stays as drawn; at the minimum size it fits without scrolling sideways', async () => {
  const lobby = makeLobby(16);
  await withPage({ answers: { live_lobby: () => JSON.stringify({ ...lobby, at: Date.now() }) } }, async (p) => {
    await p.page.evaluate(() => window.norvaneLive.refreshLive());
    const normal = await settled(p, 'live-mc', 1);
    assert.equal(normal.factor, 1);
    // Grown on a big window, it comes back to its own size when the window does.
    await p.page.setViewportSize({ width: 1920, height: 1050 });
    const big = await settled(p, 'live-mc', undefined);
    await p.page.waitForFunction(() => document.getElementById('live-mc').dataset.scale !== '1');
    assert.ok(big.factor >= 1);
    await p.page.setViewportSize({ width: 820, height: 720 });
    const back = await settled(p, 'live-mc', 1);
    assert.equal(back.drawn.width, normal.drawn.width);
    await p.page.setViewportSize({ width: 640, height: 600 });
    const small = await settled(p, 'live-mc', 1);
    assert.ok(small.scroller.scroll <= small.scroller.client, `the tab scrolls sideways: ${small.scroller.scroll} > ${small.scroller.client}`);
    assert.ok(small.pageSpill <= 0);
    await p.screenshot('live-min.png');
  });
});

test('the factor rule: whole numbers, quarters where those leave most of the width empty, never below 1, and 1 up to the usual column', async () => {
  await withPage({}, async (p) => {
    const got = await p.page.evaluate(() => {
      const f = window.norvaneLiveScale.factorFor;
      return [
        f({ width: 300, height: 200 }, { width: 748, height: 2000 }, 748),
        f({ width: 300, height: 200 }, { width: 1000, height: 2000 }, 748),
        f({ width: 300, height: 200 }, { width: 1000, height: 500 }, 748),
        f({ width: 300, height: 200 }, { width: 899, height: 2000 }, 748),
        f({ width: 900, height: 200 }, { width: 800, height: 2000 }, 748),
        f({ width: 0, height: 0 }, { width: 2000, height: 2000 }, 748),
        // A tall tab in a wide window: whole steps would leave most of the width empty.
        f({ width: 350, height: 400 }, { width: 1000, height: 700 }, 748),
        f({ width: 350, height: 400 }, { width: 1000, height: 790 }, 748),
        f({ width: 200, height: 400 }, { width: 1600, height: 900 }, 748),
        f({ width: 350, height: 400 }, { width: 1000, height: 380 }, 748),
      ];
    });
    assert.deepEqual(got, [1, 3, 2, 2, 1, 1, 1.75, 1.75, 2.25, 1]);
  });
});
