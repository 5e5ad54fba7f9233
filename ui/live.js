// Live lobby and Games pages: the in-game tab drawn the way the mod draws it, from the
// lobby and games files the mod writes. Everything from those files goes in as text.
//
// window.norvaneLive (used by the pages' tests and the draw benchmark)
//   mcText(text, shadow, base)   coloured pieces of a text with colour codes (a fragment)
//   stripCodes(text)             the text without its codes
//   argb(n)                      a 32-bit ARGB number as a CSS rgba() colour
//   headSrc(uuid, nameCell, px)  address of a player's head image
//   renderMcTab(tab)             the styled tab on its stage (an element)
//   drawLiveTable(tab)           a tab object as a plain table (an element)
//   drawOwnTable(lobby)          the page's own table from the lobby's players (an element)
//   gameBody(game)               a game's detail (an element)
//   refreshLive()                one Live lobby tick (a Promise)
//   refreshGames(force)          one Games tick (a Promise)
(function () {
  'use strict';

  const LIVE_MS = 2000;
  const GAMES_MS = 5000;
  const NAV_DELAY_MS = 50;
  const STALE_MS = 20000;
  // Where faces come from; the shell may name another origin in <meta name="norvane-avatar">.
  const AVATAR_ORIGIN = 'https://mc-heads.net';

  const MC_COLOURS = Object.freeze({
    0: '#000000', 1: '#0000AA', 2: '#00AA00', 3: '#00AAAA', 4: '#AA0000', 5: '#AA00AA',
    6: '#FFAA00', 7: '#AAAAAA', 8: '#555555', 9: '#5555FF', a: '#55FF55', b: '#55FFFF',
    c: '#FF5555', d: '#FF55FF', e: '#FFFF55', f: '#FFFFFF',
  });

  const FKDR_SCALE = [[10, '#a00'], [5, '#f55'], [3, '#fa0'], [1.5, '#ff5'], [0.8, '#5f5']];

  function tr(key, vars) {
    return window.norvane ? window.norvane.tr(key, vars) : String(key);
  }

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  function isNum(v) { return typeof v === 'number' && Number.isFinite(v); }
  function list(v) { return Array.isArray(v) ? v : []; }
  function str(v) { return typeof v === 'string' ? v : ''; }

  function shown(view) {
    const s = document.querySelector('#pages > section[data-view="' + view + '"]');
    return !!s && !s.hidden;
  }

  // ---------- coloured text ----------

  function rgbOf(hex) {
    let h = String(hex).replace('#', '');
    if (h.length === 3) h = h.split('').map((c) => c + c).join('');
    const n = parseInt(h, 16);
    return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
  }

  // Minecraft darkens each channel to a quarter for the drop shadow.
  function shadowOf(colour) {
    const [r, g, b] = rgbOf(colour || '#ffffff');
    return 'rgb(' + (r >> 2) + ', ' + (g >> 2) + ', ' + (b >> 2) + ')';
  }

  function mcText(text, shadow, base) {
    const out = document.createDocumentFragment();
    const chars = Array.from(text === undefined || text === null ? '' : String(text));
    const start = base || null;
    let colour = start;
    let bold = false;
    let italic = false;
    let piece = '';
    const flush = () => {
      if (piece === '') return;
      const span = document.createElement('span');
      span.textContent = piece;
      if (colour) span.style.color = colour;
      if (bold) span.style.fontWeight = '700';
      if (italic) span.style.fontStyle = 'italic';
      if (shadow) span.style.textShadow = '2px 2px 0 ' + shadowOf(colour);
      out.append(span);
      piece = '';
    };
    for (let i = 0; i < chars.length; i++) {
      if (chars[i] !== '\u00a7') { piece += chars[i]; continue; }
      // A code is the sign and one character; the game shows neither, known or not.
      const code = (chars[i + 1] || '').toLowerCase();
      i++;
      if (Object.prototype.hasOwnProperty.call(MC_COLOURS, code)) {
        flush(); colour = MC_COLOURS[code]; bold = false; italic = false;
      } else if (code === 'l') {
        flush(); bold = true;
      } else if (code === 'o') {
        flush(); italic = true;
      } else if (code === 'r') {
        flush(); colour = start; bold = false; italic = false;
      }
    }
    flush();
    return out;
  }

  function stripCodes(text) {
    return String(text === undefined || text === null ? '' : text).replace(/\u00a7[\s\S]?/gu, '');
  }

  function argb(n) {
    const v = Number(n) >>> 0; // the mod writes Java ints, so opaque colours arrive negative
    const a = ((v >>> 24) & 255) / 255;
    return 'rgba(' + ((v >>> 16) & 255) + ', ' + ((v >>> 8) & 255) + ', ' + (v & 255) + ', ' + a.toFixed(3) + ')';
  }

  function rgbHex(n) {
    return '#' + ((Number(n) >>> 0) & 0xffffff).toString(16).padStart(6, '0');
  }

  // ---------- heads ----------

  function avatarOrigin() {
    const meta = document.querySelector('meta[name="norvane-avatar"]');
    const v = meta ? meta.getAttribute('content') : '';
    return v && /^https?:\/\/[^/?#\s]+$/.test(v) ? v : AVATAR_ORIGIN;
  }

  function headSrc(uuid, nameCell, size) {
    const id = typeof uuid === 'string' ? uuid.replace(/-/g, '') : '';
    let who;
    // Nicked players carry made-up UUIDs of another version; only real accounts are version 4.
    if (/^[0-9a-fA-F]{32}$/.test(id) && id[12] === '4') {
      who = id;
    } else {
      const words = stripCodes(nameCell).replace(/\[[^\]]*\]/g, ' ').split(/\s+/).filter(Boolean);
      who = encodeURIComponent(words.length ? words[words.length - 1] : 'MHF_Steve');
    }
    return avatarOrigin() + '/avatar/' + who + '/' + size;
  }

  // Heads of the last Live draw, reused by the next one so the faces do not blink every tick.
  let headPool = new Map();
  let nextPool = null;

  function headImg(uuid, nameCell, size, cls) {
    const src = headSrc(uuid, nameCell, size);
    // Only a Live draw takes from the pool: a game's detail must not pull faces out of the lobby.
    const spare = nextPool ? headPool.get(src) : null;
    let img = spare && spare.length ? spare.pop() : null;
    if (!img) {
      img = el('img', cls);
      img.alt = '';
      img.width = size;
      img.height = size;
      img.decoding = 'async';
      img.referrerPolicy = 'no-referrer';
      img.draggable = false;
      // A face that cannot be loaded leaves its box empty; nothing is retried.
      img.addEventListener('error', () => img.classList.add('broken'), { once: true });
      img.src = src;
      img.dataset.face = src;
    }
    poolFace(img, src);
    return img;
  }

  function poolFace(img, src) {
    if (!nextPool) return;
    if (!nextPool.has(src)) nextPool.set(src, []);
    nextPool.get(src).push(img);
  }

  function keepFace(img) {
    const src = img.dataset.face;
    const spare = headPool.get(src);
    const at = spare ? spare.indexOf(img) : -1;
    if (at >= 0) spare.splice(at, 1);
    poolFace(img, src);
  }

  // Rows whose data did not change keep their elements (and faces); only the others are built.
  function patchRows(body, oldKeys, keys, build) {
    const rows = Array.from(body.rows);
    const kept = keys.map((key, i) => !!rows[i] && oldKeys[i] === key);
    // Faces of kept rows stay where they are, never handed to a rebuilt row.
    kept.forEach((k, i) => { if (k) rows[i].querySelectorAll('img[data-face]').forEach(keepFace); });
    keys.forEach((key, i) => {
      if (kept[i]) return;
      const row = build(i);
      if (rows[i]) rows[i].replaceWith(row);
      else body.append(row);
    });
    for (let i = keys.length; i < rows.length; i++) rows[i].remove();
  }

  // ---------- styled tab ----------

  function mcLine(text, shadow) {
    const line = el('div', 'mc-line');
    line.append(mcText(text, shadow));
    return line;
  }

  function bedMark(bed, shadow) {
    const box = el('span', 'mc-bed');
    if (bed === 'BED') box.append(mcText('\u00a7a\u2714', shadow));
    else if (bed === 'NO_BED') box.append(mcText('\u00a7c\u2718', shadow));
    return box;
  }

  function nameColumn(columns) {
    const i = columns.findIndex((c) => c && c.key === 'NAME');
    return i >= 0 ? i : 0;
  }

  function mcRow(r, index, ctx) {
    const { columns, nameAt, beds, bedsBefore, shadow, heads, symbols, style } = ctx;
    const tr = el('tr', 'mc-row');
    if (r.spectator === true) tr.classList.add('spectator');
    if (isNum(r.band)) {
      tr.style.backgroundColor = argb(r.band);
      tr.classList.add('band');
    } else if (style.stripes === true && index % 2 === 1) {
      tr.classList.add('stripe');
    }
    const cells = list(r.cells);
    columns.forEach((c, i) => {
      const td = el('td', c.right === true ? 'right' : '');
      if (i === nameAt) {
        td.classList.add('mc-name');
        const box = el('div', 'mc-namebox');
        if (beds && bedsBefore) box.append(bedMark(r.bed, shadow));
        if (symbols > 0) {
          const deco = el('span', 'mc-deco');
          deco.style.minWidth = (symbols + 1) + 'ch';
          deco.append(mcText(r.deco, shadow));
          box.append(deco);
        }
        if (heads) box.append(headImg(r.uuid, cells[i], 16, 'mc-face'));
        const name = el('span', 'mc-nametext');
        name.append(mcText(cells[i], shadow));
        box.append(name);
        if (beds && !bedsBefore) {
          const mark = bedMark(r.bed, shadow);
          mark.classList.add('after');
          box.append(mark);
        }
        td.append(box);
      } else if (r.spectator !== true) {
        td.append(mcText(cells[i], shadow));
      }
      tr.append(td);
    });
    return tr;
  }

  // Everything of a styled tab but its rows: while it stays the same, a draw only swaps rows.
  function tabShape(tab, symbols) {
    const rest = Object.assign({}, tab);
    delete rest.rows;
    return (document.documentElement.lang || '') + '\n' + symbols + '\n' + JSON.stringify(rest);
  }

  function rowKeys(rows, stripes) {
    return rows.map((r, i) => (stripes ? i % 2 : 0) + JSON.stringify(r));
  }

  function tabParts(tab) {
    const t = tab && typeof tab === 'object' ? tab : {};
    const style = t.style && typeof t.style === 'object' ? t.style : {};
    const columns = list(t.columns).map((c) => (c && typeof c === 'object' ? c : {}));
    const rows = list(t.rows).map((r) => (r && typeof r === 'object' ? r : {}));
    let symbols = 0;
    for (const r of rows) symbols = Math.max(symbols, Array.from(stripCodes(r.deco)).length);
    const ctx = {
      columns, nameAt: nameColumn(columns), beds: t.beds === true, bedsBefore: style.bedsBefore === true,
      shadow: style.shadow !== false, heads: style.heads !== false, symbols, style,
    };
    return { t, style, rows, ctx, shape: tabShape(t, symbols), keys: rowKeys(rows, style.stripes === true) };
  }

  // Redraws a styled tab drawn by renderMcTab in place when only rows changed; false otherwise.
  function updateMcTab(stage, tab) {
    const last = stage && stage._tab;
    if (!last) return false;
    const next = tabParts(tab);
    if (next.shape !== last.shape) return false;
    patchRows(last.body, last.keys, next.keys, (i) => mcRow(next.rows[i], i, next.ctx));
    last.keys = next.keys;
    return true;
  }

  function renderMcTab(tab) {
    const parts = tabParts(tab);
    const { t, style, rows, ctx } = parts;
    const { shadow, beds, bedsBefore, columns, nameAt } = ctx;

    const stage = el('div', 'mc-stage');
    // Keyboard users scroll a tab wider than the page with the arrow keys.
    stage.tabIndex = 0;
    const panel = el('div', 'mc-panel');
    if (isNum(style.bg)) panel.style.backgroundColor = argb(style.bg);
    panel.style.borderRadius = (isNum(style.radius) ? 2 * style.radius : 0) + 'px';
    for (const line of list(t.top)) panel.append(mcLine(line, shadow));

    const table = el('table', 'mc-table');
    const headColour = isNum(style.header) ? rgbHex(style.header) : '#aaa';
    const bedTitle = typeof style.bedTitle === 'string' ? style.bedTitle : 'Bed';
    const head = el('tr', 'mc-head');
    columns.forEach((c, i) => {
      const th = el('th', c.right === true ? 'right' : '');
      if (i === nameAt && beds) {
        const box = el('div', 'mc-namehead');
        if (bedsBefore) {
          box.append(mcText(bedTitle + ' ', shadow, headColour));
          box.append(mcText(c.title, shadow, headColour));
        } else {
          const title = el('span');
          title.append(mcText(c.title, shadow, headColour));
          const bed = el('span', 'mc-bedtitle');
          bed.append(mcText(bedTitle, shadow, headColour));
          box.append(title, bed);
        }
        th.append(box);
      } else {
        th.append(mcText(c.title, shadow, headColour));
      }
      head.append(th);
    });
    const thead = el('thead');
    thead.append(head);
    table.append(thead);

    const body = el('tbody');
    rows.forEach((r, index) => body.append(mcRow(r, index, ctx)));
    table.append(body);
    panel.append(table);
    for (const line of list(t.bottom)) panel.append(mcLine(line, shadow));
    if (!shadow) panel.classList.add('flat');
    stage.append(panel);
    stage._tab = { shape: parts.shape, keys: parts.keys, body };
    return stage;
  }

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
    const key = fresh && players.length > 0 ? lobbyKey(lobby) : null;
    if (key !== null && key === drawnLobby && !(mc.hidden && plain.hidden)) return;
    drawnLobby = key;
    nextPool = new Map();
    try {
      // The line is a live region: rewrite it only when it changes, so it is not read out every tick.
      const say = (text) => { if (status.textContent !== text) status.textContent = text; };
      if (!fresh || players.length === 0) {
        say(tr('liveWaiting'));
        mc.replaceChildren();
        plain.replaceChildren();
        mc.hidden = true;
        plain.hidden = true;
        return;
      }
      const mode = str(lobby.mode) || 'Bed Wars';
      say(mode + ' \u00b7 ' + players.length + ' ' + tr('livePlayers'));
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
    } finally {
      headPool = nextPool;
      nextPool = null;
    }
  }

  function refreshLive() {
    if (!shown('live')) return Promise.resolve();
    const ask = window.norvane ? window.norvane.invoke('live_lobby') : Promise.reject();
    return ask.then((t) => t, () => null).then((text) => drawLobby(lobbyOf(text)));
  }

  // ---------- Games ----------

  const games = { filter: 'all', last: null };

  function clock(seconds) {
    const s = isNum(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
    return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
  }

  function count(v) { return isNum(v) ? v : 0; }

  // One formatter per language: making one is far dearer than using it, and the list has hundreds.
  const formatters = new Map();
  function when(at) {
    const lang = document.documentElement.lang || 'en';
    let f = formatters.get(lang);
    if (!f) {
      try {
        f = new Intl.DateTimeFormat(lang, { dateStyle: 'medium', timeStyle: 'short' });
      } catch (e) {
        f = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' });
      }
      formatters.set(lang, f);
    }
    const date = new Date(at);
    // A time past what a date can hold would make the formatter throw and take the whole list with it.
    return Number.isNaN(date.getTime()) ? '' : f.format(date);
  }

  function summary(g) {
    const s = el('summary', 'game-summary');
    const won = g.won === true;
    const badge = el('span', 'game-result ' + (won ? 'win' : 'loss'), tr(won ? 'gamesWin' : 'gamesLoss'));
    const map = str(g.map);
    const mode = str(g.mode);
    const text = el('span', 'game-text');
    text.append(el('span', 'game-title', map || mode || 'Bed Wars'));
    const sub = [];
    if (map && mode) sub.push(mode);
    if (isNum(g.role) || (typeof g.role === 'string' && g.role !== '')) sub.push(tr('gamesRole', { n: g.role }));
    sub.push(clock(g.length));
    text.append(el('span', 'game-sub', sub.join(' \u00b7 ')));
    const nums = el('span', 'game-nums', count(g.kills) + ' K \u00b7 ' + count(g.finals) + ' F \u00b7 ' + count(g.beds) + ' B');
    s.append(badge, text, nums);
    const elo = g.ranked && typeof g.ranked === 'object' ? g.ranked.elo : undefined;
    if (isNum(elo)) {
      const e = el('span', 'game-elo ' + (elo >= 0 ? 'up' : 'down'), (elo > 0 ? '+' : '') + elo + ' ELO');
      s.append(e);
    }
    const end = isNum(g.at) ? when(g.at) : '';
    if (end) s.append(el('span', 'game-when', end));
    const chevron = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    chevron.setAttribute('viewBox', '0 0 256 256');
    chevron.setAttribute('class', 'icon game-chevron');
    chevron.setAttribute('aria-hidden', 'true');
    const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
    path.setAttribute('d', 'M96 56l72 72-72 72');
    chevron.append(path);
    s.append(chevron);
    return s;
  }

  function momentLine(at, label, extra) {
    const line = el('div', 'game-moment');
    line.append(el('span', 'game-time', at === undefined || at === null ? '' : String(at)));
    line.append(el('span', 'game-label', (label === undefined || label === null ? '' : String(label)) + (extra || '')));
    return line;
  }

  function section(key) {
    const box = el('div', 'game-part');
    box.append(el('h2', 'game-part-title', tr(key)));
    return box;
  }

  function copyReplay(command, chip) {
    window.norvane.copyText(command).then((ok) => {
      if (!ok) return;
      chip.classList.add('copied');
      setTimeout(() => chip.classList.remove('copied'), 900);
      window.norvane.toast(tr('gamesCopied'), '');
    });
  }

  function gameBody(game) {
    const g = game && typeof game === 'object' ? game : {};
    const body = el('div', 'game-body');
    const tab = g.table && typeof g.table === 'object' ? g.table : null;
    if (tab && list(tab.rows).length > 0) body.append(renderMcTab(tab));
    const moments = list(g.moments).filter((m) => m && typeof m === 'object');
    if (moments.length) {
      const part = section('gamesMoments');
      for (const m of moments) part.append(momentLine(m.at, m.label));
      body.append(part);
    }
    const marks = list(g.bookmarks).filter((m) => m && typeof m === 'object');
    if (marks.length) {
      const part = section('gamesBookmarks');
      for (const m of marks) {
        const near = list(m.near).filter((n) => typeof n === 'string' && n !== '');
        part.append(momentLine(m.at, m.label, near.length ? ' \u00b7 ' + near.join(', ') : ''));
      }
      body.append(part);
    }
    if (typeof g.replay === 'string' && g.replay !== '') {
      const part = section('gamesReplay');
      const row = el('div', 'game-replay');
      const code = el('code', 'game-command', g.replay);
      code.title = g.replay;
      const chip = el('button', 'copy-chip', tr('gamesCopy'));
      chip.type = 'button';
      chip.addEventListener('click', () => copyReplay(g.replay, chip));
      row.append(code, chip);
      part.append(row);
      body.append(part);
    }
    return body;
  }

  function entry(g, open) {
    const d = el('details', 'game');
    d.dataset.at = String(g.at);
    d.append(summary(g));
    const build = () => {
      if (d.open && !d._built) {
        d._built = true;
        d.append(gameBody(g));
      }
    };
    d.addEventListener('toggle', build);
    if (open) {
      d.open = true;
      build();
    }
    return d;
  }

  function keep(g) {
    if (games.filter === 'ranked') return g.server === 'ranked';
    if (games.filter === 'hypixel') return g.server !== 'ranked';
    return true;
  }

  // Entries of the last draw by game time, with the game's text: a game that did not change
  // keeps its entry (open state, built detail) when another game arrives.
  let built = new Map();

  function drawGames(text, force) {
    const box = document.getElementById('games-list');
    if (!box) return;
    let all;
    try { all = JSON.parse(text); } catch (e) { all = []; }
    if (!Array.isArray(all)) all = [];
    const left = all.filter((g) => g && typeof g === 'object' && !Array.isArray(g) && keep(g));
    if (left.length === 0) {
      built = new Map();
      box.replaceChildren(el('div', 'games-empty', tr('gamesEmpty')));
      return;
    }
    const open = new Set(Array.from(box.querySelectorAll('details.game[open]'), (d) => d.dataset.at));
    // A forced redraw (language, filter) builds every entry anew.
    const before = force ? new Map() : built;
    const next = new Map();
    const wanted = [];
    for (const g of left) {
      const key = String(g.at);
      const json = JSON.stringify(g);
      const old = before.get(key);
      let d;
      if (old && old.json === json && !next.has(key)) d = old.el;
      else d = entry(g, open.has(key));
      if (!next.has(key)) next.set(key, { json, el: d });
      wanted.push(d);
    }
    built = next;
    // Nothing kept (a forced redraw): one swap of the whole list.
    if (before.size === 0) {
      box.replaceChildren(...wanted);
      return;
    }
    // Gone entries leave first, so one that vanished cannot make every entry after it move.
    const keepSet = new Set(wanted);
    for (const child of Array.from(box.children)) if (!keepSet.has(child)) child.remove();
    // Entries already in place stay attached: a new game at the top moves nothing else.
    let cursor = box.firstChild;
    for (const d of wanted) {
      if (cursor === d) { cursor = cursor.nextSibling; continue; }
      box.insertBefore(d, cursor);
    }
    while (cursor) {
      const gone = cursor;
      cursor = cursor.nextSibling;
      gone.remove();
    }
  }

  function refreshGames(force) {
    if (!shown('games')) return Promise.resolve();
    const ask = window.norvane ? window.norvane.invoke('local_games') : Promise.reject();
    return ask.then((t) => t, () => null).then((t) => {
      const text = typeof t === 'string' ? t : '[]';
      if (!force && text === games.last) return;
      games.last = text;
      drawGames(text, force);
    });
  }

  function pressFilter(name) {
    document.querySelectorAll('[data-filter]').forEach((b) => {
      b.setAttribute('aria-pressed', b.getAttribute('data-filter') === name ? 'true' : 'false');
    });
    games.filter = name;
  }

  // ---------- wiring ----------

  function wire() {
    document.querySelectorAll('[data-filter]').forEach((b) => {
      b.addEventListener('click', () => {
        pressFilter(b.getAttribute('data-filter'));
        refreshGames(true);
      });
    });
    const liveNav = document.querySelector('[data-nav="live"]');
    if (liveNav) liveNav.addEventListener('click', () => setTimeout(refreshLive, NAV_DELAY_MS));
    const gamesNav = document.querySelector('[data-nav="games"]');
    if (gamesNav) gamesNav.addEventListener('click', () => setTimeout(() => refreshGames(true), NAV_DELAY_MS));
    const status = document.getElementById('live-status');
    if (status) status.textContent = tr('liveWaiting');
  }

  wire();

  if (window.norvane) {
    window.norvane.onStart(() => {
      setInterval(refreshLive, LIVE_MS);
      setInterval(() => refreshGames(false), GAMES_MS);
      // A page restored at start shows its content without waiting for the first tick.
      refreshLive();
    });
    window.norvane.onLanguage(() => {
      refreshGames(true);
      const mc = document.getElementById('live-mc');
      const plain = document.getElementById('live-plain');
      const status = document.getElementById('live-status');
      if (mc && plain && status && mc.hidden && plain.hidden) status.textContent = tr('liveWaiting');
      else refreshLive();
    });
  }

  window.norvaneLive = {
    mcText, stripCodes, argb, headSrc, renderMcTab, drawLiveTable, drawOwnTable, gameBody,
    refreshLive, refreshGames,
    get filter() { return games.filter; },
  };
})();
