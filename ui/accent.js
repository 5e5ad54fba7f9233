// Accent colours: the preset table, the readable base colour, the style variables,
// the Look page's chip marks, the pixel logos and the main window's icon.
// The in-game mod uses the same presets and logo shading, so keep the numbers in step with it.
// Loaded by the main window and the overlay window; applies the stored colour at once, so the
// first paint is in the player's colour.
//
// Provides: window.norvaneAccent
//   PRESETS, ORIGINAL_SHADOW, apply(name, custom), applyStored(), recolor(svg, name),
//   pixel(fill, row, name), baseOf(name, custom), paintLogos(), paintWindowIcon(),
//   svgAddress(svg), cells(svg), current, custom
// Uses: NORVANE_WORDMARK and NORVANE_MARK (logo-data.js) when present; norvane (main.js) for
// the window icon, in the main window only.
/* global NORVANE_WORDMARK, NORVANE_MARK, norvane */
(function () {
  'use strict';

  const PRESETS = Object.freeze({
    AQUA: 0x55ffff,
    BLUE: 0x5b8cff,
    PURPLE: 0xa97bff,
    PINK: 0xff6fc8,
    RED: 0xff5a5a,
    ORANGE: 0xff9f43,
    GOLD: 0xffd54a,
    GREEN: 0x5bea7d,
    MINT: 0x4df5c4,
    WHITE: 0xe8e8ee,
  });
  const ORIGINAL_SHADOW = '#0d5f69';
  const HEX = /^#[0-9a-fA-F]{6}$/;
  const WHITE = [255, 255, 255];
  const ICON_WAIT_MS = 150;

  let current = 'AQUA';
  let custom = '#55FFFF';
  let iconTimer = null;
  let iconAfterLoad = false;

  function store(key, value) {
    try { window.localStorage.setItem(key, value); } catch (e) { /* storage off: the choice lasts for this window */ }
  }
  function stored(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }

  function fromNumber(n) { return [(n >> 16) & 255, (n >> 8) & 255, n & 255]; }
  function parse(hex) { return fromNumber(parseInt(hex.slice(1), 16)); }
  function mix(a, b, t) { return a.map((v, i) => v + (b[i] - v) * t); }
  function scale(a, k) { return a.map((v) => v * k); }
  function byte(v) { return Math.min(255, Math.max(0, Math.floor(v + 0.5))); }
  function hex(c) { return '#' + c.map((v) => byte(v).toString(16).padStart(2, '0')).join(''); }

  // Dark picks would vanish on the dark panels, so they are lifted towards white.
  function readable(c) {
    const luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    if (luma >= 100) return c;
    return mix(c, WHITE, Math.min(1, (100 - luma) / 255 * 1.4));
  }

  function baseOf(name, customColour) {
    let raw;
    if (Object.prototype.hasOwnProperty.call(PRESETS, name)) raw = fromNumber(PRESETS[name]);
    else if (name === 'CUSTOM' && HEX.test(customColour || '')) raw = parse(customColour);
    else raw = fromNumber(PRESETS.AQUA);
    // Kept unrounded: only a written colour is rounded, as the mod shades the logo.
    return readable(raw);
  }

  function baseFor(name) {
    return baseOf(name === undefined ? current : name, custom);
  }

  // New colour of one logo square: shadows go deep, faces run light to dark by row.
  function pixel(fill, y, name) {
    const base = baseFor(name);
    if (String(fill).toLowerCase() === ORIGINAL_SHADOW) return hex(scale(base, 0.36));
    const top = mix(base, WHITE, 0.55);
    const bottom = scale(base, 0.78);
    return hex(mix(top, bottom, Number(y) / 13));
  }

  function recolor(svgText, name) {
    if (typeof svgText !== 'string') return svgText;
    return svgText.replace(/<rect\b[^>]*>/g, (tag) => {
      const row = /\sy="(\d+)"/.exec(tag);
      const fill = /\sfill="(#[0-9a-fA-F]{6})"/.exec(tag);
      if (!row || !fill) return tag;
      return tag.replace(fill[0], ' fill="' + pixel(fill[1], row[1], name) + '"');
    });
  }

  function svgAddress(svgText) {
    return 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svgText);
  }

  function markCells(svgText) {
    const cells = [];
    const re = /<rect\b[^>]*>/g;
    let m;
    while ((m = re.exec(svgText))) {
      const x = /\sx="(\d+)"/.exec(m[0]);
      const y = /\sy="(\d+)"/.exec(m[0]);
      const fill = /\sfill="(#[0-9a-fA-F]{6})"/.exec(m[0]);
      if (x && y && fill) cells.push({ x: Number(x[1]), y: Number(y[1]), fill: fill[1] });
    }
    return cells;
  }

  function drawIcon() {
    iconTimer = null;
    try {
      if (typeof norvane === 'undefined' || typeof NORVANE_MARK !== 'string') return;
      const canvas = document.createElement('canvas');
      canvas.width = 64;
      canvas.height = 64;
      const ctx = canvas.getContext('2d');
      ctx.fillStyle = '#0f0f12';
      ctx.beginPath();
      if (ctx.roundRect) ctx.roundRect(0, 0, 64, 64, 14);
      else ctx.rect(0, 0, 64, 64);
      ctx.fill();
      for (const c of markCells(NORVANE_MARK)) {
        ctx.fillStyle = pixel(c.fill, c.y);
        ctx.fillRect(11 + 3 * c.x, 10 + 3 * c.y, 3, 3);
      }
      canvas.toBlob((blob) => {
        if (!blob) return;
        blob.arrayBuffer().then((buf) => {
          // A plain array of byte values survives any message encoding of the bridge.
          norvane.windowOp('setIcon', Array.from(new Uint8Array(buf)));
        }).catch(() => {});
      }, 'image/png');
    } catch (e) {
      // The installed icon stays.
    }
  }

  // Dragging through the colour picker asks many times; set the icon once per pause.
  function paintWindowIcon() {
    // At start the icon waits for the loaded page, so the window's show request goes out first.
    if (document.readyState === 'loading') {
      if (!iconAfterLoad) document.addEventListener('DOMContentLoaded', paintWindowIcon, { once: true });
      iconAfterLoad = true;
      return;
    }
    if (iconTimer !== null) clearTimeout(iconTimer);
    iconTimer = setTimeout(drawIcon, ICON_WAIT_MS);
  }

  function paintLogos() {
    if (typeof NORVANE_WORDMARK !== 'string') return;
    const address = svgAddress(recolor(NORVANE_WORDMARK));
    document.querySelectorAll('img.wordmark').forEach((img) => { img.src = address; });
    paintWindowIcon();
  }

  // A chip that is no button (the custom one holds the picker's button and input) may not carry
  // a pressed state: it is marked by data-pressed for the eye and its button is the current choice.
  function markHolder(el, on) {
    el.toggleAttribute('data-pressed', on);
    const input = el.querySelector('button, input');
    if (!input) return;
    if (on) input.setAttribute('aria-current', 'true');
    else input.removeAttribute('aria-current');
  }

  function markChips() {
    document.querySelectorAll('[data-accent]').forEach((el) => {
      const on = el.getAttribute('data-accent') === current;
      if (el.matches('button')) el.setAttribute('aria-pressed', on ? 'true' : 'false');
      else markHolder(el, on);
      if (el.getAttribute('data-accent') === 'CUSTOM') el.style.setProperty('--chip-fill', custom);
    });
  }

  function apply(name, customColour) {
    if (typeof customColour === 'string' && HEX.test(customColour)) custom = customColour.toUpperCase();
    current = name === 'CUSTOM' || Object.prototype.hasOwnProperty.call(PRESETS, name) ? name : 'AQUA';
    const base = baseFor(current);
    const root = document.documentElement.style;
    root.setProperty('--accent', hex(base));
    root.setProperty('--accent-rgb', base.map(byte).join(', '));
    root.setProperty('--accent-ink', hex(scale(base, 0.12)));
    root.setProperty('--accent-deep', hex(scale(base, 0.36)));
    store('norvane.accent', current);
    store('norvane.accentCustom', custom);
    markChips();
    paintLogos();
  }

  // First paint already in the player's colour, before the backend answers.
  function applyStored() {
    const name = stored('norvane.accent');
    const colour = stored('norvane.accentCustom');
    apply(name === null ? 'AQUA' : name, colour === null ? undefined : colour);
  }

  window.norvaneAccent = {
    PRESETS,
    ORIGINAL_SHADOW,
    apply,
    recolor,
    pixel,
    baseOf: (name, customColour) => hex(baseOf(name, customColour === undefined ? custom : customColour)),
    applyStored,
    paintLogos,
    paintWindowIcon,
    svgAddress,
    cells: markCells,
    get current() { return current; },
    get custom() { return custom; },
  };

  applyStored();
})();
