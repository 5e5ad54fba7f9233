'use strict';
// Stand-ins for the outside services and the in-game mod, for scripts/demo.sh only (never
// shipped): the stats service, Mojang's name lookup (one name, and the batch form the overlay
// uses), the avatar service and an update feed without an update, on 127.0.0.1:PORT; the mod's
// files in DATA_FOLDER, with live.json rewritten every 2 s so the lobby stays live; and, with
// GAME_LOG, Badlion's game log of a 16-player game for the overlay, its "/who" written again
// every 5 s (the app reads only what is written after it starts following).
//   node scripts/demo/services.js PORT DATA_FOLDER [GAME_LOG]
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { makeLobby, makeGames, uuid } = require('../../tests/ui/tab-fixtures');

const [port, data, gameLog] = [Number(process.argv[2]), process.argv[3], process.argv[4]];
if (!port || !data) {
  console.error('usage: node scripts/demo/services.js PORT DATA_FOLDER');
  process.exit(2);
}

const ME = { name: 'Player_01', uuid: uuid(0).replace(/-/g, '') };
const HYPIXEL = {
  star: 412, fkdr: 3.87, wlr: 1.92, bblr: 2.41, wins: 1873, finalKills: 9120, winstreak: 6, gamesPlayed: 2849,
};
// The overlay's game: the player, fourteen others and one nicked player (no account).
const LOBBY = Array.from({ length: 15 }, (_, i) => `Player_${String(i + 1).padStart(2, '0')}`).concat(['Nick_Shadow']);
const OVERLAY_RANKS = ['MVP+', null, 'VIP', 'MVP++', null, 'VIP+', 'MVP'];

// The stats of a lobby player by UUID: the player's own, or figures that differ per player.
function statsFor(id) {
  if (id === ME.uuid) return { ...HYPIXEL, rank: 'MVP+' };
  const i = LOBBY.findIndex((n) => accountId(n) === id);
  if (i < 0) return null;
  const star = 20 + ((i * 173) % 980);
  const fkdr = Math.round(((i * 37) % 130) / 10 * 100) / 100;
  return {
    star, fkdr, wlr: Math.round(fkdr * 40) / 100, bblr: 1.2, wins: star * 4, finalKills: Math.round(star * 9 * (fkdr + 1)),
    winstreak: i % 4 === 3 ? null : (i * 7) % 30, gamesPlayed: star * 9, rank: OVERLAY_RANKS[i % OVERLAY_RANKS.length],
    ...(i === 6 ? { cheater: 'blatant' } : {}),
  };
}

function accountId(name) {
  if (name.toLowerCase() === ME.name.toLowerCase()) return ME.uuid;
  return `${Buffer.from(name).toString('hex')}`.padEnd(32, '0').slice(0, 32);
}

const RANKED = { rank: 'Diamond II', elo: 1642, position: 318, wins: 211, losses: 148, mvps: 57, streak: 3 };

// An 8x8 face, scaled up: skin, hair and eyes, the hair tinted per player.
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(body.length);
  const tb = Buffer.concat([Buffer.from(type, 'ascii'), body]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(tb));
  return Buffer.concat([len, tb, crc]);
}
function face(seed, size = 64) {
  const hair = [[90, 56, 37], [30, 30, 30], [200, 160, 60], [150, 60, 40], [70, 90, 160]][seed % 5];
  const skin = [231, 180, 140];
  const eye = [40, 60, 160];
  const pixel = (x, y) => {
    if (y < 2 || (y < 3 && (x === 0 || x === 7))) return hair;
    if (y === 4 && (x === 1 || x === 6)) return [255, 255, 255];
    if (y === 4 && (x === 2 || x === 5)) return eye;
    if (y === 6 && x > 2 && x < 5) return [150, 90, 70];
    return skin;
  };
  const rows = [];
  for (let y = 0; y < size; y += 1) {
    const row = Buffer.alloc(1 + size * 3);
    for (let x = 0; x < size; x += 1) {
      const [r, g, b] = pixel(Math.floor((x * 8) / size), Math.floor((y * 8) / size));
      row[1 + x * 3] = r; row[2 + x * 3] = g; row[3 + x * 3] = b;
    }
    rows.push(row);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 2; // 8-bit RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0)),
  ]);
}

