// Home page: the hero title, the Lunar and Forge tiles, the player's profile card, the account
// row and the update row. The Cheater tags tile is drawn by the key card's script (tags.js).
//
// Provides: window.norvaneHome
//   showProfile(name)               look a player up and show the profile
//   renderProfile()                 redraw the stats of the loaded profile
//   renderTiles(status)             redraw the tiles and the title from a status
//   formatNumber(v)                 a stat as the tiles write it
//   profile                         the loaded profile (or null)
// Uses: norvane (main.js), norvaneClients (clients.js: the cards' chips), norvaneUpdates
// (updates.js: the update state).
/* global norvane, norvaneClients, norvaneUpdates */
(function () {
  'use strict';

  const N = norvane;
  const clients = norvaneClients;
  const $ = (id) => document.getElementById(id);
  const tr = (key, vars) => N.tr(key, vars);

  const NAME_RULE = /^[A-Za-z0-9_]{3,16}$/;
  const PROFILE_KEY = 'norvane.profileName';
  // The last profile received whole, with the time it came: shown, with its age, while offline.
  const LAST_KEY = 'norvane.profileLast';

  const TIER_COLOURS = ['#a8a8b0', '#f2f2f5', '#ffcf3a', '#ff6b6b', '#c77dff'];
  const THRESHOLDS = {
    fkdr: [1, 3, 5, 10],
    wlr: [0.5, 1, 2, 4],
    bblr: [0.5, 1, 2, 4],
  };
  const RANK_COLOURS = {
    coal: '#8f8f8f', iron: '#d8d8d8', gold: '#ffcf3a', diamond: '#55ffff', emerald: '#55ff55',
    sapphire: '#5b8cff', ruby: '#ff5555', crystal: '#ff8cff', opal: '#9fd8ff', amethyst: '#b06cff',
    obsidian: '#7a5cff', elite: '#ffaa00',
  };

  // Update states by their text key: chip state and chip text.
  const UPDATE_STATES = {
    autoUpdateShort: { chip: 'unknown', chipKey: 'checking' },
    checkingUpdates: { chip: 'unknown', chipKey: 'checking' },
    updating: { chip: 'ready', chipKey: 'updateFound' },
    updateWaiting: { chip: 'ready', chipKey: 'updateFound' },
    upToDate: { chip: 'on', chipKey: 'latest' },
    offline: { chip: 'warn', chipKey: 'noConnection' },
  };

  const page = {
    profile: null,
    tab: 'hypixel',
    note: { key: 'profileText', vars: null, at: null },
    // The name to look up again from the retry button, while a lookup went unanswered.
    retry: null,
  };

  // ---------- numbers and colours ----------

  function isNumber(v) { return typeof v === 'number' && Number.isFinite(v); }

  function formatNumber(v) {
    if (!isNumber(v)) return '-';
    if (Number.isInteger(v)) return v.toLocaleString();
    return v.toFixed(2);
  }

  function tierOf(value, thresholds) {
    if (!isNumber(value)) return null;
    let tier = 0;
    for (const t of thresholds) if (value >= t) tier += 1;
    return tier;
  }

  function rankColour(rank) {
    if (typeof rank !== 'string') return null;
    return RANK_COLOURS[rank.toLowerCase()] || null;
  }

  // ---------- tiles and title ----------

  function renderTiles(s) {
    if (!s) return;
    const lunar = clients.lunar(s);
    N.pill('tile-lunar', lunar.chip, lunar.chipKey);
    N.setText('tile-lunar-text', s.lunarInstalled !== true ? 'tileNotInstalled' : s.lunarEnabled === true ? 'tileLunarOn' : 'tileSetUp');
    const forge = clients.forge(s);
    N.pill('tile-forge', forge.chip, forge.chipKey);
    N.setText('tile-forge-text', s.forgeInstalled !== true ? 'tileNotInstalled' : clients.forgeOn(s) ? 'tileForgeOn' : 'tileSetUp');
    N.setText('home-title', clients.isSetUp(s) ? 'homeReady' : 'homeSetUp');
  }

  // ---------- profile ----------

  // `at` (ms since 1970) fills {ago}, again at every language change.
  function setNote(key, vars, at) {
    page.note = { key, vars: vars || null, at: at || null };
    const filled = at ? { ...(vars || {}), ago: N.agoText((Date.now() - at) / 60000) } : vars;
    const note = $('profile-note');
    if (note) note.textContent = tr(key, filled || undefined);
  }

  function showRetry(name) {
    page.retry = name;
    let retry = $('profile-retry');
    if (!retry && name) {
      retry = N.textButton('profile-retry', 'action secondary small', 'profileRetry', () => {
        if (page.retry) showProfile(page.retry);
      });
      $('profile-edit').before(retry);
    }
    if (retry) retry.hidden = !name;
  }

  function readLast(name) {
    let last = null;
    try {
      last = JSON.parse(N.store.get(LAST_KEY) || 'null');
    } catch (e) {
      return null;
    }
    if (!last || typeof last !== 'object' || typeof last.name !== 'string' || typeof last.at !== 'number') return null;
    return last.name.toLowerCase() === name.toLowerCase() ? last : null;
  }

  function drawHeading() {
    const h = $('profile-name');
    if (!h) return;
    h.textContent = page.profile ? page.profile.name : tr('profileTitle');
  }

  function setFace(img, head) {
    if (!img) return;
    if (typeof head === 'string' && head) {
      img.src = head;
      img.hidden = false;
    } else {
      img.removeAttribute('src');
      img.hidden = true;
    }
  }

  function drawAccount() {
    const name = $('account-name');
    if (page.profile) {
      if (name) {
        name.removeAttribute('data-i18n');
        name.textContent = page.profile.name;
        name.title = page.profile.name;
      }
      setFace($('account-face'), page.profile.head);
    }
  }

  function statTile(value, label, opts = {}) {
    const tile = document.createElement('div');
    tile.className = 'stat' + (opts.big ? ' big' : '');
    const v = document.createElement('div');
    v.className = 'stat-value';
    v.textContent = value;
    if (opts.colour) v.style.color = opts.colour;
    if (opts.accent) v.classList.add('accent');
    if (opts.tier !== undefined && opts.tier !== null) v.dataset.tier = String(opts.tier);
    const l = document.createElement('div');
    l.className = 'stat-label';
    l.textContent = label;
    tile.append(v, l);
    return tile;
  }

  function tiered(value, label, thresholds, big) {
    const tier = tierOf(value, thresholds);
    return statTile(formatNumber(value), label, { big, tier, colour: tier === null ? null : TIER_COLOURS[tier] });
  }

  function hypixelTiles(h) {
    const streak = h.winstreak === null || h.winstreak === undefined ? '?' : formatNumber(h.winstreak);
    return [
      statTile(isNumber(h.star) ? formatNumber(h.star) + '✫' : '-', tr('profileStar'), { big: true, accent: true }),
      tiered(h.fkdr, 'FKDR', THRESHOLDS.fkdr, true),
      tiered(h.wlr, 'WLR', THRESHOLDS.wlr),
      tiered(h.bblr, 'BBLR', THRESHOLDS.bblr),
      statTile(formatNumber(h.wins), tr('profileWins')),
      statTile(formatNumber(h.finalKills), tr('profileFinals')),
      statTile(streak, tr('profileStreak')),
      statTile(formatNumber(h.gamesPlayed), tr('profileGames')),
    ];
  }

  function rankedTiles(r) {
    const rank = typeof r.rank === 'string' && r.rank ? r.rank : '-';
    const position = isNumber(r.position) && r.position !== 0 ? '#' + formatNumber(r.position) : '-';
    let wlr = r.wins;
    if (isNumber(r.wins) && isNumber(r.losses) && r.losses !== 0) wlr = r.wins / r.losses;
    return [
      statTile(rank, tr('profileRank'), { big: true, colour: rankColour(r.rank) }),
      statTile(formatNumber(r.elo), 'ELO', { big: true, accent: true }),
      statTile(position, tr('profilePos')),
      tiered(wlr, 'WLR', THRESHOLDS.wlr),
      statTile(formatNumber(r.wins), tr('profileRankedWins')),
      statTile(formatNumber(r.losses), tr('profileLosses')),
      statTile(formatNumber(r.mvps), 'MVPs'),
      statTile(formatNumber(r.streak), tr('profileStreak')),
    ];
  }

  function isPart(v) { return v !== null && v !== undefined && typeof v === 'object'; }

  function renderProfile() {
    const tabs = $('profile-tabs');
    const grid = $('profile-stats');
    if (!tabs || !grid) return;
    const p = page.profile;
    if (!p) {
      tabs.hidden = true;
      grid.hidden = true;
      return;
    }
    tabs.hidden = false;
    tabs.querySelectorAll('[data-tab]').forEach((b) => {
      const on = b.dataset.tab === page.tab;
      b.classList.toggle('selected', on);
      b.setAttribute('aria-selected', on ? 'true' : 'false');
    });
    const part = page.tab === 'ranked' ? p.ranked : p.hypixel;
    let children;
    if (!isPart(part)) {
      const line = document.createElement('p');
      line.className = 'fine stats-empty';
      const key = p.unknown && p.unknown[page.tab] ? 'profileUnknown'
        : page.tab === 'ranked' ? 'profileNoRanked' : 'profileNoHypixel';
      line.textContent = tr(key, { name: p.name });
      children = [line];
    } else {
      children = page.tab === 'ranked' ? rankedTiles(part) : hypixelTiles(part);
    }
    grid.replaceChildren(...children);
    grid.hidden = false;
    fitValues();
  }

  // In a narrow window a big number would be cut to "12…": it gets a smaller size instead.
  function fitValues() {
    const grid = $('profile-stats');
    if (!grid || grid.hidden) return;
    for (const v of Array.from(grid.querySelectorAll('.stat-value'))) {
      v.style.fontSize = '';
      if (v.scrollWidth <= v.clientWidth || v.clientWidth === 0) continue;
      const size = parseFloat(getComputedStyle(v).fontSize);
      v.style.fontSize = Math.max(9, Math.floor(size * v.clientWidth / v.scrollWidth * 2) / 2) + 'px';
    }
  }

  function watchWidth() {
    const grid = $('profile-stats');
    if (!grid || typeof ResizeObserver !== 'function') return;
    let width = -1;
    new ResizeObserver((entries) => {
      const w = Math.round(entries[entries.length - 1].contentRect.width);
      if (w === width) return;
      width = w;
      fitValues();
    }).observe(grid);
  }

  function openForm(open) {
    const form = $('profile-form');
    const field = $('profile-field');
    const edit = $('profile-edit');
    if (!form) return;
    form.hidden = !open;
    if (edit) edit.setAttribute('aria-expanded', open ? 'true' : 'false');
    if (open && field) {
      field.value = page.profile ? page.profile.name : '';
      field.focus();
    }
  }

  function showProfile(name) {
    const wanted = typeof name === 'string' ? name : '';
    if (!NAME_RULE.test(wanted)) {
      N.toast(tr('profileBad'), '');
      return Promise.resolve(false);
    }
    setNote('profileLoading');
    return N.invoke('my_profile', { name: wanted }).then((p) => {
      if (!p || typeof p !== 'object') throw new Error('no profile');
      // Parts whose service did not answer: their null means "not known", not "none".
      const unanswered = Array.isArray(p.unanswered) ? p.unanswered : [];
      const shown = typeof p.name === 'string' && p.name ? p.name : wanted;
      const stored = N.store.get(PROFILE_KEY) || '';
      const same = (a) => !!a && a.toLowerCase() === wanted.toLowerCase();
      // A name that could not be looked up does not replace the player's account.
      if (unanswered.includes('name') && !same(stored) && !(page.profile && same(page.profile.name))) {
        setNote('profileOffline', { name: wanted });
        showRetry(wanted);
        return false;
      }
      if (!unanswered.includes('name')) N.store.set(PROFILE_KEY, shown);
      const last = unanswered.length ? readLast(shown) : null;
      const profile = { name: shown, head: typeof p.head === 'string' && p.head ? p.head : null,
        noAccount: p.noAccount === true, hypixel: null, ranked: null, unknown: { hypixel: false, ranked: false } };
      let fromLast = false;
      for (const part of ['hypixel', 'ranked']) {
        if (isPart(p[part])) profile[part] = p[part];
        else if (unanswered.includes(part) && last && isPart(last[part])) {
          profile[part] = last[part];
          fromLast = true;
        } else profile[part] = null;
        profile.unknown[part] = profile[part] === null && unanswered.includes(part);
      }
      if (!profile.head && last && typeof last.head === 'string') profile.head = last.head;
      if (!unanswered.length) {
        N.store.set(LAST_KEY, JSON.stringify({ name: shown, at: Date.now(), hypixel: profile.hypixel, ranked: profile.ranked, head: profile.head }));
      }
      page.profile = profile;
      drawHeading();
      setFace($('profile-face'), page.profile.head);
      drawAccount();
      if (page.profile.noAccount) setNote('profileNoAccount', { name: shown });
      else if (!unanswered.length) setNote('profileHint');
      else if (fromLast) setNote('profileStale', null, last.at);
      else setNote('profileError');
      showRetry(unanswered.length ? shown : null);
      if (page.profile.ranked && !page.profile.hypixel) page.tab = 'ranked';
      openForm(false);
      renderProfile();
      return true;
    }, () => {
      setNote('profileError');
      return false;
    });
  }

  function findPlayer() {
    // A stored name that is no longer a name (edited by hand) counts as none.
    const stored = N.store.get(PROFILE_KEY);
    if (stored && NAME_RULE.test(stored)) return showProfile(stored);
    return N.invoke('my_name').catch(() => null).then((name) => {
      if (typeof name === 'string' && name) return showProfile(name);
      openForm(true);
      return false;
    });
  }

  // ---------- update row ----------

  function renderUpdateState(update) {
    const s = UPDATE_STATES[update.key] || UPDATE_STATES.autoUpdateShort;
    const chip = $('update-pill');
    if (chip) N.pill(chip, s.chip, s.chipKey);
    const line = $('update-status');
    if (line) {
      const key = update.key === 'autoUpdateShort' && !norvaneUpdates.auto ? 'manualUpdate' : update.key;
      line.textContent = tr(key, update.vars || undefined);
    }
  }

  // ---------- wiring ----------

  function wire() {
    const edit = $('profile-edit');
    if (edit) edit.addEventListener('click', () => openForm($('profile-form').hidden));
    const form = $('profile-form');
    if (form) {
      form.addEventListener('submit', (ev) => {
        ev.preventDefault();
        showProfile($('profile-field').value.trim());
      });
    }
    const tabs = $('profile-tabs');
    if (tabs) {
      tabs.addEventListener('click', (ev) => {
        const b = ev.target instanceof Element ? ev.target.closest('[data-tab]') : null;
        if (!b) return;
        page.tab = b.dataset.tab === 'ranked' ? 'ranked' : 'hypixel';
        renderProfile();
      });
    }
  }

  function versionText() {
    const el = $('updates-version');
    if (el) el.textContent = N.version ? 'v' + N.version : '';
  }

  wire();
  watchWidth();
  drawHeading();
  setNote('profileText');
  norvaneUpdates.onChange(renderUpdateState);

  N.onStatus(renderTiles);
  N.onLanguage(() => {
    drawHeading();
    setNote(page.note.key, page.note.vars, page.note.at);
    renderProfile();
    renderTiles(N.status);
  });
  N.onStart(() => {
    versionText();
    N.versionReady.then(versionText);
    findPlayer();
  });

  window.norvaneHome = {
    showProfile,
    renderProfile,
    renderTiles,
    formatNumber,
    get profile() { return page.profile; },
  };
})();
