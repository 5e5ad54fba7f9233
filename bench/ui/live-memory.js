'use strict';
// Memory of the Live lobby page over time, in Debian's Chromium: the lobby file is rewritten
// every second (new numbers, players coming and going) and the page redraws on its own 2 s timer
// for the whole run. Prints, at start (after a 30 s warm-up) and at the end, the page's collected
// JS heap, DOM nodes, event listeners, documents and the resident memory of the renderer
// processes (all of them, shared pages counted),
// with each end figure as a ratio of the start one.
//
//   node bench/ui/live-memory.js [minutes=10] [styled|own]

const fs = require('node:fs');
const { openBenchPage } = require('./bench-page');
const { makeLobby, startAvatarServer } = require('../../tests/ui/tab-fixtures');

const MINUTES = Math.max(0.5, Number(process.argv[2]) || 10);
const STYLED = process.argv[3] !== 'own';
const WARM_UP_MS = 30000;
const SAMPLE_MS = 60000;

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Resident memory of the renderer processes started under this one (kB), from /proc.
function rendererRssKb(rootPid) {
  const kids = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push(Number(d));
    } catch (e) { /* gone meanwhile */ }
  }
  let total = 0;
  const walk = (pid) => {
    for (const kid of kids.get(pid) || []) {
      try {
        const cmd = fs.readFileSync(`/proc/${kid}/cmdline`, 'utf8');
        if (cmd.includes('--type=renderer')) {
          const m = /VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${kid}/status`, 'utf8'));
          if (m) total += Number(m[1]);
        }
      } catch (e) { /* gone meanwhile */ }
      walk(kid);
    }
  };
  walk(rootPid);
  return total;
}

async function main() {
  const avatars = await startAvatarServer();
  // The file as the mod rewrites it: a new text every second.
  let second = -1;
  let text = null;
  const lobbyText = () => {
    const now = Math.floor(Date.now() / 1000);
    if (now !== second) {
      second = now;
      const lobby = makeLobby(12 + (now % 5), { styled: STYLED });
      lobby.players.forEach((p, k) => { p.fkdr = ((now + k) % 60) / 7; p.ws = now % 11; });
      if (lobby.table) lobby.table.rows.forEach((r, k) => { r.cells[2] = '\u00a7a' + ((now + k) % 97); });
      text = JSON.stringify({ ...lobby, at: Date.now() });
    }
    return text;
  };
  let calls = 0;
  const answer = (name) => {
    if (name !== 'live_lobby') return undefined;
    calls += 1;
    return lobbyText();
  };
  const { context, page, close } = await openBenchPage({ answer, avatarOrigin: avatars.origin, storage: { 'norvane.view': 'live' } });
  try {
    await page.evaluate(() => window.norvane.showView('live', false));

    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const sample = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const m = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((x) => [x.name, x.value]));
      return {
        heapKb: Math.round(m.JSHeapUsedSize / 1024), nodes: m.Nodes, listeners: m.JSEventListeners,
        documents: m.Documents, rendererKb: rendererRssKb(process.pid), redraws: calls,
      };
    };

    await sleep(WARM_UP_MS);
    const start = await sample();
    const samples = [[0, start]];
    const runMs = MINUTES * 60000;
    const t0 = Date.now();
    while (Date.now() - t0 < runMs) {
      await sleep(Math.min(SAMPLE_MS, runMs - (Date.now() - t0)));
      const s = await sample();
      samples.push([(Date.now() - t0) / 60000, s]);
      process.stderr.write(`${((Date.now() - t0) / 60000).toFixed(1)} min: ${JSON.stringify(s)}\n`);
    }
    const end = samples[samples.length - 1][1];
    const drawn = await page.$$eval('#live-mc .mc-row, #live-plain tbody tr', (r) => r.length);
    if (drawn < 12) throw new Error(`the lobby drew ${drawn} rows`);

    console.log(`Live lobby page, ${STYLED ? 'styled tab' : 'own table'}, ${MINUTES} min, lobby rewritten every second, ${end.redraws - start.redraws} redraws`);
    console.log('figure                 start       end   end/start');
    for (const [name, key] of [['JS heap (kB)', 'heapKb'], ['DOM nodes', 'nodes'], ['event listeners', 'listeners'], ['documents', 'documents'], ['renderer RSS (kB)', 'rendererKb']]) {
      const a = start[key];
      const b = end[key];
      console.log(`${name.padEnd(20)} ${String(a).padStart(8)} ${String(b).padStart(9)} ${(a ? b / a : 0).toFixed(3).padStart(10)}`);
    }
    console.log('per-minute samples (min: heap kB / nodes / renderer kB):');
    console.log(samples.map(([t, s]) => `${t.toFixed(1)}: ${s.heapKb} / ${s.nodes} / ${s.rendererKb}`).join('\n'));
  } finally {
    await close();
    await avatars.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
