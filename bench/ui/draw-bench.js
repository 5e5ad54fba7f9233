'use strict';
// Time to draw the Live lobby (16 players) and the Games list (200 games) in the real page,
// in Debian's Chromium. Prints median, 95th percentile and worst time per case, in ms.
//
//   node bench/ui/draw-bench.js [rounds]
//
// Each round runs one page tick (the command through the page bridge, parsing, building the
// page) and waits until the next frame has been painted, so layout and paint are included.

const { openBenchPage } = require('./bench-page');
const { makeLobby, makeGames } = require('../../tests/ui/tab-fixtures');

const ROUNDS = Math.max(5, Number(process.argv[2]) || 30);

function stats(times) {
  const s = times.slice().sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { median: at(0.5), p95: at(0.95), worst: s[s.length - 1] };
}

async function main() {
  const answers = { live_lobby: null, local_games: null, ping: null };
  const answer = (name) => {
    if (name === 'live_lobby' && answers.live_lobby === 'fresh') return JSON.stringify({ ...answers.lobby, at: Date.now() });
    return answers[name];
  };
  const { browser, context, page, close } = await openBenchPage({ answer });
  try {
    // The page's own share: from the command's answer to the painted frame. The lobby and games
    // texts are answered inside the page, so the test bridge's transfer of the file text (timed
    // apart as the round trip, since the real app's bridge differs) is not counted as page work.
    await page.evaluate(() => {
      const n = window.norvane;
      const invoke = n.invoke;
      const inPage = (cmd) => {
        if (cmd === 'live_lobby' && window.__benchLobby) return Promise.resolve(JSON.stringify({ ...window.__benchLobby, at: Date.now() }));
        if (cmd === 'local_games' && typeof window.__benchGames === 'string') return Promise.resolve(window.__benchGames);
        return null;
      };
      n.invoke = (cmd, args) => (inPage(cmd) || invoke(cmd, args)).finally(() => { window.__answeredAt = performance.now(); });
    });
    const lobbyInPage = (lobby) => page.evaluate((l) => { window.__benchLobby = l; }, lobby);
    const gamesInPage = (text) => page.evaluate((t) => { window.__benchGames = t; }, text);
    // Main-thread CPU time of the page (thread ticks), which a busy machine barely moves.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    const cpu = async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
      return m.TaskDuration * 1000;
    };
    const timed = async (work) => {
      const c0 = await cpu();
      const out = await work();
      return [out, (await cpu()) - c0];
    };
    const tick = (fn, arg) => page.evaluate(async ([f, a]) => {
      const painted = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      await painted();
      const t0 = performance.now();
      window.__answeredAt = t0;
      if (f === 'live') await window.norvaneLive.refreshLive();
      else if (f === 'games') await window.norvaneGames.refreshGames(a);
      await painted();
      const t1 = performance.now();
      return [t1 - window.__answeredAt, t1 - t0];
    }, [fn, arg]);

    const results = [];
    const run = async (name, fn, arg, before) => {
      const draw = [];
      const total = [];
      const cpuTimes = [];
      for (let i = 0; i < ROUNDS; i++) {
        if (before) await before(i);
        const [[d, t], c] = await timed(() => tick(fn, arg));
        draw.push(d);
        total.push(t);
        cpuTimes.push(c);
      }
      results.push({ name, ...stats(draw), total: stats(total).median, cpu: stats(cpuTimes).median });
    };

    // The harness's own share of a tick (the evaluate call and the frame waits), no page work:
    // "page work" below is a case's page CPU less this.
    await run('empty tick (harness only)', 'none');

    // The bridge round trip alone, to read the draw figures against.
    const trip = [];
    const tripCpu = [];
    for (let i = 0; i < ROUNDS; i++) {
      const [t, c] = await timed(() => page.evaluate(async () => {
        const t0 = performance.now();
        await window.norvane.invoke('ping');
        return performance.now() - t0;
      }));
      trip.push(t);
      tripCpu.push(c);
    }
    results.push({ name: 'bridge round trip (no drawing)', ...stats(trip), total: stats(trip).median, cpu: stats(tripCpu).median });

    await page.evaluate(() => window.norvane.showView('live', false));
    await lobbyInPage(makeLobby(16));
    await run('live lobby, 16 players, styled tab', 'live');
    // A player's stats arrive: the file differs from the last draw, so the tab is built again.
    const changed = (styled) => (i) => {
      const lobby = makeLobby(16, { styled });
      if (lobby.table) lobby.table.rows[i % 16].cells[2] = '\u00a7a' + (i / 10).toFixed(2);
      lobby.players[i % 16].fkdr = i / 10;
      return lobbyInPage(lobby);
    };
    await run('live lobby, 16 players, styled tab, a row changes', 'live', undefined, changed(true));
    await lobbyInPage(makeLobby(16, { styled: false }));
    await run('live lobby, 16 players, own table', 'live');
    await run('live lobby, 16 players, own table, a row changes', 'live', undefined, changed(false));
    const rows = await page.$$eval('#live-plain tbody tr', (r) => r.length);
    if (rows !== 16) throw new Error(`the own table drew ${rows} rows`);

    await gamesInPage(JSON.stringify(makeGames(200)));
    await page.evaluate(() => window.norvane.showView('games', false));
    await run('games, 200 games, full rebuild', 'games', true);
    const games = await page.$$eval('#games-list details.game', (d) => d.length);
    if (games !== 200) throw new Error(`the games list drew ${games} entries`);
    await run('games, 200 games, unchanged file tick', 'games', false);

    const open = [];
    const openCpu = [];
    for (let i = 0; i < Math.min(ROUNDS, 60); i++) {
      const [t, c] = await timed(() => page.evaluate(async (n) => {
        const d = document.querySelectorAll('#games-list details.game')[n];
        const painted = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        await painted();
        const t0 = performance.now();
        d.open = true;
        await new Promise((r) => d.addEventListener('toggle', r, { once: true }));
        await painted();
        return performance.now() - t0;
      }, i));
      open.push(t);
      openCpu.push(c);
    }
    results.push({ name: 'games, first opening of a game (16-row tab)', ...stats(open), total: stats(open).median, cpu: stats(openCpu).median });
    // Ten entries stay open for the next cases.
    await page.evaluate(() => document.querySelectorAll('#games-list details.game').forEach((d, i) => { d.open = i < 10; }));
    await run('games, 200 games rebuilt with force, 10 open', 'games', true);
    // A new game at the top, as after each game: the unchanged entries are kept.
    const arrive = [];
    const arriveCpu = [];
    const sample = makeGames(201, { start: Date.UTC(2026, 10, 20, 18, 30, 0) });
    for (let i = 0; i < ROUNDS; i++) {
      await gamesInPage(JSON.stringify([{ ...sample[0], at: sample[0].at + i }, ...sample.slice(1)]));
      const [[d], c] = await timed(() => tick('games', false));
      arrive.push(d);
      arriveCpu.push(c);
    }
    results.push({ name: 'games, a new game arrives, 10 open', ...stats(arrive), total: stats(arrive).median, cpu: stats(arriveCpu).median });

    const width = Math.max(...results.map((r) => r.name.length));
    const load = require('node:os').loadavg()[0].toFixed(1);
    console.log(`Draw times in Chromium (${await browser.version()}), ${ROUNDS} rounds, ms; load average ${load} on ${require('node:os').cpus().length} cores`);
    console.log("draw: wall time from the command's answer to the painted frame (median, p95, worst);");
    console.log('with bridge: the whole tick, wall time (median); page CPU: main-thread CPU time of the whole tick (median),');
    console.log('the lobby and games texts answered inside the page, so it is the page work alone');
    const harness = results[0].cpu;
    console.log(`${'case'.padEnd(width)}  median     p95   worst  with bridge  page CPU  page work`);
    for (const r of results) {
      const cols = [r.median, r.p95, r.worst, r.total, r.cpu, Math.max(0, r.cpu - harness)].map((v) => v.toFixed(1).padStart(6));
      console.log(`${r.name.padEnd(width)}  ${cols[0]}  ${cols[1]}  ${cols[2]}  ${cols[3].padStart(11)}  ${cols[4].padStart(8)}  ${cols[5].padStart(9)}`);
    }
    console.log('One frame at 60 Hz is 16.7 ms; a stall a person notices starts near 100 ms.');
  } finally {
    await close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
