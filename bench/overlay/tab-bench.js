'use strict';
// Tab down over the game -> the overlay mapped, under Xvfb with openbox: node
// bench/overlay/tab-bench.js [rounds=20] inside bench/overlay/run.sh. Prints the median and the
// spread beside a bare X client's, then what the app costs while the player plays.
const fs = require('node:fs');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { appBinary, userFolders, start, waitFor, asJava } = require('../../tests/e2e/lib/app');

const rounds = Number(process.argv[2] || 20);
const x = (tool, args) => {
  try { return execFileSync(tool, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }); } catch (e) { return null; }
};
const named = (title) => ((x('xdotool', ['search', '--name', `^${title}$`]) || '').split('\n').filter(Boolean).pop() || null);
const mapped = (id) => /IsViewable/.test(x('xwininfo', ['-id', id]) || '');

// The app and every process it started (its web processes), from /proc.
function tree(root) {
  const parents = new Map();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) { /* gone */ }
  }
  const found = [root];
  for (let i = 0; i < found.length; i += 1) {
    for (const [pid, parent] of parents) if (parent === found[i]) found.push(pid);
  }
  return found;
}

// CPU time (clock ticks) and wake-ups (context switches) of every thread of the tree, per thread.
function usage(pids) {
  let ticks = 0;
  const byThread = new Map();
  for (const pid of pids) {
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { continue; }
    for (const t of tasks) {
      try {
        const text = fs.readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
        const stat = text.slice(text.lastIndexOf(')') + 2).split(' '); // from the state on: utime is 11, stime 12
        ticks += Number(stat[11]) + Number(stat[12]);
        const status = fs.readFileSync(`/proc/${pid}/task/${t}/status`, 'utf8');
        let own = 0;
        for (const m of status.matchAll(/ctxt_switches:\s+(\d+)/g)) own += Number(m[1]);
        byThread.set(`${pid}/${t}`, { name: `${pid}:${status.match(/^Name:\s+(.*)$/m)[1]}`, wakes: own });
      } catch (e) { /* gone */ }
    }
  }
  return { ticks, byThread };
}

async function main() {
  const user = userFolders();
  const log = path.join(user.env.APPDATA, '.minecraft', 'logs', 'blclient', 'minecraft', 'latest.log');
  fs.mkdirSync(path.dirname(log), { recursive: true });
  fs.writeFileSync(log, '[19:59:00] [Client thread/INFO]: Setting user: Steve_Mc\n');
  fs.mkdirSync(user.data, { recursive: true });
  fs.writeFileSync(path.join(user.data, 'app.json'), JSON.stringify({ overlay: true }));
  const app = start(appBinary, [], user.env);
  const game = spawn(asJava('xev'), ['-name', 'Minecraft 1.8.9', '-geometry', '1000x700+140+100'], { stdio: 'ignore', detached: true });
  try {
    await waitFor(() => named('Norvane overlay'), { what: 'the overlay window' });
    // Norvane's main window shows at start and takes the focus: the game comes in front after it.
    await waitFor(() => { const main = named('Norvane'); return main && mapped(main); }, { what: 'the main window to show' });
    const id = await waitFor(() => named('Minecraft 1.8.9'), { what: 'the game window' });
    x('xdotool', ['windowactivate', '--sync', id]);
    fs.appendFileSync(log, '[20:00:00] [Client thread/INFO]: [CHAT] Alex_99 has joined (1/8)!\n');
    // Timed inside one process (build/bench/tab_latency): the key goes in through XTEST and the
    // map is seen as the overlay's MapNotify. The same program then times a bare X client that
    // maps a window on Tab from the same raw key events: the floor the app is compared with.
    const latency = path.join(process.env.NORVANE_BUILD || 'build', 'bench', 'tab_latency');
    const timed = (args) => {
      const line = execFileSync(latency, [String(rounds), ...args], { encoding: 'utf8' }).trim();
      return { line, median: Number(line.match(/median ([\d.]+)/)[1]) };
    };
    const ours = timed(['Norvane overlay']);
    const bare = timed([]);
    console.log(`Tab down -> overlay mapped, ${ours.line}`);
    console.log(`Tab down -> bare client's window mapped, ${bare.line}`);
    console.log(`the app's share over the bare client: ${(ours.median - bare.median).toFixed(2)} ms (median)`);
    x('xdotool', ['windowactivate', '--sync', id]);
    // While the player plays: the game in front, Norvane's main window minimised, Tab up, the
    // overlay on; the app's whole tree.
    const quiet = Number(process.env.NORVANE_BENCH_QUIET_SECONDS || 30);
    x('xdotool', ['windowminimize', '--sync', named('Norvane')]);
    x('xdotool', ['windowactivate', '--sync', id]);
    await new Promise((r) => setTimeout(r, 2000));
    const pids = tree(app.proc.pid);
    const before = usage(pids);
    const t2 = process.hrtime.bigint();
    await new Promise((r) => setTimeout(r, quiet * 1000));
    const seconds = Number(process.hrtime.bigint() - t2) / 1e9;
    const after = usage(pids);
    const hz = 100;
    // Per thread, for the threads there at both ends (the totals would count ended threads).
    const woken = [...after.byThread].filter(([key]) => before.byThread.has(key))
      .map(([key, t]) => [t.name, t.wakes - before.byThread.get(key).wakes]);
    console.log(`while playing (game in front, Tab up), ${pids.length} processes over ${seconds.toFixed(0)} s: ` +
      `${((after.ticks - before.ticks) / hz / seconds * 100).toFixed(2)} % of a core, ` +
      `${(woken.reduce((sum, [, n]) => sum + n, 0) / seconds).toFixed(1)} wake-ups a second`);
    const busiest = woken.sort((a, b) => b[1] - a[1]).slice(0, 6);
    console.log(`  most wake-ups a second: ${busiest.map(([name, n]) => `${name} ${(n / seconds).toFixed(1)}`).join(', ')}`);
  } finally {
    x('xdotool', ['keyup', 'Tab']);
    try { process.kill(-game.pid, 'SIGKILL'); } catch (e) { /* gone */ }
    app.stop();
  }
}

main().then(() => process.exit(0), (e) => { console.error(e); process.exit(1); });
