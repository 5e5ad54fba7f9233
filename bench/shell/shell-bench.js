'use strict';
// Start-up, bridge latency and memory of the app beside a bare WebKitGTK window (blank_window)
// under the app's compositing and cache policy, interleaved round by round so both see the same
// machine. Run through bench/shell/run.sh, which
// provides the X server; figures are printed as ratios, not judged.
const fs = require('node:fs');
const path = require('node:path');
const {
  appBinary, build, userFolders, start, waitFor, sleep,
} = require('../../tests/e2e/lib/app');
const { drivenApp } = require('../../tests/e2e/lib/driven');
const { onScreen } = require('./on-screen');

const runs = Math.max(8, Number(process.argv[2]) || 8);
// WebKit's page clock is coarse, so each latency sample is the mean of a batch of calls.
const BATCH = 25;
const SAMPLES = 400;
const blank = path.join(build, 'bench', 'blank_window');

function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const median = (values) => quantile(values, 0.5);

function children(pid) {
  const found = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) found.push(Number(entry));
    } catch (e) { /* gone */ }
  }
  return found;
}

// RSS and PSS (MB) of a process and every process under it.
function memory(pid) {
  let rss = 0;
  let pss = 0;
  const queue = [pid];
  while (queue.length) {
    const p = queue.shift();
    try {
      const text = fs.readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      rss += Number((text.match(/^Rss:\s+(\d+)/m) || [])[1] || 0);
      pss += Number((text.match(/^Pss:\s+(\d+)/m) || [])[1] || 0);
    } catch (e) { /* gone */ }
    queue.push(...children(p));
  }
  return { rss: rss / 1024, pss: pss / 1024 };
}

// Milliseconds from spawn to the window being on screen, and the memory 2 s after that.
async function startup(binary, args, title, env, findWindow) {
  const t0 = performance.now();
  const app = start(binary, args, env);
  await waitFor(() => findWindow(app.proc.pid), { every: 10, what: `${title} on screen` });
  const shown = performance.now() - t0;
  await sleep(2000);
  const mem = memory(app.proc.pid);
  app.stop();
  await app.exited;
  return { shown, ...mem };
}

async function appLatency() {
  const app = await drivenApp({ pages: 'probe' });
  try {
    return await app.session.executeAsync(`
      const done = arguments[0];
      (async () => {
        const samples = [];
        for (let i = 0; i < ${SAMPLES}; i++) {
          const t = performance.now();
          for (let j = 0; j < ${BATCH}; j++) await window.bridge.invoke('overlay_snapshot');
          samples.push((performance.now() - t) / ${BATCH});
        }
        done(samples);
      })();`);
  } finally {
    await app.stop();
  }
}

async function blankLatency(env) {
  const run = start(blank, ['--latency', String(SAMPLES), String(BATCH), '--app-policy'], env);
  await run.exited;
  return JSON.parse(run.out.stdout.trim().split('\n').pop());
}

function row(name, ours, floor, unit) {
  const ratio = floor > 0 ? (ours / floor).toFixed(2) : '-';
  const digits = unit === 'ms' ? (ours < 10 ? 3 : 1) : 1;
  console.log(`| ${name} | ${ours.toFixed(digits)} ${unit} | ${floor.toFixed(digits)} ${unit} | ${ratio} |`);
}

(async () => {
  const ours = [];
  const floor = [];
  // NORVANE_BEFORE=<another build's norvane>: that build too, in the same rounds, for a before/after.
  const before = process.env.NORVANE_BEFORE || '';
  const earlier = [];
  const norvane = async (binary = appBinary, into = ours) => {
    const user = userFolders();
    into.push(await startup(binary, [], 'Norvane', user.env, (pid) => onScreen('Norvane', pid)));
  };
  const bare = async () => {
    floor.push(await startup(blank, ['--app-policy'], 'Blank', userFolders().env, (pid) => onScreen('Blank', pid)));
  };
  // Alternating which goes first, so neither always follows the other's clean-up.
  for (let i = 0; i < runs; i++) {
    if (i % 2 === 0) { await norvane(); await bare(); } else { await bare(); await norvane(); }
    if (before) await norvane(before, earlier);
  }
  const latency = [];
  const blankLat = [];
  for (let i = 0; i < 2; i++) {
    latency.push(...await appLatency());
    blankLat.push(...await blankLatency(userFolders().env));
  }
  console.log(`Start-up: medians of ${runs} interleaved starts each; memory 2 s after the window showed.`);
  console.log(`Bridge: ${latency.length} samples each, one sample = mean of ${BATCH} calls in a row.`);
  console.log('| figure | Norvane | blank WebKitGTK window | ratio |');
  console.log('|---|---|---|---|');
  row('process start to window shown after the first frame', median(ours.map((r) => r.shown)), median(floor.map((r) => r.shown)), 'ms');
  row('sync command round trip, median', median(latency), median(blankLat), 'ms');
  row('sync command round trip, p99', quantile(latency, 0.99), quantile(blankLat, 0.99), 'ms');
  row('RSS 2 s after showing, app + web processes', median(ours.map((r) => r.rss)), median(floor.map((r) => r.rss)), 'MB');
  row('PSS 2 s after showing, app + web processes', median(ours.map((r) => r.pss)), median(floor.map((r) => r.pss)), 'MB');
  if (before) {
    row('before: process start to window shown', median(earlier.map((r) => r.shown)), median(floor.map((r) => r.shown)), 'ms');
    row('before: PSS 2 s after showing', median(earlier.map((r) => r.pss)), median(floor.map((r) => r.pss)), 'MB');
  }
  const spread = (list, key) => `${Math.min(...list.map((r) => r[key])).toFixed(0)}-${Math.max(...list.map((r) => r[key])).toFixed(0)}`;
  console.log(`spread: start ${spread(ours, 'shown')} ms vs ${spread(floor, 'shown')} ms; PSS ${spread(ours, 'pss')} MB vs ${spread(floor, 'pss')} MB`);
})().catch((e) => { console.error(e); process.exit(1); });
