'use strict';
// The page scripts as ui/index.html lists them, the one list the tests and benchmarks read: the
// head's, the first view's (the end of the body) and the later ones (the template main.js loads
// once the window is on screen).

const fs = require('node:fs');
const path = require('node:path');
const { UI_ROOT } = require('./server');

const INDEX = fs.readFileSync(path.join(UI_ROOT, 'index.html'), 'utf8');
const LATER_BLOCK = /(<template id="later-scripts">\n)[\s\S]*?(\n<\/template>)/;

function sources(html) {
  return Array.from(html.matchAll(/<script src="([^"]+)"><\/script>/g), (m) => m[1]);
}

const [head, body] = INDEX.split('</head>');
const later = sources(body.match(LATER_BLOCK)[0]);
const firstView = sources(body.replace(LATER_BLOCK, ''));

// The frame's own scripts in the first view; the others there are the first page's.
const FRAME_FIRST_VIEW = ['logo-data.js', 'i18n.js', 'accent.js'];
for (const src of FRAME_FIRST_VIEW) {
  if (!firstView.includes(src)) throw new Error(`index.html no longer loads ${src} in the first view`);
}

// The pages' own style sheets: every one in the head but the frame's.
const pageStyles = Array.from(head.matchAll(/<link rel="stylesheet" href="([^"]+)">/g), (m) => m[1])
  .filter((href) => href !== 'style.css');

const PAGE_SCRIPTS = Object.freeze({
  head: Object.freeze(sources(head)),
  firstView: Object.freeze(firstView),
  later: Object.freeze(later),
  // The pages' scripts and styles, without the frame's.
  pageFiles: Object.freeze([...firstView.filter((s) => !FRAME_FIRST_VIEW.includes(s)), ...later, ...pageStyles]),
});

// index.html with the later scripts in another order.
function withLaterOrder(order) {
  const list = order.map((src) => `  <script src="${src}"></script>`).join('\n');
  return INDEX.replace(LATER_BLOCK, `$1${list}$2`);
}

module.exports = { INDEX, PAGE_SCRIPTS, withLaterOrder };
