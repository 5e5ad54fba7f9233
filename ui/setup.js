// Setup page: the Lunar, OneClient and Forge cards drawn from the status, the client actions
// with the close question, and "Test my setup".
//
// Provides: window.norvaneSetup
//   renderLunar(status), renderOneClient(status), renderForge(status)
//   run(button, command, args, okKey, target)   a client action
//   askClose(target) -> Promise<boolean>       the close question
//   runCheck()                                 "Test my setup"
// Uses: norvane (main.js), norvaneClients (clients.js: what each card shows).
/* global norvane, norvaneClients */
(function () {
  'use strict';

  const N = norvane;
  const clients = norvaneClients;
  const $ = (id) => document.getElementById(id);
  const tr = (key, vars) => N.tr(key, vars);

  const CLIENT_NAMES = { lunar: 'Lunar Client', oneclient: 'OneClient', forge: 'Minecraft' };
  const RAN_IDS = ['lunarRan', 'oneclientRan', 'forgeRan'];

  // What each card's button does now; replaced on every redraw.
  const actions = { lunar: null, oneclient: null };
  let chosenDir = null;
  let pendingQuestion = null;

  // ---------- cards ----------

  const setText = (el, key) => N.setText(el, key);


  function setButton(button, action) {
    if (!button) return;
    if (!action) {
      button.hidden = true;
      return;
    }
    button.hidden = false;
    button.classList.toggle('secondary', !action.primary);
    setText(button, action.label);
  }

  function drawClient(card, view) {
    N.pill(card, view.chip, view.chipKey);
    setText($(card + '-detail'), view.detail);
    actions[card] = view.action;
    setButton($(card + '-action'), view.action);
  }

  function renderLunar(s) { if (s) drawClient('lunar', clients.lunar(s)); }
  function renderOneClient(s) { if (s) drawClient('oneclient', clients.oneclient(s)); }

  function otherModsOf(dir) {
    return dir && typeof dir.otherMods === 'number' && dir.otherMods > 0 ? dir.otherMods : 0;
  }

  function drawWarning() {
    const select = $('forge-dir');
    const warning = $('forge-warning');
    if (!select || !warning) return;
    const option = select.selectedIndex >= 0 ? select.options[select.selectedIndex] : null;
    const n = option ? Number(option.dataset.otherMods) || 0 : 0;
    warning.hidden = n === 0;
    warning.textContent = n === 0 ? '' : tr('otherMods', { n });
  }

  function renderForge(s) {
    if (!s) return;
    const field = $('forge-field');
    const select = $('forge-dir');
    const warning = $('forge-warning');
    const button = $('forge-action');
    const detail = $('forge-detail');
    const chip = clients.forge(s);
    N.pill('forge', chip.chip, chip.chipKey);
    if (s.forgeInstalled !== true) {
      setText(detail, 'forgeMissing');
      if (field) field.hidden = true;
      if (warning) warning.hidden = true;
      if (button) button.hidden = true;
      return;
    }
    const dirs = clients.gameDirs(s);
    setText(detail, 'forgeReady');
    if (select) {
      const options = dirs.map((d) => {
        const o = document.createElement('option');
        o.value = d.path;
        o.textContent = d.path + (d.hasNorvane === true ? '  ' + tr('installedTag') : '');
        o.title = d.path;
        o.dataset.otherMods = String(otherModsOf(d));
        return o;
      });
      select.replaceChildren(...options);
      // The folder chosen before stays chosen while it is listed; nothing is chosen once it is gone.
      if (chosenDir !== null) select.value = chosenDir;
      else if (options.length) {
        select.selectedIndex = 0;
        chosenDir = select.value;
      }
    }
    const empty = dirs.length === 0;
    if (field) field.hidden = empty;
    if (button) button.hidden = empty;
    drawWarning();
  }

  function render(s) {
    if (!s) return;
    renderLunar(s);
    renderOneClient(s);
    renderForge(s);
  }

  // ---------- close question and client actions ----------

  function askClose(target) {
    // One question at a time: a second one waits for nothing and counts as No.
    if (pendingQuestion) return Promise.resolve(false);
    const name = CLIENT_NAMES[target] || String(target);
    $('closeask-title').textContent = tr('closeAskTitle', { name });
    $('closeask-text').textContent = tr('closeAskText', { name });
    pendingQuestion = new Promise((resolve) => {
      const yes = $('closeask-yes');
      const no = $('closeask-no');
      const answer = (value) => () => {
        yes.removeEventListener('click', onYes);
        no.removeEventListener('click', onNo);
        N.closeDialog('closeask');
        pendingQuestion = null;
        resolve(value);
      };
      const onYes = answer(true);
      const onNo = answer(false);
      yes.addEventListener('click', onYes);
      no.addEventListener('click', onNo);
      N.openDialog('closeask', yes);
    });
    return pendingQuestion;
  }

  async function run(button, command, args, okKey, target) {
    if (button) button.disabled = true;
    try {
      let running = false;
      try {
        running = (await N.invoke('client_running', { target })) === true;
      } catch (e) {
        running = false;
      }
      if (running) {
        if (!(await askClose(target))) return;
        N.toast(tr('closing', { name: CLIENT_NAMES[target] || target }), 'ok');
        await N.invoke('close_client', { target });
      }
      await N.invoke(command, args || {});
      N.toast(tr(okKey), 'ok');
    } catch (e) {
      N.error(e);
    } finally {
      if (button) button.disabled = false;
      N.refresh();
    }
  }

  // ---------- Test my setup ----------

  function agoText(minutes) {
    const m = typeof minutes === 'number' && Number.isFinite(minutes) && minutes > 0 ? minutes : 0;
    if (m < 60) return tr('agoMinutes', { n: Math.round(m) });
    if (m < 2880) return tr('agoHours', { n: Math.round(m / 60) });
    return tr('agoDays', { n: Math.round(m / 1440) });
  }

  function sentenceOf(entry) {
    const id = String(entry.id);
    if (entry.ok !== true) return tr(id + 'No');
    if (RAN_IDS.includes(id)) {
      const v = typeof entry.version === 'string' && entry.version ? entry.version : '?';
      return tr(id + 'Yes', { ago: agoText(entry.minutesAgo), v });
    }
    return tr(id + 'Yes');
  }

  function drawChecks(entries) {
    const list = $('check-list');
    const lines = entries.map((entry) => {
      const li = document.createElement('li');
      const passed = entry.ok === true;
      li.className = 'check-line';
      li.dataset.ok = passed ? 'true' : 'false';
      const mark = document.createElement('span');
      mark.className = 'check-mark';
      mark.setAttribute('aria-hidden', 'true');
      mark.textContent = passed ? '✓' : '✕';
      const text = document.createElement('span');
      text.className = 'check-text';
      text.textContent = sentenceOf(entry);
      li.append(mark, text);
      return li;
    });
    list.replaceChildren(...lines);
    list.hidden = false;
  }

  function fixButton(create) {
    let fix = $('check-fix');
    if (!fix && create) {
      fix = document.createElement('button');
      fix.type = 'button';
      fix.id = 'check-fix';
      fix.className = 'action';
      fix.setAttribute('data-i18n', 'checkFix');
      fix.textContent = tr('checkFix');
      fix.addEventListener('click', runFix);
      $('check-run').after(fix);
    }
    return fix;
  }

  async function runCheck() {
    const button = $('check-run');
    button.disabled = true;
    setText(button, 'checkRunning');
    try {
      let entries;
      try {
        entries = await N.invoke('setup_check');
      } catch (e) {
        N.toast(tr('error') + ' ' + String(e), '');
        return;
      }
      entries = (Array.isArray(entries) ? entries : []).filter((e) => e && typeof e === 'object' && 'id' in e);
      drawChecks(entries);
      const failed = entries.filter((e) => e.ok !== true);
      if (failed.some((e) => e.fixable === true)) fixButton(true).hidden = false;
      else {
        const fix = fixButton(false);
        if (fix) fix.hidden = true;
      }
      if (failed.length) N.toast(tr('checkSomeBad', { n: failed.length }), '');
      else N.toast(tr('checkAllGood'), 'ok');
    } finally {
      button.disabled = false;
      setText(button, 'checkRun');
    }
  }

  async function runFix() {
    const fix = fixButton(false);
    fix.disabled = true;
    let fixed = false;
    try {
      await N.invoke('setup_fix');
      fixed = true;
    } catch (e) {
      N.toast(tr('checkFixBusy'), '');
    }
    fix.disabled = false;
    if (fixed) {
      N.toast(tr('checkFixDone'), 'ok');
      fix.hidden = true;
      runCheck();
    }
  }

  // ---------- wiring ----------

  function wireClient(card, target) {
    const button = $(card + '-action');
    if (!button) return;
    button.addEventListener('click', () => {
      const action = actions[card];
      if (!action || button.disabled) return;
      run(button, action.command, {}, action.ok, target);
    });
  }

  wireClient('lunar', 'lunar');
  wireClient('oneclient', 'oneclient');
  const forgeButton = $('forge-action');
  if (forgeButton) {
    forgeButton.addEventListener('click', () => {
      if (forgeButton.disabled) return;
      run(forgeButton, 'forge_install', { gameDir: $('forge-dir').value }, 'forgeDone', 'forge');
    });
  }
  const select = $('forge-dir');
  if (select) {
    select.addEventListener('change', () => {
      chosenDir = select.value;
      drawWarning();
    });
  }
  const checkRun = $('check-run');
  if (checkRun) checkRun.addEventListener('click', () => { if (!checkRun.disabled) runCheck(); });

  N.onStatus(render);
  // Loaded after the start: the status may already be there.
  render(N.status);
  N.onLanguage(() => render(N.status));

  window.norvaneSetup = {
    renderLunar,
    renderOneClient,
    renderForge,
    render,
    run,
    askClose,
    runCheck,
    agoText,
  };
})();
