'use strict';
// The frameless main window under a real window manager: every edge and corner resizes it by a
// drag, down to its minimum size and no further. Run through tests/e2e/run.sh.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { root, appBinary, userFolders, start, windowInfo, waitFor, sleep, x, shownMain } = require('./lib/app');

const SHOTS = path.join(root, 'build-e2e-shots');

// One press at (px, py), moves by (dx, dy) with the button held and a release once the window
// has the size `until` tells, or after `timeout`; the release waits for it, or the window manager
// may drop the drag.
async function pressAndMove(id, [px, py], [dx, dy], until, what, timeout) {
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
    }, { what, every: 200, timeout });
  } finally {
    x('xdotool', ['mouseup', '1']);
  }
}

// A drag from where `at` says on the window as it is now, by what `by` says, until `until` holds.
// A press that came before the window had laid itself out at its new size lands on the page,
// not on the zone, so the drag is tried again from the window's size then.
async function drag(id, at, by, until, what) {
  for (let attempt = 1; ; attempt += 1) {
    const now = windowInfo(id);
    try {
      return await pressAndMove(id, at(now).map(Math.round), by(now), until, what, 15000);
    } catch (e) {
      if (attempt === 3) throw e;
      await sleep(500);
    }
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
      const [ox, oy] = zone.out;
      const before = w;
      const width = before.width + Math.abs(ox) * step;
      const height = before.height + Math.abs(oy) * step;
      // Outward by what is still missing, so a try again does not overshoot.
      w = await drag(id, zone.at, (now) => [ox * (width - now.width), oy * (height - now.height)],
        (i) => i.width === width && i.height === height, `the ${zone.name} to resize the window`);
      // The opposite edges stay where they were: the window grew on the dragged side only.
      if (ox < 0) assert.equal(w.x + w.width, before.x + before.width, `${zone.name}: right edge kept`);
      if (ox > 0) assert.equal(w.x, before.x, `${zone.name}: left edge kept`);
      if (oy < 0) assert.equal(w.y + w.height, before.y + before.height, `${zone.name}: bottom edge kept`);
      if (oy > 0) assert.equal(w.y, before.y, `${zone.name}: top edge kept`);
    }
    // Dragged far inward by its corner, the window stops at its minimum size.
    w = await drag(id, ZONES[7].at, () => [-500, -500], (i) => i.width === 640 && i.height === 600,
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
