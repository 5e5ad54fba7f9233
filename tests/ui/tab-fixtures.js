'use strict';
// Lobby and games files as the mod writes them, for the Live lobby and Games tests and the draw benchmark.

const TEAMS = [['c', 'R'], ['9', 'B'], ['a', 'G'], ['e', 'Y'], ['b', 'A'], ['f', 'W'], ['d', 'P'], ['8', 'S']];
const RANKS = ['', '\u00a7a[VIP] ', '\u00a7b[MVP\u00a7c+\u00a7b] ', '\u00a76[MVP\u00a7c++\u00a76] '];

// A version-4 UUID (a real account) for player i.
function uuid(i) {
  const hex = (i + 1).toString(16).padStart(8, '0');
  return `${hex}-1111-4222-8333-444455556666`;
}

function player(i) {
  const [team, letter] = TEAMS[i % TEAMS.length];
  const rank = RANKS[i % RANKS.length];
  const name = `Player_${String(i + 1).padStart(2, '0')}`;
  const fkdr = Math.round(((i * 37) % 130) / 10 * 100) / 100;
  return { i, team, letter, rank, name, fkdr, star: 100 + ((i * 53) % 900), wlr: Math.round(fkdr * 40) / 100, ws: i % 7 };
}

// The in-game tab of n players, styled unless style is null.
function makeTab(n, style = {}) {
  const players = Array.from({ length: n }, (_, i) => player(i));
  return {
    style: style === null ? undefined : {
      bg: -2147483648 | 0x101010, radius: 2, header: 0xffaaaaaa, stripes: true, shadow: true, heads: true,
      bedsBefore: false, bedTitle: 'Bed', ...style,
    },
    beds: true,
    top: ['\u00a7bYou are playing \u00a7eBed Wars \u00a77on \u00a7aHypixel', ''],
    bottom: ['\u00a77Tab by \u00a7bNorvane'],
    columns: [
      { key: 'NAME', title: 'Name' },
      { key: 'STAR', title: '\u00a76\u272b', right: true },
      { key: 'FKDR', title: 'FKDR', right: true },
      { key: 'WLR', title: 'WLR', right: true },
      { key: 'WS', title: 'WS', right: true },
      { key: 'TAG', title: 'Tag' },
    ],
    rows: players.map((p) => ({
      cells: [
        `${p.rank}\u00a7${p.team}${p.name}`,
        `\u00a77${p.star}\u272b`,
        `\u00a7${p.fkdr >= 5 ? 'c' : p.fkdr >= 1.5 ? 'e' : 'a'}${p.fkdr}`,
        `\u00a7f${p.wlr}`,
        `\u00a7f${p.ws}`,
        p.i % 5 === 3 ? '\u00a74\u00a7lCHEATER' : '',
      ],
      uuid: uuid(p.i),
      deco: `\u00a7${p.team}\u00a7l${p.letter}`,
      bed: p.i % 3 === 2 ? 'NO_BED' : 'BED',
      spectator: p.i === n - 1 && n > 4,
      self: p.i === 0,
    })),
  };
}

function makeLobby(n, { at = Date.now(), styled = true, ranked = false } = {}) {
  const players = Array.from({ length: n }, (_, i) => player(i));
  return {
    at,
    mode: 'Bed Wars Fours',
    ranked,
    players: players.map((p) => ({
      name: p.name, uuid: uuid(p.i), team: p.team, self: p.i === 0, star: p.star, fkdr: p.fkdr,
      wlr: p.wlr, ws: p.ws, bed: p.i % 3 === 2 ? 'NO_BED' : 'BED', tag: p.i % 5 === 3 ? 'CHEATER' : undefined,
    })),
    table: styled ? makeTab(n) : undefined,
  };
}

const MAPS = ['Lighthouse', 'Waterfall', 'Lotus', 'Aquarium', 'Ashfire', 'Dragon Light'];

// n games, newest first, every fourth a Ranked one; every game carries its 16-player tab.
function makeGames(n, { start = Date.UTC(2026, 10, 20, 18, 0, 0) } = {}) {
  return Array.from({ length: n }, (_, i) => {
    const ranked = i % 4 === 1;
    return {
      at: start - i * 1800000,
      won: i % 3 !== 2,
      server: ranked ? 'ranked' : 'hypixel',
      map: MAPS[i % MAPS.length],
      mode: ranked ? 'Ranked 4v4' : 'Fours',
      role: ranked ? 1 + (i % 4) : undefined,
      length: 300 + ((i * 97) % 900),
      kills: i % 9, finals: i % 5, beds: i % 3,
      ranked: ranked ? { elo: (i % 5) * 6 - 12 } : undefined,
      table: makeTab(16),
      moments: [{ at: '3:12', label: 'First bed broken' }, { at: '9:40', label: 'Final kill' }],
      bookmarks: [{ at: '6:05', label: 'Suspicious bridging', near: ['Player_04', 'Player_07'] }],
      replay: `/replay ${(1000 + i).toString(16)}-abcdef-${i}`,
    };
  });
}

// A stand-in avatar service on 127.0.0.1: a 1-pixel face for any /avatar/ path, 404 for names
// holding "Missing". Resolves { origin, paths, close() }.
const PIXEL = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
function startAvatarServer() {
  const http = require('node:http');
  const paths = [];
  const server = http.createServer((req, res) => {
    paths.push(req.url);
    if (!req.url.startsWith('/avatar/') || req.url.includes('Missing')) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': 'image/png', 'Cache-Control': 'max-age=3600' });
    res.end(PIXEL);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      origin: `http://127.0.0.1:${server.address().port}`,
      paths,
      close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(() => r()); }),
    }));
  });
}

// Points the page's faces at a stand-in avatar service (the shell names the real one the same way).
function useAvatarOrigin(page, origin) {
  return page.evaluate((o) => {
    const meta = document.createElement('meta');
    meta.name = 'norvane-avatar';
    meta.content = o;
    document.head.append(meta);
  }, origin);
}

module.exports = { makeTab, makeLobby, makeGames, uuid, startAvatarServer, useAvatarOrigin };
