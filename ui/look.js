// Look page: the accent colour chips. The colour is shared with the game through the
// backend's appearance file, so it is saved there and read back whenever the window
// comes to the front (the player may have changed it in game).
(function () {
  'use strict';

  const ORDER = ['AQUA', 'BLUE', 'PURPLE', 'PINK', 'RED', 'ORANGE', 'GOLD', 'GREEN', 'MINT', 'WHITE'];

  function nv() { return window.norvane; }
  function accent() { return window.norvaneAccent; }

  function presetHex(name) {
    return '#' + accent().PRESETS[name].toString(16).padStart(6, '0');
  }

  function saveAccent(name) {
    const a = accent();
    if (!a) return Promise.resolve();
    a.apply(name);
    syncPicker();
    if (!nv()) return Promise.resolve();
    return nv().invoke('set_accent', { accent: a.current, custom: a.custom }).then(() => {
      nv().toast(nv().tr('colourSaved'), 'ok');
    }, () => { /* the colour stays for this window; the next read shows what the game has */ });
  }

  function syncPicker() {
    const input = document.getElementById('accent-custom');
    if (input && accent()) input.value = accent().custom.toLowerCase();
  }

  function syncAccent() {
    if (!nv() || !accent()) return Promise.resolve();
    return nv().invoke('get_accent').then((r) => {
      if (!r || typeof r !== 'object') return;
      const a = accent();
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
    b.setAttribute('aria-label', nv() ? nv().tr('accent' + name) : name);
    b.setAttribute('aria-pressed', 'false');
    b.style.setProperty('--chip-fill', presetHex(name));
    b.addEventListener('click', () => saveAccent(name));
    return b;
  }

  function customChip() {
    const box = document.createElement('span');
    box.className = 'colour-chip custom';
    box.setAttribute('data-accent', 'CUSTOM');
    box.innerHTML = '<svg class="icon plus" viewBox="0 0 256 256" aria-hidden="true"><path d="M128 56v144M56 128h144"/></svg>';
    const input = document.createElement('input');
    input.type = 'color';
    input.id = 'accent-custom';
    input.setAttribute('data-i18n-label', 'accentCUSTOM');
    input.setAttribute('aria-label', nv() ? nv().tr('accentCUSTOM') : 'Custom colour');
    input.value = accent().custom.toLowerCase();
    // Every colour passed over in the picker shows at once; the one it closes on is saved.
    input.addEventListener('input', () => accent().apply('CUSTOM', input.value));
    input.addEventListener('change', () => {
      accent().apply('CUSTOM', input.value);
      saveAccent('CUSTOM');
    });
    box.append(input);
    return box;
  }

  function build() {
    const group = document.getElementById('colour-chips');
    if (!group || !accent()) return;
    const chips = ORDER.map(presetChip);
    chips.push(customChip());
    group.replaceChildren(...chips);
    accent().apply(accent().current, accent().custom);
  }

  build();

  if (nv()) {
    nv().onStart(syncAccent);
    nv().onFocus(syncAccent);
  }

  window.norvaneLook = { saveAccent, syncAccent };
})();
