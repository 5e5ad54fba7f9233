// Settings page, the "Badlion overlay" switch: turns the overlay on and off at once, and says
// where the game log was found, or that it was not, with a field to choose another latest.log;
// and, when the game's chat is not in English, that Hypixel's language must be set to English.
//
// Provides: nothing global. Uses: norvane (main.js).
/* global norvane */
(function () {
  'use strict';

  const N = norvane;
  const $ = (id) => document.getElementById(id);
  const tr = (key, vars) => N.tr(key, vars);
  let log = null; // the last answer of overlay_log
  let notEnglish = false; // the overlay's last snapshot found the game's chat in another language

  function drawLine() {
    const line = $('overlay-text');
    if (!line) return;
    const parts = [tr('overlayText')];
    if (log && !log.keyState) parts.push(tr('overlayWayland'));
    else if (log && log.found) parts.push(tr('overlayLogFound', { path: log.path }));
    else if (log) parts.push(tr('overlayLogMissing', { path: log.path || 'latest.log' }));
    if (notEnglish) parts.push(tr('overlayLanguage'));
    line.textContent = parts.join(' ');
  }

  function readSnapshot() {
    return N.invoke('overlay_snapshot').then((snapshot) => {
      notEnglish = !!snapshot && snapshot.notEnglish === true;
      drawLine();
    }, () => {});
  }

  function readLog() {
    readSnapshot();
    return N.invoke('overlay_log').then((answer) => {
      log = answer;
      const field = $('overlay-log');
      if (field && answer && answer.chosen && !field.value) field.value = answer.path;
      drawLine();
    }, () => {});
  }

  function wire() {
    const sw = $('overlay-switch');
    if (sw) {
      sw.addEventListener('change', () => {
        N.invoke('overlay_set', { on: sw.checked }).then(readLog, (e) => {
          sw.checked = !sw.checked;
          N.toast(tr('error') + ' ' + e, 'error');
        });
      });
    }
    const use = $('overlay-log-use');
    if (use) {
      use.addEventListener('click', () => {
        const path = ($('overlay-log').value || '').trim();
        N.invoke('overlay_log_set', { path }).then(readLog, (e) => N.toast(tr('error') + ' ' + e, 'error'));
      });
    }
  }

  wire();
  N.onLanguage(drawLine);
  // The game's language can change while the app runs: asked again whenever Settings opens.
  N.onShow('settings', (shown) => { if (shown) readSnapshot(); });
  N.onStart(() => {
    N.invoke('overlay_get').then((on) => {
      const sw = $('overlay-switch');
      if (sw) sw.checked = on === true;
    }, () => {});
    readLog();
  });
})();
