'use strict';
// A small WebDriver client for WebKitWebDriver: enough to start the app under the driver,
// run scripts in its pages, find elements and click them.
const http = require('node:http');
const net = require('node:net');
const { spawn } = require('node:child_process');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

function request(port, method, path, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : JSON.stringify(body);
    const req = http.request({
      host: '127.0.0.1', port, method, path,
      headers: data ? { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) } : {},
    }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (c) => { text += c; });
      res.on('end', () => {
        let parsed;
        try { parsed = JSON.parse(text); } catch (e) { return reject(new Error(`bad driver answer: ${text}`)); }
        const value = parsed.value;
        if (res.statusCode >= 400) {
          const err = new Error(`${method} ${path}: ${value && value.error}: ${value && value.message}`);
          err.driverError = value && value.error;
          return reject(err);
        }
        resolve(value);
      });
    });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

class Session {
  constructor(driver, id) { this.driver = driver; this.id = id; }
  cmd(method, path, body) { return request(this.driver.port, method, `/session/${this.id}${path}`, body); }
  // Runs a function body in the page; `arguments` are the given values.
  execute(script, args = []) { return this.cmd('POST', '/execute/sync', { script, args }); }
  // The body gets a callback as its last argument; the session answers with what it is given.
  executeAsync(script, args = []) { return this.cmd('POST', '/execute/async', { script, args }); }
  async find(css) {
    const el = await this.cmd('POST', '/element', { using: 'css selector', value: css });
    return el[ELEMENT];
  }
  click(elementId) { return this.cmd('POST', `/element/${elementId}/click`, {}); }
  handles() { return this.cmd('GET', '/window/handles'); }
  switchTo(handle) { return this.cmd('POST', '/window', { handle }); }
  title() { return this.cmd('GET', '/title'); }
  url() { return this.cmd('GET', '/url'); }
  setTimeouts(t) { return this.cmd('POST', '/timeouts', t); }
  // Calls window.bridge.invoke in the page: {ok, value} or {ok: false, error}.
  invoke(command, args) {
    return this.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.bridge.invoke(arguments[0], arguments[1]).then(
        (value) => done({ ok: true, value }),
        (error) => done({ ok: false, error }));`, [command, args]);
  }
  async end() {
    try { await request(this.driver.port, 'DELETE', `/session/${this.id}`); } catch (e) { /* app gone */ }
  }
}

class Driver {
  // env: the environment the driver, and so the app, runs with.
  static async start(env) {
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env, stdio: 'ignore',
    });
    // The run must not wait on the driver (or programs it left) once the tests are done.
    proc.unref();
    const driver = new Driver(port, proc);
    for (let i = 0; i < 100; i++) {
      try { await request(port, 'GET', '/status'); return driver; } catch (e) { await sleep(50); }
    }
    proc.kill('SIGKILL');
    throw new Error('WebKitWebDriver did not start');
  }
  constructor(port, proc) { this.port = port; this.proc = proc; }
  // Starts the program under the driver and attaches to its main window.
  async session(binary, args = []) {
    const value = await request(this.port, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    const session = new Session(this, value.sessionId);
    await session.setTimeouts({ script: 20000 });
    return session;
  }
  stop() { this.proc.kill('SIGTERM'); }
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

module.exports = { Driver, Session, sleep };
