'use strict';
// Page-to-app round trip of a trivial sync command (overlay_snapshot) through window.bridge,
// beside the raw message channel of the same page answered at once ("malformed message"), both
// in one driven app, alternating. WebKit's page clock is coarse, so one sample is the mean of a
// batch of calls. Run under an X server: xvfb-run -a node bench/shell/bridge-roundtrip.js
const { drivenApp } = require('../../tests/e2e/lib/driven');

const BATCH = 100;
const SAMPLES = 200;

const quantile = (list, q) => { const s = [...list].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

(async () => {
  const app = await drivenApp({ pages: 'probe' });
  try {
    const { bridge, raw } = await app.session.executeAsync(`
      const done = arguments[0];
      const channel = window.webkit.messageHandlers.norvane;
      (async () => {
        const bridge = [];
        const raw = [];
        for (let i = 0; i < ${SAMPLES}; i++) {
          let t = performance.now();
          for (let j = 0; j < ${BATCH}; j++) await window.bridge.invoke('overlay_snapshot');
          bridge.push((performance.now() - t) / ${BATCH});
          t = performance.now();
          for (let j = 0; j < ${BATCH}; j++) await channel.postMessage('x');
          raw.push((performance.now() - t) / ${BATCH});
        }
        done({ bridge, raw });
      })();`);
    console.log(`${SAMPLES} samples each, one sample = mean of ${BATCH} calls in a row`);
    console.log('| figure | window.bridge.invoke | raw channel | ratio |');
    console.log('|---|---|---|---|');
    for (const [name, q] of [['median', 0.5], ['p99', 0.99]]) {
      const ours = quantile(bridge, q);
      const floor = quantile(raw, q);
      console.log(`| round trip, ${name} | ${ours.toFixed(3)} ms | ${floor.toFixed(3)} ms | ${(ours / floor).toFixed(2)} |`);
    }
  } finally {
    await app.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
