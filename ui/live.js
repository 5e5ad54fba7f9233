// Live lobby page: the lobby file the mod rewrites every second, drawn every 2 s while the page
// is shown, as the styled tab, the tab as a plain table, or the page's own table of the players.
//
// Provides: window.norvaneLive
//   drawLiveTable(tab)           a tab object as a plain table (an element)
//   drawOwnTable(lobby)          the page's own table from the lobby's players (an element)
//   refreshLive()                one Live lobby tick (a Promise)
//   mcText, stripCodes, argb, headSrc, renderMcTab   the tab's drawing (tab.js), for the tests
// Uses: norvane (main.js), norvaneTab (tab.js).
/* global norvane, norvaneTab */
(function () {
  'use strict';

  const LIVE_MS = 2000;
  const STALE_MS = 20000;
  const FKDR_SCALE = [[10, '#a00'], [5, '#f55'], [3, '#fa0'], [1.5, '#ff5'], [0.8, '#5f5']];

  const {
    MC_COLOURS, mcText, stripCodes, argb, headSrc, headImg, pooled, patchRows, nameColumn,
    renderMcTab, updateMcTab, el, isNum, list, str,
  } = norvaneTab;
  const tr = (key, vars) => norvane.tr(key, vars);

  // ---------- plain tables ----------

  function plainBed(bed) {
    const td = el('td', 'bed');
    if (bed === 'BED') { td.textContent = '\u2714'; td.style.color = '#5f5'; }
    else if (bed === 'NO_BED') { td.textContent = '\u2718'; td.style.color = '#f55'; }
    return td;
  }

  function headCell(uuid, nameCell) {
    const td = el('td', 'head');
    td.append(headImg(uuid, nameCell, 20, 'live-face'));
    return td;
  }

  function table(titles) {
    const t = el('table', 'live-table');
    const thead = el('thead');
    const row = el('tr');
    for (const h of titles) {
      const th = el('th', h.right ? 'right' : '');
      if (h.node) th.append(h.node);
      else th.textContent = h.text || '';
      // A heading without words (the faces' column) is a plain cell: an empty heading names nothing.
      if (th.textContent === '') {
        const td = el('td', th.className);
        td.append(...th.childNodes);
        row.append(td);
      } else {
        row.append(th);
      }
    }
    thead.append(row);
    t.append(thead, el('tbody'));
    return t;
  }

  function drawLiveTable(tab) {
    const t = tab && typeof tab === 'object' ? tab : {};
    const columns = list(t.columns).map((c) => (c && typeof c === 'object' ? c : {}));
    const beds = t.beds === true;
    const nameAt = nameColumn(columns);
    const titles = [{ text: '' }];
    columns.forEach((c, i) => {
      titles.push({ node: mcText(c.title), right: c.right === true });
      if (i === nameAt && beds) titles.push({ text: tr('liveBed') });
    });
    const out = table(titles);
    const body = out.tBodies[0];
    for (const raw of list(t.rows)) {
      const r = raw && typeof raw === 'object' ? raw : {};
      const cells = list(r.cells);
      const row = el('tr');
      if (r.self === true) row.classList.add('self');
      row.append(headCell(r.uuid, cells[nameAt]));
      columns.forEach((c, i) => {
        const td = el('td', c.right === true ? 'right' : '');
        td.append(mcText(cells[i]));
        row.append(td);
        if (i === nameAt && beds) row.append(plainBed(r.bed));
      });
      body.append(row);
    }
    return out;
  }

  function fkdrColour(v) {
    for (const [from, colour] of FKDR_SCALE) if (v >= from) return colour;
    return '#aaa';
  }

  function shownValue(v) {
    return v === undefined || v === null || v === '' ? '-' : String(v);
  }

  function sortKey(p) {
    if (isNum(p.fkdr)) return p.fkdr;
    if (isNum(p.elo)) return p.elo;
    return -Infinity;
  }

  function teamOf(p) {
    const team = typeof p.team === 'string' ? p.team.toLowerCase() : '';
    return Object.prototype.hasOwnProperty.call(MC_COLOURS, team) ? team : '';
  }

  function ownSorted(lobby) {
    const players = list(lobby.players).filter((p) => p && typeof p === 'object');
    return players.slice().sort((a, b) => {
      const ta = teamOf(a);
      const tb = teamOf(b);
      if (ta !== tb) {
        if (!ta) return 1;
        if (!tb) return -1;
        return ta < tb ? -1 : 1;
      }
      return sortKey(b) - sortKey(a) || 0;
    });
  }

  function ownRow(p, ranked) {
    const row = el('tr');
    if (p.self === true) row.classList.add('self');
    row.append(headCell(p.uuid, str(p.name)));
    const name = el('td', 'name', str(p.name));
    const team = teamOf(p);
    name.style.color = team ? MC_COLOURS[team] : '#FFFFFF';
    row.append(name);
    const value = (v, colour) => {
      const td = el('td', 'num', shownValue(v));
      if (colour) td.style.color = colour;
      row.append(td);
    };
    if (ranked) {
      value(p.rank);
      value(p.elo);
      value(p.wins);
      value(p.losses);
    } else {
      value(p.star);
      value(p.fkdr, isNum(p.fkdr) ? fkdrColour(p.fkdr) : '');
      value(p.wlr);
      value(p.ws);
      const bed = plainBed(p.bed);
      if (p.bed !== 'BED') bed.style.color = '#f55';
      row.append(bed);
    }
    const tag = el('td', 'tag', typeof p.tag === 'string' || isNum(p.tag) ? String(p.tag) : '');
    tag.style.color = '#fa0';
    row.append(tag);
    return row;
  }

  function ownShape(ranked) {
    return (document.documentElement.lang || '') + (ranked ? '\nranked' : '\n');
  }

  function drawOwnTable(lobby) {
    const ranked = lobby.ranked === true;
    const names = ranked
      ? ['', tr('livePlayer'), 'Rank', 'ELO', 'W', 'L', tr('liveTag')]
      : ['', tr('livePlayer'), '\u2605', 'FKDR', 'WLR', 'WS', tr('liveBed'), tr('liveTag')];
    const out = table(names.map((text) => ({ text })));
    out.classList.add('own');
    const body = out.tBodies[0];
    const sorted = ownSorted(lobby);
    for (const p of sorted) body.append(ownRow(p, ranked));
    out._own = { shape: ownShape(ranked), keys: sorted.map((p) => JSON.stringify(p)) };
    return out;
  }

  // Redraws a table drawn by drawOwnTable in place when only players changed; false otherwise.
  function updateOwnTable(out, lobby) {
    const last = out && out._own;
    const ranked = lobby.ranked === true;
    if (!last || last.shape !== ownShape(ranked)) return false;
    const sorted = ownSorted(lobby);
    const keys = sorted.map((p) => JSON.stringify(p));
    patchRows(out.tBodies[0], last.keys, keys, (i) => ownRow(sorted[i], ranked));
    last.keys = keys;
    return true;
  }

  // ---------- Live lobby ----------

  function lobbyOf(text) {
    if (typeof text !== 'string') return null;
    let v;
    try { v = JSON.parse(text); } catch (e) { return null; }
    return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
  }

  // What the last Live draw showed: the file is rewritten every second, mostly unchanged, and an
  // unchanged lobby keeps its table instead of being built again.
  let drawnLobby = null;

  function lobbyKey(lobby) {
    const rest = Object.assign({}, lobby);
    delete rest.at;
    return (document.documentElement.lang || '') + '\n' + JSON.stringify(rest);
  }

  function drawLobby(lobby) {
    const status = document.getElementById('live-status');
    const mc = document.getElementById('live-mc');
    const plain = document.getElementById('live-plain');
    if (!status || !mc || !plain) return;
    const players = lobby ? list(lobby.players) : [];
    const fresh = lobby && isNum(lobby.at) && Date.now() - lobby.at <= STALE_MS;
    const playing = fresh && players.length > 0;
    const key = playing ? lobbyKey(lobby) : null;
    if (key !== null && key === drawnLobby && !(mc.hidden && plain.hidden)) return;
    drawnLobby = key;
    pooled(() => drawTab(status, mc, plain, playing ? lobby : null));
  }

  // A lobby with players, or null for none.
  function drawTab(status, mc, plain, lobby) {
    // The line is a live region: rewrite it only when it changes, so it is not read out every tick.
    const say = (text) => { if (status.textContent !== text) status.textContent = text; };
    if (!lobby) {
      say(tr('liveWaiting'));
      mc.replaceChildren();
      plain.replaceChildren();
      mc.hidden = true;
      plain.hidden = true;
      return;
    }
    const mode = str(lobby.mode) || 'Bed Wars';
    say(mode + ' \u00b7 ' + list(lobby.players).length + ' ' + tr('livePlayers'));
    const tab = lobby.table && typeof lobby.table === 'object' ? lobby.table : null;
    if (tab && tab.style && typeof tab.style === 'object' && Array.isArray(tab.rows)) {
      if (mc.hidden || !updateMcTab(mc.firstChild, tab)) {
        // A tab wider than the page keeps where the player scrolled it, and the keyboard focus.
        const old = mc.querySelector('.mc-stage');
        const focused = !!old && old === document.activeElement;
        const scrolled = old ? old.scrollLeft : 0;
        const stage = renderMcTab(tab);
        mc.replaceChildren(stage);
        if (scrolled) stage.scrollLeft = scrolled;
        if (focused) stage.focus({ preventScroll: true });
      }
      mc.hidden = false;
      plain.replaceChildren();
      plain.hidden = true;
      return;
    }
    mc.replaceChildren();
    mc.hidden = true;
    const own = !(tab && Array.isArray(tab.columns) && Array.isArray(tab.rows));
    if (own && !plain.hidden && updateOwnTable(plain.firstChild, lobby)) return;
    plain.replaceChildren(own ? drawOwnTable(lobby) : drawLiveTable(tab));
    plain.hidden = false;
  }

  function refreshLive() {
    if (norvane.view !== 'live') return Promise.resolve();
    return norvane.invoke('live_lobby').then((t) => t, () => null).then((text) => drawLobby(lobbyOf(text)));
  }

  function wire() {
    const status = document.getElementById('live-status');
    if (status) status.textContent = tr('liveWaiting');
  }

  wire();

  norvane.onShow('live', (shown) => { if (shown) refreshLive(); });
  norvane.onStart(() => {
    setInterval(refreshLive, LIVE_MS);
    // A page restored at start shows its content without waiting for the first tick.
    refreshLive();
  });
  norvane.onLanguage(() => {
    const mc = document.getElementById('live-mc');
    const plain = document.getElementById('live-plain');
    const status = document.getElementById('live-status');
    if (mc && plain && status && mc.hidden && plain.hidden) status.textContent = tr('liveWaiting');
    else refreshLive();
  });

  window.norvaneLive = {
    mcText, stripCodes, argb, headSrc, renderMcTab, drawLiveTable, drawOwnTable, refreshLive,
  };
})();
