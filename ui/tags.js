// Cheater tags page: the Urchin key card (the key is stored where the mod reads it) and the
// Home page's Cheater tags tile, which shows the same state.
//
// Provides: window.norvaneTags
//   renderKeys()   reads the keys and draws the card and the tile
// Uses: norvane (main.js).
/* global norvane */
(function () {
  'use strict';

  const STATES = Object.freeze({
    UNCHECKED: ['ready', 'keyUnchecked'],
    OK: ['on', 'keyOk'],
    REFUSED: ['warn', 'keyRefused'],
  });
  const NONE = ['off', 'keyNone'];

  const editing = new Set();

  const tr = (key) => norvane.tr(key);

  function cards() { return Array.from(document.querySelectorAll('.key-card[data-provider]')); }
  function cardOf(provider) {
    return cards().find((c) => c.getAttribute('data-provider') === provider) || null;
  }
  function part(card, attr) { return card.querySelector('[' + attr + ']'); }

  function stateOf(status) {
    return Object.prototype.hasOwnProperty.call(STATES, status) ? STATES[status] : NONE;
  }

  function layout(card) {
    const provider = card.getAttribute('data-provider');
    const saved = card.dataset.saved === '1';
    const row = part(card, 'data-key-saved');
    const form = part(card, 'data-key-form');
    const cancel = part(card, 'data-key-cancel');
    if (!editing.has(provider)) {
      row.hidden = !saved;
      form.hidden = saved;
    }
    cancel.hidden = !saved;
  }

  function drawTile(stateName, key, saved) {
    norvane.pill('tile-urchin', stateName, key);
    norvane.setText('tile-urchin-text', saved ? 'tileTagsOn' : 'tileTagsAdd');
  }

  function draw(entries) {
    if (!Array.isArray(entries)) return;
    for (const e of entries) {
      if (!e || typeof e.provider !== 'string') continue;
      const card = cardOf(e.provider);
      if (!card) continue;
      const [stateName, key] = stateOf(e.status);
      norvane.pill(card, stateName, key);
      part(card, 'data-key-masked').textContent = typeof e.masked === 'string' ? e.masked : '';
      // A status this page does not know reads as no key: the form stays, so a new key can be saved.
      const saved = Object.prototype.hasOwnProperty.call(STATES, e.status);
      card.dataset.saved = saved ? '1' : '0';
      layout(card);
      if (e.provider === 'urchin') drawTile(stateName, key, saved);
    }
  }

  function renderKeys() {
    return norvane.invoke('get_keys').then(draw, () => { /* the page keeps what it shows */ });
  }

  function startEditing(card) {
    editing.add(card.getAttribute('data-provider'));
    part(card, 'data-key-saved').hidden = true;
    part(card, 'data-key-form').hidden = false;
    const input = card.querySelector('input[name="key"]');
    if (input) input.focus();
  }

  function stopEditing(card) {
    editing.delete(card.getAttribute('data-provider'));
    layout(card);
  }

  function save(card, input) {
    const provider = card.getAttribute('data-provider');
    const key = input.value;
    if (key.trim() === '') {
      norvane.toast(tr('keyEmpty'), 'error');
      return Promise.resolve();
    }
    return norvane.invoke('set_key', { provider, key }).then(() => {
      input.value = '';
      stopEditing(card);
      norvane.toast(tr('keySaved'), 'ok');
    }, () => {
      // The backend's phrases are short codes; the player gets one clear sentence.
      norvane.toast(tr('keyInvalid'), 'error');
    }).then(renderKeys);
  }

  function remove(card) {
    const provider = card.getAttribute('data-provider');
    return norvane.invoke('remove_key', { provider }).catch(() => {}).then(() => {
      stopEditing(card);
      norvane.toast(tr('keyRemoved'), 'ok');
      return renderKeys();
    });
  }

  function wire(card) {
    const form = part(card, 'data-key-form');
    const input = form.querySelector('input[name="key"]');
    let busy = false;
    form.addEventListener('submit', (ev) => {
      ev.preventDefault();
      if (busy) return;
      busy = true;
      save(card, input).finally(() => { busy = false; });
    });
    part(card, 'data-key-change').addEventListener('click', () => startEditing(card));
    part(card, 'data-key-cancel').addEventListener('click', () => {
      input.value = '';
      editing.delete(card.getAttribute('data-provider'));
      part(card, 'data-key-saved').hidden = false;
      part(card, 'data-key-form').hidden = true;
    });
    part(card, 'data-key-remove').addEventListener('click', () => remove(card));
  }

  cards().forEach(wire);

  // The language is applied once before start; the keys are read at start anyway.
  let started = false;
  norvane.onStart(() => { started = true; renderKeys(); });
  norvane.onFocus(renderKeys);
  norvane.onLanguage(() => { if (started) renderKeys(); });

  window.norvaneTags = { renderKeys };
})();
