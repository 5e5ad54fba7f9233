// The cheat guide at the foot of the Cheater tags page: every cheat the community reports,
// blatant or closet, with how to spot it, in every language of the app.
//
//   window.CHEAT_GUIDE        [{ id, title, kind, flagged, text: { en: [what, spot], fr: … } }]
//   window.CHEAT_UI           { en: { title, spot, flagged, blatant, closet, blatantNote, closetNote }, … }
//   window.renderCheatGuide() draws the guide into #cheat-guide in the current language
(function () {
  'use strict';

  // id, title (the same in every language), kind, flagged by the mod itself.
  const LIST = [
    ['killaura', 'KillAura', 'blatant', false],
    ['omnisprint', 'OmniSprint', 'blatant', false],
    ['speed', 'Speed', 'blatant', false],
    ['fly', 'Fly', 'blatant', false],
    ['glide', 'Glide', 'blatant', false],
    ['airjump', 'AirJump', 'blatant', false],
    ['longjump', 'LongJump', 'blatant', false],
    ['highjump', 'HighJump', 'blatant', false],
    ['step', 'Step', 'blatant', false],
    ['spider', 'Spider', 'blatant', false],
    ['fastladder', 'FastLadder', 'blatant', false],
    ['jesus', 'Jesus', 'blatant', false],
    ['noweb', 'NoWeb', 'blatant', false],
    ['phase', 'Phase', 'blatant', false],
    ['scaffold', 'Scaffold', 'blatant', true],
    ['tower', 'Tower', 'blatant', true],
    ['autoblock', 'AutoBlock', 'blatant', false],
    ['noslow', 'NoSlow', 'blatant', true],
    ['bednuker', 'Bed Nuker', 'blatant', false],
    ['nuker', 'Nuker', 'blatant', false],
    ['fastplace', 'FastPlace', 'blatant', false],
    ['speedmine', 'SpeedMine', 'blatant', false],
    ['nofall', 'NoFall', 'blatant', false],
    ['antivoid', 'Anti-Void', 'blatant', false],
    ['blink', 'Blink', 'closet', false],
    ['timer', 'Timer', 'blatant', false],
    ['cheststealer', 'ChestStealer', 'blatant', false],
    ['invmanager', 'Inventory Manager', 'blatant', false],
    ['autoclutch', 'AutoClutch', 'blatant', false],
    ['antifireball', 'Anti-Fireball', 'blatant', false],
    ['reach', 'Reach', 'closet', false],
    ['velocity', 'Anti-KB', 'closet', false],
    ['autoclicker', 'AutoClicker', 'closet', false],
    ['aimassist', 'Aim Assist', 'closet', false],
    ['triggerbot', 'TriggerBot', 'closet', false],
    ['hitboxes', 'Hitboxes', 'closet', false],
    ['criticals', 'Criticals', 'closet', false],
    ['backtrack', 'BackTrack', 'closet', false],
    ['lagrange', 'LagRange', 'closet', false],
    ['eagle', 'Eagle', 'closet', true],
    ['esp', 'ESP', 'closet', false],
    ['tracers', 'Tracers', 'closet', false],
    ['xray', 'X-Ray', 'closet', false],
    ['freecam', 'Freecam', 'closet', false],
  ];

  const UI = {
    en: {
      title: 'Cheats explained', spot: 'How to spot it:', flagged: 'Norvane flags this one by itself.',
      blatant: 'Blatant', closet: 'Closet',
      blatantNote: 'impossible on a normal client, easy to see',
      closetNote: 'made to look legit, check a replay before reporting',
    },
  };

  // Per language, per cheat: [what it does, how to spot it], both starting in lower case.
  const TEXT = {
    en: {
      killaura: ["hits the players around it by itself, even ones it isn't looking at.", 'hits while looking away, perfect hits on several players, spinning around.'],
      omnisprint: ['sprints in every direction, even backwards and sideways.', 'full sprint speed and sprint particles while walking backwards.'],
      speed: ['moves much faster than sprinting allows.', 'outruns sprinting players with no Speed potion, often in small hops.'],
      fly: ['flies through the air without falling.', 'floats over the void or rises with no blocks under the feet.'],
      glide: ['falls very slowly, as if gliding.', 'drifts down far slower than a normal fall and crosses gaps mid-air.'],
      airjump: ['jumps again while already in the air.', 'climbs higher with every jump, with nothing to stand on.'],
      longjump: ['jumps much further than a normal jump.', 'clears gaps of many blocks in one leap, often with a boost at the start.'],
      highjump: ['jumps much higher than a normal jump.', 'leaps onto walls and islands several blocks high without bridging.'],
      step: ['walks straight up full blocks like stairs.', 'goes up one or more blocks without jumping.'],
      spider: ['climbs walls like a ladder.', 'slides straight up a flat wall with no ladder or vines.'],
      fastladder: ['climbs ladders and vines much faster than normal.', 'shoots up a ladder in a moment.'],
      jesus: ['walks on water and lava as if on ground.', 'runs across the surface of water without sinking.'],
      noweb: ['moves through cobwebs at full speed.', 'runs through webs meant to trap or slow them.'],
      phase: ['walks through blocks and walls.', 'appears inside a bed defence or passes through walls.'],
      scaffold: ['places blocks under itself while running, faster than hands can bridge.', 'bridges at full speed looking forward or barely down, never misses a block.'],
      tower: ['builds straight up faster than jumping allows.', 'a pillar that grows much faster than one block per jump.'],
      autoblock: ['blocks with the sword by itself between hits.', 'the sword is always raised while it still hits at full speed.'],
      noslow: ['runs at full speed while eating, drinking, blocking or drawing a bow.', 'keeps sprinting while eating a golden apple or blocking with a sword.'],
      bednuker: ['breaks beds through the blocks around them.', 'your bed breaks while its defence is still whole, with the player close by.'],
      nuker: ['breaks every block around it at once.', 'blocks around the player vanish in a circle in an instant.'],
      fastplace: ['places blocks with no delay between them.', 'walls and bridges appear almost at once.'],
      speedmine: ['breaks blocks much faster than the tool allows.', 'end stone or obsidian gone in a blink with a weak pickaxe.'],
      nofall: ['takes no damage from falling.', 'drops from great heights without losing health.'],
      antivoid: ['pulls itself back up when it falls into the void.', 'falls off the edge and snaps back onto the island.'],
      blink: ['holds back its movement and sends it all at once.', 'stands still, then teleports a long way, often onto a bed.'],
      timer: ['speeds up the game for itself.', 'everything the player does looks fast-forwarded: walking, eating, bridging.'],
      cheststealer: ['empties chests in an instant.', 'a chest or ender chest emptied the moment it opens.'],
      invmanager: ['sorts, equips and throws items away by itself.', 'armour put on and junk dropped instantly, even while running.'],
      autoclutch: ['places a block under itself the moment it falls.', 'always saves itself after being knocked off, with perfect timing.'],
      antifireball: ['hits fireballs back by itself.', 'every fireball is sent back at once, even from behind.'],
      reach: ['hits from further than an arm reaches (more than 3 blocks).', "always lands the first hit, from a gap you couldn't hit across."],
      velocity: ['takes little or no knockback.', 'barely moves when hit and never gets combo-locked.'],
      autoclicker: ['clicks for the player, fast and steady.', 'a very high click rate that never drops, even in long fights.'],
      aimassist: ['turns the aim towards players by itself.', 'the crosshair sticks to a target in a smooth, unnatural way.'],
      triggerbot: ['attacks the moment the crosshair is on a player.', 'hits come at the exact instant of aiming, with no wasted clicks.'],
      hitboxes: ['makes the other players easier to hit.', 'lands hits that look like they missed.'],
      criticals: ['turns hits into critical hits without jumping.', 'crit particles on every hit while on the ground.'],
      backtrack: ['hits players where they were a moment ago.', 'lands hits on players who have already moved out of reach.'],
      lagrange: ['lags on purpose so it hits first.', 'seems to stutter and teleport just before every fight.'],
      eagle: ['taps sneak for one tick at every block edge (legit scaffold).', 'fast sneak-bridging where every sneak tap is perfect.'],
      esp: ['sees players through walls.', 'tracks players behind blocks and always knows where you are.'],
      tracers: ['draws lines to every player on the map.', 'heads straight to hidden players, knowing where everyone is.'],
      xray: ['sees ores and blocks through walls.', 'digs straight to hidden beds or to the weak spot of a defence.'],
      freecam: ['moves the camera away from the body to look around.', 'knows what is behind walls while standing still.'],
    },
  };

  const LANGS = ['en', 'fr', 'es', 'de', 'pt', 'ko', 'ja', 'zh'];

  const CHEAT_GUIDE = LIST.map(([id, title, kind, flagged]) => {
    const text = {};
    for (const code of LANGS) if (TEXT[code] && TEXT[code][id]) text[code] = TEXT[code][id];
    return { id, title, kind, flagged, text };
  });

  function lang() {
    return window.i18n && typeof window.i18n.lang === 'string' ? window.i18n.lang : 'en';
  }

  function words(code) {
    const ui = window.CHEAT_UI || UI;
    return Object.assign({}, ui.en, ui[code] || {});
  }

  function sentences(cheat, code) {
    const own = cheat.text && cheat.text[code];
    return Array.isArray(own) && own.length === 2 ? own : cheat.text.en;
  }

  function node(tag, cls, text) {
    const el = document.createElement(tag);
    if (cls) el.className = cls;
    if (text !== undefined) el.textContent = text;
    return el;
  }

  function cheatLine(cheat, w, code, open) {
    const [what, spot] = sentences(cheat, code);
    const item = node('details', 'cheat');
    item.dataset.cheat = cheat.id;
    item.open = open;
    const summary = node('summary', 'cheat-summary');
    summary.append(node('span', 'cheat-title', cheat.title), node('span', 'cheat-what', what));
    if (cheat.flagged) {
      const mark = node('span', 'cheat-flag', '✓');
      mark.title = w.flagged;
      mark.setAttribute('aria-label', w.flagged);
      summary.append(mark);
    }
    item.append(summary, node('p', 'cheat-spot', w.spot + ' ' + spot));
    return item;
  }

  function renderCheatGuide() {
    const host = document.getElementById('cheat-guide');
    if (!host) return false;
    const code = lang();
    const w = words(code);
    // Entries the player opened stay open across a redraw.
    const opened = new Set(Array.from(host.querySelectorAll('details.cheat[open]')).map((d) => d.dataset.cheat));
    host.classList.add('client', 'cheat-guide');
    const parts = [node('h3', 'cheat-guide-title', w.title)];
    for (const kind of ['blatant', 'closet']) {
      const head = node('p', 'cheat-kind');
      head.dataset.kind = kind;
      head.append(node('b', 'cheat-kind-word', w[kind]), document.createTextNode(' '), node('span', 'cheat-kind-note', w[kind + 'Note']));
      const group = node('div', 'cheat-group');
      group.dataset.kind = kind;
      for (const cheat of window.CHEAT_GUIDE || CHEAT_GUIDE) {
        if (cheat.kind === kind) group.append(cheatLine(cheat, w, code, opened.has(cheat.id)));
      }
      parts.push(head, group);
    }
    host.replaceChildren(...parts);
    return true;
  }

  window.CHEAT_GUIDE = CHEAT_GUIDE;
  window.CHEAT_UI = UI;
  window.renderCheatGuide = renderCheatGuide;

  // The Cheater tags page may add its container after start: draw into it once it appears.
  function watchForHost() {
    if (document.getElementById('cheat-guide') || typeof MutationObserver !== 'function') return;
    const pages = document.getElementById('pages') || document.body;
    const watcher = new MutationObserver(() => {
      if (document.getElementById('cheat-guide')) {
        watcher.disconnect();
        renderCheatGuide();
      }
    });
    watcher.observe(pages, { childList: true, subtree: true });
  }

  function hook() {
    const norvane = window.norvane;
    if (!norvane) return;
    norvane.onLanguage(() => renderCheatGuide());
    norvane.onStart(() => { renderCheatGuide(); watchForHost(); });
  }
  // main.js loads after this file; its start runs at DOMContentLoaded, after this listener.
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', hook);
  else hook();
})();
