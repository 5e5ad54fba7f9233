'use strict';
// Static server for the real ui/ files on 127.0.0.1, with the app's content security policy.

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const UI_ROOT = path.resolve(__dirname, '..', '..', 'ui');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
};

// Same directive list and order as the app; the outside origins are loopback stand-ins.
function contentSecurityPolicy({ avatarOrigin, statsOrigin }) {
  return [
    "default-src 'self'",
    "style-src 'self'",
    "script-src 'self'",
    `img-src 'self' data: ${avatarOrigin}`,
    `connect-src 'self' ipc: http://ipc.localhost ${statsOrigin}`,
  ].join('; ');
}

// Starts a server; resolves { origin, close(), requests } where requests lists the paths asked for.
function startServer(options = {}) {
  const root = options.root || UI_ROOT;
  const csp = contentSecurityPolicy({
    avatarOrigin: options.avatarOrigin || 'http://127.0.0.1:9',
    statsOrigin: options.statsOrigin || 'http://127.0.0.1:9',
  });
  const overrides = options.files || {};
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname);
    if (rel === '/') rel = '/index.html';
    requests.push(rel);
    const headers = { 'Content-Security-Policy': csp, 'Cache-Control': 'no-store' };
    if (Object.prototype.hasOwnProperty.call(overrides, rel)) {
      const body = overrides[rel];
      if (body === null) { res.writeHead(404, headers); res.end(); return; }
      res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(rel)] || 'application/octet-stream' });
      res.end(body);
      return;
    }
    const file = path.resolve(root, '.' + rel);
    if (!file.startsWith(root + path.sep)) { res.writeHead(403, headers); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404, headers); res.end(); return; }
      res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        origin: `http://127.0.0.1:${port}`,
        requests,
        close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(() => r()); }),
      });
    });
  });
}

module.exports = { startServer, contentSecurityPolicy, UI_ROOT };
