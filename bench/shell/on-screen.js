'use strict';
// Whether a process's window with this title is on screen, asked the same way for every program
// a benchmark compares: one xdotool run per poll. A heavier check for one side (more helper
// processes per poll) would take CPU from that side's start on a machine with few cores.
const { x } = require('../../tests/e2e/lib/app');

function onScreen(title, pid) {
  // --name is a case-insensitive pattern, so hidden windows of the same name (the program's
  // leader window) also match; --onlyvisible keeps the viewable ones.
  const found = x('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', `^${title}$`]);
  return !!found && found.trim() !== '';
}

module.exports = { onScreen };
