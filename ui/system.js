// Marks the page with the system it runs on before the first style pass, so each system's
// font stack names only fonts it has (a missing family costs a font search on every style).
// Provides: the class on-windows or on-linux on the root element. Uses: nothing.
(function () {
  'use strict';
  const agent = (window.navigator && window.navigator.userAgent) || '';
  document.documentElement.classList.add(/Windows/.test(agent) ? 'on-windows' : 'on-linux');
})();
