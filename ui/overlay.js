// Overlay page: draws each overlay snapshot the backend sends as a stats table over the game.
// Player names come from the game, so everything is written as text, never as markup. This page
// has no main.js: this file is its one way to the bridge.
//
// Provides: window.norvaneOverlay
//   render(snapshot)   draws a snapshot (null: nothing to show yet)
// Uses: bridge (the shell's), i18n (i18n.js), norvaneAccent (accent.js).
/* global bridge, i18n, norvaneAccent */
(function () {
  'use strict';

  const GREY = '#AAAAAA';
  const WHITE = '#FFFFFF';
  const TAG_RED = '#ff5555';
  const TIER_COLOURS = ['#55FF55', '#FFFF55', '#FFAA00', '#FF5555', '#AA0000'];
  const TIERS = {
    fkdr: [1, 3, 6, 10],
    wlr: [0.5, 1.5, 3, 6],
    winstreak: [3, 10, 25, 50],
  };
  const PRESTIGE = ['#AAAAAA', '#FFFFFF', '#FFAA00', '#55FFFF', '#00AA00', '#00AAAA', '#AA0000', '#FF55FF', '#5555FF', '#AA00AA'];
  const RAINBOW = ['#FF5555', '#FFAA00', '#FFFF55', '#55FF55', '#55FFFF', '#FF55FF', '#AA00AA'];
  const RANKS = {
    VIP: '#55FF55', 'VIP+': '#55FF55',
    MVP: '#55FFFF', 'MVP+': '#55FFFF',
    'MVP++': '#FFAA00',
    YOUTUBE: '#FF5555', STAFF: '#FF5555',
  };
  const MARKS = { loading: '…', error: '-' };

  function tr(key) {
    return i18n.t(key);
  }

  function stored(key) {
    try { return { ok: true, value: window.localStorage.getItem(key) }; } catch (e) { return { ok: false, value: null }; }
  }

  // Language and colour follow the main window through the shared page storage.
  function follow() {
    const lang = stored('norvane.lang');
    if (lang.ok && lang.value !== null) {
      try { i18n.set(lang.value); } catch (e) { /* keep what is shown */ }
    }
    const accent = stored('norvane.accent');
    const custom = stored('norvane.accentCustom');
    if (accent.ok && custom.ok) {
      norvaneAccent.apply(accent.value === null ? 'AQUA' : accent.value, custom.value === null ? undefined : custom.value);
    }
  }

  function tierColour(kind, value) {
    const t = TIERS[kind];
    for (let i = 0; i < t.length; i++) if (value < t[i]) return TIER_COLOURS[i];
    return TIER_COLOURS[4];
  }

  function span(text, colour) {
    const s = document.createElement('span');
    s.textContent = text;
    if (colour) s.style.color = colour;
    return s;
  }

  function cell(className) {
    const td = document.createElement('td');
    if (className) td.className = className;
    return td;
  }

  function isNumber(v) { return typeof v === 'number' && Number.isFinite(v); }

  function starCell(star) {
    const td = cell('left');
    const n = isNumber(star) ? Math.trunc(star) : 0;
    const text = '[' + n + '✫]';
    if (n >= 1000) {
      Array.from(text).forEach((ch, i) => td.append(span(ch, RAINBOW[i % RAINBOW.length])));
    } else {
      td.append(span(text, PRESTIGE[Math.min(9, Math.floor(Math.max(0, n) / 100))]));
    }
    return td;
  }

  function nameCell(row) {
    const td = cell('left');
    if (typeof row.rank === 'string' && row.rank !== '') {
      td.append(span('[' + row.rank + '] ', RANKS[row.rank] || GREY));
    }
    const name = span(typeof row.name === 'string' ? row.name : '', row.me === true ? 'var(--accent, #55ffff)' : WHITE);
    name.className = 'ov-name';
    td.append(name);
    return td;
  }

  function ratioCell(kind, value) {
    const td = cell();
    // A ratio the backend could not write as a number (no deaths, no losses) has no tier.
    if (!isNumber(value)) td.append(span('-', GREY));
    else td.append(span(value.toFixed(2), tierColour(kind, value)));
    return td;
  }

  function countCell(value) {
    const td = cell();
    td.append(span(isNumber(value) ? value.toLocaleString() : '-', WHITE));
    return td;
  }

  function tagsCell(row) {
    const td = cell('left');
    if (row.cheater !== undefined && row.cheater !== null) {
      const t = span('⚠ ' + tr('ovCheater'), TAG_RED);
      t.className = 'ov-tag';
      td.append(t);
    }
    if (row.status === 'nick') {
      const t = span('⚠ ' + tr('ovNick'), TAG_RED);
      t.className = 'ov-tag';
      td.append(t);
    }
    return td;
  }

  function rowElement(row) {
    const tr_ = document.createElement('tr');
    if (row.me === true) tr_.className = 'me';
    if (row.status === 'ok') {
      const ws = cell();
      if (isNumber(row.winstreak)) ws.append(span(String(Math.trunc(row.winstreak)), tierColour('winstreak', row.winstreak)));
      else ws.append(span('API', GREY));
      tr_.append(starCell(row.star), nameCell(row), ratioCell('fkdr', row.fkdr), ratioCell('wlr', row.wlr), ws,
        countCell(row.finals), countCell(row.wins));
    } else {
      const mark = MARKS[row.status] || '?';
      const markCell = (colour, left) => { const td = cell(left ? 'left' : ''); td.append(span(mark, colour)); return td; };
      tr_.append(markCell(GREY, true), nameCell(row), markCell(GREY), markCell(GREY), markCell(GREY),
        markCell(WHITE), markCell(WHITE));
    }
    tr_.append(tagsCell(row));
    return tr_;
  }

  function noteKey(snapshot, rows) {
    if (!snapshot || snapshot.logFound !== true) return 'ovNoLog';
    // The game's chat is in another language: nothing of the lobby can be read until it is English.
    if (snapshot.notEnglish === true) return 'ovLanguage';
    if (rows.length === 0) return 'ovEmpty';
    if (snapshot.hiddenNames === true) return 'ovHidden';
    const errors = rows.filter((r) => r && r.status === 'error').length;
    if (errors * 2 >= rows.length) return 'ovError';
    return null;
  }

  function render(snapshot) {
    try { follow(); } catch (e) { /* keep what is shown */ }
    const snap = snapshot && typeof snapshot === 'object' ? snapshot : null;
    const rows = snap && Array.isArray(snap.rows) ? snap.rows.filter((r) => r && typeof r === 'object') : [];
    const body = document.getElementById('rows');
    body.replaceChildren(...rows.map(rowElement));
    document.getElementById('table').hidden = rows.length === 0;
    const note = document.getElementById('note');
    const key = noteKey(snap, rows);
    note.textContent = key ? tr(key) : '';
    note.hidden = !key;
    document.getElementById('panel').hidden = false;
  }

  // An event that arrives before the first answer is newer than that answer.
  let gotEvent = false;
  const connected = typeof bridge !== 'undefined' && !!bridge;
  if (connected && typeof bridge.listen === 'function') {
    try {
      bridge.listen('overlay-rows', (snapshot) => { gotEvent = true; render(snapshot); });
    } catch (e) { /* no events: the first snapshot stays */ }
  }
  let first;
  try {
    first = connected && typeof bridge.invoke === 'function' ? Promise.resolve(bridge.invoke('overlay_snapshot', {})) : Promise.reject();
  } catch (e) {
    first = Promise.reject(e);
  }
  first.then((s) => { if (!gotEvent) render(s); }, () => { if (!gotEvent) render(null); });

  window.norvaneOverlay = { render };
})();
