// Main window frame: page switching, notifications, status refresh, links, window buttons,
// dialogs, the start-up order and the loading of the page scripts. The scripts the first view
// needs are in index.html after this file and register before the start at DOMContentLoaded;
// the others (pages not shown first, the guides) are listed in index.html's template
// "later-scripts" and loaded once the window is on screen (or when a page is opened). A script that
// registers late has its onStart run at once; it draws from the last status itself.
// This file is the main window's one way to the bridge.
//
// Provides: window.norvane
//   tr(key, vars)              text of a key in the current language (i18n.t)
//   setText(el, key)           binds an element (or id) to a key and writes its text now
//   toast(text, kind)          notification; kind "" | "ok" | "error" | "info"; empty text shows nothing
//   error(sentence)            red notification: translated "Error:", a space, the sentence
//   pill(card, state, key)     status chip inside card (element or id) -> state + text of key
//   showView(name, animate)    show a page (animate defaults to true)
//   view                       the view name shown now
//   views                      the view names of the page, in sidebar order
//   onShow(view, fn)           fn(true) when the view is shown, fn(false) when it is left; at start
//                              fn(true) runs for the restored view
//   invoke(cmd, args)          bridge.invoke; rejects with the error sentence
//   refresh()                  status refresh: invoke "status", keep it, render(); failure -> error toast
//   render()                   redraw from the last status (runs the onStatus hooks)
//   onStatus(fn)               fn(status) on every render; status is null until the first answer
//   status                     the last status (or null)
//   onFocus(fn)                fn() whenever the window gains focus (after the status refresh starts)
//   onStart(fn)                fn() once at start, in registration order, after the language is applied
//   setLanguage(code)          i18n.set, render() from the last status, onLanguage hooks, account web label
//   onLanguage(fn)             fn(code) after every language change (also once at start)
//   listen(event, fn)          bridge.listen, safe without a bridge; returns unlisten
//   windowOp(name, ...args)    an operation on this window (show, minimize, setIcon, …); failures ignored;
//                              resolves once the shell answered
//   showWindow()               the window's show request, sent once; resolves once the shell answered
//   copyText(text)             clipboard; resolves true/false
//   openDialog(id, focusEl)    show a dialog by its hidden flag, focus focusEl (element or id);
//                              a modal one waits while another modal dialog is shown
//   closeDialog(id)            hide it (or stop it waiting); the next waiting dialog opens
//   store.get(key, fallback) / store.set(key, value)   guarded page storage
//   agoText(minutes)           "just now", "{n} min ago", "{n} h ago" or "{n} days ago"
//   textButton(id, class, key, onClick)  a button labelled by a text key
//   reduceMotion               true when animations are off (read once at start)
//   version                    "1.0.0"-style app version from the shell; "" until it answers or when it cannot
//   versionReady               Promise of the version
//   loaded                     Promise: every later script has loaded or failed to
// Uses: bridge (the shell's), i18n (i18n.js).
/* global bridge, i18n */
(function () {
  'use strict';

  const TOAST_MS = 5000;
  const TOAST_MAX = 4;
  const TOAST_OUT_MS = 180;
  const VIEW_KEY = 'norvane.view';

  const store = {
    get(key, fallback) {
      try {
        const v = window.localStorage.getItem(key);
        return v === null ? (fallback === undefined ? null : fallback) : v;
      } catch (e) {
        return fallback === undefined ? null : fallback;
      }
    },
    set(key, value) {
      try { window.localStorage.setItem(key, String(value)); } catch (e) { /* dropped: lasts until the window closes */ }
    },
  };

  const state = {
    view: 'home',
    status: null,
    reduceMotion: store.get('norvane.reduceMotion') === '1',
    version: '',
    started: false,
  };
  const hooks = { show: new Map(), status: [], focus: [], start: [], language: [] };

  function $(id) { return typeof id === 'string' ? document.getElementById(id) : id; }

  function safe(fn, ...args) {
    try {
      const r = fn(...args);
      if (r && typeof r.catch === 'function') r.catch((e) => console.error(e));
    } catch (e) {
      console.error(e);
    }
  }

  function tr(key, vars) {
    return i18n.t(key, vars);
  }

  function setText(el, key) {
    const target = $(el);
    if (!target) return;
    target.setAttribute('data-i18n', key);
    target.textContent = tr(key);
  }

  // ---------- bridge ----------

  function connected() { return typeof bridge !== 'undefined' && !!bridge; }

  function invoke(cmd, args) {
    if (!connected() || typeof bridge.invoke !== 'function') return Promise.reject('the app is not connected');
    try {
      return Promise.resolve(bridge.invoke(cmd, args || {}));
    } catch (e) {
      return Promise.reject(String(e && e.message ? e.message : e));
    }
  }

  function sentence(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }

  function error(e) {
    toast(tr('error') + ' ' + sentence(e), 'error');
  }

  function listen(event, fn) {
    if (!connected() || typeof bridge.listen !== 'function') return () => {};
    try {
      const un = bridge.listen(event, fn);
      return typeof un === 'function' ? un : () => {};
    } catch (e) {
      return () => {};
    }
  }

  // Resolves when the shell has answered (or refused); never rejects.
  function windowOp(name, ...args) {
    const w = connected() && bridge.window;
    if (!w || typeof w[name] !== 'function') return Promise.resolve();
    try {
      return Promise.resolve(w[name](...args)).catch(() => {});
    } catch (e) {
      return Promise.resolve(); // the shell refused: nothing to do
    }
  }

  // The first show request; later ones change nothing (the shell ignores a shown window's).
  // windowShown settles once the shell has answered it.
  let showAsked = false;
  let resolveShown;
  const windowShown = new Promise((r) => { resolveShown = r; });
  function showWindow() {
    if (!showAsked) {
      showAsked = true;
      resolveShown(windowOp('show'));
    }
    return windowShown;
  }

  // ---------- notifications ----------

  function closeToast(box) {
    if (!box.isConnected || box.classList.contains('closing')) return;
    clearTimeout(box._timer);
    if (state.reduceMotion) { box.remove(); return; }
    box.classList.add('closing');
    setTimeout(() => box.remove(), TOAST_OUT_MS);
  }

  function arm(box) {
    clearTimeout(box._timer);
    box._timer = setTimeout(() => closeToast(box), TOAST_MS);
  }

  // The control the player used last: a notification it brings on must not cover it.
  let lastControl = null;
  document.addEventListener('click', (ev) => {
    const t = ev.target instanceof Element ? ev.target.closest('button, input, select, a, [tabindex]') : null;
    if (t && !t.closest('#toasts')) lastControl = t;
  }, true);

  function overlaps(a, b, margin) {
    return a.left < b.right + margin && b.left < a.right + margin && a.top < b.bottom + margin && b.top < a.bottom + margin;
  }

  // The stack sits in the bottom corner, or in the top one while there it would cover that
  // control's card (where the answer to it shows) or, failing that, the control itself.
  function placeStack(stack) {
    stack.classList.remove('top');
    const c = lastControl;
    if (!c || !c.isConnected || !stack.children.length) return;
    const card = c.closest('.client');
    for (const el of card ? [card, c] : [c]) {
      const r = el.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue;
      if (!overlaps(stack.getBoundingClientRect(), r, 8)) return;
      stack.classList.add('top');
      if (!overlaps(stack.getBoundingClientRect(), r, 8)) return;
      stack.classList.remove('top');
    }
  }

  function toast(text, kind) {
    if (text === undefined || text === null || String(text) === '') return null;
    const stack = $('toasts');
    if (!stack) return null;
    const box = document.createElement('div');
    box.className = 'toast';
    box.dataset.kind = kind || '';
    const span = document.createElement('span');
    span.className = 'toast-text';
    span.textContent = String(text);
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'toast-close';
    close.setAttribute('aria-label', tr('close'));
    close.title = tr('close');
    close.innerHTML = '<svg viewBox="0 0 10 10" aria-hidden="true"><path d="M1.5 1.5l7 7M8.5 1.5l-7 7"/></svg>';
    close.addEventListener('click', () => closeToast(box));
    box.append(span, close);
    box.addEventListener('mouseenter', () => clearTimeout(box._timer));
    box.addEventListener('mouseleave', () => { if (!box.classList.contains('closing')) arm(box); });
    stack.append(box);
    while (stack.children.length > TOAST_MAX) {
      const oldest = stack.firstElementChild;
      clearTimeout(oldest._timer);
      oldest.remove();
    }
    placeStack(stack);
    arm(box);
    return box;
  }

  // ---------- status chips ----------

  const KNOWN_STATES = ['on', 'ready', 'warn', 'off'];

  function pill(card, stateName, key) {
    const host = $(card);
    if (!host) return;
    const chip = host.classList && host.classList.contains('pill') ? host : host.querySelector('.pill');
    if (!chip) return;
    const before = chip.getAttribute('data-state');
    chip.setAttribute('data-state', stateName);
    chip.setAttribute('data-i18n', key);
    chip.textContent = tr(key);
    if (!state.reduceMotion && before !== stateName && KNOWN_STATES.includes(before) && KNOWN_STATES.includes(stateName) && chip.animate) {
      chip.animate([
        { transform: 'scale(1)', boxShadow: '0 0 0 0 rgba(var(--accent-rgb), 0)' },
        { transform: 'scale(1.14)', boxShadow: '0 0 0 4px rgba(var(--accent-rgb), 0.18)', offset: 0.4 },
        { transform: 'scale(1)', boxShadow: '0 0 0 0 rgba(var(--accent-rgb), 0)' },
      ], { duration: 460, easing: 'cubic-bezier(0.34, 1.56, 0.64, 1)' });
    }
  }

  // ---------- pages ----------

  function sections() { return Array.from(document.querySelectorAll('#pages > section[data-view]')); }
  function viewNames() { return sections().map((s) => s.getAttribute('data-view')); }
  function hasView(name) { return typeof name === 'string' && viewNames().includes(name); }

  function runShowHooks(name, shown) {
    for (const fn of hooks.show.get(name) || []) safe(fn, shown);
  }

  function showView(name, animate) {
    if (animate === undefined) animate = true;
    if (!hasView(name)) return;
    if (state.started) loadLater();
    const previous = state.view;
    const target = sections().find((s) => s.getAttribute('data-view') === name);
    if (animate && name === previous && !target.hidden) return;
    document.querySelectorAll('[data-nav]').forEach((b) => {
      if (b.getAttribute('data-nav') === name) b.setAttribute('aria-current', 'page');
      else b.removeAttribute('aria-current');
    });
    for (const s of sections()) s.hidden = s !== target;
    if (animate && !state.reduceMotion && target.animate) {
      target.animate([
        { opacity: 0, transform: 'translateY(8px)' },
        { opacity: 1, transform: 'none' },
      ], { duration: 260, easing: 'cubic-bezier(0.16, 1, 0.3, 1)' });
    }
    const pages = $('pages');
    if (pages) pages.scrollTop = 0;
    state.view = name;
    store.set(VIEW_KEY, name);
    if (state.started && previous !== name) {
      runShowHooks(previous, false);
      runShowHooks(name, true);
    }
  }

  function onShow(view, fn) {
    if (!hooks.show.has(view)) hooks.show.set(view, []);
    hooks.show.get(view).push(fn);
  }

  // ---------- status ----------

  function render() {
    for (const fn of hooks.status) safe(fn, state.status);
  }

  // Overlapping refreshes end in the order of their answers: the later answer wins.
  function refresh() {
    return invoke('status').then((s) => {
      state.status = s;
      render();
      return s;
    }, (e) => {
      error(e);
      return state.status;
    });
  }

  // ---------- language ----------

  function accountWebLabel() {
    const b = $('account-web');
    if (!b) return;
    const text = tr('accountWeb');
    b.title = text;
    b.setAttribute('aria-label', text);
  }

  function setLanguage(code) {
    safe(() => i18n.set(code));
    const lang = i18n.lang;
    // Status texts are redrawn from the last answer; the backend is not asked again.
    if (state.status !== null) render();
    for (const fn of hooks.language) safe(fn, lang);
    accountWebLabel();
    // Toasts already shown keep their words; only the close buttons follow.
    document.querySelectorAll('.toast-close').forEach((b) => {
      b.setAttribute('aria-label', tr('close'));
      b.title = tr('close');
    });
  }

  // ---------- clipboard ----------

  function copyByCommand(text) {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.className = 'copy-buffer';
    area.style.position = 'fixed';
    area.style.opacity = '0';
    area.style.pointerEvents = 'none';
    document.body.append(area);
    area.select();
    let ok = false;
    try { ok = document.execCommand('copy'); } catch (e) { ok = false; }
    area.remove();
    return ok;
  }

  function copyText(text) {
    const value = String(text);
    const clip = navigator.clipboard;
    if (clip && typeof clip.writeText === 'function') {
      return clip.writeText(value).then(() => true, () => copyByCommand(value));
    }
    return Promise.resolve(copyByCommand(value));
  }

  // ---------- dialogs ----------

  // One modal dialog at a time: a second one waits, unseen and without the focus, until the
  // shown one closes (a crash report and what's new can both come at start).
  const waitingDialogs = [];

  function isModal(d) { return !!d.querySelector('[aria-modal="true"]'); }

  function otherModalShown(d) {
    return Array.from(document.querySelectorAll('[aria-modal="true"]'))
      .some((card) => !d.contains(card) && !card.closest('[hidden]'));
  }

  function dropWaiting(id) {
    const i = waitingDialogs.findIndex((w) => w.id === id);
    if (i >= 0) waitingDialogs.splice(i, 1);
  }

  function openDialog(id, focusEl) {
    const d = $(id);
    if (!d) return;
    dropWaiting(id);
    if (d.hidden && isModal(d) && otherModalShown(d)) {
      waitingDialogs.push({ id, focusEl });
      return;
    }
    d.hidden = false;
    const f = $(focusEl);
    if (f && typeof f.focus === 'function') f.focus();
  }

  function closeDialog(id) {
    dropWaiting(id);
    const d = $(id);
    if (!d) return;
    d.hidden = true;
    const next = waitingDialogs.shift();
    if (next) openDialog(next.id, next.focusEl);
  }

  // ---------- keyboard ----------

  const FOCUSABLE = 'a[href], button, input, select, textarea, summary, [tabindex]';

  // What Tab reaches in a part of the page, in order: shown, enabled, not taken out of the order.
  function tabStops(scope) {
    return Array.from(scope.querySelectorAll(FOCUSABLE)).filter((el) => !el.disabled && el.tabIndex >= 0
      && el.type !== 'hidden' && !el.closest('[hidden], [inert]') && el.getClientRects().length > 0
      && getComputedStyle(el).visibility !== 'hidden');
  }

  function shownModal() {
    const card = Array.from(document.querySelectorAll('[aria-modal="true"]')).find((c) => !c.closest('[hidden]'));
    return card ? card.closest('.crash-backdrop') || card : null;
  }

  // Tab goes round the page (or the dialog that is open) instead of leaving it for a stop the
  // window does not show.
  document.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Tab' || ev.defaultPrevented || ev.altKey || ev.ctrlKey || ev.metaKey) return;
    const scope = shownModal() || document;
    const stops = tabStops(scope);
    if (!stops.length) return;
    const active = document.activeElement;
    const outside = scope !== document && !scope.contains(active);
    const end = ev.shiftKey ? stops[0] : stops[stops.length - 1];
    if (outside || active === end) {
      ev.preventDefault();
      (ev.shiftKey ? stops[stops.length - 1] : stops[0]).focus();
    }
  });

  // A narrow window shows the sidebar's icons alone: each names itself in a tooltip.
  const narrowRail = typeof window.matchMedia === 'function' ? window.matchMedia('(max-width: 720px)') : null;
  document.addEventListener('pointerover', (ev) => {
    const b = ev.target instanceof Element ? ev.target.closest('.rail .nav, .rail .discord, .rail .account') : null;
    if (!b) return;
    if (!narrowRail || !narrowRail.matches) { b.removeAttribute('title'); return; }
    const parts = b.matches('.account') ? Array.from(b.querySelectorAll('.account-text > span')) : [b.querySelector('.label') || b.querySelector('span')];
    b.title = parts.filter(Boolean).map((e) => e.textContent.trim()).filter(Boolean).join('\n');
  });

  // ---------- wiring ----------

  function openLink(id) {
    invoke('open_link', { id }).catch(() => {});
  }

  function isControl(el) {
    return !!(el && el.closest('button, a, input, select, textarea, [data-window], [data-no-drag]'));
  }

  function wire() {
    document.addEventListener('click', (ev) => {
      const t = ev.target instanceof Element ? ev.target : null;
      if (!t) return;
      const nav = t.closest('[data-nav]');
      if (nav) { showView(nav.getAttribute('data-nav')); return; }
      const go = t.closest('[data-go]');
      if (go) showView(go.getAttribute('data-go'));
      const link = t.closest('[data-link]');
      if (link) openLink(link.getAttribute('data-link'));
      const win = t.closest('[data-window]');
      if (win) {
        const op = win.getAttribute('data-window');
        if (op === 'minimize') windowOp('minimize');
        else if (op === 'maximize') windowOp('toggleMaximize');
        else if (op === 'close') windowOp('close');
      }
    });

    const discord = $('discord');
    if (discord) {
      discord.addEventListener('click', () => {
        const joined = store.get('norvane.discordJoined') === '1';
        store.set('norvane.discordJoined', '1');
        openLink(joined ? 'discord-server' : 'discord');
      });
    }
    const web = $('account-web');
    if (web) web.addEventListener('click', () => openLink('account-' + i18n.lang));

    // Drag regions: a press moves the window, a double click maximises or restores it.
    document.addEventListener('mousedown', (ev) => {
      if (ev.button !== 0 || ev.detail > 1) return;
      const t = ev.target instanceof Element ? ev.target : null;
      if (!t || !t.closest('[data-drag]') || isControl(t)) return;
      ev.preventDefault();
      windowOp('startDragging');
    });
    document.addEventListener('dblclick', (ev) => {
      const t = ev.target instanceof Element ? ev.target : null;
      if (!t || !t.closest('[data-drag]') || isControl(t)) return;
      windowOp('toggleMaximize');
    });

    window.addEventListener('focus', () => {
      refresh();
      for (const fn of hooks.focus) safe(fn);
    });
  }

  function readVersion() {
    const el = $('version');
    const app = connected() && bridge.app;
    let ask;
    try {
      ask = app && typeof app.version === 'function' ? Promise.resolve(app.version()) : Promise.reject();
    } catch (e) {
      ask = Promise.reject(e);
    }
    return ask.then((v) => {
      if (typeof v === 'string' && v) {
        state.version = v;
        if (el) el.textContent = 'v' + v;
      }
      return state.version;
    }, () => state.version);
  }

  let resolveVersion;
  const versionReady = new Promise((r) => { resolveVersion = r; });

  // ---------- later scripts ----------

  let resolveLoaded;
  const loaded = new Promise((r) => { resolveLoaded = r; });

  // In list order (each waits for the ones before it to run), none of them before the first paint.
  let laterStarted = false;
  function loadLater() {
    if (laterStarted) return;
    laterStarted = true;
    const list = document.getElementById('later-scripts');
    const sources = list ? Array.from(list.content.querySelectorAll('script[src]'), (s) => s.getAttribute('src')) : [];
    let left = sources.length;
    if (left === 0) resolveLoaded();
    for (const src of sources) {
      const script = document.createElement('script');
      script.src = src;
      script.async = false;
      const done = () => { left -= 1; if (left === 0) resolveLoaded(); };
      script.addEventListener('load', done, { once: true });
      script.addEventListener('error', done, { once: true });
      document.body.append(script);
    }
  }

  // Once the window is on screen (its show request answered and two frames drawn since), so their
  // parsing does not hold up the window's first appearance; at the latest 2 s after the start,
  // for a window that was never asked to show; at once when the player opens a page.
  const LATER_MS = 2000;
  function loadLaterOnceShown() {
    const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
    windowShown.then(frame).then(frame).then(loadLater);
    setTimeout(loadLater, LATER_MS);
  }

  function start() {
    if (state.started) return;
    if (state.reduceMotion) document.documentElement.classList.add('reduce-motion');
    const stored = store.get(VIEW_KEY);
    if (hasView(stored)) showView(stored, false);
    else showView('home', false);
    wire();
    setLanguage(i18n.lang);
    readVersion().then(resolveVersion);
    state.started = true;
    for (const fn of hooks.start) safe(fn);
    refresh();
    runShowHooks(state.view, true);
    loadLaterOnceShown();
  }

  // "{n} min ago", "{n} h ago" or "{n} days ago" for a number of minutes.
  function agoText(minutes) {
    const m = typeof minutes === 'number' && Number.isFinite(minutes) && minutes > 0 ? minutes : 0;
    // A moment ago reads as such, not as "0 min ago".
    if (Math.round(m) < 1) return tr('justNow');
    if (m < 60) return tr('agoMinutes', { n: Math.round(m) });
    if (m < 2880) return tr('agoHours', { n: Math.round(m / 60) });
    return tr('agoDays', { n: Math.round(m / 1440) });
  }

  // A button whose label is the text of `key`, translated again at every language change.
  function textButton(id, className, key, onClick) {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = id;
    b.className = className;
    b.setAttribute('data-i18n', key);
    b.textContent = tr(key);
    b.addEventListener('click', onClick);
    return b;
  }

  window.norvane = {
    tr,
    setText,
    agoText,
    textButton,
    toast,
    error,
    pill,
    showView,
    get view() { return state.view; },
    get views() { return viewNames(); },
    onShow,
    invoke,
    refresh,
    render,
    onStatus(fn) { hooks.status.push(fn); },
    get status() { return state.status; },
    onFocus(fn) { hooks.focus.push(fn); },
    onStart(fn) {
      if (state.started) safe(fn);
      else hooks.start.push(fn);
    },
    setLanguage,
    onLanguage(fn) { hooks.language.push(fn); },
    listen,
    windowOp,
    showWindow,
    copyText,
    openDialog,
    closeDialog,
    store,
    get reduceMotion() { return state.reduceMotion; },
    get version() { return state.version; },
    versionReady,
    loaded,
  };

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else setTimeout(start, 0);
})();
