'use strict';
// Frame costs in the real page, in Debian's Chromium: applying an accent (style variables, the
// recoloured wordmark, chip marks), recolouring the wordmark text alone, a burst of
// notifications, and the time from navigation until the page is usable with and without the
// opening animation. Prints median, 95th percentile and worst, in ms.
//
//   node bench/ui/frame-bench.js [rounds]

const { openPage, shutdown } = require('../../tests/ui/harness');

const ROUNDS = Math.max(5, Number(process.argv[2]) || 40);

function stats(times) {
  const s = times.slice().sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), worst: s[s.length - 1] };
}

function line(name, times) {
  const r = stats(times);
  console.log(`${name.padEnd(34)} median ${r.median.toFixed(2).padStart(8)}  p95 ${r.p95.toFixed(2).padStart(8)}  worst ${r.worst.toFixed(2).padStart(8)}`);
}

async function inPage(rounds) {
  const p = await openPage({ returning: true, frameOnly: true });
  try {
    return await p.page.evaluate((n) => {
      const a = window.norvaneAccent;
      const names = Object.keys(a.PRESETS);
      const apply = [];
      const recolor = [];
      const toasts = [];
      for (let i = 0; i < n; i++) {
        let t = performance.now();
        a.apply(names[i % names.length]);
        apply.push(performance.now() - t);
        t = performance.now();
        a.recolor(window.NORVANE_WORDMARK, 'CUSTOM');
        recolor.push(performance.now() - t);
        t = performance.now();
        for (let k = 0; k < 20; k++) window.norvane.toast('note ' + k, 'ok');
        toasts.push(performance.now() - t);
      }
      return { apply, recolor, toasts };
    }, rounds);
  } finally {
    await p.close();
  }
}

async function startUp(motion, rounds) {
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const t = Date.now();
    const p = await openPage({ returning: true, motion, waitUntil: 'commit' });
    try {
      await p.settled();
      await p.page.waitForFunction(() => window.norvane && window.norvane.status !== null);
      times.push(Date.now() - t);
    } finally {
      await p.close();
    }
  }
  return times;
}

async function main() {
  console.log(`frame bench, ${ROUNDS} rounds (start-up: ${Math.ceil(ROUNDS / 8)} rounds)`);
  const r = await inPage(ROUNDS);
  line('accent apply (all of it)', r.apply);
  line('recolor wordmark text', r.recolor);
  line('20 notifications', r.toasts);
  const n = Math.ceil(ROUNDS / 8);
  line('usable, animations off', await startUp(false, n));
  line('usable, opening animation', await startUp(true, n));
  await shutdown();
}

main().catch((e) => { console.error(e); process.exit(1); });
