// What's new: the changes of each version, shown once after an update and on request from
// Settings. Lines exist in English and French; every other language shows the English ones.
//
// Provides:
//   window.WHATS_NEW          versions, newest first: { version, en: [lines], fr: [lines] }
//   window.whatsNewFor(v)     the entry for an app version (suffix after "-" ignored), else the newest
//   window.openWhatsNew(v)    opens the dialog for an app version; false when there is nothing to show
// Uses: norvane (main.js), i18n (texts, the language and its fallback).
// The list is read back through its global, which may be replaced.
/* global norvane, i18n, WHATS_NEW */
(function () {
  'use strict';

  const SEEN_KEY = 'norvane.whatsNewSeen';
  const CHECK_DELAY_MS = 2500;

  const ENTRIES = [
    {
      version: '1.1.3',
      en: [
        'Test my setup: one click checks what Norvane needs on your PC (Setup page).',
        'Your profile at a glance on the Home page: type your name once.',
        'Back up and restore your settings (Settings page).',
        'In game: your real ping, live, in the session panel or its own panel.',
        'In game: generator timers only at your generator, with how many are waiting (x4).',
        'One Norvane window at a time.',
      ],
      fr: [
        'Tester mon installation : un clic vérifie ce dont Norvane a besoin sur votre PC (page Installation).',
        "Votre profil en un coup d'œil sur la page Accueil : tapez votre pseudo une seule fois.",
        'Sauvegardez et restaurez vos réglages (page Réglages).',
        'En jeu : votre vrai ping, en direct, dans le panneau de session ou dans son propre panneau.',
        "En jeu : les minuteurs de générateur seulement à votre générateur, avec le nombre d'objets en attente (x4).",
        'Une seule fenêtre Norvane à la fois.',
      ],
    },
  ];

  // The shown dialog's version, so a language change can redraw it.
  let shownVersion = null;
  // Where the keyboard focus goes back to when the dialog closes.
  let returnFocus = null;

  function baseVersion(version) {
    const text = typeof version === 'string' ? version.trim() : '';
    const dash = text.indexOf('-');
    return dash >= 0 ? text.slice(0, dash) : text;
  }

  function whatsNewFor(version) {
    const list = WHATS_NEW;
    if (!Array.isArray(list) || list.length === 0) return null;
    const base = baseVersion(version);
    return list.find((e) => e && e.version === base) || list[0];
  }

  function linesOf(entry) {
    const lines = i18n.pick(entry);
    return Array.isArray(lines) ? lines : [];
  }

  function draw(entry) {
    const title = document.getElementById('whatsnew-title');
    const list = document.getElementById('whatsnew-list');
    const ok = document.getElementById('whatsnew-ok');
    if (title) title.textContent = norvane.tr('whatsNewTitle', { v: entry.version });
    if (list) {
      list.replaceChildren(...linesOf(entry).map((line) => {
        const li = document.createElement('li');
        li.textContent = String(line);
        return li;
      }));
    }
    if (ok) ok.textContent = norvane.tr('whatsNewOk');
  }

  function openWhatsNew(version) {
    const entry = whatsNewFor(version);
    if (!entry) return false;
    draw(entry);
    shownVersion = entry.version;
    const dialog = document.getElementById('whatsnew');
    if (dialog && dialog.hidden) returnFocus = document.activeElement;
    norvane.openDialog('whatsnew', 'whatsnew-ok');
    return true;
  }

  function closeWhatsNew() {
    shownVersion = null;
    norvane.closeDialog('whatsnew');
    const back = returnFocus;
    returnFocus = null;
    // A dialog that was waiting behind this one now holds the focus; a control of a dialog
    // closed meanwhile is gone from view and cannot take it.
    const now = document.activeElement;
    const dialog = document.getElementById('whatsnew');
    const free = !now || now === document.body || (dialog && dialog.contains(now));
    if (free && back && back !== document.body && back.isConnected && back.getClientRects().length > 0 && typeof back.focus === 'function') back.focus();
  }

  function redraw() {
    const dialog = document.getElementById('whatsnew');
    if (!shownVersion || !dialog || dialog.hidden) return;
    const entry = whatsNewFor(shownVersion);
    if (entry) draw(entry);
  }

  // Once after each update: the first start only remembers the version.
  function checkOnce(version) {
    const base = baseVersion(version);
    if (!base) return;
    const seen = norvane.store.get(SEEN_KEY);
    if (seen && seen !== base) openWhatsNew(version);
    norvane.store.set(SEEN_KEY, base);
  }

  const ok = document.getElementById('whatsnew-ok');
  if (ok) ok.addEventListener('click', closeWhatsNew);
  norvane.onLanguage(redraw);
  norvane.onStart(() => {
    setTimeout(() => {
      norvane.versionReady.then((v) => checkOnce(v || norvane.version));
    }, CHECK_DELAY_MS);
  });

  window.WHATS_NEW = ENTRIES;
  window.whatsNewFor = whatsNewFor;
  window.openWhatsNew = openWhatsNew;
})();
