'use strict';
// Start-up and memory of app builds (or one build under different settings) beside the bare
// WebKitGTK window, interleaved round by round, under an X server (a window manager is started):
//   xvfb-run -a -s "-screen 0 1280x1024x24" node bench/shell/levers-bench.js ROUNDS NAME=BINARY[,VAR=VALUE...] ...
// The bare window runs twice a round: as it comes, and with compositing off
// (WEBKIT_DISABLE_COMPOSITING_MODE=1), the policy the app takes where there is no GPU.
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { build, userFolders, start, waitFor, sleep } = require('../../tests/e2e/lib/app');
const { onScreen } = require('./on-screen');

const rounds = Math.max(1, Number(process.argv[2]) || 8);
const blank = path.join(build, 'bench', 'blank_window');

function variant(spec) {
  const [name, rest] = spec.split(/=(.*)/s);
  const [binary, ...vars] = rest.split(',');
  return { name, binary: path.resolve(binary), title: 'Norvane', env: Object.fromEntries(vars.map((v) => v.split(/=(.*)/s))) };
}

const runs = [
  ...process.argv.slice(3).map(variant),
  { name: 'bare window', binary: blank, title: 'Blank', env: {} },
  { name: 'bare window, no compositing', binary: blank, title: 'Blank', env: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' } },
];

// Parent of every process, read once: the app's web processes are its children.
function processTree() {
  const parent = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) { /* gone */ }
  }
  return parent;
}

// Proportional and resident memory (MB) of a process with all it started.
function footprint(root) {
  const parent = processTree();
  const inTree = (pid) => { for (let p = pid; p > 1; p = parent.get(p)) if (p === root) return true; return false; };
  const sum = { pss: 0, rss: 0 };
  for (const pid of parent.keys()) {
    if (!inTree(pid)) continue;
    try {
      const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      sum.pss += Number((text.match(/^Pss:\s+(\d+)/m) || [])[1] || 0) / 1024;
      sum.rss += Number((text.match(/^Rss:\s+(\d+)/m) || [])[1] || 0) / 1024;
    } catch (e) { /* gone */ }
  }
  return sum;
}

// Milliseconds from spawn until the window is on screen, and the memory 2 s later.
async function once(run) {
  const user = userFolders();
  const t0 = performance.now();
  const env = { ...user.env, ...run.env };
  // LEVERS_GPU_PATH=1: WebKit picks its renderer as on a player's machine (the tests' software
  // setting WEBKIT_DISABLE_DMABUF_RENDERER removed). VAR= in a build's settings removes VAR.
  if (process.env.LEVERS_GPU_PATH) delete env.WEBKIT_DISABLE_DMABUF_RENDERER;
  for (const [name, value] of Object.entries(run.env)) if (value === '') delete env[name];
  const app = start(run.binary, [], env);
  try {
    await waitFor(() => onScreen(run.title, app.proc.pid), { every: 10, what: `${run.name} on screen` });
    const shown = performance.now() - t0;
    await sleep(2000);
    return { shown, ...footprint(app.proc.pid) };
  } finally {
    app.stop();
    await app.exited;
    fs.rmSync(user.home, { recursive: true, force: true });
  }
}

const median = (list) => { const s = [...list].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

(async () => {
  const wm = spawn('openbox', [], { stdio: 'ignore' });
  wm.on('error', () => { /* none: windows map without one */ });
  await sleep(1000);
  const results = runs.map(() => []);
  for (let round = 0; round < rounds; round++) {
    // A different one goes first each round, so none always follows another's clean-up.
    for (let k = 0; k < runs.length; k++) {
      const i = (k + round) % runs.length;
      results[i].push(await once(runs[i]));
    }
  }
  const figure = (i, key) => median(results[i].map((r) => r[key]));
  const bare = runs.length - 2;
  const flat = runs.length - 1;
  console.log(`Medians of ${rounds} interleaved rounds; memory 2 s after the window showed. Ratios: to the bare window / to the bare window without compositing.`);
  console.log('| build | start | start ratio | PSS | PSS ratio | RSS |');
  console.log('|---|---|---|---|---|---|');
  runs.forEach((run, i) => {
    const ratio = (key) => `${(figure(i, key) / figure(bare, key)).toFixed(2)} / ${(figure(i, key) / figure(flat, key)).toFixed(2)}`;
    console.log(`| ${run.name} | ${figure(i, 'shown').toFixed(0)} ms | ${ratio('shown')} | ${figure(i, 'pss').toFixed(1)} MB | ${ratio('pss')} | ${figure(i, 'rss').toFixed(1)} MB |`);
  });
  wm.kill();
  if (process.env.LEVERS_RAW) fs.writeFileSync(process.env.LEVERS_RAW, JSON.stringify({ runs, results }, null, 1));
})().catch((e) => { console.error(e); process.exit(1); });
