'use strict';
// The scripted window.bridge the pages get in the browser tests. The page side is a thin shell:
// every call goes through one exposed binding to the test process, which records it and answers
// from the test's table (see harness.js).

// Runs inside the page, at document start, before any page script.
function installFakeBridge(bindingName) {
  const listeners = new Map();
  const call = (name, args) => window[bindingName](name, args === undefined ? {} : args).then((r) => {
    if (r && r.ok) return r.value;
    return Promise.reject(r ? r.error : 'no answer');
  });
  window.bridge = Object.freeze({
    invoke(command, args = {}) { return call(String(command), args); },
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      call('bridge.listen', { event: String(event) }).catch(() => {});
      return () => { const set = listeners.get(event); if (set) set.delete(handler); };
    },
    window: Object.freeze({
      show: () => call('window.show'),
      minimize: () => call('window.minimize'),
      toggleMaximize: () => call('window.toggleMaximize'),
      close: () => call('window.close'),
      startDragging: () => call('window.startDragging'),
      setIcon: (pngBytes) => call('window.setIcon', { bytes: Array.from(pngBytes || []) }),
    }),
    app: Object.freeze({ version: () => call('app.version') }),
  });
  Object.defineProperty(window, '__fakeBridgeEmit', {
    value(event, payload) {
      const set = listeners.get(event);
      let n = 0;
      if (set) for (const h of Array.from(set)) { h(payload); n += 1; }
      return n;
    },
  });
}

module.exports = { installFakeBridge };
