// The in-game tab drawn the way the mod draws it: Minecraft's colour codes, the players' faces
// and the styled tab with its rows, shared by the Live lobby and the Games pages. Everything
// from the mod's files goes in as text.
//
// Provides: window.norvaneTab
//   mcText(text, shadow, base)   coloured pieces of a text with colour codes (a fragment)
//   stripCodes(text)             the text without its codes
//   argb(n)                      a 32-bit ARGB number as a CSS rgba() colour
//   MC_COLOURS                   the colour of each code
//   headSrc(uuid, nameCell, px)  address of a player's head image
//   headImg(uuid, nameCell, px, cls)   a face; inside pooled() it reuses the last draw's faces
//   pooled(draw)                 runs a draw whose faces the next pooled draw may reuse
//   patchRows(body, oldKeys, keys, build)   swaps only the rows whose key changed
//   nameColumn(columns)          index of the name column
//   renderMcTab(tab)             the styled tab on its stage (an element)
//   updateMcTab(stage, tab)      redraws a stage's rows in place; false when more changed
//   el(tag, cls, text), isNum(v), list(v), str(v)   small helpers of both pages
// Uses: nothing.
(function () {
  'use strict';

  // Where faces come from; the shell may name another origin in <meta name="norvane-avatar">.
  const AVATAR_ORIGIN = 'https://mc-heads.net';

  const MC_COLOURS = Object.freeze({
    0: '#000000', 1: '#0000AA', 2: '#00AA00', 3: '#00AAAA', 4: '#AA0000', 5: '#AA00AA',
    6: '#FFAA00', 7: '#AAAAAA', 8: '#555555', 9: '#5555FF', a: '#55FF55', b: '#55FFFF',
    c: '#FF5555', d: '#FF55FF', e: '#FFFF55', f: '#FFFFFF',
  });

  function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  function isNum(v) { return typeof v === 'number' && Number.isFinite(v); }
  function list(v) { return Array.isArray(v) ? v : []; }
  function str(v) { return typeof v === 'string' ? v : ''; }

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

  let headPool = new Map();
  let nextPool = null;

  function headImg(uuid, nameCell, size, cls) {
    const src = headSrc(uuid, nameCell, size);
    // Only a pooled draw takes from the pool: a game's detail must not pull faces out of the lobby.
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
  // Heads of the last pooled draw, reused by the next one so the faces do not blink every tick.
  function pooled(draw) {
    nextPool = new Map();
    try {
      return draw();
    } finally {
      headPool = nextPool;
      nextPool = null;
    }
  }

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

  window.norvaneTab = {
    MC_COLOURS, mcText, stripCodes, argb, headSrc, headImg, pooled, patchRows, nameColumn,
    renderMcTab, updateMcTab, el, isNum, list, str,
  };
})();
