// Settings page, the "Badlion overlay" switch: turns the overlay on and off at once, and says
// where the game log was found, or that it was not, with a field to choose another latest.log.
//
// Provides: nothing global. Uses: norvane (main.js).
/* global norvane */
(function () {
  'use strict';

  const N = norvane;
  const $ = (id) => document.getElementById(id);
  const tr = (key, vars) => N.tr(key, vars);
  let log = null; // the last answer of overlay_log

  function drawLine() {
    const line = $('overlay-text');
    if (!line) return;
    const parts = [tr('overlayText')];
    if (log && !log.keyState) parts.push(tr('overlayWayland'));
    else if (log && log.found) parts.push(tr('overlayLogFound', { path: log.path }));
    else if (log) parts.push(tr('overlayLogMissing', { path: log.path || 'latest.log' }));
    line.textContent = parts.join(' ');
  }

  function readLog() {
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
  N.onStart(() => {
    N.invoke('overlay_get').then((on) => {
      const sw = $('overlay-switch');
      if (sw) sw.checked = on === true;
    }, () => {});
    readLog();
  });
})();
