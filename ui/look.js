// Look page: the accent colour chips. The colour is shared with the game through the
// backend's appearance file, so it is saved there and read back whenever the window
// comes to the front (the player may have changed it in game).
//
// Provides: window.norvaneLook
//   saveAccent(name)   applies a colour and saves it for the game
//   syncAccent()       reads the game's colour back
// Uses: norvane (main.js), norvaneAccent (accent.js: the presets and the colour in use).
/* global norvane, norvaneAccent */
(function () {
  'use strict';

  const ORDER = ['AQUA', 'BLUE', 'PURPLE', 'PINK', 'RED', 'ORANGE', 'GOLD', 'GREEN', 'MINT', 'WHITE'];

  function presetHex(name) {
    return '#' + norvaneAccent.PRESETS[name].toString(16).padStart(6, '0');
  }

  function saveAccent(name) {
    const a = norvaneAccent;
    a.apply(name);
    syncPicker();
    return norvane.invoke('set_accent', { accent: a.current, custom: a.custom }).then(() => {
      norvane.toast(norvane.tr('colourSaved'), 'ok');
    }, () => { /* the colour stays for this window; the next read shows what the game has */ });
  }

  function syncPicker() {
    const input = document.getElementById('accent-custom');
    if (input) input.value = norvaneAccent.custom.toLowerCase();
  }

  function syncAccent() {
    return norvane.invoke('get_accent').then((r) => {
      if (!r || typeof r !== 'object') return;
      const a = norvaneAccent;
      if (r.accent !== a.current || r.custom !== a.custom) {
        a.apply(r.accent, r.custom);
        syncPicker();
      }
    }, () => { /* keep the colour in use */ });
  }

  function presetChip(name) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'colour-chip';
    b.setAttribute('data-accent', name);
    b.setAttribute('data-i18n-label', 'accent' + name);
    b.setAttribute('aria-label', norvane.tr('accent' + name));
    b.setAttribute('aria-pressed', 'false');
    b.style.setProperty('--chip-fill', presetHex(name));
    b.addEventListener('click', () => saveAccent(name));
    return b;
  }

  // The custom chip: a button, so the keyboard reaches it and opens the picker like a click
  // does; the colour input under it is only the picker, out of the Tab order.
  function customChip() {
    const box = document.createElement('span');
    box.className = 'colour-chip custom';
    box.setAttribute('data-accent', 'CUSTOM');
    const plus = document.createElement('button');
    plus.type = 'button';
    plus.className = 'colour-plus';
    plus.setAttribute('data-i18n-label', 'accentCUSTOM');
    plus.setAttribute('aria-label', norvane.tr('accentCUSTOM'));
    plus.innerHTML = '<svg class="icon plus" viewBox="0 0 256 256" aria-hidden="true"><path d="M128 56v144M56 128h144"/></svg>';
    const input = document.createElement('input');
    input.type = 'color';
    input.id = 'accent-custom';
    input.tabIndex = -1;
    input.setAttribute('aria-hidden', 'true');
    input.setAttribute('data-i18n-label', 'accentCUSTOM');
    input.setAttribute('aria-label', norvane.tr('accentCUSTOM'));
    input.value = norvaneAccent.custom.toLowerCase();
    plus.addEventListener('click', () => openPicker(input));
    // Every colour passed over in the picker shows at once; the one it closes on is saved.
    input.addEventListener('input', () => norvaneAccent.apply('CUSTOM', input.value));
    input.addEventListener('change', () => {
      norvaneAccent.apply('CUSTOM', input.value);
      saveAccent('CUSTOM');
    });
    box.append(plus, input);
    return box;
  }

  function openPicker(input) {
    if (typeof input.showPicker === 'function') {
      try {
        input.showPicker();
        return;
      } catch (e) { /* a view without it opens the picker on a click */ }
    }
    input.click();
  }

  function build() {
    const group = document.getElementById('colour-chips');
    if (!group) return;
    const chips = ORDER.map(presetChip);
    chips.push(customChip());
    group.replaceChildren(...chips);
    norvaneAccent.apply(norvaneAccent.current, norvaneAccent.custom);
  }

  build();

  norvane.onStart(syncAccent);
  norvane.onFocus(syncAccent);

  window.norvaneLook = { saveAccent, syncAccent };
})();
