// Games page: the player's last games from the games file the mod writes, drawn every 5 s while
// the page is shown, filtered by server; a game opens to its tab, moments, bookmarks and replay.
//
// Provides: window.norvaneGames
//   gameBody(game)               a game's detail (an element)
//   refreshGames(force)          one Games tick (a Promise); force redraws every entry
//   filter                       the filter in use: "all", "ranked" or "hypixel"
// Uses: norvane (main.js), norvaneTab (tab.js).
/* global norvane, norvaneTab */
(function () {
  'use strict';

  const GAMES_MS = 5000;

  const { renderMcTab, el, isNum, list, str } = norvaneTab;
  const tr = (key, vars) => norvane.tr(key, vars);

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
    norvane.copyText(command).then((ok) => {
      if (!ok) return;
      chip.classList.add('copied');
      setTimeout(() => chip.classList.remove('copied'), 900);
      norvane.toast(tr('gamesCopied'), '');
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
    if (norvane.view !== 'games') return Promise.resolve();
    return norvane.invoke('local_games').then((t) => t, () => null).then((t) => {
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

  function wire() {
    document.querySelectorAll('[data-filter]').forEach((b) => {
      b.addEventListener('click', () => {
        pressFilter(b.getAttribute('data-filter'));
        refreshGames(true);
      });
    });
  }

  wire();

  norvane.onShow('games', (shown) => { if (shown) refreshGames(true); });
  norvane.onStart(() => {
    setInterval(() => refreshGames(false), GAMES_MS);
  });
  norvane.onLanguage(() => refreshGames(true));

  window.norvaneGames = {
    gameBody,
    refreshGames,
    get filter() { return games.filter; },
  };
})();
