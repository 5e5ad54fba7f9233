// Settings page: General (language, animations), Updates (channel, the automatic updates
// switch, what a check found beside its button), backups and About; also the crash report
// dialog and the crash test keys.
//
// Provides: window.norvaneSettings
//   listBackups()       reads and draws the backup list
//   debugText()         the debug information text
//   checkCrash()        offers the last crash report
// Uses: norvane (main.js), i18n (the language list), norvaneUpdates (updates.js: the update
// state); the guides' openWhatsNew (whatsnew.js) and norvaneTutorial (tutorial.js) once loaded.
/* global norvane, i18n, norvaneUpdates, openWhatsNew, norvaneTutorial */
(function () {
  'use strict';

  const N = norvane;
  const U = norvaneUpdates;
  const $ = (id) => document.getElementById(id);
  const tr = (key, vars) => N.tr(key, vars);

  const BACKUPS_SHOWN = 5;
  // The same limit the app gives a stats request: a service that never answers must not keep Send disabled.
  const CRASH_SEND_MS = 8000;

  function sentence(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }

  function neutralError(e) { N.toast(tr('error') + ' ' + sentence(e), ''); }

  // ---------- General ----------

  function buildLanguageMenu() {
    const menu = $('language');
    if (!menu) return;
    const options = i18n.languages.map((l) => {
      const o = document.createElement('option');
      o.value = l.code;
      o.textContent = l.name;
      return o;
    });
    menu.replaceChildren(...options);
    menu.value = i18n.lang;
    menu.addEventListener('change', () => N.setLanguage(menu.value));
  }

  function wireMotion() {
    const motion = $('motion');
    if (!motion) return;
    motion.checked = N.store.get('norvane.reduceMotion') !== '1';
    motion.setAttribute('aria-checked', String(motion.checked));
    // Read at start by the frame: the choice takes effect from the next start.
    motion.addEventListener('change', () => {
      motion.setAttribute('aria-checked', String(motion.checked));
      N.store.set('norvane.reduceMotion', motion.checked ? '0' : '1');
    });
  }

  // ---------- Updates ----------

  function autoLine() {
    const line = $('auto-update-text');
    if (line) line.textContent = tr(U.auto ? 'autoUpdate' : 'manualUpdate');
  }

  function drawAuto() {
    const sw = $('auto-update');
    if (sw) {
      sw.checked = U.auto;
      sw.setAttribute('aria-checked', String(U.auto));
    }
    autoLine();
  }

  // What a check found, said beside this page's own Check button (Home's row says it too):
  // the kind colours it; the state before any check says nothing here.
  const ANSWER_KINDS = { checkingUpdates: '', upToDate: 'ok', updateWaiting: 'info', updating: 'info', offline: 'warn' };

  function drawAnswer(state) {
    const row = document.querySelector('#settings-updates .button-row');
    if (!row) return;
    let answer = $('update-answer');
    if (!answer) {
      answer = document.createElement('span');
      answer.id = 'update-answer';
      answer.className = 'update-answer';
      answer.setAttribute('role', 'status');
      row.append(answer);
    }
    const kind = Object.prototype.hasOwnProperty.call(ANSWER_KINDS, state.key) ? ANSWER_KINDS[state.key] : null;
    answer.dataset.kind = kind || '';
    answer.textContent = kind === null ? '' : tr(state.key, state.vars || undefined);
  }

  function wireUpdates() {
    const channel = $('channel');
    if (channel) {
      channel.value = 'stable';
      channel.addEventListener('change', () => {
        N.invoke('set_channel', { channel: channel.value }).catch(() => {});
      });
    }
    const sw = $('auto-update');
    if (sw) {
      sw.addEventListener('change', () => {
        U.setAuto(sw.checked);
        N.invoke('set_auto_update', { on: sw.checked }).catch(() => {});
      });
    }
  }

  function readChannel() {
    return N.invoke('get_channel').then((c) => {
      const beta = c === 'beta';
      const menu = $('channel');
      if (menu) menu.value = beta ? 'beta' : 'stable';
      const about = $('about-channel');
      if (about) {
        // Read once per start, but bound to its text key so a language change translates it.
        about.setAttribute('data-i18n', beta ? 'beta' : 'stable');
        about.textContent = tr(beta ? 'beta' : 'stable');
      }
    }, () => undefined);
  }

  // ---------- Backups ----------

  function backupLine(entry) {
    const li = document.createElement('li');
    li.className = 'backup-line';
    const when = document.createElement('span');
    when.className = 'backup-when';
    // A name may carry any 64-bit number; one past what a date can hold shows no time.
    const date = new Date(Number(entry.at) * 1000);
    when.textContent = Number.isNaN(date.getTime()) ? '-' : date.toLocaleString();
    const restore = document.createElement('button');
    restore.type = 'button';
    restore.className = 'action secondary small';
    restore.setAttribute('data-i18n', 'backupRestore');
    restore.textContent = tr('backupRestore');
    restore.addEventListener('click', () => {
      restore.disabled = true;
      N.invoke('backup_restore', { name: String(entry.name) }).then(
        () => N.toast(tr('backupRestored'), 'ok'),
        neutralError,
      ).finally(() => { restore.disabled = false; });
    });
    li.append(when, restore);
    return li;
  }

  function listBackups() {
    const list = $('backup-list');
    return N.invoke('backup_list').then((entries) => {
      const shown = (Array.isArray(entries) ? entries : [])
        .filter((e) => e && typeof e === 'object' && typeof e.name === 'string')
        .slice(0, BACKUPS_SHOWN);
      if (list) list.replaceChildren(...shown.map(backupLine));
    }, () => {
      if (list) list.replaceChildren();
    });
  }

  function wireBackups() {
    const now = $('backup-now');
    if (now) {
      now.addEventListener('click', () => {
        now.disabled = true;
        N.invoke('backup_create').then(() => {
          N.toast(tr('backupDone'), 'ok');
          return listBackups();
        }, neutralError).finally(() => { now.disabled = false; });
      });
    }
    const folder = $('backup-folder');
    if (folder) folder.addEventListener('click', () => N.invoke('backup_open_folder').catch(neutralError));
  }

  // ---------- About ----------

  function showVersion() {
    for (const id of ['about-version', 'about-mod']) {
      const el = $(id);
      if (el) el.textContent = N.version ? 'v' + N.version : '';
    }
  }

  function systemText() {
    const m = /\(([^)]*)\)/.exec(navigator.userAgent || '');
    if (m) return m[1];
    return navigator.platform || '?';
  }

  function clientWord(card) {
    if (!N.status) return '?';
    const chip = document.querySelector('#' + card + ' .pill');
    const state = chip && chip.getAttribute('data-state');
    return state && state !== 'unknown' ? state : '?';
  }

  function debugText() {
    const channel = $('about-channel');
    return [
      'Norvane ' + N.version,
      'Channel: ' + (channel ? channel.textContent : '-'),
      'System: ' + systemText(),
      'Lunar: ' + clientWord('lunar'),
      'OneClient: ' + clientWord('oneclient'),
      'Forge: ' + clientWord('forge'),
      'Language: ' + i18n.lang,
    ].join('\n');
  }

  function wireAbout() {
    const copy = $('debug-copy');
    if (copy) {
      copy.addEventListener('click', () => {
        const text = debugText();
        N.copyText(text).then((done) => {
          if (done) N.toast(tr('debugCopied'), 'ok');
          else N.toast(text, '');
        });
      });
    }
    const news = $('whatsnew-open');
    if (news) {
      news.addEventListener('click', () => {
        if (typeof openWhatsNew === 'function') openWhatsNew(N.version);
      });
    }
    const tour = $('tutorial-open');
    if (tour) {
      tour.addEventListener('click', () => {
        if (typeof norvaneTutorial !== 'undefined') norvaneTutorial.open();
      });
    }
  }

  // ---------- crash report ----------

  function statsOrigin() {
    const meta = document.querySelector('meta[name="norvane-stats"]');
    const value = meta ? (meta.getAttribute('content') || '').trim() : '';
    try {
      const url = new URL(value);
      return url.protocol === 'https:' || url.protocol === 'http:' ? url.origin : null;
    } catch (e) {
      return null;
    }
  }

  function sendReport(report) {
    const origin = statsOrigin();
    if (!origin) return Promise.resolve(false);
    const version = N.version || '0.0.0';
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), CRASH_SEND_MS);
    return fetch(origin + '/v1/crash', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Norvane-Client': 'app/' + version },
      body: JSON.stringify({ version, report }),
      credentials: 'omit',
      cache: 'no-store',
      redirect: 'error',
      signal: stop.signal,
    }).then((res) => res.ok, () => false).finally(() => clearTimeout(timer));
  }

  let crashReport = null;

  function checkCrash() {
    return N.invoke('last_crash').then((report) => {
      if (typeof report !== 'string' || report.trim() === '') return false;
      crashReport = report;
      $('crash-report').textContent = report;
      N.openDialog('crash', 'crash-send');
      return true;
    }, () => false);
  }

  function wireCrash() {
    const send = $('crash-send');
    const skip = $('crash-skip');
    if (skip) {
      skip.addEventListener('click', () => {
        N.closeDialog('crash');
        N.invoke('clear_crash').catch(() => {});
      });
    }
    if (send) {
      send.addEventListener('click', () => {
        if (send.disabled || crashReport === null) return;
        send.disabled = true;
        sendReport(crashReport).then((sent) => {
          if (sent) {
            N.toast(tr('crashSent'), 'ok');
            N.closeDialog('crash');
            N.invoke('clear_crash').catch(() => {});
          } else {
            // Kept on disk: offered again at the next start.
            N.toast(tr('crashFailed'), 'error');
            N.closeDialog('crash');
          }
        }).finally(() => { send.disabled = false; });
      });
    }
    document.addEventListener('keydown', (ev) => {
      if (ev.ctrlKey && ev.altKey && ev.shiftKey && ev.code === 'KeyC') {
        ev.preventDefault();
        N.invoke('crash_test').catch(() => {});
      }
    });
  }

  // ---------- start ----------

  buildLanguageMenu();
  wireMotion();
  wireUpdates();
  wireBackups();
  wireAbout();
  wireCrash();
  U.onChange(drawAuto);
  U.onChange(drawAnswer);

  N.onLanguage((code) => {
    const menu = $('language');
    if (menu) menu.value = code;
    autoLine();
  });
  N.onStart(() => {
    listBackups();
    showVersion();
    N.versionReady.then(() => {
      showVersion();
      checkCrash();
    });
    readChannel();
  });

  window.norvaneSettings = { listBackups, debugText, checkCrash };
})();