function send(res, status, body, type = 'application/json') {
  res.writeHead(status, { 'Content-Type': type, 'Access-Control-Allow-Origin': '*' });
  res.end(typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body));
}

function answer(req, res, body) {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (req.method === 'GET' && url.pathname === '/v1/health') return send(res, 204, '');
  if (req.method === 'POST' && url.pathname === '/v1/players') {
    // The profile asks for one UUID, the overlay for a whole lobby at once.
    const players = {};
    for (const id of JSON.parse(body || '{}').uuids || []) {
      const stats = statsFor(String(id));
      players[id] = stats ? { status: 'ok', stats } : { status: 'ok', stats: HYPIXEL };
    }
    return send(res, 200, { players });
  }
  if (req.method === 'POST' && url.pathname === '/profiles/minecraft') {
    // The batch name lookup: names that have an account, as Mojang spells them; nicks have none.
    const names = JSON.parse(body || '[]');
    return send(res, 200, names.filter((n) => typeof n === 'string' && !n.startsWith('Nick_')).map((n) => ({ id: accountId(n), name: n })));
  }
  if (req.method === 'POST' && url.pathname === '/v1/rbw') {
    const asked = String((JSON.parse(body || '{}').names || [])[0] || '').toLowerCase();
    return send(res, 200, { players: { [asked]: { status: 'ok', stats: RANKED } } });
  }
  if (req.method === 'POST' && url.pathname === '/v1/crash') return send(res, 204, '');
  const lookup = url.pathname.match(/^\/users\/profiles\/minecraft\/(\w{3,16})$/);
  if (lookup) {
    const name = lookup[1];
    const id = accountId(name);
    return send(res, 200, { id, name: name.toLowerCase() === ME.name.toLowerCase() ? ME.name : name });
  }
  const avatar = url.pathname.match(/^\/avatar\/([^/]+)\/(\d+)$/);
  if (avatar) {
    const seed = [...avatar[1]].reduce((s, c) => s + c.charCodeAt(0), 0);
    return send(res, 200, face(seed, Math.min(Number(avatar[2]) || 64, 128)), 'image/png');
  }
  if (url.pathname.match(/^\/update\/(stable|beta)\/latest\.json$/)) {
    return send(res, 200, { version: '0.0.1', notes: null, pub_date: '2026-01-01T00:00:00Z', platforms: {} });
  }
  return send(res, 404, { error: 'not here' });
}

// The mod's side: who the player is, the last games, and the lobby of the game in progress.
function writeAtomically(file, text) {
  fs.writeFileSync(`${file}.tmp`, text);
  fs.renameSync(`${file}.tmp`, file);
}
fs.mkdirSync(data, { recursive: true });
writeAtomically(path.join(data, 'me.json'), JSON.stringify({ name: ME.name }));
writeAtomically(path.join(data, 'games.json'), JSON.stringify(makeGames(12, { start: Date.now() - 3600000 })));
const lobby = () => writeAtomically(path.join(data, 'live.json'), JSON.stringify(makeLobby(16)));
lobby();
setInterval(lobby, 2000);

// Badlion's side: the player's name at the top of the log, then the game as the chat shows it:
// the own join, a join under a made-up name, the game's start and "/who".
if (gameLog) {
  const line = (text) => `[20:00:00] [Client thread/INFO]: [CHAT] ${text}\n`;
  fs.mkdirSync(path.dirname(gameLog), { recursive: true });
  fs.writeFileSync(gameLog, `[19:59:00] [Client thread/INFO]: Setting user: ${ME.name}\n`);
  const who = () => fs.appendFileSync(gameLog, line(`ONLINE: ${LOBBY.join(', ')}`));
  fs.appendFileSync(gameLog, line('Sending you to mini104D!') + line(`${ME.name} has joined (5/16)!`) +
    line('x7Kq2mPzR has joined (6/16)!') + line('Protect your bed and destroy the enemy beds.'));
  setInterval(who, 5000);
}

const server = http.createServer((req, res) => {
  let body = '';
  req.on('data', (c) => { body += c; });
  req.on('end', () => {
    try { answer(req, res, body); } catch (e) { send(res, 400, { error: String(e) }); }
  });
});
server.listen(port, '127.0.0.1', () => console.log(`demo services on http://127.0.0.1:${port}`));
