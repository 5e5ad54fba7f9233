'use strict';
// Accent colours in the real page: presets, the readable base, stored choice, chip marks,
// logo recolouring and the coalesced window icon.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { pageRunner, fail } = require('./harness');

// The frame alone: the Look page would read the colour back from the backend meanwhile.
const withPage = pageRunner({ returning: true, frameOnly: true });

function rootVars(page) {
  return page.evaluate(() => {
    const s = document.documentElement.style;
    return {
      accent: s.getPropertyValue('--accent'),
      rgb: s.getPropertyValue('--accent-rgb'),
      ink: s.getPropertyValue('--accent-ink'),
      deep: s.getPropertyValue('--accent-deep'),
      stored: [localStorage.getItem('norvane.accent'), localStorage.getItem('norvane.accentCustom')],
      current: window.norvaneAccent.current,
      custom: window.norvaneAccent.custom,
    };
  });
}

test('apply sets the style variables and stores the choice', async () => {
  const cases = [
    { name: 'AQUA', custom: undefined, accent: '#55ffff', rgb: '85, 255, 255', ink: '#0a1f1f', deep: '#1f5c5c', stored: ['AQUA', '#55FFFF'] },
    { name: 'GOLD', custom: undefined, accent: '#ffd54a', rgb: '255, 213, 74', ink: '#1f1a09', deep: '#5c4d1b', stored: ['GOLD', '#55FFFF'] },
    { name: 'nonsense', custom: undefined, accent: '#55ffff', rgb: '85, 255, 255', ink: '#0a1f1f', deep: '#1f5c5c', stored: ['AQUA', '#55FFFF'] },
    { name: 'aqua', custom: undefined, accent: '#55ffff', rgb: '85, 255, 255', ink: '#0a1f1f', deep: '#1f5c5c', stored: ['AQUA', '#55FFFF'] },
    { name: 'CUSTOM', custom: '#1a2b3c', accent: '#66717c', rgb: '102, 113, 124', ink: '#0c0e0f', deep: '#25292d', stored: ['CUSTOM', '#1A2B3C'] },
    { name: 'CUSTOM', custom: '#000000', accent: '#8c8c8c', rgb: '140, 140, 140', ink: '#111111', deep: '#323232', stored: ['CUSTOM', '#000000'] },
    { name: 'CUSTOM', custom: '#0000ff', accent: '#6363ff', rgb: '99, 99, 255', ink: '#0c0c1f', deep: '#24245c', stored: ['CUSTOM', '#0000FF'] },
    // The lifted colour is shaded before it is rounded (129.47 x 0.36 = 46.6 -> 2f, not 46 x 0.36 -> 2e).
    { name: 'CUSTOM', custom: '#004000', accent: '#578157', rgb: '87, 129, 87', ink: '#0a100a', deep: '#1f2f1f', stored: ['CUSTOM', '#004000'] },
    // An invalid custom colour is ignored: the previous one stays.
    { name: 'CUSTOM', custom: 'red', accent: '#55ffff', rgb: '85, 255, 255', ink: '#0a1f1f', deep: '#1f5c5c', stored: ['CUSTOM', '#55FFFF'] },
    { name: 'CUSTOM', custom: '#12345', accent: '#55ffff', rgb: '85, 255, 255', ink: '#0a1f1f', deep: '#1f5c5c', stored: ['CUSTOM', '#55FFFF'] },
  ];
  await withPage({}, async (p) => {
    for (const c of cases) {
      await p.page.evaluate(() => { localStorage.clear(); window.norvaneAccent.apply('AQUA', '#55FFFF'); });
      await p.page.evaluate(([n, k]) => window.norvaneAccent.apply(n, k), [c.name, c.custom]);
      const v = await rootVars(p.page);
      const label = `${c.name} ${c.custom}`;
      assert.equal(v.accent, c.accent, label);
      assert.equal(v.rgb, c.rgb, label);
      assert.equal(v.ink, c.ink, label);
      assert.equal(v.deep, c.deep, label);
      assert.deepEqual(v.stored, c.stored, label);
    }
    // The accent reaches what people see.
    await p.page.evaluate(() => window.norvaneAccent.apply('CUSTOM', '#000000'));
    const iconColour = await p.page.evaluate(() => {
      const b = document.querySelector('[data-nav][aria-current="page"] .icon');
      return getComputedStyle(b).color;
    });
    assert.equal(iconColour, 'rgb(140, 140, 140)');
  });
});

