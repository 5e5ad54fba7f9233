// Live lobby on a second screen: the tab (styled, or the page's own table) grows by whole
// factors, as large as the page's area allows, or by quarters where a whole factor would leave
// most of the width empty. Up to the width of the usual page column it stays at its own size.
//
// Provides: window.norvaneLiveScale
//   factorFor(natural, room, column)  the factor for a tab of natural {width, height} in room
//                                     {width, height}: whole, else a quarter step; 1 while
//                                     room.width <= column
//   fit()                             scales the shown tab now
// Uses: no other script; it watches the Live lobby page (#live-mc, #live-plain), whatever draws
// into them and whenever.
(function () {
  'use strict';

  // The page column every other page keeps (820 px less its side padding).
  const COLUMN = 748;
  const MAX_FACTOR = 8;
  // The finer steps: quarters.
  const STEPS = 4;

  function factorFor(natural, room, column) {
    if (!(natural.width > 0 && natural.height > 0) || room.width <= column) return 1;
    const fits = Math.min(room.width / natural.width, room.height / natural.height);
    let k = Math.floor(fits);
    // A whole factor that leaves most of the width empty (a tall lobby in a wide, not so tall
    // window) gives way to quarter steps: the font is a vector one and stays sharp.
    if (k * natural.width < room.width / 2) k = Math.floor(fits * STEPS) / STEPS;
    return Math.max(1, Math.min(MAX_FACTOR, k));
  }

  function page() { return document.querySelector('.page[data-view="live"]'); }

  // The part that scales, and what it needs around it inside its box (the stage's padding).
  function target() {
    const mc = document.getElementById('live-mc');
    const plain = document.getElementById('live-plain');
    if (mc && !mc.hidden) {
      const panel = mc.querySelector('.mc-panel');
      const stage = mc.querySelector('.mc-stage');
      if (panel && stage) {
        const s = getComputedStyle(stage);
        const padX = parseFloat(s.paddingLeft) + parseFloat(s.paddingRight);
        const padY = parseFloat(s.paddingTop) + parseFloat(s.paddingBottom);
        return { box: mc, part: panel, padX, padY };
      }
    }
    if (plain && !plain.hidden) {
      const t = plain.querySelector('table');
      if (t) return { box: plain, part: t, padX: 2, padY: 2 };
    }
    return null;
  }

  // Room left for the tab: the page's width, and the height of the pages area below the tab's
  // top, less the page's bottom padding.
  function roomFor(t) {
    const p = page();
    const area = p && p.parentElement;
    if (!p || !area) return null;
    const ps = getComputedStyle(p);
    const width = p.clientWidth - parseFloat(ps.paddingLeft) - parseFloat(ps.paddingRight);
    const top = t.box.getBoundingClientRect().top - area.getBoundingClientRect().top + area.scrollTop;
    const height = area.clientHeight - top - parseFloat(ps.paddingBottom);
    return { width: width - t.padX, height: height - t.padY, column: COLUMN };
  }

  let fitting = false;
  function fit() {
    const t = target();
    if (!t || fitting) return;
    fitting = true;
    try {
      const room = roomFor(t);
      if (!room) return;
      // Measured at its own size; the page's own table is measured at its narrowest.
      t.part.style.zoom = '1';
      const table = t.part.tagName === 'TABLE';
      if (table) t.part.style.width = 'max-content';
      const r = t.part.getBoundingClientRect();
      if (table) t.part.style.width = '';
      const k = factorFor({ width: r.width, height: r.height }, room, room.column);
      t.part.style.zoom = k === 1 ? '' : String(k);
      t.box.dataset.scale = String(k);
    } finally {
      fitting = false;
    }
  }

  function watch() {
    const p = page();
    if (!p) return;
    let queued = false;
    const later = () => {
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => { queued = false; fit(); });
    };
    // A new tab, another row or column, the page shown, the window resized.
    new MutationObserver(later).observe(p, { childList: true, subtree: true, attributes: true, attributeFilter: ['hidden'] });
    if (window.ResizeObserver) new ResizeObserver(later).observe(p);
    window.addEventListener('resize', later);
    // The pixel font arriving after the first fit changes the tab's size, not the page's.
    if (document.fonts && document.fonts.addEventListener) document.fonts.addEventListener('loadingdone', later);
  }

  window.norvaneLiveScale = { factorFor, fit };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch);
  else watch();
})();
