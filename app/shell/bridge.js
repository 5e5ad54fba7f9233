// window.bridge: the only way a built-in page reaches the app. Injected before the page's
// own scripts; every call is one JSON message answered with {ok, value} or {ok: false, error}.
(function () {
  'use strict';
  if (window.bridge) return;
  const label = '__WINDOW_LABEL__'; // filled in by the app for each window
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.norvane;
  const webview = window.chrome && window.chrome.webview;
  if (!channel && !webview) return;
  const post = channel ? channel.postMessage.bind(channel) : callsWithIds(webview);

  // WebView2 messages have no reply: each call carries an id ("<id>:<message>") and the app
  // answers with {id, answer}.
  function callsWithIds(view) {
    const waiting = new Map();
    let nextId = 1;
    view.addEventListener('message', (e) => {
      const data = e.data;
      if (!data || typeof data.id !== 'number' || !waiting.has(data.id)) return;
      const settle = waiting.get(data.id);
      waiting.delete(data.id);
      settle(data.answer);
    });
    return (text) => new Promise((resolve) => {
      const id = nextId++;
      waiting.set(id, resolve);
      view.postMessage(id + ':' + text);
    });
  }

  function send(message) {
    let text;
    try {
      text = JSON.stringify(message);
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
    return Promise.resolve(post(text)).then(
      (answer) => {
        const parsed = typeof answer === 'string' ? JSON.parse(answer) : answer;
        if (parsed.ok) return parsed.value;
        throw parsed.error;
      },
      (e) => { throw String(e && e.message ? e.message : e); });
  }

  const listeners = new Map();
  function emit(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const fn of Array.from(set)) {
      try { fn(payload); } catch (e) { setTimeout(() => { throw e; }); }
    }
  }

  function bytesOf(png) {
    if (png instanceof ArrayBuffer) png = new Uint8Array(png);
    if (ArrayBuffer.isView(png)) png = new Uint8Array(png.buffer, png.byteOffset, png.byteLength);
    return Array.from(png, (b) => Number(b));
  }

  const op = (name, extra) => send(Object.assign({ kind: 'window', op: name }, extra || {}));

  const bridge = {
    invoke(command, args) {
      return send({ kind: 'invoke', command: String(command), args: args === undefined ? {} : args });
    },
    listen(event, handler) {
      if (typeof handler !== 'function') throw new TypeError('listen needs a function');
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      // Each registration is its own entry, so the same function can be removed once per listen.
      const entry = (payload) => handler(payload);
      listeners.get(name).add(entry);
      return () => { listeners.get(name).delete(entry); };
    },
    window: {
      show: () => op('show'),
      minimize: () => op('minimize'),
      toggleMaximize: () => op('toggleMaximize'),
      close: () => op('close'),
      startDragging: () => op('startDragging'),
      setIcon: (png) => {
        let bytes;
        try { bytes = bytesOf(png); } catch (e) { return Promise.reject('not PNG bytes'); }
        return op('setIcon', { bytes });
      },
    },
    app: {
      version: () => send({ kind: 'version' }),
    },
  };
  Object.freeze(bridge.window);
  Object.freeze(bridge.app);
  Object.freeze(bridge);
  Object.defineProperty(window, 'bridge', { value: bridge, enumerable: true });
  // The app delivers events through this; pages have no use for it.
  Object.defineProperty(window, '__norvaneEmit', { value: emit });

  // A window that was never shown gets no animation frames here, so the main page, which waits
  // for its first frame before asking to be shown, would wait forever. Until the page is
  // visible, a frame request also fires on a short timer; once visible, frames are the real ones.
  if (label === 'main' && document.visibilityState !== 'visible') {
    const nativeRequest = window.requestAnimationFrame.bind(window);
    const nativeCancel = window.cancelAnimationFrame.bind(window);
    const waiting = new Map();
    let nextId = 1;
    window.requestAnimationFrame = function (callback) {
      if (document.visibilityState === 'visible') return nativeRequest(callback);
      const id = -(nextId++);
      let done = false;
      const run = (time) => {
        if (done) return;
        done = true;
        nativeCancel(entry.frame);
        clearTimeout(entry.timer);
        waiting.delete(id);
        callback(time === undefined ? performance.now() : time);
      };
      const entry = { frame: nativeRequest(run), timer: setTimeout(run, 16) };
      waiting.set(id, entry);
      return id;
    };
    window.cancelAnimationFrame = function (id) {
      const entry = waiting.get(id);
      if (!entry) return nativeCancel(id);
      nativeCancel(entry.frame);
      clearTimeout(entry.timer);
      waiting.delete(id);
    };
  }
})();