test('every preset is readable as it is', async () => {
  await withPage({}, async (p) => {
    const rows = await p.page.evaluate(() => Object.entries(window.norvaneAccent.PRESETS).map(([name, n]) => [
      name, '#' + n.toString(16).padStart(6, '0'), window.norvaneAccent.baseOf(name),
    ]));
    assert.deepEqual(rows.map((r) => r[0]), ['AQUA', 'BLUE', 'PURPLE', 'PINK', 'RED', 'ORANGE', 'GOLD', 'GREEN', 'MINT', 'WHITE']);
    for (const [name, colour, base] of rows) assert.equal(base, colour, name);
  });
});

test('the stored accent is applied at load, before any backend answer', async () => {
  await withPage({ storage: { 'norvane.accent': 'CUSTOM', 'norvane.accentCustom': '#FF0000' } }, async (p) => {
    const v = await rootVars(p.page);
    assert.equal(v.current, 'CUSTOM');
    assert.equal(v.accent, '#ff2121');
  });
  await withPage({ storage: { 'norvane.accent': 'TEAL' } }, async (p) => {
    const v = await rootVars(p.page);
    assert.deepEqual([v.current, v.accent], ['AQUA', '#55ffff']);
  });
});

test('pixel shades logo squares by fill and row, and recolor changes only the fills', async () => {
  await withPage({}, async (p) => {
    const r = await p.page.evaluate(() => {
      const a = window.norvaneAccent;
      a.apply('AQUA');
      return {
        shadow: a.pixel('#0D5F69', 7),
        top: a.pixel('#aaaaaa', 0),
        bottom: a.pixel('#aaaaaa', 13),
        redTop: a.pixel('#aaaaaa', 0, 'RED'),
        redShadow: a.pixel('#0d5f69', 0, 'RED'),
        recolored: a.recolor('<svg><rect x="3" y="13" width="1" height="1" fill="#0d5f69"/><rect x="1" y="0" width="1" height="1" fill="#123456"/><rect width="9" height="9" fill="#123456"/></svg>', 'RED'),
      };
    });
    assert.equal(r.shadow, '#1f5c5c');
    assert.equal(r.top, '#b3ffff');
    assert.equal(r.bottom, '#42c7c7');
    assert.equal(r.redTop, '#ffb5b5');
    assert.equal(r.redShadow, '#5c2020');
    assert.equal(r.recolored, '<svg><rect x="3" y="13" width="1" height="1" fill="#5c2020"/><rect x="1" y="0" width="1" height="1" fill="#ffb5b5"/><rect width="9" height="9" fill="#123456"/></svg>');
    // A dark custom colour: faces are mixed from the unrounded lifted colour.
    const dark = await p.page.evaluate(() => {
      const a = window.norvaneAccent;
      a.apply('CUSTOM', '#1a2b3c');
      return [a.pixel('#aaaaaa', 3), a.pixel('#aaaaaa', 13), a.pixel('#0d5f69', 5)];
    });
    assert.deepEqual(dark, ['#a1a7ad', '#4f5861', '#25292d']);
  });
});

test('the logo data are pixel pictures of the right size with the two kinds of fill', async () => {
  await withPage({}, async (p) => {
    const pics = await p.page.evaluate(() => [window.NORVANE_WORDMARK, window.NORVANE_MARK].map((text) => {
      const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
      const svg = doc.documentElement;
      const faces = new Map();
      let shadows = 0;
      let outside = 0;
      const [, , w, h] = svg.getAttribute('viewBox').split(' ').map(Number);
      for (const r of svg.querySelectorAll('rect')) {
        const x = Number(r.getAttribute('x'));
        const y = Number(r.getAttribute('y'));
        if (r.getAttribute('width') !== '1' || r.getAttribute('height') !== '1' || x < 0 || y < 0 || x >= w || y >= h) outside += 1;
        const fill = r.getAttribute('fill').toLowerCase();
        if (fill === '#0d5f69') shadows += 1;
        else {
          if (!faces.has(y)) faces.set(y, new Set());
          faces.get(y).add(fill);
        }
      }
      return { w, h, outside, shadows, faceRows: Array.from(faces.values()).map((s) => s.size), faceRowCount: faces.size };
    }));
    assert.deepEqual(pics.map((x) => [x.w, x.h]), [[58, 15], [13, 15]]);
    for (const pic of pics) {
      assert.equal(pic.outside, 0);
      assert.ok(pic.shadows > 0);
      assert.equal(pic.faceRowCount, 14);
      assert.ok(pic.faceRows.every((n) => n === 1), 'one face colour per row');
    }
  });
});

