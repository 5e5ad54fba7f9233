// The update state, its one owner: what the update check found, the check and install
// operations behind every "Check for updates" and "Install" button (Home and Settings carry
// them by class), automatic updates with their timers and the "update-requested" event, and the
// start-up notices of the installed copies.
//
// Provides: window.norvaneUpdates
//   state                       { key, vars }: the text key of what the check found, with its values
//   auto                        automatic updates on; setAuto(on) changes it (not saved)
//   onChange(fn)                fn(state) after every change of state or auto, and once at once
//   checkNow(button, install)   one check; install: install a newer version at once
//   installNow(version)         installs the offered version
//   autoUpdate()                an automatic check: installs at once while automatic updates are on
// Uses: norvane (main.js).
/* global norvane */
(function () {
  'use strict';

  const FIRST_CHECK_MS = 20000;
  const CHECK_EVERY_MS = 10800000;

  const tr = (key, vars) => norvane.tr(key, vars);
  const all = (selector) => Array.from(document.querySelectorAll(selector));

  const update = {
    state: { key: 'autoUpdateShort', vars: null },
    auto: true,
    checks: 0,
  };
  const listeners = [];

  function changed() {
    for (const fn of listeners) {
      try { fn(update.state); } catch (e) { console.error(e); }
    }
  }

  function onChange(fn) {
    listeners.push(fn);
    fn(update.state);
  }

  function setState(key, vars) {
    update.state = { key, vars: vars || null };
    changed();
  }

  function setAuto(on) {
    update.auto = !!on;
    changed();
  }

  // The install buttons show the offered version; the Home row shows one button at a time.
  function showInstall(version) {
    const has = typeof version === 'string' && version !== '';
    for (const b of all('.install-update')) {
      b.hidden = !has;
      if (has) {
        b.dataset.version = version;
        b.textContent = tr('installUpdate', { v: version });
      } else {
        delete b.dataset.version;
        b.textContent = '';
      }
    }
    const row = document.getElementById('updates-row');
    if (row) row.querySelectorAll('.check-update').forEach((b) => { b.hidden = has; });
  }

  function installNow(version) {
    setState('updating', { v: version });
    norvane.toast(tr('updating', { v: version }), 'info');
    showInstall(null);
    // A real install restarts the app before answering, so an answer means nothing was
    // installed (the feed moved back, or an update run owns the work): look again.
    return norvane.invoke('install_update').then(() => checkNow(null, false), () => {
      setState('offline');
      return false;
    });
  }

  function newerVersion(answer) {
    if (!answer || typeof answer !== 'object') return null;
    return typeof answer.version === 'string' && answer.version ? answer.version : null;
  }

  // Checks may overlap (automatic ones, the event, the buttons): the buttons come back
  // when the last running check is over.
  function checkNow(button, install) {
    update.checks += 1;
    for (const b of all('.check-update')) b.disabled = true;
    if (button) button.classList.add('spinning');
    setState('checkingUpdates');
    return norvane.invoke('check_update').then((answer) => {
      const version = newerVersion(answer);
      if (version && install) return installNow(version);
      if (version) {
        setState('updateWaiting', { v: version });
        showInstall(version);
      } else {
        setState('upToDate', { v: norvane.version });
      }
      return true;
    }, () => {
      setState('offline');
      return false;
    }).finally(() => {
      update.checks -= 1;
      if (button) button.classList.remove('spinning');
      if (update.checks <= 0) {
        update.checks = 0;
        for (const b of all('.check-update')) b.disabled = false;
      }
    });
  }

  function autoUpdate() {
    return checkNow(null, update.auto);
  }

  function notices(list) {
    if (!Array.isArray(list)) return '';
    return list.filter((n) => n && typeof n === 'object').map((n) => {
      const key = (n.kind === 'updated' ? 'updated' : 'rolledBack') + (n.target === 'lunar' ? 'Lunar' : 'Forge');
      return tr(key);
    }).join(' ');
  }

  function armTimers() {
    setTimeout(() => {
      autoUpdate();
      setInterval(autoUpdate, CHECK_EVERY_MS);
    }, FIRST_CHECK_MS);
  }

  // The copy upkeep's notices, then a status refresh; the automatic checks once the setting is known.
  function startUp() {
    const notified = norvane.invoke('startup').then((list) => {
      const text = notices(list);
      if (text) norvane.toast(text, 'info');
      return norvane.refresh();
    }, () => undefined);
    const auto = norvane.invoke('get_auto_update').then((on) => {
      if (typeof on === 'boolean') setAuto(on);
    }, () => undefined);
    return Promise.all([notified, auto]).then(armTimers);
  }

  document.addEventListener('click', (ev) => {
    const t = ev.target instanceof Element ? ev.target : null;
    if (!t) return;
    const check = t.closest('.check-update');
    if (check && !check.disabled) { checkNow(check, false); return; }
    const install = t.closest('.install-update');
    if (install && install.dataset.version) installNow(install.dataset.version);
  });

  norvane.onLanguage(() => {
    const offered = document.querySelector('.install-update[data-version]');
    showInstall(offered ? offered.dataset.version : null);
    changed();
  });
  norvane.listen('update-requested', () => { autoUpdate(); });
  norvane.onStart(startUp);

  window.norvaneUpdates = {
    get state() { return update.state; },
    get auto() { return update.auto; },
    setAuto,
    onChange,
    checkNow,
    installNow,
    autoUpdate,
  };
})();
