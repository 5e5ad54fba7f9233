// Opening animation: the pixel wordmark springs in on the splash, a light sweeps over it and it
// flies into the sidebar while the page settles in. Any press, key or failure skips it, and it
// can never stay longer than 6 s. With animations off there is no splash at all. It also asks
// for the window to be shown, as early as the page allows.
//
// Provides: window.norvaneIntro
//   skip()     ends the animation at once
//   done       Promise: the animation is over
// Uses: norvane (main.js: the window), norvaneAccent (accent.js: the colours and the squares),
// NORVANE_WORDMARK (logo-data.js) when present.
/* global norvane, norvaneAccent, NORVANE_WORDMARK */
(function () {
  'use strict';

  const ART_WIDTH = 290;
  const SAFETY_MS = 6000;
  const SHADOW = '#0d5f69';
  const EASE_OUT = 'cubic-bezier(0.16, 1, 0.3, 1)';
  const EASE_POP = 'cubic-bezier(0.34, 1.56, 0.64, 1)';
  const EASE_FLY = 'cubic-bezier(0.65, 0, 0.15, 1)';

  const running = [];
  const timers = [];
  let finished = false;
  let resolveDone;
  const done = new Promise((r) => { resolveDone = r; });

  function stored(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }

  let shown = false;
  function showWindow() {
    if (shown) return;
    shown = true;
    // Refused or failed: the shell shows it by itself after 1.5 s.
    norvane.showWindow();
  }

  function later(fn, ms) {
    timers.push(setTimeout(() => {
      try { fn(); } catch (e) { skip(); }
    }, ms));
  }

  function anim(el, frames, opts) {
    if (!el || typeof el.animate !== 'function') return null;
    const a = el.animate(frames, opts);
    running.push(a);
    return a;
  }

  function brandWordmark() { return document.querySelector('.brand .wordmark'); }

  function revealBrand() {
    const w = brandWordmark();
    if (w) w.classList.remove('intro-hidden');
  }

  function visible(el) {
    return !!el && !el.closest('[hidden]') && el.getClientRects().length > 0;
  }

  // The sidebar, then the shown page, rise into place one after another.
  function settle(startDelay) {
    const page = document.querySelector('#pages > section[data-view]:not([hidden])');
    const items = [];
    const seen = new Set();
    const add = (el) => { if (!seen.has(el) && visible(el)) { seen.add(el); items.push(el); } };
    document.querySelectorAll('.rail .nav, .rail-foot').forEach(add);
    if (page) {
      const inPage = Array.from(page.querySelectorAll(':scope > *, .card-grid > *, .tips > *'));
      inPage.forEach(add);
    }
    // Kept with the sequence's own animations, so a skip during the flight cancels them too.
    items.forEach((el, i) => {
      anim(el, [
        { opacity: 0, transform: 'translateY(14px) scale(0.985)', filter: 'blur(6px)' },
        { opacity: 1, transform: 'none', filter: 'blur(0)' },
      ], { duration: 620, easing: EASE_OUT, delay: startDelay + 55 * i, fill: 'backwards' });
    });
    const chips = Array.from(document.querySelectorAll('.pill')).filter(visible);
    chips.forEach((el, i) => {
      anim(el, [
        { opacity: 0, transform: 'scale(0.6)' },
        { opacity: 1, transform: 'scale(1)' },
      ], { duration: 420, easing: EASE_POP, delay: startDelay + 260 + 70 * i, fill: 'backwards' });
    });
  }

  function finish() {
    if (finished) return;
    finished = true;
    timers.forEach(clearTimeout);
    document.removeEventListener('keydown', onKey, true);
    resolveDone();
  }

  function removeSplash() {
    const splash = document.querySelector('.splash');
    if (splash) splash.remove();
  }

  function skip() {
    if (finished) return;
    for (const a of running) { try { a.cancel(); } catch (e) { /* already gone */ } }
    running.length = 0;
    removeSplash();
    revealBrand();
    try { settle(0); } catch (e) { /* the page is usable as it is */ }
    finish();
  }

  function onKey() {
    if (document.querySelector('.splash')) skip();
  }

  function fract(v) { return v - Math.floor(v); }

  // The logo's squares, read by the accent script that paints them too.
  function cellsOf(svgText) {
    return norvaneAccent.cells(svgText);
  }

  // CSS cubic-bezier timing, so the canvas squares move exactly as the element animations did.
  function bezier(x1, y1, x2, y2) {
    const at = (a, b, t) => 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
    const slope = (a, b, t) => 3 * a * (1 - t) * (1 - t) + 6 * (b - a) * t * (1 - t) + 3 * (1 - b) * t * t;
    return (x) => {
      if (x <= 0) return 0;
      if (x >= 1) return 1;
      let t = x;
      for (let i = 0; i < 8; i++) {
        const d = slope(x1, x2, t);
        if (Math.abs(d) < 1e-6) break;
        t -= (at(x1, x2, t) - x) / d;
      }
      return at(y1, y2, Math.min(1, Math.max(0, t)));
    };
  }
  const popCurve = bezier(0.34, 1.56, 0.64, 1);

  // The squares spring in on one canvas: hundreds of animated elements cost far more memory.
  function springCells(art, cells, size, width, height) {
    const canvas = document.createElement('canvas');
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.ceil(width * ratio);
    canvas.height = Math.ceil(height * ratio);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.className = 'cells';
    canvas.dataset.cells = String(cells.length);
    art.append(canvas);
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error('no canvas');
    let stopped = false;
    let started = null;
    const end = Math.max(0, ...cells.map((c) => c.delay)) + 520;
    const draw = (now) => {
      if (stopped) return;
      if (started === null) started = now;
      const t = now - started;
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      ctx.clearRect(0, 0, width, height);
      for (const c of cells) {
        const p = popCurve(Math.min(1, Math.max(0, (t - c.delay) / 520)));
        if (p <= 0) continue;
        ctx.globalAlpha = Math.min(1, p);
        const k = 1 - p;
        const half = size / 2;
        ctx.setTransform(ratio * p, 0, 0, ratio * p,
          ratio * (c.left + half + c.dx * k - half * p), ratio * (c.top + half + c.dy * k - half * p));
        ctx.fillStyle = c.colour;
        ctx.fillRect(0, 0, size, size);
      }
      ctx.globalAlpha = 1;
      if (t < end) requestAnimationFrame(draw);
    };
    requestAnimationFrame(draw);
    running.push({ cancel() { stopped = true; } });
  }

  function play(splash) {
    const art = splash.querySelector('.splash-art');
    const glow = splash.querySelector('.splash-glow');
    const text = NORVANE_WORDMARK;
    const box = /viewBox="0 0 (\d+) (\d+)"/.exec(text);
    const cols = box ? Number(box[1]) : 58;
    const rows = box ? Number(box[2]) : 15;
    const size = ART_WIDTH / cols;
    const colour = (c) => norvaneAccent.pixel(c.fill, c.y);

    art.style.height = rows * size + 'px';
    let last = 0;
    const cells = [];
    for (const c of cellsOf(text)) {
      const r = fract(Math.sin(12.9898 * c.x + 78.233 * c.y) * 43758.5453);
      const delay = 80 + 11 * c.x + 4 * c.y + 70 * r + (c.fill.toLowerCase() === SHADOW ? 90 : 0);
      last = Math.max(last, delay);
      cells.push({
        left: c.x * size, top: c.y * size, colour: colour(c), delay,
        dx: (r - 0.5) * 6, dy: -3 - 5 * r,
      });
    }
    springCells(art, cells, size, ART_WIDTH, rows * size);

    anim(glow, [
      { opacity: 0, transform: 'scale(0.5)' },
      { opacity: 1, transform: 'scale(1)' },
    ], { duration: 900, delay: 380, easing: EASE_OUT, fill: 'both' });

    later(() => {
      const sweep = document.createElement('div');
      sweep.className = 'sweep';
      art.append(sweep);
      const a = anim(sweep, [
        { transform: 'translateX(-120%)' },
        { transform: 'translateX(220%)' },
      ], { duration: 700, easing: 'ease-in-out', fill: 'both' });
      if (a) a.finished.then(() => sweep.remove(), () => sweep.remove());
      else sweep.remove();
    }, last + 260);

    later(() => {
      const target = brandWordmark();
      const from = art.getBoundingClientRect();
      let transform = 'none';
      if (target && from.width > 0) {
        const to = target.getBoundingClientRect();
        const k = to.width / from.width;
        const dx = (to.left + to.width / 2) - (from.left + from.width / 2);
        const dy = (to.top + to.height / 2) - (from.top + from.height / 2);
        transform = `translate(${dx}px, ${dy}px) scale(${k})`;
      }
      anim(art, [{ transform: 'none' }, { transform }], { duration: 640, easing: EASE_FLY, fill: 'forwards' });
      anim(glow, [
        { opacity: 1, transform: 'scale(1)' },
        { opacity: 0, transform: 'scale(1.4)' },
      ], { duration: 520, easing: EASE_OUT, fill: 'forwards' });
      anim(splash, [
        { backgroundColor: '#0f0f12' },
        { backgroundColor: 'rgba(15, 15, 18, 0)' },
      ], { duration: 520, delay: 180, easing: 'ease', fill: 'forwards' });
      settle(260);
      later(() => {
        removeSplash();
        revealBrand();
        finish();
      }, 660);
    }, last + 1000);
  }

  function begin() {
    const splash = document.querySelector('.splash');
    const reduce = stored('norvane.reduceMotion') === '1';
    if (reduce || !splash) {
      if (reduce) document.documentElement.classList.add('reduce-motion');
      removeSplash();
      revealBrand();
      if (splash && document.body.animate) document.body.animate([{ opacity: 0 }, { opacity: 1 }], { duration: 150 });
      finish();
      return;
    }
    if (typeof NORVANE_WORDMARK !== 'string') {
      removeSplash();
      revealBrand();
      settle(0);
      finish();
      return;
    }
    splash.addEventListener('pointerdown', skip);
    document.addEventListener('keydown', onKey, true);
    timers.push(setTimeout(() => { if (document.querySelector('.splash')) skip(); }, SAFETY_MS));
    try {
      play(splash);
    } catch (e) {
      skip();
    }
  }

  window.norvaneIntro = { skip, done };

  // With the splash to play, the window shows at once (index.html loads this script in its head):
  // nothing is painted before the style sheets are read, the window's own background is the
  // page's dark, and the splash's first frame is that same dark, so the player sees the same.
  if (stored('norvane.reduceMotion') !== '1') showWindow();
  // Without it, two frames: the first one is on screen before the window shows. A window that was
  // never shown may get no frames at all (WebKitGTK), so the loaded and styled document asks too.
  requestAnimationFrame(() => requestAnimationFrame(showWindow));
  // The show request goes out before the calls the other scripts make at DOMContentLoaded, so it
  // does not queue behind them: the window's capture listener runs before the document's.
  if (document.readyState === 'loading') window.addEventListener('DOMContentLoaded', showWindow, { capture: true, once: true });
  // After main.js has restored the page, so the settling moves what will stay on screen.
  function safeBegin() {
    setTimeout(showWindow, 0);
    try {
      begin();
    } catch (e) {
      skip();
    }
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', safeBegin);
  else setTimeout(safeBegin, 0);
})();
