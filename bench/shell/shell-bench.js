'use strict';
// Start-up, bridge latency and memory of the app beside a bare WebKitGTK window (blank_window).
// Run through bench/shell/run.sh, which provides the X server; figures are printed, not judged.
const fs = require('node:fs');
const path = require('node:path');
const {
  appBinary, build, userFolders, start, findAppWindow, windowInfo, waitFor, sleep, x,
} = require('../../tests/e2e/lib/app');
const { drivenApp } = require('../../tests/e2e/lib/driven');

const runs = Number(process.argv[2] || 5);
const blank = path.join(build, 'bench', 'blank_window');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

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

function windowById(title, pid) {
  const found = x('xdotool', ['search', '--all', '--pid', String(pid), '--name', `^${title}$`]);
  if (!found) return null;
  for (const id of found.split('\n').filter(Boolean)) {
    const info = windowInfo(id);
    if (info && info.viewable) return info;
  }
  return null;
}

// Milliseconds from spawn to the window being on screen, and the memory 3 s later.
async function startup(binary, args, title, env, findWindow) {
  const t0 = performance.now();
  const app = start(binary, args, env);
  await waitFor(() => findWindow(app.proc.pid), { every: 10, what: `${title} on screen` });
  const shown = performance.now() - t0;
  await sleep(3000);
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
        const times = [];
        const start = performance.now();
        for (let i = 0; i < 1000; i++) {
          const t = performance.now();
          await window.bridge.invoke('overlay_snapshot');
          times.push(performance.now() - t);
        }
        times.sort((a, b) => a - b);
        done({ median: times[500], p99: times[990], mean: (performance.now() - start) / 1000 });
      })();`);
  } finally {
    await app.stop();
  }
}

async function blankLatency(env) {
  const run = start(blank, ['--latency'], env);
  await run.exited;
  return JSON.parse(run.out.stdout.trim().split('\n').pop());
}

function row(name, ours, floor, unit) {
  const ratio = floor > 0 ? (ours / floor).toFixed(2) : '-';
  console.log(`| ${name} | ${ours.toFixed(unit === 'ms' ? 2 : 1)} ${unit} | ${floor.toFixed(unit === 'ms' ? 2 : 1)} ${unit} | ${ratio} |`);
}

(async () => {
  const ours = [];
  const floor = [];
  for (let i = 0; i < runs; i++) {
    const user = userFolders();
    ours.push(await startup(appBinary, [], 'Norvane', user.env, () => {
      const id = findAppWindow('Norvane', user.home);
      const info = id && windowInfo(id);
      return info && info.viewable;
    }));
    floor.push(await startup(blank, [], 'Blank', userFolders().env, (pid) => windowById('Blank', pid)));
  }
  const latency = await appLatency();
  const blankLat = await blankLatency(userFolders().env);
  console.log(`Start-up over ${runs} runs each (medians), bridge latency over 1,000 calls.`);
  console.log('| figure | Norvane | blank WebKitGTK window | ratio |');
  console.log('|---|---|---|---|');
  row('process start to window shown after the first frame', median(ours.map((r) => r.shown)), median(floor.map((r) => r.shown)), 'ms');
  row('sync command round trip, median', latency.median, blankLat.median, 'ms');
  row('sync command round trip, p99', latency.p99, blankLat.p99, 'ms');
  // The page clock is coarse (whole milliseconds here), so the mean over the loop says more.
  row('sync command round trip, mean', latency.mean, blankLat.mean, 'ms');
  row('RSS after start, app + web processes', median(ours.map((r) => r.rss)), median(floor.map((r) => r.rss)), 'MB');
  row('PSS after start, app + web processes', median(ours.map((r) => r.pss)), median(floor.map((r) => r.pss)), 'MB');
})().catch((e) => { console.error(e); process.exit(1); });
