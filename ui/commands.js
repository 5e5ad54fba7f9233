// Commands page: the mod's chat commands, copied for Minecraft's chat with one click.
//
// Provides: nothing.
// Uses: norvane (main.js).
/* global norvane */
(function () {
  'use strict';

  // Commands that take a name keep a trailing space, so the name is typed right after pasting.
  const COMMANDS = Object.freeze([
    ['/norvane', '/norvane', 'cmdMenu'],
    ['/norvane sc <name>', '/norvane sc ', 'cmdSc'],
    ['/norvane tag <name> sniper', '/norvane tag ', 'cmdTag'],
    ['/norvane untag <name>', '/norvane untag ', 'cmdUntag'],
    ['/norvane tags', '/norvane tags', 'cmdTags'],
    ['/norvane new', '/norvane new', 'cmdNew'],
    ['/norvane tour', '/norvane tour', 'cmdTour'],
    ['/norvane update', '/norvane update', 'cmdUpdate'],
    ['/norvane discord', '/norvane discord', 'cmdDiscord'],
  ]);
  const COPIED_MS = 900;
  const COPY_ICON = '<svg class="icon cmd-copy" viewBox="0 0 256 256" aria-hidden="true">'
    + '<path d="M88 88h128v128H88z"/><path d="M168 88V40H40v128h48"/></svg>';

  function copy(row, text) {
    return norvane.copyText(text).then((done) => {
      if (!done) return;
      row.classList.add('copied');
      clearTimeout(row._copied);
      row._copied = setTimeout(() => row.classList.remove('copied'), COPIED_MS);
      norvane.toast(norvane.tr('copied', { cmd: text.trimEnd() }), 'ok');
    });
  }

  function build() {
    const box = document.getElementById('cmd-list');
    if (!box) return;
    const rows = COMMANDS.map(([shown, text, key]) => {
      const row = document.createElement('button');
      row.type = 'button';
      row.className = 'cmd-row';
      row.setAttribute('data-copy', text);
      const cmd = document.createElement('span');
      cmd.className = 'cmd-text';
      cmd.textContent = shown;
      const desc = document.createElement('span');
      desc.className = 'cmd-desc';
      desc.setAttribute('data-i18n', key);
      desc.textContent = norvane.tr(key);
      row.append(cmd, desc);
      row.insertAdjacentHTML('beforeend', COPY_ICON);
      row.addEventListener('click', () => copy(row, text));
      return row;
    });
    box.replaceChildren(...rows);
  }

  build();
})();
