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
  // The checks of each client's group; its ran check is the one that waits for a first game.
  const GROUPS = {
    lunarRan: ['lunarInstalled', 'lunarEnabled', 'agentFile', 'agentCurrent', 'lunarLoaded', 'lunarForgeCurrent'],
    oneclientRan: ['oneclientEnabled', 'oneclientLoaded'],
    forgeRan: ['forgeInstalled', 'forgeMod', 'forgeCurrent', 'forgeLoaded'],
  };
  // A loaded check compares the jar the last game ran: before any game it cannot know.
  const RAN_OF_LOADED = { lunarLoaded: 'lunarRan', oneclientLoaded: 'oneclientRan', forgeLoaded: 'forgeRan' };

  // What each card's button does now; replaced on every redraw.
  const actions = { lunar: null, oneclient: null };
  let chosenDir = null;
  let pendingQuestion = null;
  // The last test's entries, redrawn in a new language; outdated once the setup changes.
  let lastEntries = null;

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

  // Whether the last test found the installed Forge copies behind the app's own; an install
  // since then makes it unknown again.
  let forgeBehind = false;

  // The button says what it does to the chosen folder: a first copy, the same copy again, or
  // a newer one. It is the bright one only while no folder holds the mod, so a second copy is
  // never the obvious click.
  function drawForgeButton() {
    const select = $('forge-dir');
    const button = $('forge-action');
    if (!select || !button) return;
    const option = select.selectedIndex >= 0 ? select.options[select.selectedIndex] : null;
    const here = !!option && option.dataset.hasNorvane === 'true';
    const anywhere = Array.from(select.options).some((o) => o.dataset.hasNorvane === 'true');
    setText(button, here ? (forgeBehind ? 'updateMod' : 'reinstall') : 'install');
    button.classList.toggle('secondary', anywhere && !(here && forgeBehind));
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

  // A long path is cut at its start, where game folders look alike, so their ends (where they
  // differ) stay readable; the whole path is the option's tooltip.
  function fitPath(path, tag, fits) {
    if (fits(path + tag)) return path + tag;
    let lo = 1;
    let hi = path.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (fits('\u2026' + path.slice(mid) + tag)) hi = mid;
      else lo = mid + 1;
    }
    return '\u2026' + path.slice(lo) + tag;
  }

  let measure = null;
  function labelFolders() {
    const select = $('forge-dir');
    if (!select || !select.options.length) return;
    const cs = getComputedStyle(select);
    // The closed list's text area: its width less padding and the arrow.
    const room = select.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight) - 24;
    let fits = () => true;
    if (room > 0) {
      measure = measure || document.createElement('canvas').getContext('2d');
      measure.font = cs.font;
      fits = (text) => measure.measureText(text).width <= room;
    }
    for (const o of Array.from(select.options)) o.textContent = fitPath(o.dataset.path, o.dataset.tag, fits);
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
        o.dataset.path = d.path;
        o.dataset.tag = d.hasNorvane === true ? '  ' + tr('installedTag') : '';
        o.textContent = d.path + o.dataset.tag;
        o.title = d.path;
        o.dataset.otherMods = String(otherModsOf(d));
        o.dataset.hasNorvane = String(d.hasNorvane === true);
        return o;
      });
      select.replaceChildren(...options);
      // The folder chosen before stays chosen while it is listed; nothing is chosen once it is
      // gone. At first the folder that holds the mod is chosen, else the first one.
      if (chosenDir !== null) select.value = chosenDir;
      else if (options.length) {
        const holder = options.findIndex((o) => o.dataset.hasNorvane === 'true');
        select.selectedIndex = Math.max(0, holder);
        chosenDir = select.value;
      }
    }
    const empty = dirs.length === 0;
    if (field) field.hidden = empty;
    if (button) button.hidden = empty;
    labelFolders();
    drawWarning();
    drawForgeButton();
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
      markOutdated(true);
    } catch (e) {
      N.error(e);
    } finally {
      if (button) button.disabled = false;
      N.refresh();
    }
  }

  // ---------- Test my setup ----------

  const agoText = (minutes) => N.agoText(minutes);

  // true, false, 'ready' for a client whose game has not run since the setup (the normal
  // state right after it, nothing to fix), or null for a line that says nothing more: a loaded
  // check whose game has never run.
  function resultOf(entry, entries) {
    const id = String(entry.id);
    if (entry.ok === true) return true;
    if (RAN_IDS.includes(id)) return 'ready';
    const ran = RAN_OF_LOADED[id];
    if (ran && entries.some((e) => e.id === ran && e.ok !== true)) return null;
    return false;
  }

  // Whether the rest of a client's group passed, so starting the game is all that is left.
  function groupGood(ranId, entries) {
    const group = GROUPS[ranId] || [];
    return entries.every((e) => !group.includes(e.id) || resultOf(e, entries) !== false);
  }

  function sentenceOf(entry, result, entries) {
    const id = String(entry.id);
    if (result === 'ready') return tr(groupGood(id, entries) ? id + 'Ready' : id + 'No');
    if (entry.ok !== true) return tr(id + 'No');
    if (RAN_IDS.includes(id)) {
      const v = typeof entry.version === 'string' && entry.version ? entry.version : '?';
      return tr(id + 'Yes', { ago: agoText(entry.minutesAgo), v });
    }
    return tr(id + 'Yes');
  }

  const MARKS = { true: '✓', false: '✕', ready: '–' };

  function drawChecks(entries) {
    const list = $('check-list');
    const lines = entries.filter((entry) => resultOf(entry, entries) !== null).map((entry) => {
      const li = document.createElement('li');
      const result = resultOf(entry, entries);
      li.className = 'check-line';
      li.dataset.ok = String(result);
      const mark = document.createElement('span');
      mark.className = 'check-mark';
      mark.setAttribute('aria-hidden', 'true');
      mark.textContent = MARKS[result];
      const text = document.createElement('span');
      text.className = 'check-text';
      text.textContent = sentenceOf(entry, result, entries);
      li.append(mark, text);
      return li;
    });
    list.replaceChildren(...lines);
    list.hidden = false;
    drawOutdated();
  }

  // The results describe the setup as it was: after a change they say so until the next test.
  function drawOutdated() {
    const list = $('check-list');
    if (!list) return;
    const stale = lastEntries !== null && list.dataset.stale === 'true';
    let note = $('check-outdated');
    if (!note && stale) {
      note = document.createElement('p');
      note.id = 'check-outdated';
      note.className = 'check-outdated';
      list.after(note);
    }
    if (!note) return;
    note.hidden = !stale;
    note.textContent = stale ? tr('checkOutdated') : '';
  }

  function markOutdated(stale) {
    if (stale && forgeBehind) {
      forgeBehind = false;
      drawForgeButton();
    }
    const list = $('check-list');
    if (!list || lastEntries === null) return;
    if (stale) list.dataset.stale = 'true';
    else delete list.dataset.stale;
    drawOutdated();
  }

  function fixButton(create) {
    let fix = $('check-fix');
    if (!fix && create) {
      fix = N.textButton('check-fix', 'action', 'checkFix', runFix);
      $('check-run').after(fix);
    }
    return fix;
  }

  // Whether the run was started from the focused Test or Fix button.
  let keyboardOnTest = false;

  async function runCheck() {
    const button = $('check-run');
    if (document.activeElement === button || document.activeElement === $('check-fix')) keyboardOnTest = true;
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
      lastEntries = entries;
      markOutdated(false);
      forgeBehind = entries.some((e) => e.id === 'forgeCurrent' && e.ok !== true);
      drawForgeButton();
      drawChecks(entries);
      // The answer lies below the cards: brought into view, its header first where it is taller
      // than the window.
      const card = $('setup-check');
      if (card && card.scrollIntoView) card.scrollIntoView({ block: 'nearest' });
      const failed = entries.filter((e) => resultOf(e, entries) === false);
      if (failed.some((e) => e.fixable === true)) fixButton(true).hidden = false;
      else {
        const fix = fixButton(false);
        if (fix) fix.hidden = true;
      }
      if (failed.length) N.toast(tr('checkSomeBad', { n: failed.length }), '');
      else N.toast(tr('checkAllGood'), 'ok');
    } finally {
      // Disabling dropped the keyboard focus to the page; it comes back to where it was.
      const hadFocus = document.activeElement === button || document.activeElement === document.body;
      button.disabled = false;
      setText(button, 'checkRun');
      if (hadFocus && keyboardOnTest) button.focus();
      keyboardOnTest = false;
    }
  }

  async function runFix() {
    const fix = fixButton(false);
    const hadFocus = document.activeElement === fix;
    fix.disabled = true;
    let fixed = false;
    try {
      await N.invoke('setup_fix');
      fixed = true;
    } catch (e) {
      N.toast(tr('checkFixBusy'), '');
    }
    fix.disabled = false;
    if (!fixed && hadFocus && document.activeElement === document.body) fix.focus();
    if (fixed) {
      N.toast(tr('checkFixDone'), 'ok');
      // The Fix button goes away: the focus goes on to Test, which runs again.
      const focused = hadFocus && (document.activeElement === document.body || document.activeElement === fix);
      fix.hidden = true;
      if (focused) {
        keyboardOnTest = true;
        $('check-run').focus();
      }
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
  if (select && typeof ResizeObserver === 'function') {
    let width = -1;
    new ResizeObserver(() => {
      if (select.clientWidth === width) return;
      width = select.clientWidth;
      labelFolders();
    }).observe(select);
  }
  if (select) {
    select.addEventListener('change', () => {
      chosenDir = select.value;
      drawWarning();
      drawForgeButton();
    });
  }
  const checkRun = $('check-run');
  if (checkRun) checkRun.addEventListener('click', () => { if (!checkRun.disabled) runCheck(); });

  N.onStatus(render);
  // Loaded after the start: the status may already be there.
  render(N.status);
  N.onLanguage(() => {
    render(N.status);
    if (lastEntries !== null) drawChecks(lastEntries);
  });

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
