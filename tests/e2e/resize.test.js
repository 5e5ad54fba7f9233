'use strict';
// The frameless main window under a real window manager: every edge and corner resizes it by a
// drag, down to its minimum size and no further. Run through tests/e2e/run.sh.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { root, appBinary, userFolders, start, windowInfo, waitFor, x, shownMain } = require('./lib/app');

const SHOTS = path.join(root, 'build-e2e-shots');

// Presses at (px, py), moves by (dx, dy) with the button held and lets go once the window has
// the size `until` tells; the release waits for it, or the window manager may drop the drag.
async function drag(id, px, py, dx, dy, until, what) {
  x('xdotool', ['mousemove', '--sync', String(px), String(py)]);
  x('xdotool', ['mousedown', '1']);
  try {
    const steps = 6;
    for (let i = 1; i < steps; i += 1) {
      x('xdotool', ['mousemove', String(Math.round(px + (dx * i) / steps)), String(Math.round(py + (dy * i) / steps))]);
    }
    return await waitFor(() => {
      // Repeated until it holds: a motion the window manager saw before its grab is lost.
      x('xdotool', ['mousemove', String(px + dx - Math.sign(dx)), String(py + dy - Math.sign(dy))]);
      x('xdotool', ['mousemove', String(px + dx), String(py + dy)]);
      const info = windowInfo(id);
      return info && until(info) ? info : null;
    }, { what, every: 200 });
  } finally {
    x('xdotool', ['mouseup', '1']);
  }
}

// Where to press for each zone, inside the window's edge, and which way is outward.
const ZONES = [
  { name: 'top', at: (w) => [w.x + w.width / 2, w.y + 1], out: [0, -1] },
  { name: 'bottom', at: (w) => [w.x + w.width / 2, w.y + w.height - 2], out: [0, 1] },
  { name: 'left', at: (w) => [w.x + 1, w.y + w.height / 2], out: [-1, 0] },
  { name: 'right', at: (w) => [w.x + w.width - 2, w.y + w.height / 2], out: [1, 0] },
  { name: 'top-left corner', at: (w) => [w.x + 1, w.y + 1], out: [-1, -1] },
  { name: 'top-right corner', at: (w) => [w.x + w.width - 2, w.y + 1], out: [1, -1] },
  { name: 'bottom-left corner', at: (w) => [w.x + 1, w.y + w.height - 2], out: [-1, 1] },
  { name: 'bottom-right corner', at: (w) => [w.x + w.width - 2, w.y + w.height - 2], out: [1, 1] },
];

test('every edge and corner of the frameless main window resizes it, down to 640 x 600', async () => {
  const user = userFolders();
  const app = start(appBinary, [], user.env);
  try {
    const { id, info: first } = await shownMain(user.home);
    assert.ok(first.frameless, 'still no system frame');
    assert.equal(first.width, 820);
    const step = 24;
    let w = first;
    for (const zone of ZONES) {
      const [px, py] = zone.at(w).map(Math.round);
      const [ox, oy] = zone.out;
      const before = w;
      w = await drag(id, px, py, ox * step, oy * step,
        (i) => i.width === before.width + Math.abs(ox) * step && i.height === before.height + Math.abs(oy) * step,
        `the ${zone.name} to resize the window`);
      // The opposite edges stay where they were: the window grew on the dragged side only.
      if (ox < 0) assert.equal(w.x + w.width, before.x + before.width, `${zone.name}: right edge kept`);
      if (ox > 0) assert.equal(w.x, before.x, `${zone.name}: left edge kept`);
      if (oy < 0) assert.equal(w.y + w.height, before.y + before.height, `${zone.name}: bottom edge kept`);
      if (oy > 0) assert.equal(w.y, before.y, `${zone.name}: top edge kept`);
    }
    // Dragged far inward by its corner, the window stops at its minimum size.
    const [px, py] = ZONES[7].at(w).map(Math.round);
    w = await drag(id, px, py, -500, -500, (i) => i.width === 640 && i.height === 600,
      'the window to reach its minimum size');
    assert.ok(windowInfo(id).frameless);
    fs.mkdirSync(SHOTS, { recursive: true });
    const shot = path.join(SHOTS, 'resized-to-minimum.png');
    x('import', ['-window', 'root', '-crop', `${w.width}x${w.height}+${w.x}+${w.y}`, shot]);
    assert.ok(fs.statSync(shot).size > 1000, 'a screenshot of the window at its minimum size');
  } finally {
    app.stop();
  }
});
