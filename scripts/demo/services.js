'use strict';
// Stand-ins for the outside services and the in-game mod, for scripts/demo.sh only (never
// shipped): the stats service, Mojang's name lookup, the avatar service and an update feed
// without an update, on 127.0.0.1:PORT; and the mod's files in DATA_FOLDER, with live.json
// rewritten every 2 s so the lobby stays live.
//   node scripts/demo/services.js PORT DATA_FOLDER
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { makeLobby, makeGames, uuid } = require('../../tests/ui/tab-fixtures');

const [port, data] = [Number(process.argv[2]), process.argv[3]];
if (!port || !data) {
  console.error('usage: node scripts/demo/services.js PORT DATA_FOLDER');
  process.exit(2);
}

const ME = { name: 'Player_01', uuid: uuid(0).replace(/-/g, '') };
const HYPIXEL = {
  star: 412, fkdr: 3.87, wlr: 1.92, bblr: 2.41, wins: 1873, finalKills: 9120, winstreak: 6, gamesPlayed: 2849,
};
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
    const asked = (JSON.parse(body || '{}').uuids || [])[0] || '';
    return send(res, 200, { players: { [asked]: { status: 'ok', stats: HYPIXEL } } });
  }
  if (req.method === 'POST' && url.pathname === '/v1/rbw') {
    const asked = String((JSON.parse(body || '{}').names || [])[0] || '').toLowerCase();
    return send(res, 200, { players: { [asked]: { status: 'ok', stats: RANKED } } });
  }
  if (req.method === 'POST' && url.pathname === '/v1/crash') return send(res, 204, '');
  const lookup = url.pathname.match(/^\/users\/profiles\/minecraft\/(\w{3,16})$/);
  if (lookup) {
    const name = lookup[1];
    const id = name.toLowerCase() === ME.name.toLowerCase() ? ME.uuid : `${Buffer.from(name).toString('hex')}`.padEnd(32, '0').slice(0, 32);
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

const server = http.createServer((req, res) => {
  let body = '';
  req.on('data', (c) => { body += c; });
  req.on('end', () => {
    try { answer(req, res, body); } catch (e) { send(res, 400, { error: String(e) }); }
  });
});
server.listen(port, '127.0.0.1', () => console.log(`demo services on http://127.0.0.1:${port}`));