test('the brand wordmark shows the recoloured picture inline', async () => {
  await withPage({ frameOnly: false, storage: { 'norvane.accent': 'RED' }, answers: { get_accent: { accent: 'RED', custom: '#55FFFF' } } }, async (p) => {
    const src = await p.page.getAttribute('.brand .wordmark', 'src');
    assert.ok(src.startsWith('data:image/svg+xml;charset=utf-8,'));
    const svg = decodeURIComponent(src.slice(src.indexOf(',') + 1));
    assert.ok(svg.includes('fill="#5c2020"'));
    assert.ok(!svg.includes('#0d5f69'));
    assert.equal(await p.page.$eval('.brand .wordmark', (i) => i.complete && i.naturalWidth > 0), true);
  });
});

test('chips marked with an accent name are pressed exactly when chosen', async () => {
  await withPage({}, async (p) => {
    const marks = await p.page.evaluate(() => {
      const box = document.createElement('div');
      document.querySelector('[data-view="look"]').append(box);
      for (const n of ['AQUA', 'RED', 'CUSTOM']) {
        const b = document.createElement('button');
        b.dataset.accent = n;
        box.append(b);
      }
      // A chip that holds a picker is no button: marked without an ARIA pressed state.
      const holder = document.createElement('span');
      holder.dataset.accent = 'CUSTOM';
      holder.append(document.createElement('input'));
      box.append(holder);
      const holderMarks = () => [holder.getAttribute('aria-pressed'), holder.hasAttribute('data-pressed'), holder.firstChild.getAttribute('aria-current')];
      window.norvaneAccent.apply('CUSTOM', '#abcdef');
      const custom = box.querySelector('[data-accent="CUSTOM"]');
      const on = holderMarks();
      const pressed = Array.from(box.querySelectorAll('button[data-accent]')).map((b) => b.getAttribute('aria-pressed'));
      window.norvaneAccent.apply('RED');
      return {
        pressed,
        fill: custom.style.getPropertyValue('--chip-fill'),
        holder: [on, holderMarks()],
      };
    });
    assert.deepEqual(marks.pressed, ['false', 'false', 'true']);
    assert.equal(marks.fill, '#ABCDEF');
    assert.deepEqual(marks.holder, [[null, true, 'true'], [null, false, null]]);
  });
});

test('window icon: one 64 x 64 PNG per pause, however many colours pass', async () => {
  await withPage({}, async (p) => {
    await p.waitForCall('window.setIcon');
    const before = p.callsOf('window.setIcon').length;
    await p.page.evaluate(() => {
      for (const c of ['#112233', '#223344', '#334455', '#445566', '#FF0000']) window.norvaneAccent.apply('CUSTOM', c);
    });
    // However slow the machine: the first new icon, then four times the pause for any other.
    await p.waitForCall('window.setIcon', () => p.callsOf('window.setIcon').length > before);
    await p.page.evaluate(() => new Promise((r) => setTimeout(r, 600)));
    const icons = p.callsOf('window.setIcon').slice(before);
    assert.equal(icons.length, 1);
    const png = Buffer.from(icons[0].args.bytes);
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.equal(png.readUInt32BE(16), 64);
    assert.equal(png.readUInt32BE(20), 64);
    // A mark square sits at (11 + 3x, 10 + 3y): the top-left face square is the lightest shade.
    const pixel = await p.page.evaluate(async (bytes) => {
      const blob = new Blob([new Uint8Array(bytes)], { type: 'image/png' });
      const bmp = await createImageBitmap(blob);
      const c = document.createElement('canvas');
      c.width = 64; c.height = 64;
      const ctx = c.getContext('2d');
      ctx.drawImage(bmp, 0, 0);
      return [Array.from(ctx.getImageData(12, 11, 1, 1).data), Array.from(ctx.getImageData(32, 1, 1, 1).data), Array.from(ctx.getImageData(0, 0, 1, 1).data)];
    }, Array.from(png));
    assert.deepEqual(pixel[0], [255, 155, 155, 255]);
    assert.deepEqual(pixel[1], [15, 15, 18, 255]);
    assert.equal(pixel[2][3] < 255, true, 'rounded corner');
  });
});

test('the icon request fails quietly when the shell refuses it', async () => {
  await withPage({ answers: { 'window.setIcon': fail('not allowed') } }, async (p) => {
    await p.waitForCall('window.setIcon');
    await p.page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
    assert.deepEqual(p.errors.map(String), []);
  });
});
